/*
 * Edits the two urgency bands' hours and the one post exempt from each band's limit. Form_Load
 * centres the window and runs LoadTimeBands, which fills the boxes from the stored rows, sets
 * bandsRead_ and builds the department tree. Command3 and Command4 show the hidden tree and set
 * TreeTag to say which post box a double-clicked post node fills. SaveTimeBands refuses unless the
 * load succeeded, checks the hours and any newly picked post, then updates or inserts both bands
 * in one transaction. Errors from loading, saving and the tree pass through Run.
 */
#include "documents/frm紧急程度时间段设置.h"

#include "common/StoredReferences.h"

#include "common/PickerKeys.h"
#include "common/CodeNameText.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/input/KeyFilter.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "shell/ModuleProcedures.h"

#include <QStyle>
#include <limits>
#include <optional>

namespace {
using twips::Placed;

// The 名称 values: matched when loading, written when saving.
const QString Urgent = QStringLiteral("紧急");
const QString Normal = QStringLiteral("一般");

// Errors of this window: the error text alone, information icon, the program's title.
bool Run(const std::function<void()>& body) { return Guard(body, ErrorWording::TextOnly, ProgramTitle()); }

// Every label gets the same 255-twip height; only its place and width vary per call.
QLabel* LabelAt(QWidget* parent, const QString& name, const QString& text, double l, double t, double w)
{
    return Placed(new QLabel(text, parent), name, l, t, w, 255);
}
QPushButton* PictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap picture, double l, double t)
{
    auto* b = Placed(new QPushButton(parent), name, l, t, 330, 315);
    b->setIcon(parent->style()->standardIcon(picture));
    return b;
}
}  // namespace

frm紧急程度时间段设置::frm紧急程度时间段设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("紧急程度时间段设置"));
    setTwipsSize(8520 + kFrameWidthTwips, 3300 + kFrameHeightTwips);  // laid out for this inner size
    setFixedBorder();

    Label1[1] = LabelAt(this, QStringLiteral("Label1(1)"), QStringLiteral("紧急文件处理时间"), 240, 360, 1560);
    Text1 = Placed(new QLineEdit(QStringLiteral("0"), this), "Text1", 1860, 300, 900, 315);
    Label3[0] = LabelAt(this, QStringLiteral("Label3(0)"), QStringLiteral("小时"), 2820, 360, 480);
    Label3[1] = LabelAt(this, QStringLiteral("Label3(1)"), QStringLiteral("不限制时间岗位"), 3420, 360, 1380);
    Text3 = Placed(new QLineEdit(this), "Text3", 4800, 300, 2700, 315);
    Command3 = PictureButton(this, "Command3", QStyle::SP_FileDialogContentsView, 7530, 300);
    Command5 = PictureButton(this, "Command5", QStyle::SP_DialogDiscardButton, 7890, 300);

    Label1[0] = LabelAt(this, QStringLiteral("Label1(0)"), QStringLiteral("一般文件处理时间"), 240, 840, 1560);
    Text2 = Placed(new QLineEdit(QStringLiteral("0"), this), "Text2", 1860, 780, 900, 315);
    Label2 = LabelAt(this, QStringLiteral("Label2"), QStringLiteral("小时"), 2820, 840, 480);
    Label3[2] = LabelAt(this, QStringLiteral("Label3(2)"), QStringLiteral("不限制时间岗位"), 3420, 840, 1380);
    Text4 = Placed(new QLineEdit(this), "Text4", 4800, 780, 2700, 315);
    Command4 = PictureButton(this, "Command4", QStyle::SP_FileDialogContentsView, 7530, 780);
    Command6 = PictureButton(this, "Command6", QStyle::SP_DialogDiscardButton, 7890, 780);
    OpenPickerByKeys(Text3, Command3);
    OpenPickerByKeys(Text4, Command4);
    for (QLineEdit* hours : {Text1, Text2})
        hours->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLineEdit* post : {Text3, Text4})
        post->setReadOnly(true);

    // The note in blue sits under the hours boxes, saying 0 means no time limit.
    Label4 = LabelAt(this, QStringLiteral("Label4"), QStringLiteral("* 0代表不限时"), 1860, 1260, 1800);
    QPalette blue = Label4->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label4->setPalette(blue);

    // The tree covers the form's right part, from 3360 twips across and the full height, over the
    // post boxes and buttons, and stays hidden until a picker button shows it.
    departments.attach(Placed(new TreeView(this), "TreeView2", 3360, 0, 5160, 3300), [] {
        DepartmentTree::Options o;
        o.sortClause = DepartmentTree::SortBySequence;
        o.posts = DepartmentTree::PostNodes::OnClick;
        o.postQuery = DepartmentTree::PostQuery::PostsOnly;
        o.postText = DepartmentTree::PostText::CodeName;
        o.buildAsShown = true;
        return o;
    }());
    TreeView2 = departments.tree();
    TreeView2->setVisible(false);
    SetDropDown(TreeView2, DropDown::TakesOnDouble);

    // Legend of the tree's two pictures.
    Image1[1] = Placed(new QLabel(this), "Image1(1)", 240, 2460, 240, 240);
    Image1[1]->setPixmap(departments.Image(1).pixmap(16, 16));
    Label1[5] = LabelAt(this, QStringLiteral("Label1(5)"), QStringLiteral("表示部门"), 540, 2460, 900);
    Image1[0] = Placed(new QLabel(this), "Image1(0)", 1560, 2460, 240, 240);
    Image1[0]->setPixmap(departments.Image(2).pixmap(16, 16));
    Label1[4] = LabelAt(this, QStringLiteral("Label1(4)"), QStringLiteral("表示岗位"), 1860, 2460, 900);

    Command1 = Placed(new QPushButton(QStringLiteral("确定"), this), "Command1", 4200, 2400, 1215, 420);
    Command2 = Placed(new QPushButton(QStringLiteral("关闭"), this), "Command2", 5640, 2400, 1215, 420);
    // Raised last so the tree lies above the 确定 and 关闭 buttons created after it.
    TreeView2->raise();

    OnKeyPress(Text1, [this](int k) { return DigitKeyFilter(k, Text1); });
    OnKeyPress(Text2, [this](int k) { return DigitKeyFilter(k, Text2); });
    connect(Command1, &QPushButton::clicked, this, [this] { Run([&] { SaveTimeBands(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Unload(); });
    connect(Command3, &QPushButton::clicked, this, [this] { showPicker(QStringLiteral("0")); });
    connect(Command4, &QPushButton::clicked, this, [this] { showPicker(QStringLiteral("1")); });
    connect(Command5, &QPushButton::clicked, this, [this] { Text3->clear(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Text4->clear(); });
    // A single click goes to the department tree's own handling; only a double click picks a post.
    connect(TreeView2, &TreeView::NodeClick, this, [this](Node* n) { Run([&] { departments.NodeClick(n); }); });
    connect(TreeView2, &TreeView::NodeDblClick, this, [this](Node*) { Run([&] { PickPost(); }); });
}

void frm紧急程度时间段设置::Form_Load()
{
    CenterInMdi(this);
    // If loading throws, bandsRead_ stays false, so 确定 refuses to save rather than overwrite the
    // stored bands with the boxes' defaults.
    Run([&] { LoadTimeBands(); });
}

void frm紧急程度时间段设置::LoadTimeBands()
{
    const QVector<Db::Row> bands = Db::Query(
        QStringLiteral("SELECT 紧急程度时间段设置.*,岗位名称")
        + QStringLiteral(" FROM 紧急程度时间段设置 Left Join 岗位信息new On 紧急程度时间段设置.岗位=岗位信息new.岗位代号")
        + QStringLiteral(" ORDER BY 紧急程度时间段设置.ID"));
    // Rows are read in ID order and each overwrites the boxes, so if two rows share a name the one
    // with the higher ID is shown.
    for (const Db::Row& r : bands) {
        // Any name other than 紧急 fills the 一般 boxes.
        const bool urgent = Db::Text(r, QStringLiteral("名称")) == Urgent;
        // A null hour count ends the load with an error before bandsRead_ is set.
        if (Db::IsNull(r, QStringLiteral("时间长度")))
            throw AppError(94, QStringLiteral("无效使用 Null"));
        (urgent ? Text1 : Text2)->setText(Db::Text(r, QStringLiteral("时间长度")));
        (urgent ? Text3 : Text4)->setText(Db::IsNull(r, QStringLiteral("岗位"))
                                              ? QString()
                                              : CodeNameText(Db::Text(r, QStringLiteral("岗位")),
                                                             Db::Text(r, QStringLiteral("岗位名称"))));
    }
    // Set only once every row has been read without error.
    bandsRead_ = true;
    departments.InitDepartmentTree();
}

void frm紧急程度时间段设置::showPicker(const QString& tag)
{
    // TreeTag keeps its value until the next picker button changes it.
    TreeTag = tag;
    TreeView2->setVisible(true);
    TreeView2->raise();
}

void frm紧急程度时间段设置::PickPost()
{
    // Only a node the user chose: the focus arriving by Tab chooses none.
    Node* node = TreeView2->SelectedItem();
    // A department node, or no node, leaves the tree open and the boxes unchanged.
    if (!node || !node->isSelected() || !departments.IsPostNode(node))
        return;
    (TreeTag == QStringLiteral("0") ? Text3 : Text4)->setText(TreeView::NodeText(node));
    TreeView2->setVisible(false);
}

void frm紧急程度时间段设置::SaveTimeBands()
{
    // Bands that could not be read are not shown; saving would overwrite them with blanks.
    if (!bandsRead_) {
        MsgBox(QStringLiteral("未能读出已保存的时间段设置，不能保存，请关闭窗口后重新打开！"), vb::vbInformation, ProgramTitle());
        return;
    }
    // Whole hours, 0 or more: the key filter lets a minus sign through.
    qint64 hours[2] = {0, 0};
    QLineEdit* boxes[2] = {Text1, Text2};
    // Each box is read as half-width and trimmed: "０１２" becomes "012", which passes IsDigits and
    // parses to 12; "-5" fails IsDigits, and 3000000000 exceeds the qint32 maximum, so both are
    // refused.
    for (int i = 0; i < 2; ++i) {
        const QString text = HalfWidth(boxes[i]->text()).trimmed();
        const std::optional<qint64> value = IsDigits(text) ? ParseWholeNumber(text) : std::nullopt;
        if (!value || *value > std::numeric_limits<qint32>::max()) {
            Refuse(boxes[i], QStringLiteral("时间长度不能为空，请输入整数！"), vb::vbInformation, ProgramTitle());
            return;
        }
        hours[i] = *value;
    }
    const QString names[2] = {Urgent, Normal};
    QLineEdit* posts[2] = {Text3, Text4};
    // Both bands or neither.
    std::optional<Db::Transaction> transaction(std::in_place);
    // A post other than the band holds is one in force: another console may have deleted or
    // ended it since it was picked.
    QHash<QString, QString> held;
    // Only the first row returned for each name is kept as that band's stored post.
    for (const Db::Row& r : Db::Query(QStringLiteral("SELECT 名称, 岗位 FROM 紧急程度时间段设置")))
        if (!held.contains(Db::Text(r, QStringLiteral("名称"))))
            held.insert(Db::Text(r, QStringLiteral("名称")), Db::Text(r, QStringLiteral("岗位")));
    for (int i = 0; i < 2; ++i) {
        const QString post = CodeOf(posts[i]->text());
        // An empty box, or a post equal to the stored one ignoring case (stored "a01", typed
        // "A01"), needs no check.
        if (post.isEmpty() || post.compare(held.value(names[i]), Qt::CaseInsensitive) == 0)
            continue;
        if (const QVector<LapsedRecord> lapsed = LapsedIn(QStringLiteral("紧急程度时间段设置"), {StoredRow{{QStringLiteral("岗位"), post}}});
            !lapsed.isEmpty()) {
            // Dropping the transaction without a commit leaves nothing written and nothing open
            // while the message waits.
            transaction.reset();
            Refuse(posts[i], LapsedRecordsRefusal(lapsed), vb::vbInformation, ProgramTitle());
            return;
        }
    }
    for (int i = 0; i < 2; ++i) {
        // An empty post box stores null; otherwise only the code part of the shown text is stored.
        const QVariant post = posts[i]->text().isEmpty() ? Db::Null() : QVariant(CodeOf(posts[i]->text()));
        // Only the band row with the lowest ID is updated; if no row has the name, a new one is
        // inserted.
        const QVariant id =
            Db::Scalar(QStringLiteral("SELECT min(ID) FROM 紧急程度时间段设置 WHERE 名称 =?"), {names[i]});
        if (!id.isValid() || id.isNull())
            Db::Exec(QStringLiteral("INSERT INTO 紧急程度时间段设置 (名称, 时间长度, 岗位) VALUES (?, ?, ?)"),
                     {names[i], hours[i], post});
        else
            Db::Exec(QStringLiteral("UPDATE 紧急程度时间段设置 SET 时间长度 = ?, 岗位 = ? WHERE ID = ?"), {hours[i], post, id});
    }
    // Committed only after both bands are written, so a failure on the second leaves the first
    // unwritten too.
    transaction->commit();
    // The hours as stored (full-width digits half-width, no blanks or leading zeros).
    for (int i = 0; i < 2; ++i)
        boxes[i]->setText(QString::number(hours[i]));
}
