/*
 * Lists the management offices still in use and keeps one tax-control key row per office in
 * 开票管理处对应税控钥匙设置. Choosing an office in the list reads its key row into the boxes. Text1[0] then
 * holds the office code, and it marks which office is shown. 保存 checks the identifier and
 * password, then updates the office's row or inserts one, inside a transaction that first checks
 * the office is still active. 删除 keeps the row, blanks the identifier and password and stamps
 * 删除日期. setOfficeChosen keeps 保存, 删除 and both key boxes disabled until an office is shown.
 */
#include "invoicing/frm管理处对应税控钥匙设置.h"

#include "common/ShownRecord.h"

#include "common/CodeNameText.h"
#include "common/RecordStamp.h"
#include "platform/input/ColumnLimit.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/ListFill.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"


namespace {
const QString Title = QStringLiteral("系统提示");
// The code and name are stored on each list item, so ShowOfficeKey and highlightShownOffice never
// parse the displayed text.
constexpr int CodeRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;

// Passes the body to Guard, which words any error as code and description on one line; every
// handler and Form_Load go through it.
void Fails(const std::function<void()>& body) { Guard(body, ErrorWording::CodeDescriptionOneLine); }

}  // namespace

frm管理处对应税控钥匙设置::frm管理处对应税控钥匙设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("管理处对应税控钥匙设置"));
    setFixedBorder();
    setTwipsSize(9120, 5400);

    Label1 = twips::Placed(new QLabel(QStringLiteral("请选择开票管理处"), this), QStringLiteral("Label1"), 120, 120, 3000, 255);
    List1 = twips::Placed(new ListBox(this), QStringLiteral("List1"), 120, 420, 4200, 4440);

    Frame1 = twips::Placed(new QGroupBox(QStringLiteral("输入管理处对应税控钥匙信息"), this), QStringLiteral("Frame1"), 4440,
                           360, 4440, 3960);
    Frame1->setStyleSheet(QStringLiteral("QGroupBox { color: #800000; }"));
    // Caption index is not box index. Captions 1, 2 and 3 sit above Text1[2], Text1[3] and
    // Text1[1], as the place calls below show. Indexes 4 and 5 are the two red 清空 labels, for the
    // identifier and the password.
    const char* captions[6] = {"开票管理处代号", "税控钥匙标识", "税控钥匙密码", "开票管理处名称", "清空", "清空"};
    for (int i = 0; i < 6; ++i) {
        const QString caption = QString::fromUtf8(captions[i]);
        QLabel* l;
        if (i >= 4) {
            auto* clear = new ClickLabel(caption, Frame1);
            // i is captured by value, so each 清空 label passes its own index, 4 or 5.
            clear->onClick = [this, i] { Label2_Click(i); };
            l = clear;
        } else {
            l = new QLabel(caption, Frame1);
        }
        Label2[i] = twips::Named(l, QStringLiteral("Label2(%1)").arg(i));
    }
    for (int i = 0; i < 4; ++i)
        Text1[i] = twips::Named(new QLineEdit(Frame1), QStringLiteral("Text1(%1)").arg(i));
    twips::place(Label2[0], 180, 360, 2400, 255);
    twips::place(Text1[0], 180, 630, 3600, 315);
    twips::place(Label2[3], 180, 1080, 2400, 255);
    twips::place(Text1[1], 180, 1350, 3600, 315);
    twips::place(Label2[1], 180, 1800, 2400, 255);
    twips::place(Text1[2], 180, 2070, 3600, 315);
    twips::place(Label2[4], 3870, 2100, 480, 255);
    twips::place(Label2[2], 180, 2520, 2400, 255);
    twips::place(Text1[3], 180, 2790, 3600, 315);
    twips::place(Label2[5], 3870, 2820, 480, 255);
    for (int i : {4, 5}) {
        Label2[i]->setStyleSheet(QStringLiteral("color: red"));
        Label2[i]->setCursor(Qt::PointingHandCursor);
    }
    // The password is never shown on screen.
    Text1[3]->setEchoMode(QLineEdit::Password);
    LimitToColumn(Text1[2], QStringLiteral("开票管理处对应税控钥匙设置"), QStringLiteral("税控钥匙标识"));
    // This message matches the one SaveOfficeKey gives when ReadValue rejects the identifier.
    TakesValue(Text1[2], ValueKind::Identifier, QStringLiteral("税控钥匙标识(开票终端标识)只能是字母和数字，不能有空格！"));
    LimitToColumn(Text1[3], QStringLiteral("开票管理处对应税控钥匙设置"), QStringLiteral("税控钥匙密码"));

    Command1 = twips::Placed(new QPushButton(QStringLiteral("保存"), this), QStringLiteral("Command1"), 4560, 4500, 1095, 375);
    Command3 = twips::Placed(new QPushButton(QStringLiteral("删除"), this), QStringLiteral("Command3"), 5985, 4500, 1095, 375);
    Command2 = twips::Placed(new QPushButton(QStringLiteral("关闭"), this), QStringLiteral("Command2"), 7410, 4500, 1095, 375);
    // Nothing is chosen until LoadOffices shows its first office.
    setOfficeChosen(false);

    // row is -1 when the list is cleared or loses its current item; that case shows nothing, and
    // the boxes keep what they had.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            Fails([&] { ShowOfficeKey(); });
    });
    // A click whose read failed left the highlight on the office shown: nothing more to show.
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Clicking the office already highlighted changes no row, so this handler is what makes
        // such a click read its key again.
        if (item == List1->currentItem())
            Fails([&] { ShowOfficeKey(); });
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Fails([&] { SaveOfficeKey(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { Fails([&] { DeleteOfficeKey(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Unload(); });
}

void frm管理处对应税控钥匙设置::Form_Load()
{
    // Centred in the screen's work area, not in the main window.
    CentreWindow(this);
    // Code and name only ever come from the chosen list item, so they are read-only; the key boxes
    // stay editable.
    for (QLineEdit* box : Text1)
        box->clear();
    Text1[0]->setReadOnly(true);
    Text1[1]->setReadOnly(true);
    Fails([&] { LoadOffices(); });
}

void frm管理处对应税控钥匙设置::setOfficeChosen(bool chosen)
{
    Command1->setEnabled(chosen);
    Command3->setEnabled(chosen);
    // The key's boxes belong to the office shown: with none they take nothing.
    Text1[2]->setEnabled(chosen);
    Text1[3]->setEnabled(chosen);
}

void frm管理处对应税控钥匙设置::LoadOffices()
{
    // This clear runs before the blocker, so currentRowChanged(-1) fires here; the handler ignores
    // it.
    List1->clear();
    setOfficeChosen(false);
    // Sorting on length first puts the code "9" before "10", where plain text order would put "10"
    // first.
    const QVector<Db::Row> rows = Db::Query(
        QStringLiteral("Select * From 设置管理处 Where 终止日期 Is Null Order By len(gyd_dh),gyd_dh"));
    // The blocker stays on until the function returns, so filling the list and setCurrentRow(0)
    // fire no handler; ShowOfficeKey is called directly below.
    const QSignalBlocker quiet(List1);
    QStringList texts, codes, names;
    for (const Db::Row& r : rows) {
        codes << Db::Text(r, QStringLiteral("GYD_DH"));
        names << Db::Text(r, QStringLiteral("GYD_Name"));
        texts << CodeNameText(codes.last(), names.last());
    }
    AddListItems(List1, texts, [&](QListWidgetItem* item, int i) {
        item->setData(CodeRole, codes[i]);
        item->setData(NameRole, names[i]);
    });
    // With no active office, the buttons and key boxes stay disabled from setOfficeChosen(false)
    // above.
    if (List1->count() > 0) {
        List1->setCurrentRow(0);
        // An error thrown here propagates to LoadOffices' caller, which wraps it in Fails.
        ShowOfficeKey();
    }
}

void frm管理处对应税控钥匙设置::ShowOfficeKey()
{
    const QListWidgetItem* item = List1->currentItem();
    if (!item)
        return;
    const QString code = item->data(CodeRole).toString();
    const QString name = item->data(NameRole).toString();
    QVector<Db::Row> rows;
    try {
        // The read comes before the boxes are cleared, so a failed read changes nothing on screen.
        rows = Db::Query(QStringLiteral("Select *  From 开票管理处对应税控钥匙设置 Where 管理处代号 = ?"), {code});
    } catch (...) {
        // Not read: the boxes still show the office before, and the highlight goes back to it.
        highlightShownOffice();
        // Rethrown so that Fails reports the error.
        throw;
    }
    // An office with no stored row shows empty key boxes; saving then inserts its first row.
    for (QLineEdit* box : Text1)
        box->clear();
    Text1[0]->setText(code);
    Text1[1]->setText(name);
    // Only the first row found for the office is shown.
    if (!rows.isEmpty()) {
        Text1[2]->setText(Db::Text(rows.first(), QStringLiteral("税控钥匙标识")));
        Text1[3]->setText(Db::Text(rows.first(), QStringLiteral("税控钥匙密码")));
    }
    setOfficeChosen(true);
}

void frm管理处对应税控钥匙设置::highlightShownOffice()
{
    // Blocked so that moving the highlight back does not start another read.
    const QSignalBlocker quiet(List1);
    const QString shown = Text1[0]->text();
    for (int i = 0; i < List1->count(); ++i)
        if (!shown.isEmpty() && List1->item(i)->data(CodeRole).toString() == shown) {
            List1->setCurrentRow(i);
            return;
        }
    List1->clearSelection();
    List1->setCurrentRow(-1);
}

void frm管理处对应税控钥匙设置::Label2_Click(int index)
{
    // 4 clears the identifier and 5 the password; any other index does nothing.
    QLineEdit* box = index == 4 ? Text1[2] : index == 5 ? Text1[3] : nullptr;
    if (!box)
        return;
    box->clear();
    box->setFocus();
}

void frm管理处对应税控钥匙设置::SaveOfficeKey()
{
    // With no office shown there is nothing to save; the button is disabled then anyway.
    if (Text1[0]->text().isEmpty())
        return;
    // The key's identifier must match the tax key: read as meant (full-width forms half-width).
    const std::optional<QString> read = ReadValue(ValueKind::Identifier, Text1[2]->text());
    // nullopt means the text is not an identifier; an empty string is a valid read, so emptiness
    // is checked separately below.
    if (!read) {
        Refuse(Text1[2], QStringLiteral("税控钥匙标识(开票终端标识)只能是字母和数字，不能有空格！"), vb::vbInformation, Title);
        return;
    }
    const QString identifier = *read;
    if (identifier.isEmpty()) {
        Refuse(Text1[2], QStringLiteral("税控钥匙标识(开票终端标识)不能为空！"), vb::vbInformation, Title);
        return;
    }
    // The password is stored trimmed: " abc " is saved as "abc".
    const QString password = Text1[3]->text().trimmed();
    if (password.isEmpty()) {
        Refuse(Text1[3], QStringLiteral("税控钥匙密码不能为空！"), vb::vbInformation, Title);
        return;
    }
    const QString code = Text1[0]->text();
    // A single stamp serves as both 启用日期 and Updatedate.
    const QVariant now = StampDate();
    bool officeGone = false;
    {
        // The office's row is read and written in one go, so two consoles never store two
        // rows for one office; an office ended or deleted meanwhile takes no key.
        Db::Transaction t;
        officeGone = !Db::Exists(QStringLiteral("Select 1 From 设置管理处 Where GYD_DH = ? And 终止日期 Is Null"), {code});
        if (!officeGone) {
            // When a row exists it is updated in place, and 删除日期 goes back to Null. A key removed
            // by 删除 therefore counts as in use again once it is saved.
            const QVariant id = Db::Scalar(QStringLiteral("Select ID From 开票管理处对应税控钥匙设置") + Db::LockHint() +
                                               QStringLiteral(" Where 管理处代号 = ?"),
                                           {code});
            // An invalid value means the office has no row yet.
            if (id.isValid())
                Db::Exec(QStringLiteral("Update 开票管理处对应税控钥匙设置 Set 管理处代号 = ?, 管理处名称 = ?, 税控钥匙标识 = ?,"
                                        " 税控钥匙密码 = ?, 启用日期 = ?, 删除日期 = Null, CzyDH = ?, Updatedate = ? Where ID = ?"),
                         {code, Text1[1]->text(), identifier, password, now, StampOperator(), now, id});
            else
                Db::Exec(QStringLiteral("Insert Into 开票管理处对应税控钥匙设置 (管理处代号, 管理处名称, 税控钥匙标识, 税控钥匙密码,"
                                        " 启用日期, 删除日期, CzyDH, Updatedate) Values (?, ?, ?, ?, ?, Null, ?, ?)"),
                         {code, Text1[1]->text(), identifier, password, now, StampOperator(), now});
        }
        // When the office is gone, the commit writes nothing.
        t.commit();
    }
    if (officeGone) {
        MsgBox(QStringLiteral("管理处【") + Text1[1]->text() + QStringLiteral("】已被删除或终止，没有保存！"), vb::vbInformation, Title);
        // Reloading drops the ended office from the list and shows the first office left.
        LoadOffices();
        return;
    }
    // The boxes show the key as stored, as a click on the office shows it.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->data(CodeRole).toString() == code)
            ShowSaved(List1, i, [this] { ShowOfficeKey(); });
    MsgBox(QStringLiteral("管理处【") + Text1[1]->text() + QStringLiteral("】的税控钥匙信息已保存！"), vb::vbInformation, Title);
}

void frm管理处对应税控钥匙设置::DeleteOfficeKey()
{
    if (Text1[0]->text().isEmpty())
        return;
    const QString question =
        QStringLiteral("您确定要删除管理处\r\n【") + Text1[1]->text() + QStringLiteral("】的税控钥匙信息？");
    // Anything other than 是 leaves the row untouched.
    if (AskBeforeLoss(question, vb::vbYesNo | vb::vbQuestion) != vb::vbYes)
        return;
    const QVariant now = StampDate();
    // The row is kept, with a Null identifier and password. Every row stored for the office code
    // is blanked and stamped.
    const int changed = Db::Exec(QStringLiteral("Update 开票管理处对应税控钥匙设置 Set 税控钥匙标识 = Null ,  税控钥匙密码 = Null ,"
                                                " 删除日期 = ?, czydh = ?, updatedate = ? Where 管理处代号 = ?"),
                                 {now, StampOperator(), now, Text1[0]->text()});
    // Zero means the office has no row at all; nothing is cleared on screen.
    if (changed == 0) {
        MsgBox(QStringLiteral("管理处【") + Text1[1]->text() + QStringLiteral("】没有保存税控钥匙信息！"), vb::vbInformation,
               Title);
        return;
    }
    // The code and name stay, so the office is still shown and a new key can be saved for it at
    // once.
    Text1[2]->clear();
    Text1[3]->clear();
    // The office stays listed: the keys go on in the list, not on 删除 (the next Enter
    // would ask to delete the key just deleted).
    List1->setFocus(Qt::OtherFocusReason);
    MsgBox(QStringLiteral("管理处【") + Text1[1]->text() + QStringLiteral("】的税控钥匙信息已删除！"), vb::vbInformation, Title);
}
