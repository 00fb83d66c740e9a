#include "contracts/frm合同审批会签路径.h"
#include "common/StoredReferences.h"
#include <optional>

#include "common/References.h"
#include "platform/input/Input.h"

#include "contracts/frm合同会签路径覆盖范围设置.h"
#include "contracts/frm合同会签路径详细设置.h"
#include "common/PickerKeys.h"
#include "documents/frm用印设置.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/ListFill.h"
#include "platform/db/Db.h"
#include "platform/input/ColumnLimit.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/DropDown.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "shell/CurrentUser.h"

#include <QDate>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>

const QString frm合同审批会签路径::AutoNumber = QStringLiteral("<保存时自动生成>");

namespace {
constexpr int Cols = 13;
constexpr int IdCol = 12;
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
const QColor SetText(13, 142, 139);
const QColor SetBack(0, 255, 255);

bool Guarded(const std::function<void()>& body) { return Guard(body); }

// F4 and Alt+↓ on a cell whose press opens a picker open it, as Enter does; elsewhere the
// grid has them.
class PickerCellKeys : public QObject {
public:
    PickerCellKeys(QWidget* grid, std::function<bool()> open) : QObject(grid), open_(std::move(open)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && OpensPicker(static_cast<QKeyEvent*>(e)) && open_())
            return true;
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<bool()> open_;
};

// An empty cell is stored as the empty text, not as Null.
QVariant Text(const QString& cell) { return cell.isNull() ? QVariant(QStringLiteral("")) : QVariant(cell); }
// The column a grid cell is stored in; empty for the flags and the action cells.
QString CellColumn(int col)
{
    switch (col) {
    case 1: return QStringLiteral("路径编号");
    case 2: return QStringLiteral("路径名称");
    case 5: return QStringLiteral("路径说明");
    default: return QString();
    }
}

const QString PathGone = QStringLiteral("该会签路径已被删除，没有保存任何修改！");
const QString TypeGone = QStringLiteral("该合同类型已被删除，没有保存任何修改！");

QIcon Marker()
{
    QPixmap dot(10, 10);
    dot.fill(Qt::transparent);
    QPainter p(&dot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::red);
    p.setPen(Qt::NoPen);
    p.drawEllipse(0, 0, 10, 10);
    return QIcon(dot);
}
}  // namespace

frm合同审批会签路径::frm合同审批会签路径()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("合同审批（会签）路径"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setFixedSize(twips::toPx(14580), twips::toPx(8715));

    Label1 = twips::Placed(new QLabel(this), QStringLiteral("Label1"), 120, 120, 10000, 315);
    QFont heading = font();
    heading.setPointSize(11);
    heading.setBold(true);
    Label1->setFont(heading);
    Label1->setStyleSheet(QStringLiteral("QLabel { color: rgb(128,0,0); }"));
    Check1 = twips::Placed(new QCheckBox(QStringLiteral("查看已终止的路径"), this), QStringLiteral("Check1"), 12300, 120, 2160, 300);
    Check1->setStyleSheet(QStringLiteral("QCheckBox { color: red; }"));

    MSFlexGrid1 = twips::Placed(new FlexGrid(this), QStringLiteral("MSFlexGrid1"), 60, 480, 14460, 8175);
    MSFlexGrid1->setCols(Cols);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(QStringLiteral(
        "<序 |<编号                        |<审批（会签）路径名称                     |^单级 |^主管审批|<相关说明                                      |^保存 |^终止 |^覆盖范围|^路径详细|^用印设置|^文件名称|"));
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Text1 = twips::Named(new QLineEdit(this), QStringLiteral("Text1"));
    Text1->setFrame(false);
    Text1->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(192,192,255); }"));
    editor_ = new GridCellEditor(MSFlexGrid1, Text1);
    editor_->setKeyRule([this](QKeyEvent* k) { return editorKey(k); });
    // Typing opens the texts (a stored path keeps its number); the flags change by the
    // arrows and the action cells act only on Enter, Space or a click.
    editor_->setTypingOpens([this](int row, int col) { return col == 2 || col == 5 || (col == 1 && rowId(row) == 0); });

    Picture1 = twips::Named(new QFrame(this), QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setAutoFillBackground(true);
    Picture1->resize(twips::toPx(5535), twips::toPx(6780));
    Picture1->hide();
    Label2 = twips::Placed(new QLabel(QStringLiteral("对应行政文件名称设置"), Picture1), QStringLiteral("Label2"), 120, 60, 4500, 315);
    Label2->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgb(0,64,128); padding-left: 4px; }"));
    Image3 = twips::Placed(new ClickLabel(Picture1), QStringLiteral("Image3"), 5160, 60, 315, 315);
    Image3->setPixmap(style()->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(16, 16));
    Image3->onClick = [this] { ClosePanel(); };
    Image3->setAccessibleName(QStringLiteral("关闭"));
    List1 = twips::Placed(new ListBox(Picture1), QStringLiteral("List1"), 120, 480, 5295, 5580);
    Command2 = twips::Placed(new QPushButton(QStringLiteral("确定"), Picture1), QStringLiteral("Command2"), 2640, 6240, 1215, 375);
    Command1 = twips::Placed(new QPushButton(QStringLiteral("取消"), Picture1), QStringLiteral("Command1"), 4080, 6240, 1215, 375);

    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guarded([&] { MSFlexGrid1_Click(); }); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Guarded([&] { 刷新路径(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Guarded([&] { Command2_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { ClosePanel(); });
    SetDropDownPanel(Picture1, [this] { ClosePanel(); }, List1);
    OnTakeKey(List1, [this] { Command2->click(); });
    MSFlexGrid1->installEventFilter(new PickerCellKeys(MSFlexGrid1, [this] {
        const int row = MSFlexGrid1->Row();
        if (MSFlexGrid1->Col() != 11 || row < 1 || MSFlexGrid1->TextMatrix(row, 11).isEmpty() || editor_->editing())
            return false;
        Guarded([&] { openDocumentPanel(row); });
        return true;
    }));
}

void frm合同审批会签路径::setContractType(const QString& caption, const QString& code)
{
    Label1->setText(caption);
    Label1->setProperty("Tag", code);
}

void frm合同审批会签路径::Form_Load()
{
    for (int c = 0; c < Cols; ++c)
        MSFlexGrid1->setColAlignment(c, FlexGrid::flexAlignCenterCenter);
    MSFlexGrid1->setRows(2);
    MSFlexGrid1->setColWidth(IdCol, 0);
    List1->clear();
    QStringList texts{QStringLiteral("无")};
    documentCodes_ = {QString()};
    documentNames_ = {QString()};
    // Read row by row: the texts are all the list keeps.
    Db::Each(QStringLiteral(
                 "select 文件编号,文件名称 From XZ文件类型 Inner Join XZ文件名称 On 类型编号 = 文件类型 where 撤消日期 Is Null Order by 文件编号"),
             {}, [&](const Db::Row& r) {
                 const QString code = Db::Text(r, QStringLiteral("文件编号"));
                 const QString name = Db::Text(r, QStringLiteral("文件名称"));
                 texts << code + QLatin1Char(' ') + name;
                 documentCodes_ << code;
                 documentNames_ << name;
             });
    AddListItems(List1, texts);
    List1->setCurrentRow(0);
}

void frm合同审批会签路径::showEvent(QShowEvent* e)
{
    const bool first = !isLoaded();
    if (first)
        CentreWindow(this, owner_);
    Form::showEvent(e);
    Guarded([&] { 刷新路径(); });
    // The grid is where the paths are edited: the window opens on its current cell, so
    // the first Home, End or arrow moves it.
    if (first)
        MSFlexGrid1->setFocus();
}

qint64 frm合同审批会签路径::rowId(int row) const
{
    if (row < 1 || row >= MSFlexGrid1->Rows())
        return 0;
    bool ok = false;
    const qint64 id = MSFlexGrid1->TextMatrix(row, IdCol).toLongLong(&ok);
    return ok ? id : 0;
}

void frm合同审批会签路径::setAction(int row, int col, const QString& text, const QColor& fore, const QColor& back)
{
    MSFlexGrid1->setTextMatrix(row, col, text);
    MSFlexGrid1->setCellForeColor(row, col, fore);
    if (back.isValid())
        MSFlexGrid1->setCellBackColor(row, col, back);
}

void frm合同审批会签路径::appendNewRow()
{
    MSFlexGrid1->setRows(MSFlexGrid1->Rows() + 1);
    const int r = MSFlexGrid1->Rows() - 1;
    setAction(r, 1, AutoNumber, Blue);
    MSFlexGrid1->setTextMatrix(r, 3, QStringLiteral("否"));
    MSFlexGrid1->setTextMatrix(r, 4, QStringLiteral("不"));
    setAction(r, 6, QStringLiteral("保存"), Blue);
    // On its name, where Enter opens the box to type it: its 保存 would only refuse.
    MSFlexGrid1->setCurrentCell(r, 2);
}

void frm合同审批会签路径::刷新路径()
{
    editor_->hide();
    QString sql = QStringLiteral(
        "SELECT ID, 路径编号, 路径名称, 合同类型编号, 路径说明, 单级流转, 开始日期, 终止日期, 修改日期, 修改人, 主管, 印章名称,"
        " 对应行政文件编号, 对应行政文件名称 From 合同会签路径设置 Where 合同类型编号 = ? ");
    if (!Check1->isChecked())
        sql += QStringLiteral(" And 终止日期 Is Null");
    sql += QStringLiteral(" Order By 路径编号");
    const QVector<Db::Row> rows = Db::Query(sql, {typeCode()});
    const QIcon marker = Marker();
    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(1 + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const Db::Row& p = rows[i];
        const int r = i + 1;
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid1->setTextMatrix(r, 1, Db::Text(p, QStringLiteral("路径编号")));
        MSFlexGrid1->setTextMatrix(r, 2, Db::Text(p, QStringLiteral("路径名称")));
        MSFlexGrid1->setTextMatrix(r, 3, Db::Int(p, QStringLiteral("单级流转")) != 0 ? QStringLiteral("是") : QStringLiteral("否"));
        MSFlexGrid1->setTextMatrix(r, 4, Db::Int(p, QStringLiteral("主管")) != 0 ? QStringLiteral("要") : QStringLiteral("不"));
        MSFlexGrid1->setTextMatrix(r, 5, Db::Text(p, QStringLiteral("路径说明")));
        MSFlexGrid1->setTextMatrix(r, IdCol, Db::Text(p, QStringLiteral("ID")));
        if (Db::IsNull(p, QStringLiteral("终止日期"))) {
            setAction(r, 6, QStringLiteral("保存"), Blue);
            setAction(r, 7, QStringLiteral("终止"), Red);
            for (int c = 8; c <= 11; ++c)
                setAction(r, c, QStringLiteral("设置"), SetText, SetBack);
            if (!Db::IsNull(p, QStringLiteral("印章名称")))
                MSFlexGrid1->item(r, 10)->setIcon(marker);
            if (!Db::IsNull(p, QStringLiteral("对应行政文件编号")))
                MSFlexGrid1->item(r, 11)->setIcon(marker);
        } else {
            setAction(r, 7, QStringLiteral("恢复"), Red);
        }
    }
    appendNewRow();
    MSFlexGrid1->setColWidth(IdCol, 0);
    MSFlexGrid1->setUpdatesEnabled(true);
}

void frm合同审批会签路径::openEditor(int row, int col)
{
    editor_->hide();
    if (col == 1) {
        if (rowId(row) != 0)
            return;
        if (MSFlexGrid1->TextMatrix(row, 1) == AutoNumber) {
            MSFlexGrid1->setTextMatrix(row, 1, QString());
            MSFlexGrid1->setCellForeColor(row, 1, QColor());
        }
    }
    if (col < 1 || col > 5)
        return;
    MSFlexGrid1->setCurrentCell(row, col);
    // The editor takes no more than the cell's column holds (set while it is bound to no cell).
    const int width = ColumnWidth(QStringLiteral("合同会签路径设置"), CellColumn(col));
    Text1->setMaxLength(width > 0 ? width : 32767);
    // The two flags are a choice, not a text: their box takes neither keys nor an input method.
    const bool flag = col == 3 || col == 4;
    Text1->setReadOnly(flag);
    flagOpening_ = flag ? MSFlexGrid1->TextMatrix(row, col) : QString();
    editor_->edit(row, col);
    Text1->selectAll();
}

void frm合同审批会签路径::move(int step)
{
    const int row = editor_->row() >= 0 ? editor_->row() : MSFlexGrid1->Row();
    const int col = (editor_->col() >= 0 ? editor_->col() : MSFlexGrid1->Col()) + step;
    openEditor(row, col);
}

bool frm合同审批会签路径::editorKey(QKeyEvent* k)
{
    const int col = editor_->col();
    const bool shift = k->modifiers() & Qt::ShiftModifier;
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // On to the row's next cell; in the last, the box takes the text back to the grid.
        if (col >= 5)
            return false;
        move(1);
        return true;
    case Qt::Key_Right: {
        const int start = Text1->hasSelectedText() ? Text1->selectionStart() : Text1->cursorPosition();
        if (col < 5 && (shift || start == Text1->text().size())) {
            move(1);
            return true;
        }
        return false;
    }
    case Qt::Key_Left:
        if (col > 1 && (shift || (Text1->hasSelectedText() ? Text1->selectionStart() : Text1->cursorPosition()) == 0)) {
            move(-1);
            return true;
        }
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (col == 3)
            Text1->setText(Text1->text() == QStringLiteral("是") ? QStringLiteral("否") : QStringLiteral("是"));
        else if (col == 4)
            Text1->setText(Text1->text() == QStringLiteral("要") ? QStringLiteral("不") : QStringLiteral("要"));
        // A new text puts the caret at its start, as the box always did.
        Text1->setCursorPosition(0);
        return true;
    case Qt::Key_Escape:
        // The edit is thrown away: a flag changed by the arrows goes back too.
        if (col == 3 || col == 4)
            Text1->setText(flagOpening_);
        return false;
    default:
        // The two flags change only by Up and Down.
        if ((col == 3 || col == 4) && !k->text().isEmpty())
            return true;
        return false;
    }
}

void frm合同审批会签路径::MSFlexGrid1_Click()
{
    editor_->hide();
    const int row = MSFlexGrid1->Row();
    const int col = MSFlexGrid1->Col();
    // Moving by the keys chooses the row; only a press works a cell.
    if (row < 1 || MSFlexGrid1->ClickByKeys())
        return;
    if (col <= 5) {
        openEditor(row, col);
        return;
    }
    if (MSFlexGrid1->TextMatrix(row, col).isEmpty())
        return;
    switch (col) {
    case 6:
        if (rowId(row) == 0) {
            const qint64 id = 新增路径();
            if (id == 0)
                return;
            MSFlexGrid1->setTextMatrix(row, 0, QString::number(row));
            MSFlexGrid1->setTextMatrix(row, IdCol, QString::number(id));
            setAction(row, 7, QStringLiteral("终止"), Red);
            // Every command of a stored path works at once: its seals and its document too.
            for (int c = 8; c <= 11; ++c)
                setAction(row, c, QStringLiteral("设置"), SetBack);
            appendNewRow();
            // The saved path stays the chosen row; the blank one waits below for the next.
            MSFlexGrid1->setCurrentCell(row, col);
        } else {
            修改路径();
        }
        return;
    case 7: endOrRestore(row); return;
    case 8:
    case 9:
    case 10: openChild(row, col); return;
    case 11: openDocumentPanel(row); return;
    }
}

void frm合同审批会签路径::refuse(const QString& text, int row, int col)
{
    MsgBox(text);
    openEditor(row, col);
}

qint64 frm合同审批会签路径::新增路径()
{
    const int r = MSFlexGrid1->Row();
    // A typed number as the user means it, a name without the blanks around it: " 01-0001"
    // is the number of the path 01-0001, ended or not.
    const QString cell = MSFlexGrid1->TextMatrix(r, 1);
    const QString typed = cell == AutoNumber ? cell : TrimCode(cell);
    const QString name = TrimName(MSFlexGrid1->TextMatrix(r, 2));
    QString number;
    qint64 serial = 0;
    auto numberTaken = [](const QString& n) { return KeyTaken(QStringLiteral("合同会签路径设置"), QStringLiteral("路径编号"), n); };
    if (typed == AutoNumber) {
        if (name.isEmpty()) {
            refuse(QStringLiteral("路径名称为空，请输入新的路径名称"), r, 2);
            return 0;
        }
        const QVariant max = Db::Scalar(QStringLiteral("SELECT Max(LSH) As LSH From 合同会签路径设置 Where 合同类型编号 = ? "), {typeCode()});
        serial = max.isNull() ? 1 : max.toLongLong() + 1;
        number = typeCode() + QLatin1Char('-') + QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
        while (numberTaken(number)) {
            ++serial;
            number = typeCode() + QLatin1Char('-') + QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
        }
        // A long type code leaves no room for the serial: the user types the number.
        const int width = ColumnWidth(QStringLiteral("合同会签路径设置"), QStringLiteral("路径编号"));
        if (width > 0 && number.size() > width) {
            refuse(QStringLiteral("自动生成的路径编号超过%1个字符，请输入路径编号").arg(width), r, 1);
            return 0;
        }
    } else {
        if (typed.isEmpty()) {
            refuse(QStringLiteral("路径编号不能为空，请输入新的路径编号"), r, 1);
            return 0;
        }
        if (numberTaken(typed)) {
            refuse(QStringLiteral("您输入的路径编号“") + cell + QStringLiteral("”数据库里已经存在，请输入新的路径编号"), r, 1);
            return 0;
        }
        if (name.isEmpty()) {
            refuse(QStringLiteral("路径名称为空，请输入新的路径名称"), r, 2);
            return 0;
        }
        number = typed;
    }
    const QVariant today = Db::DateValue(QDate::currentDate());
    qint64 id = 0;
    // The unique number decides between writers: an automatic number taken meanwhile moves on
    // to the next serial; a typed one is refused.
    for (;;) {
        try {
            // A path is added only to a contract type that is still there.
            Db::Transaction t;
            if (!Db::Exists(QStringLiteral("SELECT ID FROM 合同类型 WHERE 合同类型编号 = ?"), {typeCode()}))
                break;
            id = Db::Insert(
                QStringLiteral("INSERT Into 合同会签路径设置(路径编号, 路径名称, 合同类型编号, 路径说明, 单级流转, 开始日期, 修改日期, 修改人, 主管, LSH)"
                               " Values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {number, name, typeCode(), Text(MSFlexGrid1->TextMatrix(r, 5)),
                 MSFlexGrid1->TextMatrix(r, 3) == QStringLiteral("是") ? 1 : 0, today, today, CurrentUser.UserCode,
                 MSFlexGrid1->TextMatrix(r, 4) == QStringLiteral("要") ? 1 : 0, serial},
                QStringLiteral("ID"));
            t.commit();
            break;
        } catch (const Db::Error& e) {
            if (!Db::IsDuplicateKey(e))
                throw;
            if (typed != AutoNumber) {
                refuse(QStringLiteral("您输入的路径编号“") + cell + QStringLiteral("”数据库里已经存在，请输入新的路径编号"), r, 1);
                return 0;
            }
            do {
                ++serial;
                number = typeCode() + QLatin1Char('-') + QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
            } while (numberTaken(number));
        }
    }
    if (id == 0) {
        MsgBox(TypeGone);
        return 0;
    }
    MSFlexGrid1->setTextMatrix(r, 1, number);
    MSFlexGrid1->setTextMatrix(r, 2, name);
    MSFlexGrid1->setCellForeColor(r, 1, QColor());
    return id;
}

qint64 frm合同审批会签路径::修改路径()
{
    const int r = MSFlexGrid1->Row();
    const QString name = TrimName(MSFlexGrid1->TextMatrix(r, 2));
    if (name.isEmpty()) {
        refuse(QStringLiteral("请输入路径名称"), r, 2);
        return 0;
    }
    MSFlexGrid1->setTextMatrix(r, 2, name);
    const QString note = MSFlexGrid1->TextMatrix(r, 5);
    const int changed =
        Db::Exec(QStringLiteral("Update 合同会签路径设置 Set 路径名称 =?, 路径说明 =?,  单级流转 =?,  主管 =? Where ID=?"),
                 {name, note.trimmed().isEmpty() ? Db::Null() : QVariant(note),
                  MSFlexGrid1->TextMatrix(r, 3) == QStringLiteral("是") ? 1 : 0,
                  MSFlexGrid1->TextMatrix(r, 4) == QStringLiteral("要") ? 1 : 0, rowId(r)});
    if (changed == 0) {
        MsgBox(PathGone);
        刷新路径();
        return 0;
    }
    return rowId(r);
}

void frm合同审批会签路径::endOrRestore(int row)
{
    const qint64 id = rowId(row);
    if (id == 0)
        return;
    const QVariant today = Db::DateValue(QDate::currentDate());
    if (MSFlexGrid1->TextMatrix(row, 7) != QStringLiteral("恢复")) {
        if (AskBeforeLoss(QStringLiteral("确认终止这个审批（会签）路径？"), vb::vbYesNo) != vb::vbYes)
            return;
        const int changed = Db::Exec(QStringLiteral("Update 合同会签路径设置 Set  终止日期 =?, 修改日期=?, 修改人 =? Where ID=?"),
                                     {today, today, CurrentUser.UserCode, id});
        try {
            刷新路径();
        } catch (const AppError&) {
            if (changed == 0)
                throw;
            // Ended: the row shows it as a fresh read of ended paths would, never as in force.
            for (int c : {6, 8, 9, 10, 11}) {
                MSFlexGrid1->setTextMatrix(row, c, QString());
                MSFlexGrid1->setCellPicture(row, c, QIcon());
            }
            setAction(row, 7, QStringLiteral("恢复"), Red);
        }
        if (changed == 0)
            MsgBox(PathGone);
        return;
    }
    if (MsgBox(QStringLiteral("是否希望恢复这个审批（会签）路径？"), vb::vbYesNo) != vb::vbYes)
        return;
    if (Db::Exec(QStringLiteral("Update 合同会签路径设置 Set  终止日期 = Null, 修改日期=?, 修改人 =? Where ID=?"),
                 {today, CurrentUser.UserCode, id}) == 0) {
        刷新路径();
        MsgBox(PathGone);
        return;
    }
    setAction(row, 6, QStringLiteral("保存"), Blue);
    setAction(row, 7, QStringLiteral("终止"), Red);
    // A path in force again has all its commands, its seals and its document marked as a
    // fresh read marks them.
    for (int c = 8; c <= 11; ++c)
        setAction(row, c, QStringLiteral("设置"), SetText, SetBack);
    const QVector<Db::Row> links =
        Db::Query(QStringLiteral("SELECT 印章名称, 对应行政文件编号 FROM 合同会签路径设置 WHERE ID = ?"), {id});
    if (!links.isEmpty()) {
        const QIcon marker = Marker();
        if (!Db::IsNull(links[0], QStringLiteral("印章名称")))
            MSFlexGrid1->item(row, 10)->setIcon(marker);
        if (!Db::IsNull(links[0], QStringLiteral("对应行政文件编号")))
            MSFlexGrid1->item(row, 11)->setIcon(marker);
    }
    // The keys leave the cell, which now ends the path: Enter, Enter must not end it again.
    MSFlexGrid1->setCurrentCell(row, 2);
}

void frm合同审批会签路径::openChild(int row, int col)
{
    // The children get the path as it is stored, never unsaved edits of the row.
    const QVector<Db::Row> stored =
        Db::Query(QStringLiteral("SELECT 路径编号, 路径名称, 单级流转 FROM 合同会签路径设置 WHERE ID = ?"), {rowId(row)});
    if (stored.isEmpty()) {
        MsgBox(PathGone);
        刷新路径();
        return;
    }
    const QString number = Db::Text(stored[0], QStringLiteral("路径编号"));
    const QString name = Db::Text(stored[0], QStringLiteral("路径名称"));
    const bool single = Db::Int(stored[0], QStringLiteral("单级流转")) != 0;
    const qint64 id = rowId(row);
    // The list may be closed with the child (the program ending, a switch of user).
    QPointer<frm合同审批会签路径> self(this);
    if (col == 8) {
        auto* w = new frm合同会签路径覆盖范围设置;
        w->setHeading(QStringLiteral("编辑“") + number + QLatin1Char(' ') + name + QStringLiteral("”的部门"), number);
        w->setOwnerWindow(this);
        ShowModal(w);
    } else if (col == 9) {
        auto* w = new frm合同会签路径详细设置;
        w->setPath(QStringLiteral("编辑“") + number + QLatin1Char(' ') + name + QStringLiteral("”的详细路径"), number, single);
        w->setOwnerWindow(this);
        ShowModal(w);
    } else if (col == 10) {
        auto* w = new frm用印设置;
        w->setRecord(number, true);
        ShowModal(w);
    }
    if (!self)
        return;
    // Back from a child: the list shows the database again, on the cell that opened it.
    刷新路径();
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (rowId(r) == id) {
            MSFlexGrid1->setCurrentCell(r, col);
            break;
        }
}

void frm合同审批会签路径::openDocumentPanel(int row)
{
    const QVector<Db::Row> stored = Db::Query(
        QStringLiteral("Select 对应行政文件编号, 对应行政文件名称 From 合同会签路径设置 Where ID =?"), {rowId(row)});
    if (stored.isEmpty()) {
        MsgBox(PathGone);
        刷新路径();
        return;
    }
    panelRow_ = row;
    Picture1->move((width() - Picture1->width()) / 2, (height() - Picture1->height()) / 2);
    // Shown while the grid still has the focus, the panel gives it back there.
    Picture1->show();
    Picture1->raise();
    MSFlexGrid1->setEnabled(false);
    List1->setCurrentRow(0);
    if (!Db::IsNull(stored[0], QStringLiteral("对应行政文件编号"))) {
        // The stored document, found by its number; none selected when it is no longer offered.
        List1->setCurrentRow(-1);
        const QString code = Db::Text(stored[0], QStringLiteral("对应行政文件编号"));
        for (int i = 1; i < List1->count(); ++i)
            if (documentCodes_.value(i) == code)
                List1->setCurrentRow(i);
    }
}

void frm合同审批会签路径::Command2_Click()
{
    QListWidgetItem* item = List1->currentItem();
    // Nothing chosen: nothing is written.
    if (item && item->isSelected()) {
        // "无" (the first item) clears the document.
        const int i = List1->row(item);
        const bool none = i <= 0 || i >= documentCodes_.size();
        const qint64 id = rowId(panelRow_);
        // A document name deleted or revoked at another console since the list was read is
        // not stored; the one the path holds already stays.
        std::optional<Db::Transaction> t(std::in_place);
        if (const QString lapsed = LapsedRowRefusal(QStringLiteral("合同会签路径设置"),
                                                    {{QStringLiteral("对应行政文件编号"), none ? Db::Null() : QVariant(documentCodes_[i])}},
                                                    QStringLiteral("ID"), id);
            !lapsed.isEmpty()) {
            t.reset();
            MsgBox(lapsed);
            return;
        }
        const int changed =
            Db::Exec(QStringLiteral("Update 合同会签路径设置 Set 对应行政文件编号 =?,  对应行政文件名称 =? Where ID =?"),
                     {none ? Db::Null() : QVariant(documentCodes_[i]), none ? Db::Null() : QVariant(documentNames_[i]), id});
        t->commit();
        t.reset();
        try {
            刷新路径();
        } catch (const AppError&) {
            // Stored all the same: the panel goes, and the row's mark shows what was written.
            ClosePanel();
            if (changed == 0)
                throw;
            if (panelRow_ >= 1 && panelRow_ < MSFlexGrid1->Rows())
                MSFlexGrid1->setCellPicture(panelRow_, 11, none ? QIcon() : Marker());
            return;
        }
        if (changed == 0)
            MsgBox(PathGone);
        // Back on the cell that opened the panel, as after a child window: the fresh list
        // puts its current cell on the new row's name.
        for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
            if (id != 0 && rowId(r) == id) {
                MSFlexGrid1->setCurrentCell(r, 11);
                break;
            }
    }
    ClosePanel();
}

void frm合同审批会签路径::ClosePanel()
{
    // The grid is back before the panel goes, so the keys return to it.
    MSFlexGrid1->setEnabled(true);
    Picture1->hide();
}
