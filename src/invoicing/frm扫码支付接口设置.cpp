#include "invoicing/frm扫码支付接口设置.h"

#include "platform/widgets/TabChain.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"

QString frm扫码支付接口设置::ClassNameOf(Interface which)
{
    return which == Interface::ScanToPay ? ClassName() : QStringLiteral("frm电子发票接口设置");
}

frm扫码支付接口设置::frm扫码支付接口设置(Interface which) : which_(which)
{
    const bool scan = which == Interface::ScanToPay;
    setObjectName(ClassNameOf(which));
    setCaption(scan ? QStringLiteral("扫码支付接口设置") : QStringLiteral("电子发票接口设置"));
    rowName_ = scan ? QStringLiteral("扫码支付接口URL") : QStringLiteral("电子发票接口URL");
    setFixedBorder();
    setTwipsSize(scan ? 6720 : 6735, scan ? 2790 : 2805);

    Label1 = twips::Placed(new QLabel(QStringLiteral("接口URL"), this), QStringLiteral("Label1"), 240, 180, 1500, 255);
    Text1 = twips::Placed(new QPlainTextEdit(this), QStringLiteral("Text1"), 240, 480, 6135, 1215);
    Command1 = twips::Placed(new QPushButton(QStringLiteral("设置"), this), QStringLiteral("Command1"), 3960, 1860, 1095, 375);
    Command2 = twips::Placed(new QPushButton(QStringLiteral("关闭"), this), QStringLiteral("Command2"), 5280, 1860, 1095, 375);
    Text1->setTabChangesFocus(true);

    if (scan) {
        setTabOrder(Text1, Command1);
        setTabOrder(Command1, Command2);
    } else {
        setTabOrder(Command2, Command1);
        setTabOrder(Command1, Text1);
        // This one opens on 关闭 and runs back to the address box.
        KeepTabOrder(this);
    }

    connect(Command1, &QPushButton::clicked, this, [this] { Guard([&] { SetInterfaceAddress(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Unload(); });
}

void frm扫码支付接口设置::Form_Load()
{
    // Its designed place near the top-left corner of the main window's client area.
    Move(which_ == Interface::ScanToPay ? 120 : 150, which_ == Interface::ScanToPay ? 120 : 150);
    (which_ == Interface::ScanToPay ? static_cast<QWidget*>(Text1) : Command2)->setFocus();
    LoadInterfaceAddress();
}

void frm扫码支付接口设置::LoadInterfaceAddress()
{
    const QVector<Db::Row> rows =
        Db::Query(QStringLiteral("SELECT ID, 名称, 值  From Quillon表 Where 名称 = ? Order By ID"), {rowName_});
    if (rows.isEmpty()) {
        Text1->clear();
        // A row removed elsewhere is no longer held: the next 设置 adds one.
        heldId_.clear();
        return;
    }
    const Db::Row& r = rows.first();
    if (!Db::IsNull(r, QStringLiteral("值")))
        Text1->setPlainText(Db::Text(r, QStringLiteral("值")));
    heldId_ = Db::Text(r, QStringLiteral("ID"));
}

void frm扫码支付接口设置::SetInterfaceAddress()
{
    // Lines end in CR LF, as the suite's programs read a multi-line box's text.
    QString address = Text1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const bool blank = address.trimmed().isEmpty();
    if (!blank) {
        // The address other programs call: read as meant (full-width forms half-width, 。 a
        // point, no blanks or line breaks around it), or refused.
        const std::optional<QString> url = ReadValue(ValueKind::Url, address);
        if (!url) {
            Refuse(Text1, QStringLiteral("接口URL不是有效的网址，请输入如 http://主机/路径 的地址"));
            return;
        }
        address = *url;
    }
    if (!heldId_.isEmpty()) {
        if (blank) {
            const QString question = QStringLiteral("确认要删除") + rowName_ + QStringLiteral("设置？");
            if (AskBeforeLoss(question, vb::vbYesNo) != vb::vbYes) {
                LoadInterfaceAddress();
                return;
            }
            const int deleted = Db::Exec(QStringLiteral("Delete From Quillon表 Where ID = ?"), {heldId_.toLongLong()});
            heldId_.clear();
            if (deleted == 0) {
                MsgBox(rowName_ + QStringLiteral("设置已被删除！"));
                LoadInterfaceAddress();
            }
            return;
        }
        if (Db::Exec(QStringLiteral("Update Quillon表 Set 值 = ? Where ID = ?"), {address, heldId_.toLongLong()}) > 0) {
            Text1->setPlainText(address);
            return;
        }
        // The held row was removed elsewhere: the address goes into a new row.
        heldId_.clear();
    } else if (blank) {
        Refuse(Text1, QStringLiteral("请输入URL"));
        return;
    }
    QString stored;
    {
        // A row of the name another console stored since the window read is set, not doubled.
        Db::Transaction t;
        const QVariant other = Db::Scalar(QStringLiteral("SELECT ID From Quillon表") + Db::LockHint() +
                                              QStringLiteral(" Where 名称 = ? Order By ID"),
                                          {rowName_});
        if (other.isValid() && !other.isNull()) {
            Db::Exec(QStringLiteral("Update Quillon表 Set 值 = ? Where ID = ?"), {address, other});
            stored = Db::TextOf(other);
        } else {
            stored = QString::number(
                Db::Insert(QStringLiteral("Insert Into Quillon表(名称, 值) Values(?, ?)"), {rowName_, address}, QStringLiteral("ID")));
        }
        t.commit();
    }
    // The address is stored and its row held, also when it cannot be read back; the box
    // shows what was written.
    heldId_ = stored;
    try {
        LoadInterfaceAddress();
    } catch (const AppError&) {
    }
}
