#include "accounting/frm会计科目转换.h"
#include "common/StoredReferences.h"

#include "common/PickerKeys.h"
#include "common/CodeNameText.h"
#include "common/RecordStamp.h"
#include "common/References.h"
#include "common/frm会计科目浏览.h"
#include "platform/input/ColumnLimit.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/ListFill.h"
#include "platform/db/Db.h"
#include "platform/input/Input.h"
#include "platform/input/KeyText.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "shell/CurrentUser.h"
#include "shell/ModuleProcedures.h"

#include <QStyle>

namespace {
using twips::Named;
using twips::Placed;

constexpr int IdRole = Qt::UserRole + 1;

void Info(const QString& text) { MsgBox(text, vb::vbInformation); }

const QString CodeTakenText = QStringLiteral("发票科目代号已经存在，请输入新的代号!");

QLabel* LabelAt(QWidget* parent, const char* name, const QString& text, double l, double t, double w)
{
    return Placed(new QLabel(text, parent), name, l, t, w, 255);
}
}  // namespace

frm会计科目转换::frm会计科目转换()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("会计科目转换"));
    setTwipsSize(7605, 5700);
    setFixedBorder();

    Label3 = LabelAt(this, "Label3", QStringLiteral("发票科目明细"), 120, 120, 2640);
    List1 = Placed(new ListBox(this), "List1", 120, 390, 2760, 4320);

    Label1 = LabelAt(this, "Label1", QStringLiteral("发票科目代号"), 3060, 435, 1200);
    Text1 = Placed(new QLineEdit(this), "Text1", 4320, 390, 3000, 330);
    Label2 = LabelAt(this, "Label2", QStringLiteral("发票科目名称"), 3060, 915, 1200);
    Text2 = Placed(new QLineEdit(this), "Text2", 4320, 870, 3000, 330);
    Label5 = LabelAt(this, "Label5", QStringLiteral("会计科目"), 3060, 1395, 1200);
    Text3 = Placed(new QLineEdit(this), "Text3", 4320, 1350, 2640, 330);
    Text3->setReadOnly(true);
    Command5 = Placed(new QPushButton(this), "Command5", 6990, 1350, 330, 330);
    Command5->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Command5->setToolTip(QStringLiteral("会计科目浏览"));
    OpenPickerByKeys(Text3, Command5);
    Label4 = LabelAt(this, "Label4", QStringLiteral("备    注"), 3060, 1875, 1200);
    Text4 = Placed(new QPlainTextEdit(this), "Text4", 4320, 1830, 3000, 1800);
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LimitToColumn(Text1, QStringLiteral("票据科目转换"), QStringLiteral("发票科目代号"));
    TakesValue(Text1, ValueKind::Code);
    LimitToColumn(Text2, QStringLiteral("票据科目转换"), QStringLiteral("发票科目名称"));
    LimitToColumn(Text4, QStringLiteral("票据科目转换"), QStringLiteral("备注"));

    auto button = [this](const char* name, const QString& caption, double left) {
        return Placed(new QPushButton(caption, this), name, left, 4290, 975, 420);
    };
    Command1 = button("Command1", QStringLiteral("新增"), 3060);
    Command2 = button("Command2", QStringLiteral("确定"), 4140);
    Command3 = button("Command3", QStringLiteral("删除"), 5220);
    Command4 = button("Command4", QStringLiteral("退出"), 6300);

    StatusBar1 = Named(new StatusBar(this), "StatusBar1");
    StatusBar1->setPanels({600, 2400, 600, 0});
    StatusBar1->setPanelText(1, QStringLiteral("部门"));
    StatusBar1->setPanelText(3, QStringLiteral("岗位"));

    auto on = [this](QPushButton* b, void (frm会计科目转换::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guard([&] { (this->*handler)(); }); });
    };
    on(Command1, &frm会计科目转换::Command1_Click);
    on(Command2, &frm会计科目转换::Command2_Click);
    on(Command3, &frm会计科目转换::Command3_Click);
    on(Command4, &frm会计科目转换::Command4_Click);
    on(Command5, &frm会计科目转换::Command5_Click);
    // Selected by the user or by the window.
    connect(List1, &QListWidget::currentRowChanged, this, [this] { Guard([&] { List1_Click(); }); });
}

void frm会计科目转换::Form_Load()
{
    CenterInMdi(this);
    StatusBar1->setPanelText(2, CurrentUser.DeptName + QLatin1Char(' '));
    StatusBar1->setPanelText(4, CurrentUser.PostName + QLatin1Char(' '));
    Guard([&] { LoadInvoiceSubjects(); });
}

void frm会计科目转换::LoadInvoiceSubjects()
{
    fillList();
    showFirst();
}

// The list as stored; a failed read leaves it as it was.
void frm会计科目转换::fillList()
{
    const QVector<Db::Row> rows =
        Db::Query(QStringLiteral("select * from 票据科目转换 order by len(发票科目代号),发票科目代号,ID"));
    const QSignalBlocker quiet(List1);
    List1->clear();
    QStringList texts;
    QVariantList ids;
    for (const Db::Row& r : rows) {
        texts << CodeNameText(Db::Text(r, QStringLiteral("发票科目代号")), Db::Text(r, QStringLiteral("发票科目名称")));
        ids << r.value(QStringLiteral("ID"));
    }
    AddListItems(List1, texts, [&](QListWidgetItem* item, int i) { item->setData(IdRole, ids[i]); });
    List1->setCurrentRow(-1);
}

void frm会计科目转换::showFirst()
{
    if (List1->count() == 0)
        return;
    {
        const QSignalBlocker quiet(List1);
        List1->setCurrentRow(0);
    }
    List1_Click();
}

// An entry just stored, placed as the list orders it (by the code's length, then the code),
// when the list could not be read again.
void frm会计科目转换::putItem(const QString& text, const QVariant& id)
{
    const QString code = CodeOf(text);
    int at = 0;
    for (; at < List1->count(); ++at) {
        const QString other = CodeOf(List1->item(at)->text());
        if (other.size() > code.size() || (other.size() == code.size() && other.compare(code, Qt::CaseInsensitive) > 0))
            break;
    }
    auto* item = new QListWidgetItem(text);
    item->setData(IdRole, id);
    const QSignalBlocker quiet(List1);
    List1->insertItem(at, item);
}

int frm会计科目转换::rowOfShown() const
{
    for (int i = 0; i < List1->count() && !shownId_.isNull(); ++i)
        if (List1->item(i)->data(IdRole) == shownId_)
            return i;
    return -1;
}

void frm会计科目转换::List1_Click()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item || List1->currentRow() < 0)
        return;
    // The entry is known by its stored ID, not by the code its text shows.
    QVector<Db::Row> rows;
    try {
        rows = Db::Query(QStringLiteral("select * from 票据科目转换 where ID=?"), {item->data(IdRole)});
    } catch (...) {
        // Not read: the highlight goes back to the entry the boxes show, or to none.
        const int shown = rowOfShown();
        const QSignalBlocker quiet(List1);
        List1->setCurrentRow(shown);
        if (shown < 0) {
            List1->clearSelection();
            emptyBoxes();
        }
        throw;
    }
    if (rows.isEmpty()) {
        // Deleted at another console: said, and the list read again, so the boxes never
        // keep another entry beside the highlighted one.
        Info(QStringLiteral("该发票科目已被删除!"));
        LoadInvoiceSubjects();
        if (List1->count() == 0) {
            emptyBoxes();
            Command1->setText(QStringLiteral("新增"));
        }
        return;
    }
    {
        const Db::Row& r = rows.first();
        shownCode_ = Db::Text(r, QStringLiteral("发票科目代号"));
        Text1->setText(shownCode_);
        Text2->setText(Db::Text(r, QStringLiteral("发票科目名称")));
        Text3->setText(CodeNameText(Db::Text(r, QStringLiteral("会计科目代号")), Db::Text(r, QStringLiteral("会计科目名称"))));
        Text4->setPlainText(Db::Text(r, QStringLiteral("备注")));
        shownId_ = r.value(QStringLiteral("ID"));
    }
    Text1->setReadOnly(true);
    Command1->setText(QStringLiteral("新增"));
}

void frm会计科目转换::emptyBoxes()
{
    shownId_ = QVariant();
    shownCode_.clear();
    Text1->clear();
    Text2->clear();
    Text3->clear();
    Text4->clear();
}

void frm会计科目转换::enterAddState()
{
    Command1->setText(QStringLiteral("取消"));
    emptyBoxes();
    const QSignalBlocker quiet(List1);
    List1->setCurrentRow(-1);
    Text1->setReadOnly(false);
}

void frm会计科目转换::Command1_Click()
{
    if (Command1->text() == QStringLiteral("新增")) {
        enterAddState();
        Text1->setFocus();
    } else {
        Command1->setText(QStringLiteral("新增"));
    }
}

QVariantList frm会计科目转换::columnValues() const
{
    const QString subject = Text3->text();
    return {typedCode(), TrimName(Text2->text()), CodeOf(subject), NameOf(subject),
            Text4->toPlainText().trimmed(), StampOperator(), StampText()};
}

// The code box is locked while an entry is shown, so its stored code goes back as it was,
// whatever the box may show; a new code is read as the user means it (full-width forms half-width).
QString frm会计科目转换::typedCode() const
{
    return Text1->isReadOnly() ? shownCode_ : TrimCode(Text1->text());
}

void frm会计科目转换::Command2_Click()
{
    if (typedCode().isEmpty()) {
        Info(QStringLiteral("发票科目代号不能为空!"));
        return;
    }
    if (IsBlankText(Text2->text())) {
        Info(QStringLiteral("发票科目名称不能为空!"));
        return;
    }
    if (IsBlankText(Text3->text())) {
        Info(QStringLiteral("会计科目不能为空!"));
        return;
    }
    if (Command1->text() == QStringLiteral("取消")) {
        // The list shows code and name apart by the first blank.
        if (typedCode().contains(QLatin1Char(' '))) {
            Info(QStringLiteral("发票科目代号不能含有空格!"));
            return;
        }
        if (codeTaken(typedCode(), QVariant()))
            return;
        qint64 id = 0;
        try {
            // The subject in force still, in the insert's transaction.
            Db::Transaction t;
            if (const QString lapsed = LapsedRowRefusal(QStringLiteral("票据科目转换"),
                                                        {{QStringLiteral("会计科目代号"), CodeOf(Text3->text())}});
                !lapsed.isEmpty()) {
                Info(lapsed);
                return;
            }
            id = Db::Insert(QStringLiteral("insert into 票据科目转换 (发票科目代号, 发票科目名称, 会计科目代号, 会计科目名称, 备注,"
                                           " CzyDH, Updatedate) values (?, ?, ?, ?, ?, ?, ?)"),
                            columnValues(), QStringLiteral("ID"));
            t.commit();
        } catch (const Db::Error& e) {
            // Another writer stored the code between the check and the insert.
            if (!Db::IsDuplicateKey(e))
                throw;
            Info(CodeTakenText);
            return;
        }
        // The entry is stored: listed from what was written when the list cannot be read again.
        try {
            fillList();
        } catch (const AppError&) {
            putItem(CodeNameText(typedCode(), Text2->text().trimmed()), id);
        }
        enterAddState();
        return;
    }
    QListWidgetItem* item = List1->currentRow() < 0 ? nullptr : List1->currentItem();
    if (!item) {
        Info(QStringLiteral("没有可以修改的科目!"));
        return;
    }
    if (codeTaken(typedCode(), item->data(IdRole)))
        return;
    QVariantList values = columnValues();
    values << item->data(IdRole);
    // The entry's code as stored, not read from the text the list shows.
    QString lapsed;
    const Outcome out = RecodeRecord(Record::InvoiceSubject, storedCode(item), typedCode(), [&] {
        // A subject ended or deleted at another console since it was chosen; the one the
        // entry holds already stays.
        lapsed = LapsedRowRefusal(QStringLiteral("票据科目转换"), {{QStringLiteral("会计科目代号"), CodeOf(Text3->text())}},
                                  QStringLiteral("ID"), values.last());
        if (!lapsed.isEmpty())
            return 0;
        return Db::Exec(QStringLiteral("update 票据科目转换 set 发票科目代号=?, 发票科目名称=?, 会计科目代号=?, 会计科目名称=?, 备注=?,"
                                       " CzyDH=?, Updatedate=? where ID=?"),
                        values);
    });
    if (!out.places.isEmpty()) {
        Info(StillNamedMessage(QStringLiteral("该发票科目"), out.places, QStringLiteral("修改代号")));
        return;
    }
    if (!lapsed.isEmpty()) {
        Info(lapsed);
        return;
    }
    const int changed = out.rows;
    Command1->setText(QStringLiteral("新增"));
    if (changed == 0) {
        LoadInvoiceSubjects();
        Info(QStringLiteral("该发票科目已被删除，没有修改任何记录!"));
        return;
    }
    // The change is stored: a list that cannot be read again shows the entry as written, and
    // a first entry that cannot be read leaves the changed one shown.
    const QString text = CodeNameText(typedCode(), TrimName(Text2->text()));
    const QVariant id = item->data(IdRole);
    try {
        fillList();
    } catch (const AppError&) {
        item->setText(text);
    }
    try {
        shownId_ = id;
        showFirst();
    } catch (const AppError&) {
    }
}

QVariant frm会计科目转换::storedCode(const QListWidgetItem* item) const
{
    return Db::Scalar(QStringLiteral("select 发票科目代号 from 票据科目转换 where ID=?"), {item->data(IdRole)});
}

// True (and says so) when another entry holds the code already.
bool frm会计科目转换::codeTaken(const QString& code, const QVariant& ownId)
{
    // An entry keeping its own code is no clash, even in a database that still holds an older duplicate.
    const bool taken = KeyTaken(QStringLiteral("票据科目转换"), QStringLiteral("发票科目代号"), code, ownId);
    if (taken)
        Info(CodeTakenText);
    return taken;
}

void frm会计科目转换::Command3_Click()
{
    QListWidgetItem* item = List1->currentRow() < 0 ? nullptr : List1->currentItem();
    if (!item) {
        Info(QStringLiteral("没有可以删除的信息!"));
        return;
    }
    if (AskBeforeLoss(QStringLiteral("是否要删除  发票科目为= ") + item->text() + QStringLiteral("的信息？"),
               vb::vbYesNo | vb::vbInformation) != vb::vbYes)
        return;
    const Outcome out = DeleteRecord(Record::InvoiceSubject, {storedCode(item)}, [&] {
        return Db::Exec(QStringLiteral("delete from 票据科目转换 where ID=?"), {item->data(IdRole)});
    });
    if (!out.places.isEmpty()) {
        Info(StillNamedMessage(QStringLiteral("该发票科目"), out.places));
        return;
    }
    const int deleted = out.rows;
    // Gone either way: unlisted even when the list cannot be read again.
    try {
        fillList();
    } catch (const AppError&) {
        const QSignalBlocker quiet(List1);
        delete List1->takeItem(List1->row(item));
    }
    Command1->setText(QStringLiteral("新增"));
    emptyBoxes();
    {
        const QSignalBlocker quiet(List1);
        List1->setCurrentRow(-1);
        List1->clearSelection();
    }
    Info(deleted > 0 ? QStringLiteral("删除成功!") : QStringLiteral("该发票科目已被删除，没有删除任何记录!"));
}

void frm会计科目转换::Command4_Click() { Unload(); }

void frm会计科目转换::Command5_Click()
{
    auto* picker = frm会计科目浏览::Open();
    // The picker opens on the subject the box holds.
    picker->PreFill(Text3->text());
    picker->SetCaller(frm会计科目浏览::InvoiceConversion, this,
                      [this](const QString& code, const QString& name) { Text3->setText(code + QLatin1Char(' ') + name); });
    picker->ShowModeless();
}
