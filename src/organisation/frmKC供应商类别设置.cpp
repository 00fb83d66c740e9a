#include "organisation/frmKC供应商类别设置.h"

#include "common/References.h"
#include "platform/input/ColumnLimit.h"
#include "platform/dialogs/Messages.h"

#include "platform/db/Db.h"
#include "platform/input/Input.h"
#include "platform/core/Errors.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "shell/ModuleProcedures.h"

#include <QKeyEvent>
#include <QTimer>

namespace {
const QString CodeTaken = QStringLiteral("供方类别编号已存在，请重新输入！");
// Suppliers without a category hold an empty code: a category under it would take them.
const QString CodeMissing = QStringLiteral("请输入供方类别编号！");
const QString Set = QStringLiteral("●");
const QString Unset = QStringLiteral("○");
const int IdCol = 5;

QString Flag(const Db::Row& r, const QString& column)
{
    return !Db::IsNull(r, column) && Db::Int(r, column) != 0 ? Set : Unset;
}
}  // namespace

frmKC供应商类别设置::frmKC供应商类别设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("供应商类别设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedBorder(true);
    setFixedSize(twips::toPx(4680), twips::toPx(3195));

    MSFlexGrid1 = twips::Placed(new FlexGrid(this), QStringLiteral("MSFlexGrid1"), 0, 0, 4575, 2475);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(QStringLiteral("序 |<代号     |<类别              |^物资  |^服务  |"));

    auto editBox = [this](const QString& name) {
        auto* box = twips::Named(new QLineEdit(this), name);
        box->setFrame(false);
        box->setStyleSheet(QStringLiteral("QLineEdit { background: #E7F9FE; }"));
        box->hide();
        return box;
    };
    Text1 = editBox(QStringLiteral("Text1"));
    Text2 = editBox(QStringLiteral("Text2"));
    LimitToColumn(Text1, QStringLiteral("供方类别"), QStringLiteral("供方类别编号"));
    TakesValue(Text1, ValueKind::Code);
    LimitToColumn(Text2, QStringLiteral("供方类别"), QStringLiteral("类别名称"));
    Command1 = twips::Placed(new QPushButton(QStringLiteral("新增"), this), QStringLiteral("Command1"), 600, 2640, 1000, 400);
    Command2 = twips::Placed(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command2"), 1840, 2640, 1000, 400);
    Command3 = twips::Placed(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Command3"), 3080, 2640, 1000, 400);
    setTabOrder(MSFlexGrid1, Text1);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);

    codeEditor = new GridCellEditor(MSFlexGrid1, Text1);
    nameEditor = new GridCellEditor(MSFlexGrid1, Text2);
    // Typing opens the code or the name; a flag changes only when pressed.
    codeEditor->setTypingOpens([](int, int col) { return col == 1; });
    // A code comes into its cell whole or not at all, by any road: a paste or a commit
    // that holds a blank inside leaves the cell as it was.
    codeEditor->setCodeCells([](int, int col) { return col == 1; });
    codeEditor->setCellRefusal([this](int, int) { return RefusalOf(Text1); });
    nameEditor->setTypingOpens([](int, int col) { return col == 2; });
    // Enter in the code box moves to the name of the same row; in the name box, to the flags.
    codeEditor->setKeyRule([this](QKeyEvent* k) {
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        const int row = MSFlexGrid1->Row();
        codeEditor->hide();
        MSFlexGrid1->setCurrentCell(row, 2);
        nameEditor->edit(row, 2);
        return true;
    });
    nameEditor->setKeyRule([this](QKeyEvent* k) {
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        const int row = MSFlexGrid1->Row();
        nameEditor->hide();
        MSFlexGrid1->setCurrentCell(row, 3);
        return true;
    });

    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guard([&] { MSFlexGrid1_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { Guard([&] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Guard([&] { Command2_Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { Unload(); });
}

bool frmKC供应商类别设置::addMode() const { return Command1->text() == QStringLiteral("取消"); }

void frmKC供应商类别设置::Form_Load()
{
    CenterInMdi(this);
    const QVector<Db::Row> categories = Db::Query(QStringLiteral("SELECT * FROM 供方类别 Order By 供方类别编号"));
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(int(categories.size()) + 1);
    for (int i = 0; i < categories.size(); ++i) {
        const Db::Row& r = categories[i];
        const int row = i + 1;
        MSFlexGrid1->setTextMatrix(row, 0, QString::number(row));
        MSFlexGrid1->setTextMatrix(row, 1, Db::Text(r, QStringLiteral("供方类别编号")));
        MSFlexGrid1->setTextMatrix(row, 2, Db::Text(r, QStringLiteral("类别名称")));
        MSFlexGrid1->setTextMatrix(row, 3, Flag(r, QStringLiteral("物资")));
        MSFlexGrid1->setTextMatrix(row, 4, Flag(r, QStringLiteral("服务")));
        MSFlexGrid1->setTextMatrix(row, IdCol, Db::Text(r, QStringLiteral("ID")));
    }
    if (categories.isEmpty())
        startNewRow();
    else
        MSFlexGrid1->setCurrentCell(MSFlexGrid1->Rows() - 1, 1);
    MSFlexGrid1->setColWidth(IdCol, 0);
}

void frmKC供应商类别设置::startNewRow()
{
    codeEditor->hide();
    nameEditor->hide();
    const int row = MSFlexGrid1->Rows();
    MSFlexGrid1->setRows(row + 1);
    MSFlexGrid1->setTextMatrix(row, 0, QString::number(row));
    MSFlexGrid1->setTextMatrix(row, 3, Unset);
    MSFlexGrid1->setTextMatrix(row, 4, Unset);
    MSFlexGrid1->setCurrentCell(row, 1);
    codeEditor->edit(row, 1);
    Text1->clear();
    Command1->setText(QStringLiteral("取消"));
    // The box takes the focus once the dialog is on screen.
    QTimer::singleShot(0, Text1, [box = Text1] {
        if (box->isVisible())
            box->setFocus();
    });
}

void frmKC供应商类别设置::dropNewRow()
{
    codeEditor->hide();
    nameEditor->hide();
    const int last = MSFlexGrid1->Rows() - 1;
    if (last >= 1 && MSFlexGrid1->TextMatrix(last, IdCol).isEmpty())
        MSFlexGrid1->RemoveItem(last);
    Command1->setText(QStringLiteral("新增"));
}

void frmKC供应商类别设置::MSFlexGrid1_Click()
{
    int row = MSFlexGrid1->Row();
    const int col = MSFlexGrid1->Col();
    // Moving by the keys chooses the row; only a press edits or toggles a cell.
    if (row < 1 || MSFlexGrid1->ClickByKeys())
        return;
    if (addMode() && row != MSFlexGrid1->Rows() - 1) {
        // The new row is the last one: the pressed row keeps its place and stays chosen.
        dropNewRow();
        MSFlexGrid1->setCurrentCell(row, col);
    }
    if (col == 1) {
        nameEditor->hide();
        codeEditor->edit(row, 1);
    } else if (col == 2) {
        codeEditor->hide();
        nameEditor->edit(row, 2);
    } else if (col == 3 || col == 4) {
        MSFlexGrid1->setTextMatrix(row, col, MSFlexGrid1->TextMatrix(row, col) == Set ? Unset : Set);
    }
}

void frmKC供应商类别设置::Command1_Click()
{
    if (!addMode()) {
        startNewRow();
        return;
    }
    codeEditor->hide();
    nameEditor->hide();
    // On an empty table the new row is all there is: stay ready to add it.
    if (MSFlexGrid1->Rows() == 2)
        return;
    dropNewRow();
    MSFlexGrid1->setCurrentCell(MSFlexGrid1->Rows() - 1, 1);
}

void frmKC供应商类别设置::Command2_Click()
{
    FlexGrid* g = MSFlexGrid1;
    // Suppliers know their category by its code: one category per code, on a change as on an add
    // (a category keeping its own code is no clash).
    auto codeTaken = [g](int row, const QString& code, qint64 own) {
        if (!KeyTaken(QStringLiteral("供方类别"), QStringLiteral("供方类别编号"), code, own ? QVariant(own) : QVariant()))
            return false;
        RefuseAtCell(g, row, 1, CodeTaken);
        return true;
    };
    // The save reads the code as its box does: a code with a blank inside is refused, not
    // stored in part.
    auto codeRefused = [this, g](int row) {
        if (ReadValue(ValueKind::Code, g->TextMatrix(row, 1)))
            return false;
        RefuseAtCell(g, row, 1, RefusalOf(Text1));
        return true;
    };
    if (addMode()) {
        // The unsaved row is always the last one.
        const int row = g->Rows() - 1;
        if (codeRefused(row))
            return;
        // Full-width forms are the code the user means; the cell shows what is stored.
        const QString code = TrimCode(g->TextMatrix(row, 1));
        g->setTextMatrix(row, 1, code);
        g->setTextMatrix(row, 2, TrimName(g->TextMatrix(row, 2)));
        if (code.isEmpty()) {
            RefuseAtCell(g, row, 1, CodeMissing);
            return;
        }
        if (codeTaken(row, code, 0))
            return;
        qint64 id = 0;
        try {
            id = Db::Insert(QStringLiteral("INSERT INTO 供方类别 (供方类别编号, 类别名称, 物资, 服务) VALUES (?, ?, ?, ?)"),
                            {code, g->TextMatrix(row, 2), g->TextMatrix(row, 3) == Set ? 1 : 0,
                             g->TextMatrix(row, 4) == Set ? 1 : 0},
                            QStringLiteral("ID"));
        } catch (const Db::Error& e) {
            if (!Db::IsDuplicateKey(e))
                throw;
            RefuseAtCell(g, row, 1, CodeTaken);
            return;
        }
        g->setTextMatrix(row, IdCol, QString::number(id));
        Command1->setText(QStringLiteral("新增"));
        showStored();
        return;
    }
    const int row = g->Row();
    bool numeric = false;
    const qint64 id = row >= 1 ? g->TextMatrix(row, IdCol).toLongLong(&numeric) : 0;
    // A row that was never saved has no record to change.
    if (!numeric)
        return;
    // A code the cell still shows as stored stays as it is (another program may have written it).
    const QString stored = Db::Scalar(QStringLiteral("SELECT 供方类别编号 FROM 供方类别 WHERE ID = ?"), {id}).toString();
    if (g->TextMatrix(row, 1) != stored && codeRefused(row))
        return;
    const QString code = CodeToSave(g->TextMatrix(row, 1), stored);
    g->setTextMatrix(row, 1, code);
    g->setTextMatrix(row, 2, TrimName(g->TextMatrix(row, 2)));
    if (code.isEmpty() && code != stored) {
        RefuseAtCell(g, row, 1, CodeMissing);
        return;
    }
    if (codeTaken(row, code, id))
        return;
    // Suppliers name their category by its code: while one does, the code stays, or a
    // category added later under the old code would take them over.
    Outcome out;
    try {
        out = RecodeRecord(Record::SupplierCategory, stored, code, [&] {
            return Db::Exec(QStringLiteral("UPDATE 供方类别 SET 供方类别编号 = ?, 类别名称 = ?, 物资 = ?, 服务 = ? Where ID=?"),
                            {code, g->TextMatrix(row, 2), g->TextMatrix(row, 3) == Set ? 1 : 0,
                             g->TextMatrix(row, 4) == Set ? 1 : 0, id});
        });
    } catch (const Db::Error& e) {
        // Stored at another console since the check.
        if (!Db::IsDuplicateKey(e))
            throw;
        RefuseAtCell(g, row, 1, CodeTaken);
        return;
    }
    if (!out.places.isEmpty()) {
        // Nothing is stored: the cell shows the code as stored.
        g->setTextMatrix(row, 1, stored);
        RefuseAtCell(g, row, 1, StillNamedMessage(QStringLiteral("该供应商类别"), out.places, QStringLiteral("修改代号")));
        return;
    }
    if (out.rows == 0) {
        MsgBox(QStringLiteral("该供应商类别已被删除，未作修改！"));
        return;
    }
    showStored();
}

void frmKC供应商类别设置::showStored()
{
    // The saved row shows what was stored: a box left open over it would still hold the
    // text as typed (a full-width code, a trailing blank), so the boxes close.
    codeEditor->hide();
    nameEditor->hide();
}
