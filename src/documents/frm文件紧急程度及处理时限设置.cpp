#include "documents/frm文件紧急程度及处理时限设置.h"

#include "common/StoredReferences.h"

#include "common/References.h"
#include "common/ShownRecord.h"
#include "common/StepNumbering.h"
#include "platform/widgets/AccessibleNames.h"
#include "platform/widgets/AfterDelete.h"
#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/widgets/DropDown.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/input/KeyFilter.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Values.h"
#include "platform/widgets/Twips.h"
#include "shell/Connection.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace {
constexpr int NameCol = 1, LimitCol = 2, PostsCol = 3;
const StepNumbering Order(QStringLiteral("XZ紧急程度"), QStringLiteral("序"));
const QString LevelGone = QStringLiteral("该紧急程度已被删除，没有保存任何修改！");
const QString NameMissing = QStringLiteral("请输入紧急程度！");
const QString NameTaken = QStringLiteral("该紧急程度已经存在，紧急程度不能名称重复！");
// A time limit in hours (0: none).
const NumberRange LimitRange{0, 9999, 2, QStringLiteral("处理时限只能是0到9999之间的小时数，最多两位小数")};

// This window reports a failure by its description alone, with no icon and the default title.
bool Guarded(const std::function<void()>& body) { return GuardWithoutIcon(body, ErrorWording::TextOnly); }

QPixmap Triangle(bool down)
{
    QPixmap p(10, 10);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(Qt::black);
    g.setPen(Qt::NoPen);
    const QPolygon shape = down ? QPolygon({QPoint(1, 2), QPoint(9, 2), QPoint(5, 8)})
                                : QPolygon({QPoint(2, 1), QPoint(8, 5), QPoint(2, 9)});
    g.drawPolygon(shape);
    return p;
}
}  // namespace

frm文件紧急程度及处理时限设置::frm文件紧急程度及处理时限设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("文件紧急程度及处理时限设置"));
    setFixedBorder();
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setFixedSize(twips::toPx(12600), twips::toPx(7200));

    MSFlexGrid1 = twips::Placed(new FlexGrid(this), QStringLiteral("MSFlexGrid1"), 120, 120, 12360, 5400);
    MSFlexGrid1->setCols(6);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(QStringLiteral("<序  |<紧急程度") + QString(27, QLatin1Char(' ')) +
                                 QStringLiteral("|<处理时限(小时)|<不限制处理时限的岗位") + QString(86, QLatin1Char(' ')) +
                                 QStringLiteral("||"));
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Text1 = twips::Named(new QLineEdit(this), QStringLiteral("Text1"));
    Text1->setFrame(false);
    Command7 = twips::Named(new QPushButton(this), QStringLiteral("Command7"));
    Command7->setIcon(QIcon(Triangle(true)));
    editor_ = new GridCellEditor(MSFlexGrid1, Text1, Command7);
    editor_->setKeyRule([this](QKeyEvent* k) { return editorKey(k); });
    editor_->setCodeCells([](int, int col) { return col == LimitCol; });
    editor_->setCellRefusal([](int, int) { return LimitRange.refusal; });
    // Typing opens the cells typed in: the limit, and the name of the level being added
    // (a stored level keeps its name; the posts come from the panel).
    editor_->setTypingOpens([this](int row, int col) {
        return col == LimitCol ? !adding() || row == dataRows() : col == NameCol && adding() && row == dataRows();
    });
    Picture2 = twips::Named(new QLabel(this), QStringLiteral("Picture2"));
    Picture2->setPixmap(Triangle(false));
    Picture2->resize(12, 12);
    Picture2->hide();

    auto label = [this](int i, const QString& caption, QWidget* parent, double left, double top) {
        Label1[i] = twips::Named(new QLabel(caption, parent), QStringLiteral("Label1(%1)").arg(i));
        Label1[i]->move(twips::toPx(left), twips::toPx(top));
        Label1[i]->adjustSize();
        return Label1[i];
    };
    label(1, QStringLiteral("处理时限设置为0表示没有处理时间限制"), this, 120, 5640);
    label(2, QStringLiteral("注意：紧急程度不能名称重复"), this, 120, 5940)->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    // Measured again: the style sheet gives the label the font it is drawn with.
    Label1[2]->adjustSize();
    auto button = [this](const QString& name, const QString& caption, double left, double width = 1095) {
        return twips::Placed(new QPushButton(caption, this), name, left, 6480, width, 375);
    };
    Command8[0] = button(QStringLiteral("Command8(0)"), QString(), 5400, 375);
    Command8[1] = button(QStringLiteral("Command8(1)"), QString(), 5820, 375);
    Command8[0]->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    Command8[1]->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    NamePictureButton(Command8[0], QStringLiteral("上移"));
    NamePictureButton(Command8[1], QStringLiteral("下移"));
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("添加"), 6600);
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("保存"), 7800);
    Command5 = button(QStringLiteral("Command5"), QStringLiteral("删除"), 9000);
    Command6 = button(QStringLiteral("Command6"), QStringLiteral("退出"), 10200);

    // The exempt posts, over the right half of the window.
    Picture1 = twips::Placed(new QFrame(this), QStringLiteral("Picture1"), 6300, 120, 6180, 6240);
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setAutoFillBackground(true);
    label(0, QStringLiteral("不受时限限制的岗位"), Picture1, 120, 90);
    TreeView1 = twips::Placed(new TreeView(Picture1), QStringLiteral("TreeView1"), 120, 420, 5940, 5160);
    const QIcon department = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon post = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    Image1[1] = twips::Placed(new QLabel(Picture1), QStringLiteral("Image1(1)"), 120, 5760, 240, 240);
    Image1[1]->setPixmap(department.pixmap(16, 16));
    label(5, QStringLiteral("表示部门"), Picture1, 420, 5760);
    Image1[0] = twips::Placed(new QLabel(Picture1), QStringLiteral("Image1(0)"), 1500, 5760, 240, 240);
    Image1[0]->setPixmap(post.pixmap(16, 16));
    label(4, QStringLiteral("表示岗位"), Picture1, 1800, 5760);
    Command1 = twips::Placed(new QPushButton(QStringLiteral("确定"), Picture1), QStringLiteral("Command1"), 3600, 5700, 1095, 375);
    Command2 = twips::Placed(new QPushButton(QStringLiteral("取消"), Picture1), QStringLiteral("Command2"), 4800, 5700, 1095, 375);
    Picture1->hide();
    // The buttons left to right, then the grid; the window opens on 添加, as the grid
    // chooses nothing and the arrows wait for a level.
    const QList<QWidget*> order = {Command8[0], Command8[1], Command3, Command4, Command5, Command6, MSFlexGrid1};
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    DepartmentTree::Options o;
    o.sortClause = DepartmentTree::SortByDisplayPosition;
    o.departmentPicture = 1;
    o.postPicture = 2;
    o.checkboxes = true;
    o.clearFirst = false;
    o.selectFirst = false;
    // Every post is read with the tree; a department's post nodes are made when it opens.
    o.posts = DepartmentTree::PostNodes::AllOnExpand;
    o.postText = DepartmentTree::PostText::CodeName;
    o.images = {department, post};
    o.buildAsShown = true;
    departments_.attach(TreeView1, o);

    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guarded([&] { MSFlexGrid1_Click(); }); });
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](Node* n) { Guarded([&] { departments_.NodeExpand(n); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { Guarded([&] { Command3_Click(); }); });
    connect(Command4, &QPushButton::clicked, this, [this] { Guarded([&] { Command4_Click(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { Guarded([&] { Command5_Click(); }); });
    KeysToListAfterDelete(Command5, MSFlexGrid1);
    connect(Command6, &QPushButton::clicked, this, [this] { Unload(); });
    for (int i = 0; i < 2; ++i)
        connect(Command8[i], &QPushButton::clicked, this, [this, i] { Guarded([&] { Command8_Click(i); }); });
    connect(editor_, &GridCellEditor::buttonClicked, this, [this] { Guarded([&] { Command7_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { Guarded([&] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Picture1->hide(); });
    // The posts panel keeps the keys while it shows: Space ticks a post, Enter takes the ticks.
    SetDropDownPanel(Picture1, [this] { Command2->click(); }, TreeView1);
    OnTakeKey(TreeView1, [this] { Command1->click(); });
}

void frm文件紧急程度及处理时限设置::Form_Load()
{
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        MSFlexGrid1->setColAlignment(c, FlexGrid::flexAlignCenterCenter);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setColWidth(codesCol(), 0);
    MSFlexGrid1->setColWidth(idCol(), 0);
    // The posts take what the other columns leave, a vertical bar's width kept free.
    int used = 0;
    for (int c = 0; c < 3; ++c)
        used += MSFlexGrid1->columnWidth(c);
    const int inner = MSFlexGrid1->width() - 2 * MSFlexGrid1->frameWidth() -
                      MSFlexGrid1->verticalScrollBar()->sizeHint().width();
    if (inner - used > MSFlexGrid1->columnWidth(0))
        MSFlexGrid1->setColumnWidth(3, inner - used);
    读取紧急程度设置();
    departments_.InitDepartmentTree();
    Command3->setFocus();
}

void frm文件紧急程度及处理时限设置::添加岗位信息() { departments_.AddAllPosts(); }

qint64 frm文件紧急程度及处理时限设置::rowId(int row) const
{
    if (row < 1 || row >= MSFlexGrid1->Rows())
        return 0;
    bool ok = false;
    const qint64 id = MSFlexGrid1->TextMatrix(row, idCol()).toLongLong(&ok);
    return ok ? id : 0;
}

void frm文件紧急程度及处理时限设置::hideEditors()
{
    QWidget* focus = QApplication::focusWidget();
    const bool hadKeys = focus && (focus == Text1 || focus == Command7 || Picture1->isAncestorOf(focus));
    editor_->hide();
    Picture2->hide();
    // The posts panel belongs to the level it was opened for: leaving that level closes it.
    Picture1->hide();
    // The keys go back to the grid the cell was in, not on to the next button.
    if (hadKeys && MSFlexGrid1->isVisible())
        MSFlexGrid1->setFocus(Qt::OtherFocusReason);
}

void frm文件紧急程度及处理时限设置::读取紧急程度设置()
{
    // The shared connection is re-opened only when it is broken; one that cannot be opened
    // has said so, and the list stays as it was.
    if (!EnsureConnection())
        return;
    const QVector<Db::Row> rows = Db::Query(QStringLiteral("Select ID,紧急程度,时限,岗位,岗位编号, 序 From XZ紧急程度 Order By 序, ID"));
    hideEditors();
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(1 + int(rows.size()));
    storedLimits_.clear();
    for (int i = 0; i < rows.size(); ++i) {
        const Db::Row& r = rows[i];
        MSFlexGrid1->setTextMatrix(i + 1, 0, QString::number(i + 1));
        MSFlexGrid1->setTextMatrix(i + 1, NameCol, Db::Text(r, QStringLiteral("紧急程度")));
        MSFlexGrid1->setTextMatrix(i + 1, LimitCol, Db::Text(r, QStringLiteral("时限")));
        MSFlexGrid1->setTextMatrix(i + 1, PostsCol, Db::Text(r, QStringLiteral("岗位")));
        MSFlexGrid1->setTextMatrix(i + 1, codesCol(), Db::Text(r, QStringLiteral("岗位编号")));
        MSFlexGrid1->setTextMatrix(i + 1, idCol(), Db::Text(r, QStringLiteral("ID")));
        storedLimits_.insert(r.value(QStringLiteral("ID")).toLongLong(), Db::Text(r, QStringLiteral("时限")));
        // The order as read: a move trades these numbers only while they are still stored.
        MSFlexGrid1->setRowData(i + 1, r.value(QStringLiteral("序")));
    }
    browseWithNoLevel();
}

void frm文件紧急程度及处理时限设置::placeMarker(int row)
{
    const QRect cell = MSFlexGrid1->visualItemRect(MSFlexGrid1->item(row, 0));
    const QPoint at = MSFlexGrid1->viewport()->mapTo(this, cell.topLeft());
    Picture2->move(at.x() + 2, at.y() + (cell.height() - Picture2->height()) / 2);
    Picture2->show();
    Picture2->raise();
}

void frm文件紧急程度及处理时限设置::Command3_Click()
{
    editor_->hide();
    if (!adding()) {
        Command3->setText(QStringLiteral("取消添加"));
        Command4->setEnabled(true);
        Command5->setEnabled(false);
        Command8[0]->setEnabled(false);
        Command8[1]->setEnabled(false);
        MSFlexGrid1->setRows(MSFlexGrid1->Rows() + 1);
        const int r = dataRows();
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid1->setTextMatrix(r, LimitCol, QStringLiteral("0"));
        MSFlexGrid1->setCurrentCell(r, NameCol);
        placeMarker(r);
        limitEditor(NameCol);
        editor_->edit(r, NameCol);
        Text1->setReadOnly(false);
        return;
    }
    Command3->setText(QStringLiteral("添加"));
    MSFlexGrid1->setRows(MSFlexGrid1->Rows() - 1);
    hideEditors();
    browseWithNoLevel();
}

// Not adding, no level chosen: the commands that act on a level wait for one.
void frm文件紧急程度及处理时限设置::browseWithNoLevel()
{
    Command3->setText(QStringLiteral("添加"));
    Command4->setEnabled(false);
    Command5->setEnabled(false);
    Command8[0]->setEnabled(false);
    Command8[1]->setEnabled(false);
    Picture1->hide();
    chooseNoLevel();
}

void frm文件紧急程度及处理时限设置::chooseNoLevel()
{
    // No level shown, none highlighted: a command waits for a click or a key.
    MSFlexGrid1->clearSelection();
    MSFlexGrid1->setCurrentCell(-1, -1);
}

void frm文件紧急程度及处理时限设置::MSFlexGrid1_Click()
{
    hideEditors();
    Command5->setEnabled(false);
    Command8[0]->setEnabled(false);
    Command8[1]->setEnabled(false);
    if (dataRows() == 0)
        return;
    int row = MSFlexGrid1->Row();
    const int col = qMax(1, MSFlexGrid1->Col());
    if (adding())
        row = dataRows();
    if (row < 1)
        return;
    if (rowId(row) != 0) {
        Command5->setEnabled(true);
        Command8[0]->setEnabled(true);
        Command8[1]->setEnabled(true);
    }
    Command4->setEnabled(true);
    MSFlexGrid1->setCurrentCell(row, col);
    placeMarker(row);
    // Keys moving the row choose the level; only a press opens a cell, so the keys stay in the grid.
    if (MSFlexGrid1->ClickByKeys() || choosingAsKeys_)
        return;
    limitEditor(col);
    editor_->edit(row, col, col == PostsCol);
    // A stored level keeps its name; the posts change only through the panel.
    Text1->setReadOnly((col == NameCol && !adding()) || col == PostsCol);
    Text1->setCursorPosition(Text1->text().size());
}

bool frm文件紧急程度及处理时限设置::editorKey(QKeyEvent* k)
{
    const int col = editor_->col();
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // On to the row's next cell; in the last, the box takes the text back to the grid.
        if (col >= PostsCol)
            return false;
        MSFlexGrid1->setCurrentCell(editor_->row(), col + 1);
        MSFlexGrid1_Click();
        return true;
    }
    if (col != LimitCol || !TypesCharacter(k) || k->key() == Qt::Key_Backspace)
        return false;
    // The limit takes digits and one point, full-width ones (and 。) as the user means them.
    // Anything else typed is told as the save tells it, never dropped silently: a second
    // point swallowed would make 1.2.5 into 1.25.
    const QChar typed = k->text().at(0);
    const QChar c = HalfWidth(typed);
    QString rest = Text1->text();
    if (Text1->hasSelectedText())
        rest.remove(Text1->selectionStart(), Text1->selectedText().size());
    const bool digit = c.isDigit() && c.unicode() < 128;
    if (digit || (c == QLatin1Char('.') && !rest.contains(QLatin1Char('.')))) {
        if (c == typed)
            return false;
        Text1->insert(QString(c));
        return true;
    }
    MsgBox(QStringLiteral("处理时限必须是数字"));
    return true;
}

void frm文件紧急程度及处理时限设置::limitEditor(int col)
{
    // The name takes no more than its column holds; the limit is a number.
    static const int nameWidth = ColumnWidth(QStringLiteral("XZ紧急程度"), QStringLiteral("紧急程度"));
    Text1->setMaxLength(col == NameCol && nameWidth > 0 ? nameWidth : 32767);
}

void frm文件紧急程度及处理时限设置::Command7_Click()
{
    Picture1->show();
    Picture1->raise();
    for (Node* n : TreeView1->BuiltNodes())
        TreeView1->setChecked(n, false);
    const int row = editor_->buttonRow() >= 0 ? editor_->buttonRow() : MSFlexGrid1->Row();
    if (MSFlexGrid1->TextMatrix(row, PostsCol).isEmpty())
        return;
    for (const QString& code : MSFlexGrid1->TextMatrix(row, codesCol()).split(QLatin1Char('|')))
        if (Node* n = departments_.PostNode(QStringLiteral("G") + code))
            TreeView1->setChecked(n, true);
}

void frm文件紧急程度及处理时限设置::Command1_Click()
{
    QVector<Node*> ticked;
    for (Node* n : TreeView1->BuiltNodes())
        if (TreeView::Checked(n) && departments_.IsPostNode(n))
            ticked.append(n);
    // In the order the posts were added to the tree: by post code.
    std::stable_sort(ticked.begin(), ticked.end(), [](Node* a, Node* b) {
        return QString::compare(TreeView::Key(a), TreeView::Key(b), Qt::CaseInsensitive) < 0;
    });
    QStringList names, codes;
    for (Node* n : ticked) {
        // Code, then the name: everything after the first blank, blanks included.
        const QString text = n->text(0);
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        codes << (blank < 0 ? text : text.left(blank));
        names << (blank < 0 ? QString() : text.mid(blank + 1));
    }
    // The joined posts must fit their columns, or the level could not be saved.
    const int namesWidth = ColumnWidth(QStringLiteral("XZ紧急程度"), QStringLiteral("岗位"));
    const int codesWidth = ColumnWidth(QStringLiteral("XZ紧急程度"), QStringLiteral("岗位编号"));
    if ((namesWidth > 0 && names.join(QLatin1Char('|')).size() > namesWidth) ||
        (codesWidth > 0 && codes.join(QLatin1Char('|')).size() > codesWidth)) {
        MsgBox(QStringLiteral("不限制处理时限的岗位最多保存") + QString::number(namesWidth) + QStringLiteral("个字（岗位编号最多") +
               QString::number(codesWidth) + QStringLiteral("个字），请减少所选的岗位！"));
        return;
    }
    const int row = MSFlexGrid1->Row();
    MSFlexGrid1->setTextMatrix(row, PostsCol, names.join(QLatin1Char('|')));
    MSFlexGrid1->setTextMatrix(row, codesCol(), codes.join(QLatin1Char('|')));
    if (editor_->editing())
        Text1->setText(MSFlexGrid1->TextMatrix(editor_->row(), editor_->col()));
    Picture1->hide();
    // An unsaved level only takes the posts into its cells; 保存 writes it.
    if (rowId(row) != 0)
        Command4_Click();
}

void frm文件紧急程度及处理时限设置::Command4_Click()
{
    const int row = adding() ? dataRows() : MSFlexGrid1->Row();
    if (row < 1)
        return;
    // The limit cell takes digits and one point; what reached it some other way is held to
    // that, while a stored limit the cell still shows stays as it is.
    static const QRegularExpression limitKeys(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    const QString limitText = MSFlexGrid1->TextMatrix(row, LimitCol);
    const qint64 storedId = adding() ? 0 : rowId(row);
    const bool typed = storedId == 0 || !storedLimits_.contains(storedId) || limitText != storedLimits_.value(storedId);
    const auto limit = ParseNumber(limitText);
    if (!limit || (typed && !limitKeys.match(HalfWidth(limitText).trimmed()).hasMatch())) {
        RefuseAtCell(MSFlexGrid1, row, LimitCol, QStringLiteral("处理时限必须是数字"));
        return;
    }
    if (typed && !ReadNumber(limitText, LimitRange)) {
        RefuseAtCell(MSFlexGrid1, row, LimitCol, LimitRange.refusal);
        return;
    }
    const bool noPosts = MSFlexGrid1->TextMatrix(row, PostsCol).isEmpty();
    const QVariant names = noPosts ? Db::Null() : QVariant(MSFlexGrid1->TextMatrix(row, PostsCol));
    const QVariant codes = noPosts ? Db::Null() : QVariant(MSFlexGrid1->TextMatrix(row, codesCol()));
    if (!EnsureConnection())
        return;
    // The exempt posts the level does not hold yet are in force: another console may have
    // deleted or ended one since the tree was read. Asked where the level is written.
    auto lapsedPosts = [&](const QString& heldCodes) {
        const QStringList held = heldCodes.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        QStringList fresh;
        for (const QString& c : codes.toString().split(QLatin1Char('|'), Qt::SkipEmptyParts))
            if (!held.contains(c, Qt::CaseInsensitive))
                fresh << c;
        const QVector<LapsedRecord> lapsed =
            fresh.isEmpty() ? QVector<LapsedRecord>()
                            : LapsedIn(QStringLiteral("XZ紧急程度"), {StoredRow{{QStringLiteral("岗位编号"), fresh.join(QLatin1Char('|'))}}});
        return lapsed.isEmpty() ? QString() : LapsedRecordsRefusal(lapsed);
    };
    if (adding()) {
        // A level is known by its name: it must be there and be the only one of its name
        // (the label under the grid says so); the unique key settles two consoles at once.
        const QString name = TrimName(MSFlexGrid1->TextMatrix(row, NameCol));
        if (name.isEmpty()) {
            RefuseAtCell(MSFlexGrid1, row, NameCol, NameMissing);
            return;
        }
        if (KeyTaken(QStringLiteral("XZ紧急程度"), QStringLiteral("紧急程度"), name)) {
            RefuseAtCell(MSFlexGrid1, row, NameCol, NameTaken);
            return;
        }
        // A new level follows the highest stored order, drawn in the inserting transaction
        // so that two consoles never give two levels one order.
        qint64 id = 0, order = 0;
        QString lapsed;
        try {
            Db::Transaction t;
            lapsed = lapsedPosts(QString());
            if (lapsed.isEmpty()) {
                order = Order.NextNumber(QStringLiteral("1=1"), {});
                id = Db::Insert(QStringLiteral("Insert Into XZ紧急程度(序, 紧急程度, 时限, 岗位, 岗位编号) Values(?, ?, ?, ?, ?)"),
                                {order, name, *limit, names, codes}, QStringLiteral("ID"));
                t.commit();
            }
        } catch (const AppError& e) {
            if (!Db::IsDuplicateKey(e))
                throw;
            RefuseAtCell(MSFlexGrid1, row, NameCol, NameTaken);
            return;
        }
        // Rolled back; told once the transaction has ended.
        if (!lapsed.isEmpty()) {
            RefuseAtCell(MSFlexGrid1, row, PostsCol, lapsed);
            return;
        }
        MSFlexGrid1->setTextMatrix(row, NameCol, name);
        try {
            读取紧急程度设置();
            // The new level is the chosen one, as keys moving onto its row choose it: its
            // commands enabled, no cell opened.
            for (int r = 1; r <= dataRows(); ++r)
                if (rowId(r) == id) {
                    choosingAsKeys_ = true;
                    const auto done = qScopeGuard([this] { choosingAsKeys_ = false; });
                    ShowSaved(MSFlexGrid1, r, [this] { MSFlexGrid1_Click(); });
                    break;
                }
            // The keys go on in the grid, on the new level: 保存 went out of use while the
            // list was read again, and would have passed them on to 退出.
            MSFlexGrid1->setFocus(Qt::OtherFocusReason);
        } catch (const AppError&) {
            // The level stands when the list cannot be read again: its row is a stored one,
            // showing what was written, and the add is over, so 保存 never adds it twice.
            const QString stored = QString::number(*limit);
            MSFlexGrid1->setTextMatrix(row, LimitCol, stored);
            MSFlexGrid1->setTextMatrix(row, idCol(), QString::number(id));
            MSFlexGrid1->setRowData(row, order);
            storedLimits_.insert(id, stored);
            hideEditors();
            browseWithNoLevel();
        }
        return;
    }
    const qint64 id = rowId(row);
    if (id == 0)
        return;
    // The order stays as listed (序, then ID), each level with its own 序.
    int changed = 0;
    QString lapsed;
    {
        Db::Transaction t;
        lapsed = lapsedPosts(Db::Scalar(QStringLiteral("SELECT 岗位编号 FROM XZ紧急程度 WHERE ID = ?"), {id}).toString());
        if (lapsed.isEmpty()) {
            changed = Db::Exec(QStringLiteral("Update XZ紧急程度 Set 时限=?, 岗位=?, 岗位编号=? Where ID=?"), {*limit, names, codes, id});
            if (changed > 0) {
                Order.Renumber(QStringLiteral("1=1"), {});
                t.commit();
            }
        }
    }
    if (!lapsed.isEmpty()) {
        RefuseAtCell(MSFlexGrid1, row, PostsCol, lapsed);
        return;
    }
    if (changed == 0) {
        MsgBox(LevelGone);
        读取紧急程度设置();
        return;
    }
    // The cell shows the limit as stored.
    if (typed) {
        const QString shown = HalfWidth(limitText).trimmed();
        MSFlexGrid1->setTextMatrix(row, LimitCol, shown);
        storedLimits_.insert(id, shown);
    }
    readOrders();
    hideEditors();
}

void frm文件紧急程度及处理时限设置::readOrders()
{
    // After a renumbering: the listed levels take the orders now stored.
    QHash<qint64, QVariant> orders;
    for (const Db::Row& r : Db::Query(QStringLiteral("Select ID, 序 From XZ紧急程度")))
        orders.insert(r.value(0).toLongLong(), r.value(1));
    for (int r = 1; r <= dataRows(); ++r)
        if (rowId(r) != 0)
            MSFlexGrid1->setRowData(r, orders.value(rowId(r)));
}

StepNumbering::Change frm文件紧急程度及处理时限设置::moveLevel(qint64 idA, const QVariant& shownA, qint64 idB, const QVariant& shownB)
{
    bool okA = false, okB = false;
    const qint64 a = shownA.toLongLong(&okA), b = shownB.toLongLong(&okB);
    if (okA && okB && a != b)
        return Order.Swap(idA, a, idB, b);
    // Two levels stored with one order (or none), as older deletes left them: the levels
    // are numbered in their listed order first, then the two trade places.
    Db::Transaction t;
    const auto held = [](qint64 id, const QVariant& shown) {
        return shown.isNull() ? Db::Exists(QStringLiteral("SELECT 1 FROM XZ紧急程度 WHERE ID = ? AND 序 IS NULL"), {id})
                              : Db::Exists(QStringLiteral("SELECT 1 FROM XZ紧急程度 WHERE ID = ? AND 序 = ?"), {id, shown});
    };
    const bool aHeld = held(idA, shownA), bHeld = held(idB, shownB);
    if (!aHeld || !bHeld) {
        const QString exists = QStringLiteral("SELECT 1 FROM XZ紧急程度 WHERE ID = ?");
        return Db::Exists(exists, {idA}) && Db::Exists(exists, {idB}) ? StepNumbering::Change::Moved
                                                                         : StepNumbering::Change::Gone;
    }
    Order.Renumber(QStringLiteral("1=1"), {});
    const QVariant newA = Db::Scalar(QStringLiteral("SELECT 序 FROM XZ紧急程度 WHERE ID = ?"), {idA});
    const QVariant newB = Db::Scalar(QStringLiteral("SELECT 序 FROM XZ紧急程度 WHERE ID = ?"), {idB});
    if (qAbs(newA.toLongLong() - newB.toLongLong()) != 1)
        return StepNumbering::Change::Moved;
    Db::Exec(QStringLiteral("UPDATE XZ紧急程度 SET 序 = ? WHERE ID = ?"), {newB, idA});
    Db::Exec(QStringLiteral("UPDATE XZ紧急程度 SET 序 = ? WHERE ID = ?"), {newA, idB});
    t.commit();
    return StepNumbering::Change::Done;
}

void frm文件紧急程度及处理时限设置::Command5_Click()
{
    const int row = MSFlexGrid1->Row();
    const qint64 id = rowId(row);
    if (id == 0)
        return;
    if (AskBeforeLoss(QStringLiteral("是否要删除") + MSFlexGrid1->TextMatrix(row, NameCol) + QStringLiteral("?"), vb::vbYesNo) != vb::vbYes)
        return;
    if (!EnsureConnection())
        return;
    // The later levels close the gap, so 序 stays one per level.
    const Outcome out = DeleteRecord(Record::UrgencyLevel, {MSFlexGrid1->TextMatrix(row, NameCol)}, [&] {
        const int deleted = Db::Exec(QStringLiteral("Delete From XZ紧急程度 Where ID=?"), {id});
        if (deleted > 0)
            Order.Renumber(QStringLiteral("1=1"), {});
        return deleted;
    });
    if (!out.places.isEmpty()) {
        MsgBox(StillNamedMessage(QStringLiteral("该紧急程度"), out.places));
        return;
    }
    if (out.rows == 0) {
        MsgBox(QStringLiteral("该紧急程度已被删除！"));
        读取紧急程度设置();
        return;
    }
    if (dataRows() > 1) {
        MSFlexGrid1->RemoveItem(row);
        for (int r = row; r < MSFlexGrid1->Rows(); ++r)
            MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
    } else {
        MSFlexGrid1->setRows(1);
    }
    // Nothing is chosen after a delete: no row current, no command on one (also when the
    // orders cannot be read again).
    hideEditors();
    chooseNoLevel();
    Command4->setEnabled(false);
    Command5->setEnabled(false);
    Command8[0]->setEnabled(false);
    Command8[1]->setEnabled(false);
    readOrders();
}

void frm文件紧急程度及处理时限设置::Command8_Click(int index)
{
    const int row = MSFlexGrid1->Row();
    const int other = index == 0 ? row - 1 : row + 1;
    if (row < 1 || other < 1 || other > dataRows() || rowId(row) == 0 || rowId(other) == 0)
        return;
    // The two levels trade the orders the grid read, both or neither; a level moved or
    // deleted elsewhere meanwhile moves nothing, and the grid shows the levels as stored.
    const bool tie = MSFlexGrid1->RowData(row) == MSFlexGrid1->RowData(other);
    const StepNumbering::Change change = moveLevel(rowId(row), MSFlexGrid1->RowData(row), rowId(other), MSFlexGrid1->RowData(other));
    if (change != StepNumbering::Change::Done) {
        读取紧急程度设置();
        MsgBox(change == StepNumbering::Change::Gone ? QStringLiteral("该紧急程度已被删除，未移动！")
                                                     : QStringLiteral("紧急程度的顺序已被修改，未移动！"));
        return;
    }
    for (int c = 1; c < MSFlexGrid1->Cols(); ++c) {
        const QString mine = MSFlexGrid1->TextMatrix(row, c);
        MSFlexGrid1->setTextMatrix(row, c, MSFlexGrid1->TextMatrix(other, c));
        MSFlexGrid1->setTextMatrix(other, c, mine);
    }
    // Each position keeps its order; after a tie every level was numbered anew.
    if (tie)
        readOrders();
    MSFlexGrid1->setCurrentCell(other, qMax(1, MSFlexGrid1->Col()));
    MSFlexGrid1_Click();
}
