/*
 * Lets the user choose the seal used by one record: either an administrative document name
 * (XZ文件名称) or a contract countersign path (合同会签路径设置). setRecord keeps the record's key and kind
 * before the window opens. Form_Load reads the seals that are not voided into List1, with seals_
 * kept in step with the list. Each time the window is shown, Activate reads the stored seal name
 * and highlights it. List1_Click shows the chosen seal's name and its picture at real size.
 * Command1_Click writes the choice inside a transaction and then reports the outcome.
 */
#include "documents/frm用印设置.h"

#include "documents/SealPicture.h"
#include "common/StoredReferences.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/core/Errors.h"
#include "platform/widgets/ListBox.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"

#include <QScreen>

namespace {
bool Guarded(const std::function<void()>& body) { return Guard(body); }
}  // namespace

frm用印设置::frm用印设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("用印设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    // The window is 8400 by 6000 twips; at 1440 twips to the inch, that is about 5.83 by 4.17
    // inches.
    setFixedSize(twips::toPx(8400), twips::toPx(6000));

    Label1[0] = twips::Placed(new QLabel(QStringLiteral("印章名称"), this), QStringLiteral("Label1(0)"), 120, 180, 900, 255);
    Text1 = twips::Placed(new QLineEdit(this), QStringLiteral("Text1"), 1080, 120, 2700, 315);
    Text1->setReadOnly(true);
    List1 = twips::Placed(new ListBox(this), QStringLiteral("List1"), 120, 540, 3660, 4320);
    Picture1 = twips::Placed(new QFrame(this), QStringLiteral("Picture1"), 3960, 120, 4320, 4740);
    Picture1->setFrameShape(QFrame::StyledPanel);
    Picture1->setStyleSheet(QStringLiteral("QFrame#Picture1 { background: white; }"));
    Image1 = twips::Named(new QLabel(Picture1), QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->hide();
    Check1 = twips::Placed(new QCheckBox(QStringLiteral("回复意见确认"), this), QStringLiteral("Check1"), 120, 5040, 1800, 300);
    Label1[1] = twips::Placed(new QLabel(QStringLiteral("【注】如果印章名称为空，表示无需用印。一个文件只能设置一种印章"), this),
                              QStringLiteral("Label1(1)"), 120, 5460, 5600, 255);
    Label1[1]->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
    Command1 = twips::Placed(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command1"), 5880, 5040, 1095, 375);
    Command2 = twips::Placed(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("Command2"), 7080, 5040, 1095, 375);

    connect(List1, &QListWidget::itemClicked, this, [this] { Guarded([&] { List1_Click(); }); });
    // Moving through the list by keys shows the seal reached, as a click does; the focus
    // arriving by Tab makes an item current without choosing it, and shows nothing.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && List1->item(row)->isSelected())
            Guarded([&] { List1_Click(); });
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Guarded([&] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Unload(); });
}

void frm用印设置::setRecord(const QString& recordKey, bool contract)
{
    // The key goes in the window's Tag. Picture1's Tag holds 合同用印 for a contract countersign path
    // and is empty for a document name.
    setProperty("Tag", recordKey);
    Picture1->setProperty("Tag", contract ? QStringLiteral("合同用印") : QString());
}

void frm用印设置::Form_Load()
{
    List1->clear();
    seals_.clear();
    QStringList texts{QStringLiteral("无")};
    // Row 0 of the list is 无 and is paired with an empty Seal. Each row i of List1 and seals_[i]
    // therefore describe the same seal.
    seals_.append(Seal{});
    for (const Db::Row& r : Db::Query(QStringLiteral(
             "Select 编号, 名称, 文件, 高度, 宽度 From XZ印章设置 Where 作废日期 Is Null Order By 名称"))) {
        texts << Db::Text(r, QStringLiteral("名称"));
        // Sizes are kept as one "height,width" string, which List1_Click splits on the comma.
        seals_.append(Seal{ShowSealPicture(Db::Text(r, QStringLiteral("编号")), r.value(QStringLiteral("文件"))),
                       Db::Text(r, QStringLiteral("高度")) + QLatin1Char(',') + Db::Text(r, QStringLiteral("宽度"))});
    }
    List1->addItems(texts);
}

void frm用印设置::showEvent(QShowEvent* e)
{
    // The window is centred only while isLoaded() is false, so later shows keep wherever the user
    // moved it.
    if (!isLoaded())
        CentreWindow(this);
    Form::showEvent(e);
    // Activate runs on every show, so the stored seal is read again each time.
    Guarded([&] { Activate(); });
}

void frm用印设置::Activate()
{
    QVector<Db::Row> rows;
    if (contractPath()) {
        setCaption(QStringLiteral("合同会签用印设置"));
        rows = Db::Query(QStringLiteral("Select 印章名称  From 合同会签路径设置 Where 路径编号 = ?"), {key()});
    } else {
        setCaption(QStringLiteral("行政文件用印设置"));
        rows = Db::Query(QStringLiteral("Select 印章名称  From XZ文件名称 Where 文件编号 = ?"), {key()});
    }
    // If no row has this key, the boxes and the list keep whatever they showed before.
    if (rows.isEmpty())
        return;
    const QString stored = Db::Text(rows[0], QStringLiteral("印章名称"));
    Text1->setText(stored);
    // The Tag holds the stored name, so Command1_Click can tell whether the user changed the
    // choice.
    Text1->setProperty("Tag", stored);
    // The list opens on the seal the record names (无 for none), highlighted with its
    // picture, so the keys go on from there; the boxes show what they showed.
    auto highlight = [this](int i) {
        List1->setCurrentRow(i);
        List1->item(i)->setSelected(true);
        List1->scrollToItem(List1->item(i));
        List1_Click();
    };
    if (stored.isEmpty()) {
        if (List1->count() > 0)
            highlight(0);
        return;
    }
    // The search starts at 1, so a stored name is never matched against 无.
    for (int i = 1; i < List1->count(); ++i)
        if (List1->item(i)->text() == stored) {
            highlight(i);
            return;
        }
    // Here the stored name stays in Text1 and no list row is highlighted.
    MsgBox(QStringLiteral("原设置的印章在印章列表中没有找到，可能该印章已经停止使用，请选择新的印章！"), vb::vbInformation,
           QStringLiteral("系统提示"));
}

void frm用印设置::List1_Click()
{
    const int i = List1->currentRow();
    // Clicks and key moves that leave the current row unselected do nothing.
    if (i < 0 || !List1->item(i)->isSelected())
        return;
    if (i == 0) {
        Text1->clear();
        // No seal: the picture area is empty.
        Image1->clear();
        Image1->hide();
        return;
    }
    Text1->setText(List1->item(i)->text());
    const QStringList sizes = seals_.value(i).sizes.split(QLatin1Char(','));
    // The seal at its real size: centimetres on the screen's physical dots per inch.
    const double dpmmX = physicalDpiX() / 25.4, dpmmY = physicalDpiY() / 25.4;
    const int w = qRound(10 * sizes.value(1).toDouble() * dpmmX);
    const int h = qRound(10 * sizes.value(0).toDouble() * dpmmY);
    // The picture is centred in Picture1. A seal larger than the frame gets negative offsets.
    Image1->setGeometry((Picture1->width() - w) / 2, (Picture1->height() - h) / 2, w, h);
    Image1->setPixmap(seals_.value(i).picture);
    // A seal with no picture keeps the label hidden.
    Image1->setVisible(!seals_.value(i).picture.isNull());
}

void frm用印设置::Command1_Click()
{
    auto tell = [](const QString& text) { MsgBox(text, vb::vbInformation, QStringLiteral("系统提示")); };
    if (Text1->text() == Text1->property("Tag").toString()) {
        // Nothing chosen: nothing is written, and the window says so rather than success.
        const QString stored = Text1->text();
        // An empty stored name counts as listed, because it stands for 无.
        bool listed = stored.isEmpty();
        for (int i = 1; i < List1->count() && !listed; ++i)
            listed = List1->item(i)->text() == stored;
        if (!listed) {
            tell(QStringLiteral("原设置的印章“") + stored + QStringLiteral("”已经停止使用，您没有选择新的印章，用印设置未做修改！"));
            return;
        }
        tell(QStringLiteral("用印设置没有改变，未做修改。"));
        Unload();
        return;
    }
    // An empty name is written as NULL, which means the record needs no seal.
    const QVariant value = Text1->text().isEmpty() ? Db::Null() : QVariant(Text1->text());
    // A seal voided or deleted at another console since the list was read is not stored.
    Db::Transaction t;
    if (const QString lapsed = LapsedRowRefusal(contractPath() ? QStringLiteral("合同会签路径设置") : QStringLiteral("XZ文件名称"),
                                                {{QStringLiteral("印章名称"), value}});
        !lapsed.isEmpty()) {
        // The method returns before commit, and the window stays open so the user can choose
        // again.
        tell(lapsed);
        return;
    }
    const int changed = contractPath()
        ? Db::Exec(QStringLiteral("Update  合同会签路径设置 Set 印章名称 = ? Where 路径编号 = ?"), {value, key()})
        : Db::Exec(QStringLiteral("Update  XZ文件名称 Set 印章名称 = ? Where 文件编号 = ?"), {value, key()});
    t.commit();
    // Zero updated rows means the record no longer exists. The window closes either way.
    if (changed == 0)
        tell((contractPath() ? QStringLiteral("该会签路径") : QStringLiteral("该文件名称")) +
             QStringLiteral("已不存在，用印设置没有保存！"));
    else
        tell(windowTitle() + QStringLiteral("成功！"));
    Unload();
}
