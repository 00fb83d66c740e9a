#include "invoicing/frm票据类型设置.h"

#include "common/References.h"
#include "common/ShownRecord.h"
#include "platform/widgets/AfterDelete.h"
#include "platform/widgets/TabChain.h"
#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/input/KeyFilter.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "shell/ModuleProcedures.h"
#include "shell/UserStatus.h"

#include <QDateTime>
#include <QItemSelection>
#include <source_location>

namespace {
const QString AddCaption = QStringLiteral("新增");
const QString CancelAddCaption = QStringLiteral("取消新增");
const QString Yes = QStringLiteral("是");

// Grid columns
constexpr int CodeCol = 1, NameCol = 2, FixedCol = 3, FaceCol = 4, CopiesCol = 5, MaxCol = 6, KindCol = 7,
              PurposeCol = 8, LinesCol = 9, NoNumberCol = 10, IdCol = 11;

QLabel* MakeLabel(QWidget* parent, const QString& text, double left, double top)
{
    auto* l = new QLabel(text, parent);
    l->adjustSize();
    l->move(twips::toPx(left), twips::toPx(top));
    return l;
}

QLineEdit* MakeBox(QWidget* parent, const QString& name, double left, double top, double width)
{
    return twips::Placed(new QLineEdit(parent), name, left, top, width, 315);
}

// Validation messages: information icon, the program's title; the refusal is the caller's.
void Refuse(const QString& text, QWidget* focus, std::source_location where = std::source_location::current())
{
    Refuse(focus, text, vb::vbInformation, ProgramTitle(), where);
}

bool IsTrue(const Db::Row& r, const QString& column) { return !Db::IsNull(r, column) && Db::Int(r, column) != 0; }

// Columns 1 to 11 of a grid line from a row of 票据类型.
void FillLine(FlexGrid* g, int line, const Db::Row& r)
{
    g->setTextMatrix(line, CodeCol, Db::Text(r, QStringLiteral("票据类型代号")));
    g->setTextMatrix(line, NameCol, Db::Text(r, QStringLiteral("票据类型")));
    g->setTextMatrix(line, FixedCol, IsTrue(r, QStringLiteral("定额")) ? Yes : QStringLiteral("否"));
    g->setTextMatrix(line, FaceCol, Db::Text(r, QStringLiteral("面值")));
    g->setTextMatrix(line, CopiesCol, Db::Text(r, QStringLiteral("份数")));
    g->setTextMatrix(line, MaxCol, Db::Text(r, QStringLiteral("最大额")));
    g->setTextMatrix(line, KindCol, Db::Text(r, QStringLiteral("类别")));
    g->setTextMatrix(line, PurposeCol, Db::Text(r, QStringLiteral("说明")));
    g->setTextMatrix(line, LinesCol, Db::IsNull(r, QStringLiteral("行数")) ? QStringLiteral("0") : Db::Text(r, QStringLiteral("行数")));
    g->setTextMatrix(line, NoNumberCol, IsTrue(r, QStringLiteral("无票据编号")) ? Yes : QString());
    g->setTextMatrix(line, IdCol, Db::Text(r, QStringLiteral("ID")));
}

// The same columns from the values a save has just stored (票据类型 to 无票据编号, in the
// order of the save's statements).
void FillLineFrom(FlexGrid* g, int line, const QString& code, const Db::Params& v, qint64 id)
{
    g->setTextMatrix(line, CodeCol, code);
    g->setTextMatrix(line, NameCol, Db::TextOf(v[0]));
    g->setTextMatrix(line, FixedCol, v[1].toInt() != 0 ? Yes : QStringLiteral("否"));
    for (const auto& [col, i] : {std::pair{FaceCol, 2}, {CopiesCol, 3}, {MaxCol, 4}, {PurposeCol, 5}, {KindCol, 6}, {LinesCol, 7}})
        g->setTextMatrix(line, col, Db::TextOf(v[i]));
    g->setTextMatrix(line, NoNumberCol, v[8].toInt() != 0 ? Yes : QString());
    g->setTextMatrix(line, IdCol, QString::number(id));
}
}  // namespace

frm票据类型设置::frm票据类型设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("票据类型设置"));
    setFixedBorder();
    setTwipsSize(11400, 7860);

    MSFlexGrid1 = twips::Placed(new FlexGrid(this), QStringLiteral("MSFlexGrid1"), 60, 60, 11175, 3495);
    MSFlexGrid1->setProperty(kGivesUpHeight, twips::toPx(1800));  // rows given up before the window scrolls
    MSFlexGrid1->setFormatString(QStringLiteral(
        "<序 |<类型代号   |<类型                                 |^定额票据|>面值 |>每本份数|>最大金额|<种类  |<用途"
        "                           |>行数|^无编号|"));
    MSFlexGrid1->setSelectionByRow(true);

    Frame1 = twips::Placed(new QGroupBox(this), QStringLiteral("Frame1"), 60, 3600, 11175, 2925);
    MakeLabel(Frame1, QStringLiteral("类型代号"), 240, 360);
    Text1 = MakeBox(Frame1, QStringLiteral("Text1"), 1200, 300, 1800);
    MakeLabel(Frame1, QStringLiteral("类型"), 3300, 360);
    Text2 = MakeBox(Frame1, QStringLiteral("Text2"), 3900, 300, 4200);
    Check1 = twips::Placed(new QCheckBox(QStringLiteral("定额票据"), Frame1), QStringLiteral("Check1"), 8400, 300, 1500, 315);
    MakeLabel(Frame1, QStringLiteral("面值"), 240, 840);
    Text3 = MakeBox(Frame1, QStringLiteral("Text3"), 1200, 780, 1500);
    MakeLabel(Frame1, QStringLiteral("元"), 2760, 840);
    MakeLabel(Frame1, QStringLiteral("每本份数"), 3300, 840);
    Text4 = MakeBox(Frame1, QStringLiteral("Text4"), 4260, 780, 1200);
    MakeLabel(Frame1, QStringLiteral("最大金额"), 5700, 840);
    Text5 = MakeBox(Frame1, QStringLiteral("Text5"), 6660, 780, 1440);
    MakeLabel(Frame1, QStringLiteral("用途"), 240, 1320);
    Text6 = MakeBox(Frame1, QStringLiteral("Text6"), 1200, 1260, 6900);
    MakeLabel(Frame1, QStringLiteral("票据种类"), 240, 1800);
    Combo1 = twips::Placed(new QComboBox(Frame1), QStringLiteral("Combo1"), 1200, 1740, 1500, 315);
    MakeEditableCombo(Combo1);
    Combo1->addItems({QStringLiteral("发票"), QStringLiteral("收据")});
    Combo1->setCurrentIndex(0);
    LimitToColumn(Text1, QStringLiteral("票据类型"), QStringLiteral("票据类型代号"));
    TakesValue(Text1, ValueKind::Code);
    LimitToColumn(Text2, QStringLiteral("票据类型"), QStringLiteral("票据类型"));
    // Face values in whole yuan, copies of a book or box, the largest amount of one bill.
    TakesNumber(Text3, {0, 99999999, 0, QStringLiteral("面值只能是0到99999999之间的整数（元）")});
    TakesNumber(Text4, {1, 99999, 0, QStringLiteral("每本（箱）票据的份数只能是1到99999之间的整数")});
    TakesNumber(Text5, {0, 99999999.99, 2, QStringLiteral("最大金额只能是0到99999999.99之间的金额，最多两位小数")});
    LimitToColumn(Text6, QStringLiteral("票据类型"), QStringLiteral("说明"));
    LimitToColumn(Combo1, QStringLiteral("票据类型"), QStringLiteral("类别"));
    MakeLabel(Frame1, QStringLiteral("票据行数"), 3300, 1800);
    Text7 = MakeBox(Frame1, QStringLiteral("Text7"), 4260, 1740, 1200);
    Text7->setText(QStringLiteral("0"));
    TakesNumber(Text7, {0, 999, 0, QStringLiteral("票据行数只能是0到999之间的整数")});
    MakeLabel(Frame1, QStringLiteral("0表示行数不受限制"), 4260, 2100);
    Check4 = twips::Placed(new QCheckBox(QStringLiteral("入库时无票据编号"), Frame1), QStringLiteral("Check4"), 240, 2460,
                           2400, 315);
    QLabel* hint = MakeLabel(Frame1, QStringLiteral("（入库时无票据编号的票据只适应广州地区）"), 2700, 2520);
    hint->setStyleSheet(QStringLiteral("color: red"));

    Command1 = twips::Placed(new QPushButton(AddCaption, this), QStringLiteral("Command1"), 6480, 6660, 1095, 375);
    Command2 = twips::Placed(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command2"), 7680, 6660, 1095, 375);
    Command3 = twips::Placed(new QPushButton(QStringLiteral("删除"), this), QStringLiteral("Command3"), 8880, 6660, 1095, 375);
    Command4 = twips::Placed(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Command4"), 10080, 6660, 1095, 375);
    Command2->setEnabled(false);
    Command3->setEnabled(false);

    StatusBar2 = twips::Named(new StatusBar(this), QStringLiteral("StatusBar2"));
    StatusBar2->setPanels({600, 2400, 600, 2400, 1400, 0});

    QWidget* order[] = {Text1, Text2, Check1, Text3, Text4, Text5, Text6, Combo1, Text7,
                        Command1, Command2, Command3, Command4, MSFlexGrid1, Check4};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The editing boxes and commands first; the list of bill types comes after them.
    KeepTabOrder(this);

    // Face value: a fixed-denomination bill has a face value and its maximum amount equals it.
    connect(Check1, &QCheckBox::toggled, this, [this](bool fixed) { faceValueRule(fixed); });
    connect(Text3, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (Check1->isChecked())
            Text5->setText(text);
    });
    // Digits only; a full-width digit is the digit the user means. Anything else typed (a
    // point above all, which would make 12.5 into 125) is told as its paste is told; Enter
    // types nothing here.
    OnKeyPress(Text3, [this](int key) {
        if (key == 8)
            return key;
        if (key == 13)
            return 0;
        const int k = HalfWidth(QChar(char16_t(key))).unicode();
        if (k >= '0' && k <= '9')
            return k;
        MsgBox(RefusalOf(Text3));
        return 0;
    });

    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guard([&] { ShowBillType(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { Guard([&] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Guard([&] { SaveBillType(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { Guard([&] { DeleteBillType(); }); });
    KeysToListAfterDelete(Command3, MSFlexGrid1);
    connect(Command4, &QPushButton::clicked, this, [this] { Unload(); });
}

void frm票据类型设置::Form_Load()
{
    CenterInMdi(this);
    FillUserStatusBar(StatusBar2);
    StatusBar2->ShowClock(5, 6);

    MSFlexGrid1->setRows(1);
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, FlexGrid::flexAlignCenterCenter);
    MSFlexGrid1->setColWidth(IdCol, 0);
    MSFlexGrid1->setColAlignment(IdCol, FlexGrid::flexAlignLeftCenter);
    LoadBillTypes();
}


bool frm票据类型设置::InAddMode() const { return Command1->text() == CancelAddCaption; }

int frm票据类型设置::shownLine() const
{
    if (shownId_ == 0)
        return -1;
    for (int r = MSFlexGrid1->FixedRows(); r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->TextMatrix(r, IdCol).toLongLong() == shownId_)
            return r;
    return -1;
}

void frm票据类型设置::showNothing()
{
    for (QLineEdit* box : {Text1, Text2, Text3, Text4, Text5, Text6, Text7})
        box->clear();
    Check1->setChecked(false);
    Check4->setChecked(false);
    Combo1->setEditText(QString());
}

void frm票据类型设置::enterAddMode(bool allowCancel)
{
    // A new bill type is no listed one: nothing stays highlighted, and it starts blank,
    // with nothing of the bill type shown before.
    shownId_ = 0;
    showNothing();
    Text7->setText(QStringLiteral("0"));
    Combo1->setCurrentIndex(0);
    Combo1->setEditText(Combo1->itemText(0));
    MSFlexGrid1->clearSelection();
    MSFlexGrid1->setCurrentCell(-1, -1);
    Command1->setText(CancelAddCaption);
    Command1->setEnabled(allowCancel);
    Text1->setReadOnly(false);
    Frame1->setEnabled(true);
}

void frm票据类型设置::leaveAddMode()
{
    Command1->setText(AddCaption);
    // The code names the shown bill type; it changes only in a new one.
    Text1->setReadOnly(true);
}

void frm票据类型设置::LoadBillTypes()
{
    const QVector<Db::Row> rows = Db::Query(QStringLiteral("Select * from 票据类型 Order By 票据类型代号"));
    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(1 + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        MSFlexGrid1->setTextMatrix(i + 1, 0, QString::number(i + 1));
        FillLine(MSFlexGrid1, i + 1, rows[i]);
    }
    MSFlexGrid1->setUpdatesEnabled(true);

    if (rows.isEmpty()) {
        // Nothing to show: the first bill type can be typed and saved at once.
        enterAddMode(false);
        Command2->setEnabled(true);
        return;
    }
    MSFlexGrid1->setRow(1);
    ShowBillType();
}

// Rewrites columns 1 to 11 of a line from the row just stored. The save stands when the
// row cannot be read back: the line shows the values written rather than the ones before
// (or nothing), and the save is not told as failed.
void frm票据类型设置::fillLine(int line, qint64 id, const QString& code, const Db::Params& values)
{
    QVector<Db::Row> rows;
    try {
        rows = Db::Query(QStringLiteral("Select * from 票据类型 where ID = ?"), {id});
    } catch (const AppError&) {
        return FillLineFrom(MSFlexGrid1, line, code, values, id);
    }
    if (!rows.isEmpty())
        FillLine(MSFlexGrid1, line, rows.first());
}

void frm票据类型设置::highlightLine(int line)
{
    MSFlexGrid1->setCurrentCell(line, 0);
    MSFlexGrid1->selectionModel()->select(
        QItemSelection(MSFlexGrid1->model()->index(line, 0), MSFlexGrid1->model()->index(line, MSFlexGrid1->Cols() - 1)),
        QItemSelectionModel::ClearAndSelect);
}

void frm票据类型设置::ShowBillType()
{
    if (MSFlexGrid1->Rows() <= MSFlexGrid1->FixedRows())
        return;
    const int line = MSFlexGrid1->Row();
    if (line < MSFlexGrid1->FixedRows())
        return;
    Command2->setEnabled(true);
    Command3->setEnabled(true);
    Text1->setText(MSFlexGrid1->TextMatrix(line, CodeCol));
    Text2->setText(MSFlexGrid1->TextMatrix(line, NameCol));
    Check1->setChecked(MSFlexGrid1->TextMatrix(line, FixedCol) == Yes);
    showNumbers(line);
    Combo1->setEditText(MSFlexGrid1->TextMatrix(line, KindCol));
    Text6->setText(MSFlexGrid1->TextMatrix(line, PurposeCol));
    Check4->setChecked(MSFlexGrid1->TextMatrix(line, NoNumberCol) == Yes);
    shownId_ = MSFlexGrid1->TextMatrix(line, IdCol).toLongLong();
    highlightLine(line);
    leaveAddMode();
    Command3->setEnabled(true);
    Frame1->setEnabled(true);
}

void frm票据类型设置::showNumbers(int line)
{
    Text3->setText(MSFlexGrid1->TextMatrix(line, FaceCol));
    Text4->setText(MSFlexGrid1->TextMatrix(line, CopiesCol));
    Text5->setText(MSFlexGrid1->TextMatrix(line, MaxCol));
    Text7->setText(MSFlexGrid1->TextMatrix(line, LinesCol));
}

void frm票据类型设置::Command1_Click()
{
    if (!InAddMode()) {
        enterAddMode(true);
        Command3->setEnabled(false);
        Command2->setEnabled(true);
        Text1->setFocus();
    } else {
        // No bill type is highlighted: the boxes show none, and take nothing that no save
        // could store.
        leaveAddMode();
        showNothing();
        Command3->setEnabled(false);
        Command2->setEnabled(false);
        Frame1->setEnabled(false);
    }
}

void frm票据类型设置::SaveBillType()
{
    if (Text1->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("请输入发票类型代号"), Text1);
    if (Text2->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("请输入发票类型"), Text2);
    // The face value takes digits only; one that reached the box some other way than a key is
    // held to that at the save, while a stored value shown as it is stays.
    const int shown = InAddMode() ? -1 : shownLine();
    const bool faceTyped = shown < 0 || Text3->text() != MSFlexGrid1->TextMatrix(shown, FaceCol);
    const bool faceDigits = Text3->text().isEmpty() || IsDigits(HalfWidth(Text3->text()).trimmed());
    if (Check1->isChecked()) {
        if (Text3->text().trimmed().isEmpty())
            return Refuse(QStringLiteral("请输入面值"), Text3);
        if (!ParseNumber(Text3->text()) || (faceTyped && !faceDigits))
            return Refuse(QStringLiteral("请输入数字"), Text3);
    }
    if (Text4->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("请输入每本（箱）票据的份数"), Text4);
    const std::optional<double> copies = ParseNumber(Text4->text());
    if (!copies)
        return Refuse(QStringLiteral("请输入数字"), Text4);
    // Each number within what it means: a number outside is refused, never stored as another.
    const auto outside = [](QLineEdit* box) {
        if (box->text().isEmpty() || BoxNumber(box))
            return false;
        ::Refuse(box, RefusalOf(box), vb::vbInformation, ProgramTitle());
        return true;
    };
    if (outside(Text4))
        return;
    // The other numbers are stored as numbers: an empty box is 0, anything else must read as one.
    std::optional<double> face = Text3->text().isEmpty() ? std::optional<double>(0) : ParseNumber(Text3->text());
    if (!face || (faceTyped && !faceDigits))
        return Refuse(QStringLiteral("请输入数字"), Text3);
    if (faceTyped && outside(Text3))
        return;
    std::optional<double> maximum = Text5->text().isEmpty() ? std::optional<double>(0) : ParseNumber(Text5->text());
    if (!maximum)
        return Refuse(QStringLiteral("请输入数字"), Text5);
    if (outside(Text5))
        return;
    std::optional<qint64> lines = Text7->text().isEmpty() ? std::optional<qint64>(0) : ParseWholeNumber(Text7->text());
    if (!lines) {
        ::Refuse(Text7, RefusalOf(Text7), vb::vbInformation, ProgramTitle());
        return;
    }
    if (outside(Text7))
        return;

    const Db::Params values = {TrimName(Text2->text()),
                               Check1->isChecked() ? 1 : 0,
                               *face,
                               *copies,
                               *maximum,
                               Text6->text().isEmpty() ? Db::Null() : QVariant(Text6->text()),
                               Combo1->currentText(),
                               int(*lines),
                               Check4->isChecked() ? 1 : 0};

    if (InAddMode()) {
        const QString code = TrimCode(Text1->text());
        auto codeTaken = [&] { Refuse(Text1, code + QStringLiteral("票据类型编号已经存在，请输入新的编号")); };
        if (KeyTaken(QStringLiteral("票据类型"), QStringLiteral("票据类型代号"), code))
            return codeTaken();
        qint64 id = 0;
        try {
            id = Db::Insert(QStringLiteral("Insert Into 票据类型 (票据类型代号, 票据类型, 定额, 面值, 份数, 最大额, 说明, 类别, 行数, 无票据编号)"
                                           " Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            Db::Params{code} + values, QStringLiteral("ID"));
        } catch (const AppError& e) {
            // Another user stored the code after the check: the typed bill type stays.
            if (!Db::IsDuplicateKey(e))
                throw;
            return codeTaken();
        }
        const int line = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(line + 1);
        MSFlexGrid1->setTextMatrix(line, 0, QString::number(line));
        fillLine(line, id, code, values);
        Command1->setEnabled(true);
        // The new bill type is the chosen one, shown as stored, as a click on its line shows it.
        showSaved(line);
        return;
    }

    const int line = shownLine();
    if (line < 0) {
        Refuse(QStringLiteral("请先在列表中选择要修改的票据类型"), MSFlexGrid1);
        return;
    }
    const qint64 id = shownId_;
    const int changed = Db::Exec(QStringLiteral("Update 票据类型 Set 票据类型 = ?, 定额 = ?, 面值 = ?, 份数 = ?, 最大额 = ?,"
                                                " 说明 = ?, 类别 = ?, 行数 = ?, 无票据编号 = ? Where ID = ?"),
                                 values + Db::Params{id});
    if (changed == 0) {
        MsgBox(MSFlexGrid1->TextMatrix(line, CodeCol) + QStringLiteral("票据类型已经不存在，没有保存"), vb::vbInformation,
               ProgramTitle());
        LoadBillTypes();
        return;
    }
    fillLine(line, id, MSFlexGrid1->TextMatrix(line, CodeCol), values);
    showSaved(line);
}

void frm票据类型设置::faceValueRule(bool fixed)
{
    Text3->setEnabled(fixed);
    Text5->setEnabled(!fixed);
}

void frm票据类型设置::showSaved(int line)
{
    // A click on the saved line shows the face value and the maximum as its tick has them,
    // even where the tick kept its state (both boxes stay enabled only until it first changes).
    ShowSaved(MSFlexGrid1, line, [this] {
        ShowBillType();
        faceValueRule(Check1->isChecked());
    });
}

void frm票据类型设置::DeleteBillType()
{
    if (InAddMode())
        return;
    const int line = shownLine();
    if (line < 0) {
        Refuse(QStringLiteral("请先在列表中选择要删除的票据类型"), MSFlexGrid1);
        return;
    }
    if (AskBeforeLoss(QStringLiteral("是否确认要删除") + Text1->text() + QStringLiteral("?"), vb::vbYesNo) != vb::vbYes)
        return;
    const qint64 id = shownId_;
    const Outcome out = DeleteRecord(Record::BillType, {MSFlexGrid1->TextMatrix(line, CodeCol)},
                                     [&] { return Db::Exec(QStringLiteral("DELETE  FROM 票据类型 WHERE ID=?"), {id}); });
    if (!out.places.isEmpty()) {
        MsgBox(StillNamedMessage(QStringLiteral("该票据类型"), out.places), vb::vbInformation, ProgramTitle());
        return;
    }
    if (out.rows == 0) {
        MsgBox(MSFlexGrid1->TextMatrix(line, CodeCol) + QStringLiteral("票据类型已经不存在，没有删除任何记录"), vb::vbInformation,
               ProgramTitle());
        LoadBillTypes();
        return;
    }
    shownId_ = 0;
    if (MSFlexGrid1->Rows() - MSFlexGrid1->FixedRows() > 1) {
        MSFlexGrid1->removeRow(line);
        const int current = std::min(line, MSFlexGrid1->Rows() - 1);
        for (int r = current; r < MSFlexGrid1->Rows(); ++r)
            MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid1->setRow(current);
        ShowBillType();
    } else {
        MSFlexGrid1->setRows(1);
        enterAddMode(false);
    }
}
