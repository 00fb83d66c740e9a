#include "common/DepartmentScopeWindow.h"

#include "common/CodeNameText.h"
#include "common/DepartmentsInForce.h"
#include "common/StoredReferences.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/core/Errors.h"
#include "platform/input/FocusRing.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/DropDown.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/NewRecord.h"

#include <QApplication>
#include <QDate>
#include <QRegion>
#include <QSet>
#include <QStyle>

namespace {
constexpr double InnerWidth = 6420;
constexpr double InnerHeight = 5505;

// A caption over the tree that acts as a button; left is in the window, the panel at
// (panelLeft, panelTop) holds it.
ClickLabel* labelButton(QWidget* panel, int index, const QString& caption, double left, double width, double panelLeft,
                        double panelTop)
{
    auto* l = new ClickLabel(caption, panel);
    twips::Placed(l, QStringLiteral("Label3(%1)").arg(index), left - panelLeft, 60 - panelTop, width, 255);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("QLabel { color: white; background-color: #008080; }"));
    l->setCursor(Qt::PointingHandCursor);
    ShowFocusRing(l);
    return l;
}

// Keys of the contract-type tree.
const QString PaymentKey = QStringLiteral("FKHT");
const QString ReceiptKey = QStringLiteral("SKHT");
const QString OtherKey = QStringLiteral("QTHT");
}  // namespace

DepartmentScopeWindow::DepartmentScopeWindow(const QString& className, Config config) : config_(std::move(config))
{
    setObjectName(className);
    setCaption(config_.caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // A heading of fixed size may take two lines; at this font's line height the list
    // starts lower, so the second line stays clear of the list's caption.
    const double drop = config_.fixedHeading ? 255 : 0;
    setFixedSize(twips::toPx(InnerWidth), twips::toPx(InnerHeight + drop));
    QFont f(QStringLiteral("微软雅黑"), 9);
    setFont(f);

    Label1 = twips::Named(new QLabel(this), QStringLiteral("Label1"));
    QFont heading = font();
    heading.setPointSize(12);
    Label1->setFont(heading);
    Label1->setStyleSheet(QStringLiteral("QLabel { color: #FF8000; }"));
    if (config_.fixedHeading) {
        twips::place(Label1, 120, 90, 6210, 855);
        Label1->setWordWrap(true);
        Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Label1->setText(QStringLiteral("部门"));
    } else {
        Label1->move(twips::toPx(120), twips::toPx(90));
    }

    Label2 = twips::Named(new QLabel(config_.label2Caption, this), QStringLiteral("Label2"));
    Label2->move(twips::toPx(config_.label2Left), twips::toPx(config_.label2Top + drop));
    if (config_.label2Width > 0)
        Label2->resize(twips::toPx(config_.label2Width), Label2->sizeHint().height());
    else
        Label2->adjustSize();

    MSFlexGrid1 = twips::Placed(new FlexGrid(this), QStringLiteral("MSFlexGrid1"), 60, 990 + drop, 6285, 3585);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(QStringLiteral("序  |<") + config_.itemHeader);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setColWidth(0, 480);
    // Column 1 takes the rest of the grid.
    MSFlexGrid1->setColWidth(1, 6285 - 480 - 360);
    MSFlexGrid1->setSelectionByRow(true);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto button = [this, drop](const QString& name, const QString& caption, double left) {
        return twips::Placed(new QPushButton(caption, this), name, left, 4860 + drop, 1095, 375);
    };
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("添加"), 960);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("保存"), 2100);
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("删除"), 3240);
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("关闭"), 4620);
    Command3->setEnabled(false);

    Command5 = twips::Placed(new QPushButton(this), QStringLiteral("Command5"), 0, 0, 285, 285);
    Command5->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowDown));
    Command5->hide();
    // The cell's button follows the grid in the Tab order, as a cell's … does, and its
    // picture shows the focus it takes.
    QWidget::setTabOrder(MSFlexGrid1, Command5);
    MSFlexGrid1->addCellButton(Command5);
    ShowFocusRing(Command5);

    // The tree and the captions over it open and close as one panel: the captions are
    // Tab stops in the order they stand (left to right above the tree), the panel opens
    // with the keys in the tree, and Esc closes it.
    const bool types = config_.picker == Picker::ContractTypes;
    const double treeLeft = types ? 90 : 30, treeWidth = types ? 5625 : 5685;
    const double panelRight = types ? 5430 + 885 : treeLeft + treeWidth;
    Picture1 = twips::Placed(new QWidget(this), QStringLiteral("Picture1"), treeLeft, 60, panelRight - treeLeft, 360 + 5085 - 60);
    if (types) {
        Label3 = {labelButton(Picture1, 0, QStringLiteral("确定"), 1650, 825, treeLeft, 60),
                  labelButton(Picture1, 1, QStringLiteral("取消"), 2550, 825, treeLeft, 60),
                  labelButton(Picture1, 2, QStringLiteral("全部付款"), 3570, 885, treeLeft, 60),
                  labelButton(Picture1, 3, QStringLiteral("全部收款"), 4500, 885, treeLeft, 60),
                  labelButton(Picture1, 4, QStringLiteral("全部其他"), 5430, 885, treeLeft, 60)};
    } else {
        Label3 = {labelButton(Picture1, 0, QStringLiteral("确定"), 3930, 825, treeLeft, 60),
                  labelButton(Picture1, 1, QStringLiteral("取消"), 4830, 825, treeLeft, 60)};
    }
    TreeView1 = twips::Placed(new TreeView(Picture1), QStringLiteral("TreeView1"), 0, 360 - 60, treeWidth, 5085);
    shapePicker();
    for (int i = 0; i + 1 < Label3.size(); ++i)
        QWidget::setTabOrder(Label3[i], Label3[i + 1]);
    QWidget::setTabOrder(Label3.last(), TreeView1);
    Picture1->hide();
    SetDropDownPanel(Picture1, [this] { setPickerVisible(false); }, TreeView1);

    if (!types) {
        DepartmentTree::Options o;
        o.sortClause = DepartmentTree::SortByLengthThenCode;
        o.departmentPicture = 2;
        o.posts = DepartmentTree::PostNodes::None;
        o.clearFirst = false;
        o.selectFirst = false;
        o.buildAsShown = true;
        departments_.attach(TreeView1, o);
    }

    // The window's own handlers carry no error handling of their own: a failure is
    // reported and the window stays usable.
    auto guarded = [this](auto body) {
        return [this, body] {
            try {
                body();
            } catch (const AppError& e) {
                report(e);
            } catch (const std::exception& e) {
                report(AppError(5, QString::fromUtf8(e.what())));
            }
        };
    };
    connect(Command1, &QPushButton::clicked, this, guarded([this] { Command1_Click(); }));
    connect(Command2, &QPushButton::clicked, this, guarded([this] { Command2_Click(); }));
    connect(Command3, &QPushButton::clicked, this, guarded([this] { Command3_Click(); }));
    connect(Command4, &QPushButton::clicked, this, [this] { Unload(); });
    connect(Command5, &QPushButton::clicked, this, guarded([this] { Command5_Click(); }));
    connect(MSFlexGrid1, &FlexGrid::Click, this, guarded([this] { MSFlexGrid1_Click(); }));
    for (int i = 0; i < Label3.size(); ++i)
        Label3[i]->onClick = guarded([this, i] { Label3_Click(i); });
    // A double-click or Enter on a node takes it as 确定 does.
    connect(TreeView1, &TreeView::NodeDblClick, this, guarded([this] { Label3_Click(0); }));
    OnTakeKey(TreeView1, guarded([this] { Label3_Click(0); }));
}

void DepartmentScopeWindow::report(const AppError& e) { ReportError(e, ErrorWording::NumberDescription); }

void DepartmentScopeWindow::setHeading(const QString& caption, const QString& ownerKey)
{
    Label1->setText(caption);
    if (!config_.fixedHeading)
        Label1->adjustSize();
    Label1->setProperty("Tag", ownerKey);
}

QString DepartmentScopeWindow::OwnerKey() const { return Label1->property("Tag").toString(); }

void DepartmentScopeWindow::Form_Load()
{
    if (config_.picker == Picker::ContractTypes)
        合同类型列表();
    else
        departments_.LoadDepartmentTree();
}

void DepartmentScopeWindow::showEvent(QShowEvent* e)
{
    // Placed before the first paint: the centre of the screen or of the opener.
    if (!isLoaded())
        CentreWindow(this, config_.centreOnOwner ? owner_.data() : nullptr);
    Form::showEvent(e);
    Guard([this] { Reload(); });
}

void DepartmentScopeWindow::Reload()
{
    // A list read afresh has none of the rows the button and the tree were for.
    setPickerVisible(false);
    Command5->hide();
    buttonRow_ = pickerRow_ = -1;
    const QVector<Db::Row> rows = Db::Query(config_.reloadSql, {config_.integerOwner ? QVariant(OwnerKey().toLongLong()) : QVariant(OwnerKey())});
    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(1 + int(rows.size()));
    storedText_.clear();
    for (int r = 0; r < rows.size(); ++r) {
        QString text = CodeNameText(Db::Text(rows[r], QStringLiteral("编号")), Db::Text(rows[r], QStringLiteral("名称")));
        // An ended department is still the record's, and says so; a deleted one too, so that
        // its row can be deleted.
        // Any other item (a contract type) gone is shown the same way, by its "项在" column.
        const bool gone = (rows[r].contains(QStringLiteral("部门在")) && Db::IsNull(rows[r], QStringLiteral("部门在"))) ||
                          (rows[r].contains(QStringLiteral("项在")) && Db::IsNull(rows[r], QStringLiteral("项在")));
        if (gone)
            text = CodeNameText(Db::Text(rows[r], QStringLiteral("编号")), GoneMark());
        else if (rows[r].contains(QStringLiteral("部门终止日期")) && !Db::IsNull(rows[r], QStringLiteral("部门终止日期")))
            text += EndedMark();
        const qint64 id = rows[r].value(QStringLiteral("ID")).toLongLong();
        MSFlexGrid1->setTextMatrix(r + 1, 0, QString::number(r + 1));
        MSFlexGrid1->setTextMatrix(r + 1, 1, text);
        MSFlexGrid1->setRowData(r + 1, id);
        storedText_.insert(id, text);
    }
    MSFlexGrid1->setUpdatesEnabled(true);
    // A fresh list has no department chosen: 删除 waits for a click or a key.
    MSFlexGrid1->setCurrentCell(-1, -1);
    Command3->setEnabled(false);
}

// Chooses the row of the code, as keys moving onto it choose it: 删除 acts on it.
void DepartmentScopeWindow::chooseRow(const QString& code)
{
    if (code.isEmpty())
        return;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (CodeOf(MSFlexGrid1->TextMatrix(r, 1)) == code) {
            MSFlexGrid1->setCurrentCell(r, 1);
            MSFlexGrid1_Click();
            return;
        }
}

void DepartmentScopeWindow::Command1_Click()
{
    if (dataRows() == 0 || !MSFlexGrid1->TextMatrix(MSFlexGrid1->Rows() - 1, 1).isEmpty()) {
        MSFlexGrid1->setRows(MSFlexGrid1->Rows() + 1);
        MSFlexGrid1->setRowData(MSFlexGrid1->Rows() - 1, qint64(0));
    }
    MSFlexGrid1->setRow(MSFlexGrid1->Rows() - 1);
    MSFlexGrid1->setCol(1);
    placeButton(MSFlexGrid1->Row());
    // The new row's department is picked next, by its button.
    KeysToNewRecord(Command5);
}

void DepartmentScopeWindow::placeButton(int row)
{
    // The picture button sits at the right end of the row's cell.
    buttonRow_ = row;
    const QPoint origin = MSFlexGrid1->viewport()->mapTo(this, QPoint(0, 0));
    const int right = MSFlexGrid1->columnViewportPosition(1) + MSFlexGrid1->columnWidth(1);
    Command5->move(origin.x() + right - Command5->width(), origin.y() + MSFlexGrid1->rowViewportPosition(row));
    Command5->show();
    Command5->raise();
}

void DepartmentScopeWindow::rowRemoved(int row)
{
    if (row < 1 || buttonRow_ < 1)
        return;
    if (row == buttonRow_ || buttonRow_ >= MSFlexGrid1->Rows()) {
        setPickerVisible(false);
        Command5->hide();
        buttonRow_ = pickerRow_ = -1;
        return;
    }
    if (row < buttonRow_)
        placeButton(buttonRow_ - 1);
    if (row < pickerRow_)
        --pickerRow_;
}

// Only the tree and the captions are the panel's: the rest of its rectangle (beside the
// captions, right of the tree) leaves the grid and its ▼ beneath to the mouse.
void DepartmentScopeWindow::shapePicker()
{
    QRegion shape(TreeView1->geometry());
    for (ClickLabel* l : std::as_const(Label3))
        shape += l->geometry();
    Picture1->setMask(shape);
}

void DepartmentScopeWindow::setPickerVisible(bool on)
{
    if (on) {
        // The captions stand beside the heading; where the heading reaches under them, the
        // panel opens below it, its tree shorter by as much, so the heading stays whole.
        const int flags = int(Label1->alignment()) | (Label1->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect inside = Label1->contentsRect().adjusted(0, 0, Label1->wordWrap() ? 0 : 4000, 0);
        const QRect heading = Label1->fontMetrics().boundingRect(inside, flags, Label1->text()).translated(Label1->pos());
        const int designedTop = Picture1->y() - pickerDrop_;
        const int bottom = Picture1->y() + Picture1->height();
        int top = designedTop;
        for (ClickLabel* l : std::as_const(Label3))
            if (l->geometry().translated(Picture1->x(), designedTop).intersects(heading))
                top = qMax(top, heading.y() + heading.height() + 1);
        // Lowered so, its tree would cut the list's caption in half, where the design had it
        // covered whole: it starts below the caption instead.
        const QRect caption = Label2->geometry();
        const QRect tree = TreeView1->geometry().translated(Picture1->x(), top);
        if (top > designedTop && tree.top() > caption.top() && tree.top() <= caption.bottom() &&
            tree.left() <= caption.right() && tree.right() >= caption.left())
            top += caption.bottom() + 1 - tree.top();
        pickerDrop_ = top - designedTop;
        Picture1->setGeometry(Picture1->x(), top, Picture1->width(), bottom - top);
        TreeView1->resize(TreeView1->width(), Picture1->height() - TreeView1->y());
    }
    Picture1->setVisible(on);
    Picture1->raise();
    // Fitted to what the window shows as it opened: its outline follows.
    if (on)
        shapePicker();
}

void DepartmentScopeWindow::Command5_Click()
{
    const bool open = Picture1->isHidden();
    // The tree writes into the row it was opened for, whatever is current later.
    if (open)
        pickerRow_ = MSFlexGrid1->currentRow();
    setPickerVisible(open);
}

void DepartmentScopeWindow::Label3_Click(int index)
{
    switch (index) {
    case 0: {
        // Only a node the user chose counts: reaching the tree by Tab chooses none.
        Node* node = TreeView1->SelectedItem();
        const bool contractTypes = config_.picker == Picker::ContractTypes;
        // Only an item node names an item; a category node of the contract types holds none.
        if (!node || !node->isSelected() || (contractTypes && !TreeView::Key(node).startsWith(QStringLiteral("LX")))) {
            Refuse(TreeView1, contractTypes ? QStringLiteral("请选择合同类型") : QStringLiteral("请选择部门"));
            return;
        }
        if (pickerRow_ < 1 || pickerRow_ >= MSFlexGrid1->Rows()) {
            Refuse(MSFlexGrid1, QStringLiteral("请先按“添加”或在列表中选择要修改的行"));
            return;
        }
        MSFlexGrid1->setTextMatrix(pickerRow_, 1, node->text(0));
        setPickerVisible(false);
        return;
    }
    case 1: setPickerVisible(false); return;
    case 2: wholeCategory(PaymentKey); return;
    case 3: wholeCategory(ReceiptKey); return;
    case 4: wholeCategory(OtherKey); return;
    }
}

void DepartmentScopeWindow::MSFlexGrid1_Click()
{
    Command3->setEnabled(false);
    const int r = MSFlexGrid1->currentRow();
    if (dataRows() > 0 && r >= 1 && !MSFlexGrid1->TextMatrix(r, 1).isEmpty())
        Command3->setEnabled(true);
}

void DepartmentScopeWindow::Command2_Click()
{
    const QString owner = OwnerKey();
    const QVariant ownerValue = config_.integerOwner ? QVariant(owner.toLongLong()) : QVariant(owner);
    // The row chosen after the save: the one current, or else the last one filled in.
    QString savedCode;
    if (const int r = MSFlexGrid1->currentRow(); r >= 1 && r < MSFlexGrid1->Rows())
        savedCode = CodeOf(MSFlexGrid1->TextMatrix(r, 1));
    for (int r = MSFlexGrid1->Rows() - 1; savedCode.isEmpty() && r >= 1; --r)
        savedCode = CodeOf(MSFlexGrid1->TextMatrix(r, 1));
    enum class Outcome { Saved, RowGone, OwnerGone, ItemGone } outcome = Outcome::Saved;
    QString goneItem;
    QVector<LapsedDepartment> lapsed;
    const bool departments = config_.picker == Picker::Departments && config_.itemsStoredSql.isEmpty();
    const QString itemsStored = !config_.itemsStoredSql.isEmpty() ? config_.itemsStoredSql
        : config_.picker == Picker::ContractTypes ? QStringLiteral("SELECT 合同类型编号 FROM 合同类型 WHERE 合同类型编号 IN (%1)")
                                                  : QStringLiteral("SELECT 职能部门编号 FROM 职能部门New WHERE 职能部门编号 IN (%1)");
    try {
        Db::Transaction t;
        if (!config_.ownerExistsSql.isEmpty() && !Db::Exists(config_.ownerExistsSql, {ownerValue})) {
            outcome = Outcome::OwnerGone;
        } else {
            // The rows to write, in the grid's order: a row as it was read needs no write.
            struct Line {
                QString text, code;
                qint64 id;
            };
            QVector<Line> lines;
            QVariantList codes;
            for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
                const QString text = MSFlexGrid1->TextMatrix(r, 1);
                if (text.isEmpty())
                    continue;
                const qint64 id = MSFlexGrid1->RowData(r).toLongLong();
                if (id != 0 && storedText_.value(id) == text)
                    continue;
                lines.append({text, CodeOf(text), id});
                codes << lines.last().code;
            }
            // However many rows: one read checks the items, a batch of rows to a statement.
            // A department stored is one the tree shows now: another console may have ended
            // or deleted it since the tree was read.
            QSet<QString> stored;
            if (departments) {
                QStringList asked;
                for (const QVariant& c : std::as_const(codes))
                    asked << c.toString();
                lapsed = LapsedDepartments(asked);
                // One deleted outright is named as the list showed it.
                for (LapsedDepartment& d : lapsed)
                    for (const Line& l : std::as_const(lines))
                        if (d.name.isEmpty() && l.code.compare(d.code, Qt::CaseInsensitive) == 0)
                            d.name = NameOf(l.text);
                if (!lapsed.isEmpty())
                    outcome = Outcome::ItemGone;
            } else {
                Db::EachIn(itemsStored, codes, [&](const Db::Row& r) { stored.insert(r.value(0).toString().toCaseFolded()); });
            }
            QVector<Db::KeyedValues> updates;
            QVector<Db::Params> inserts;
            for (const Line& l : std::as_const(lines)) {
                if (outcome != Outcome::Saved)
                    break;
                if (!departments && !stored.contains(l.code.toCaseFolded())) {
                    outcome = Outcome::ItemGone;
                    goneItem = l.text;
                    break;
                }
                if (l.id != 0) {
                    updates.append(Db::KeyedValues{l.id, {l.code}});
                } else {
                    Db::Params p{ownerValue, l.code};
                    if (!config_.dateColumn.isEmpty())
                        p << Db::DateValue(QDate::currentDate());
                    inserts.append(p);
                }
            }
            if (outcome == Outcome::Saved &&
                Db::UpdateRows(config_.table, QStringLiteral("ID"), {config_.itemColumn}, updates) < updates.size())
                outcome = Outcome::RowGone;
            if (outcome == Outcome::Saved) {
                QString head = QStringLiteral("Insert Into ") + config_.table + QLatin1Char('(') + config_.ownerColumn +
                               QStringLiteral(", ") + config_.itemColumn;
                if (!config_.dateColumn.isEmpty())
                    head += QStringLiteral(", ") + config_.dateColumn;
                Db::InsertRows(head + QLatin1Char(')'), inserts);
            }
        }
        if (outcome == Outcome::Saved)
            t.commit();
    } catch (const AppError& e) {
        // Nothing of the batch stays, and the grid keeps what the user entered, so the
        // same press works once the database is free again.
        report(e);
        return;
    }
    switch (outcome) {
    case Outcome::Saved:
        try {
            Reload();
            chooseRow(savedCode);
            // The keys go on in the list, on the row saved.
            keysToList();
        } catch (...) {
            // The rows are stored but could not be read back: rows still marked as unsaved
            // would be added a second time by the next 保存, and a 删除 of one would only
            // take it off the list. None is shown until the list is read again.
            MSFlexGrid1->setRows(1);
            MSFlexGrid1->setCurrentCell(-1, -1);
            storedText_.clear();
            Command3->setEnabled(false);
            throw;
        }
        return;
    case Outcome::OwnerGone: MsgBox(config_.ownerGoneMessage); return;
    case Outcome::ItemGone:
        // Nothing is saved; the rows stay for the user to pick another.
        MsgBox(departments ? LapsedRefusal(lapsed) : QStringLiteral("“") + goneItem + QStringLiteral("”已被删除，未保存任何修改！"));
        return;
    case Outcome::RowGone:
        // Nothing is saved; the rows added stay for another press.
        MsgBox(QStringLiteral("该") + itemNoun() + QStringLiteral("已被删除，未保存任何修改！"));
        reloadKeepingNewRows();
        return;
    }
}

QString DepartmentScopeWindow::itemNoun() const
{
    QString noun = config_.questionEnd.trimmed();
    noun.remove(QStringLiteral("这个"));
    noun.remove(QStringLiteral("？"));
    return noun;
}

void DepartmentScopeWindow::reloadKeepingNewRows()
{
    QStringList added;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->RowData(r).toLongLong() == 0 && !MSFlexGrid1->TextMatrix(r, 1).isEmpty())
            added << MSFlexGrid1->TextMatrix(r, 1);
    Reload();
    for (const QString& text : added) {
        const int r = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(r + 1);
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid1->setTextMatrix(r, 1, text);
        MSFlexGrid1->setRowData(r, qint64(0));
    }
}

void DepartmentScopeWindow::Command3_Click()
{
    const int r = MSFlexGrid1->currentRow();
    if (r < 1 || r >= MSFlexGrid1->Rows())
        return;
    if (AskBeforeLoss(QStringLiteral("确认要删除 ") + MSFlexGrid1->TextMatrix(r, 1) + config_.questionEnd, vb::vbYesNo) != vb::vbYes)
        return;
    const qint64 id = MSFlexGrid1->RowData(r).toLongLong();
    // Gone already: said, and off the list all the same.
    if (id != 0 && Db::Exec(config_.deleteSql, {id}) == 0)
        MsgBox(QStringLiteral("该") + itemNoun() + QStringLiteral("已被删除！"));
    if (dataRows() > 1) {
        MSFlexGrid1->RemoveItem(r);
        for (int k = r; k < MSFlexGrid1->Rows(); ++k)
            MSFlexGrid1->setTextMatrix(k, 0, QString::number(k));
    } else {
        MSFlexGrid1->setRows(1);
        MSFlexGrid1->setCurrentCell(-1, -1);
    }
    rowRemoved(r);
    // The keys stay in the list the row left, never on what follows a disabled 删除 (关闭).
    keysToList();
    Command3->setEnabled(false);
}

void DepartmentScopeWindow::keysToList()
{
    // Whether or not the window is active again yet (a question has only just closed, and a
    // window manager hands the activation back in its own time): the list is the control
    // the window gives the keys to when it is.
    if (MSFlexGrid1->isVisible() && MSFlexGrid1->isEnabled())
        MSFlexGrid1->setFocus(Qt::OtherFocusReason);
}

bool DepartmentScopeWindow::无重复(const QString& text) const
{
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->TextMatrix(r, 1) == text)
            return false;
    return true;
}

void DepartmentScopeWindow::合同类型列表()
{
    TreeView1->ClearNodes();
    // The columns the picker shows, read whole before the tree is built: a read that fails
    // midway leaves no half tree.
    struct Type {
        QString code, name, kind;
    };
    QVector<Type> types;
    Db::Each(QStringLiteral("Select 合同类型编号, 合同类型, 合同类别 From 合同类型 Order By 合同类别, 合同类型编号"), {}, [&](const Db::Row& r) {
        types.push_back({Db::Text(r, QStringLiteral("合同类型编号")), Db::Text(r, QStringLiteral("合同类型")),
                         Db::Text(r, QStringLiteral("合同类别"))});
    });
    const QIcon category = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon type = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    // Built off the tree and placed in one pass: thousands of types would otherwise go in
    // one by one, each telling the view.
    Node* payment = TreeView1->CreateNode(PaymentKey, QStringLiteral("付款合同"), category);
    Node* receipt = TreeView1->CreateNode(ReceiptKey, QStringLiteral("收款合同"), category);
    Node* other = TreeView1->CreateNode(OtherKey, QStringLiteral("其他合同"), category);
    const QList<Node*> top{payment, receipt, other};
    struct Place {
        TreeView* tree;
        QList<Node*> nodes;
        ~Place() { tree->AddTopLevelNodes(nodes); }
    } place{TreeView1, top};
    for (const Type& t : types) {
        Node* parent = t.kind == QStringLiteral("付款合同") ? payment : t.kind == QStringLiteral("收款合同") ? receipt : other;
        const QString key = QStringLiteral("LX ") + t.code;
        if (TreeView1->HasKey(key))
            continue;
        parent->addChild(TreeView1->CreateNode(key, CodeNameText(t.code, t.name), type));
    }
}

void DepartmentScopeWindow::wholeCategory(const QString& categoryKey)
{
    bool first = true;
    // The category's own types, in the tree's order.
    Node* category = TreeView1->BuiltNodeByKey(categoryKey);
    for (int i = 0; category && i < category->childCount(); ++i) {
        Node* node = category->child(i);
        if (!TreeView::Key(node).startsWith(QStringLiteral("LX")) || !无重复(node->text(0)))
            continue;
        const int last = MSFlexGrid1->Rows() - 1;
        int target;
        if (first && last >= 1 && MSFlexGrid1->TextMatrix(last, 1).isEmpty()) {
            target = last;
        } else {
            MSFlexGrid1->setRows(MSFlexGrid1->Rows() + 1);
            target = MSFlexGrid1->Rows() - 1;
            MSFlexGrid1->setRowData(target, qint64(0));
        }
        first = false;
        MSFlexGrid1->setTextMatrix(target, 1, node->text(0));
        MSFlexGrid1->setRow(target);
    }
    // The ▼ that opened the tree goes: the keys go on in the list the rows were put in.
    keysToList();
    Command5->hide();
    setPickerVisible(false);
}
