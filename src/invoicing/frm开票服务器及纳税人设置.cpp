#include "invoicing/frm开票服务器及纳税人设置.h"

#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/dialogs/Messages.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
const QString Title = QStringLiteral("系统提示");
const char* const Columns[6] = {"开票服务器域名", "服务器端口号", "纳税人识别号", "纳税人名称", "纳税人地址电话", "纳税人银行账号"};

void Fails(const std::function<void()>& body) { Guard(body, ErrorWording::CodeDescriptionOneLine); }

// Where the rows go, in twips: the outer height of the window, the frames' tops and
// heights, the tops of the labels and of the boxes in their frames, the buttons' top.
struct Layout {
    double height;
    double frameTop[2], frameHeight[2];
    double labelTop[6], boxTop[6];
    double buttonTop;
};
// As drawn, with the frames and buttons clear of the right and bottom edges.
constexpr Layout Drawn = {6810, {120, 1980}, {1740, 3780}, {360, 1020, 360, 1080, 1800, 2520},
                          {630, 1290, 630, 1350, 2070, 2790}, 5940};
// The same rows closer together, for a screen too short for the window as drawn (twice
// the size on a 1366×768 screen): each label just above its box, the frames and buttons
// close below the last box.
constexpr Layout Close = {5640, {60, 1770}, {1650, 2940}, {330, 975, 330, 975, 1620, 2265},
                          {600, 1245, 600, 1245, 1890, 2535}, 4800};

void LayOut(frm开票服务器及纳税人设置* w, const Layout& l)
{
    w->setTwipsSize(7020, l.height);
    twips::place(w->Frame1, 120, l.frameTop[0], 6660, l.frameHeight[0]);
    twips::place(w->Frame2, 120, l.frameTop[1], 6660, l.frameHeight[1]);
    const double boxWidth[6] = {6180, 2000, 6180, 6180, 6180, 6180};
    const double labelWidth[6] = {2400, 2400, 1800, 1800, 3000, 3000};
    for (int i = 0; i < 6; ++i) {
        twips::place(w->Label1[i], 240, l.labelTop[i], labelWidth[i], 255);
        twips::place(w->Text1[i], 240, l.boxTop[i], boxWidth[i], 315);
    }
    // The red hints beside the captions of the taxpayer's number and name.
    twips::place(w->Label1[6], 2100, l.labelTop[2], 3000, 255);
    twips::place(w->Label1[7], 2100, l.labelTop[3], 3000, 255);
    twips::place(w->Command1, 120, l.buttonTop, 1095, 375);
    twips::place(w->Command2, 5685, l.buttonTop, 1095, 375);
}
}  // namespace

frm开票服务器及纳税人设置::frm开票服务器及纳税人设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("开票服务器及纳税人设置"));
    setFixedBorder();
    const QString darkRed = QStringLiteral("QGroupBox { color: #800000; }");
    Frame1 = twips::Named(new QGroupBox(QStringLiteral("开票服务器信息"), this), QStringLiteral("Frame1"));
    Frame2 = twips::Named(new QGroupBox(QStringLiteral("纳税人开票信息"), this), QStringLiteral("Frame2"));
    Frame1->setStyleSheet(darkRed);
    Frame2->setStyleSheet(darkRed);

    const char* captions[8] = {"税控开票服务器域名(IP)", "税控开票服务器端口号", "纳税单位识别号", "纳税单位名称",
                               "纳税单位地址及电话", "纳税单位银行及账号", "(必须与税控服务器保持一致)",
                               "(必须与税控服务器保持一致)"};
    for (int i = 0; i < 8; ++i) {
        QWidget* parent = i < 2 ? Frame1 : Frame2;
        Label1[i] = twips::Named(new QLabel(QString::fromUtf8(captions[i]), parent), QStringLiteral("Label1(%1)").arg(i));
    }
    for (int i = 0; i < 6; ++i) {
        QWidget* parent = i < 2 ? Frame1 : Frame2;
        Text1[i] = twips::Named(new QLineEdit(parent), QStringLiteral("Text1(%1)").arg(i));
    }
    Command1 = twips::Named(new QPushButton(QStringLiteral("保存"), this), QStringLiteral("Command1"));
    Command2 = twips::Named(new QPushButton(QStringLiteral("关闭"), this), QStringLiteral("Command2"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    LayOut(this, screen && screen->availableGeometry().height() < twips::toPx(Drawn.height) ? Close : Drawn);

    for (int i : {6, 7})
        Label1[i]->setStyleSheet(QStringLiteral("color: red"));
    Text1[2]->setMaxLength(20);
    Text1[3]->setMaxLength(80);
    Text1[4]->setMaxLength(100);
    Text1[5]->setMaxLength(100);
    // The others fit their columns too.
    LimitToColumn(Text1[0], QStringLiteral("开票服务器及纳税人设置"), QStringLiteral("开票服务器域名"));
    LimitToColumn(Text1[1], QStringLiteral("开票服务器及纳税人设置"), QStringLiteral("服务器端口号"));
    TakesValue(Text1[0], ValueKind::Address);
    TakesNumber(Text1[1], {1, 65535, 0, QStringLiteral("税控服务器端口号必须是1到65535之间的整数！")});
    TakesValue(Text1[2], ValueKind::Identifier, QStringLiteral("纳税单位识别号只能是字母和数字，不能有空格！"));

    for (int i = 1; i < 6; ++i)
        setTabOrder(Text1[i - 1], Text1[i]);
    setTabOrder(Text1[5], Command1);
    setTabOrder(Command1, Command2);

    connect(Command1, &QPushButton::clicked, this, [this] { Fails([&] { SaveInvoiceServer(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Unload(); });
}

void frm开票服务器及纳税人设置::Form_Load()
{
    // Centred in the screen's work area, not in the main window.
    CentreWindow(this);
    for (QLineEdit* box : Text1)
        box->clear();
    Fails([&] { LoadInvoiceServer(); });
}

void frm开票服务器及纳税人设置::LoadInvoiceServer()
{
    // The window keeps one row: the first by ID is the one shown and the one saved.
    const QVector<Db::Row> rows = Db::Query(QStringLiteral("Select * From 开票服务器及纳税人设置 Order By ID"));
    if (rows.isEmpty())
        return;
    for (int i = 0; i < 6; ++i)
        Text1[i]->setText(Db::Text(rows.first(), QString::fromUtf8(Columns[i])));
}

void frm开票服务器及纳税人设置::SaveInvoiceServer()
{
    const QString crlf = QStringLiteral("\r\n");
    const QString messages[6] = {
        QStringLiteral("税控服务器域名不能为空！"),
        QStringLiteral("税控服务器端口号不能为空！"),
        QStringLiteral("纳税单位识别号不能为空！") + crlf + QStringLiteral("并且必须与税控服务器保持一致！"),
        QStringLiteral("纳税单位名称不能为空！") + crlf + QStringLiteral("并且必须与税控服务器保持一致！"),
        QStringLiteral("纳税单位地址及电话不能为空！"),
        QStringLiteral("纳税单位银行及账号不能为空！"),
    };
    // The address, the port and the taxpayer's number are read as the user means them
    // (full-width forms half-width, 。 a point); the names lose their outer blanks only.
    const std::optional<ValueKind> kinds[6] = {ValueKind::Address, ValueKind::Number, ValueKind::Identifier,
                                               std::nullopt, std::nullopt, std::nullopt};
    const QString unreadable[6] = {QStringLiteral("税控服务器域名(IP)不是有效的域名或IP地址！"), QString(),
                                   QStringLiteral("纳税单位识别号只能是字母和数字，不能有空格！")};
    Db::Params values;
    for (int i = 0; i < 6; ++i) {
        const std::optional<QString> read =
            kinds[i] ? ReadValue(*kinds[i], Text1[i]->text()) : std::optional<QString>(Text1[i]->text().trimmed());
        const QString text = read.value_or(QString());
        if (read && text.isEmpty()) {
            Refuse(Text1[i], messages[i], vb::vbInformation, Title);
            return;
        }
        if (i == 1) {
            const std::optional<qint64> port = IsDigits(text) ? ParseWholeNumber(text) : std::nullopt;
            if (!port || *port < 1 || *port > 65535) {
                Refuse(Text1[i], QStringLiteral("税控服务器端口号必须是1到65535之间的整数！"), vb::vbInformation, Title);
                return;
            }
        } else if (!read) {
            Refuse(Text1[i], unreadable[i], vb::vbInformation, Title);
            return;
        }
        values << text;
    }

    {
        // Read and written in one go: two consoles saving at once never add two rows.
        Db::Transaction t;
        const QVariant id =
            Db::Scalar(QStringLiteral("Select ID From 开票服务器及纳税人设置") + Db::LockHint() + QStringLiteral(" Order By ID"));
        if (id.isValid())
            Db::Exec(QStringLiteral("Update 开票服务器及纳税人设置 Set 开票服务器域名 = ?, 服务器端口号 = ?, 纳税人识别号 = ?,"
                                    " 纳税人名称 = ?, 纳税人地址电话 = ?, 纳税人银行账号 = ? Where ID = ?"),
                     values + Db::Params{id});
        else
            Db::Exec(QStringLiteral("Insert Into 开票服务器及纳税人设置 (开票服务器域名, 服务器端口号, 纳税人识别号, 纳税人名称,"
                                    " 纳税人地址电话, 纳税人银行账号) Values (?, ?, ?, ?, ?, ?)"),
                     values);
        t.commit();
    }
    // Every box shows what was stored (half-width, without outer blanks), not what was typed.
    for (int i = 0; i < 6; ++i)
        Text1[i]->setText(values[i].toString());
    MsgBox(QStringLiteral("开票服务器及纳税人信息已保存！"), vb::vbInformation, Title);
}
