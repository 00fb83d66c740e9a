#include "accounting/ChargeItemWindow.h"

#include "common/StoredReferences.h"

#include "common/References.h"
#include "common/CodeNameText.h"
#include "common/PickerKeys.h"
#include "common/GridColumns.h"
#include "common/NamedRecord.h"
#include "common/SubjectTree.h"
#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/widgets/Values.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/AfterDelete.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/RadioGroup.h"
#include "shell/ModuleProcedures.h"

#include <QApplication>
#include <tuple>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QStyle>

using twips::Named;
using twips::Placed;

namespace {
const QString kAdd = QStringLiteral("新增");
const QString kModify = QStringLiteral("修正");
const QStringList kClasses = {QStringLiteral("日常收费"), QStringLiteral("代收费"), QStringLiteral("其它"),
                              QStringLiteral("停车收费"), QStringLiteral("装修收费"), QStringLiteral("分等收费"),
                              QStringLiteral("进户收费"), QStringLiteral("押金")};
const QStringList kSortColumns = {QStringLiteral("dh"), QStringLiteral("xm"), QStringLiteral("对应科目"),
                                  QStringLiteral("收费类别"), QStringLiteral("票据类型")};
constexpr int kCols = 10;

QLabel* FieldLabel(QWidget* parent, const QString& text, double l, double t, double w)
{
    auto* label = new QLabel(text, parent);
    twips::place(label, l, t, w, 300);
    return label;
}

QString Rate(const QVariant& v) { return v.isNull() ? QStringLiteral("0") : QString::number(v.toDouble(), 'f', 2); }
}  // namespace

ChargeItemWindow::ChargeItemWindow(const ChargeItemKind& kind) : kind_(kind)
{
    setCaption(kind.caption);
    setFixedBorder(true);
    setTwipsSize(kind.width, 7905);
    const double inner = kind.width - 240;

    Grid1 = Placed(new FlexGrid(this), QStringLiteral("Grid1"), 60, 60, inner, 3900);
    Grid1->setProperty(kGivesUpHeight, twips::toPx(1800));  // rows given up before the window scrolls
    Grid1->setFixedRows(1);
    Grid1->setFixedCols(0);
    Grid1->setFormatString(QStringLiteral("<序  |<项目代号|<项目名称             |<显示名称               |<收费项目类别|"
                                          "<对应科目         |<票据类型|>税率  |") +
                           kind.taxHeader + QStringLiteral("|<备注      "));
    Grid1->setRows(1);
    Grid1->setSelectionByRow(true);

    Frame3 = Placed(new QGroupBox(QStringLiteral("排序查询"), this), QStringLiteral("Frame3"), 60, 4020, 6900, 600);
    const QStringList sorts = {QStringLiteral("项目代号"), QStringLiteral("项目名称"), QStringLiteral("对应科目"),
                               QStringLiteral("项目类别"), QStringLiteral("票据类型")};
    for (int i = 0; i < 5; ++i)
        Option3[i] = Placed(new QRadioButton(sorts[i], Frame3), QStringLiteral("Option3(%1)").arg(i), 120 + i * 1350, 240,
                            1300, 300);
    Frame2 = Placed(new QGroupBox(QStringLiteral("票据类型"), this), QStringLiteral("Frame2"), 7080, 4020, inner - 7020, 600);
    Option2[0] = Placed(new QRadioButton(QStringLiteral("发票"), Frame2), QStringLiteral("Option2(0)"), 240, 240, 1000, 300);
    Option2[1] = Placed(new QRadioButton(QStringLiteral("收据"), Frame2), QStringLiteral("Option2(1)"), 1440, 240, 1000, 300);
    MakeRadioGroup(Option3);
    MakeRadioGroup(Option2);

    // The boxes, in the order Enter and Tab walk them.
    const double la = 120, fa = 1020, lb = 3660, fb = 4560, bw = 2400, row0 = 4740, step = 420;
    for (int i = 0; i < 4; ++i)
        Text1[i] = Named(new QLineEdit(this), QStringLiteral("Text1(%1)").arg(i));
    Text2 = Named(new QLineEdit(this), QStringLiteral("Text2"));
    Text3 = Named(new QLineEdit(this), QStringLiteral("Text3"));
    Text4 = Named(new QLineEdit(this), QStringLiteral("Text4"));
    FieldLabel(this, QStringLiteral("项目代号"), la, row0 + 30, 900);
    twips::place(Text1[0], fa, row0, bw, 315);
    FieldLabel(this, QStringLiteral("项目名称"), lb, row0 + 30, 900);
    twips::place(Text1[1], fb, row0, bw, 315);
    FieldLabel(this, QStringLiteral("显示名称"), la, row0 + step + 30, 900);
    twips::place(Text3, fa, row0 + step, bw, 315);
    FieldLabel(this, QStringLiteral("对应科目"), lb, row0 + step + 30, 900);
    twips::place(Text2, fb, row0 + step, bw - 330, 315);
    Command5 = Placed(new QPushButton(this), QStringLiteral("Command5"), fb + bw - 315, row0 + step, 315, 315);
    FieldLabel(this, QStringLiteral("税率"), la, row0 + 2 * step + 30, 900);
    twips::place(Text1[3], fa, row0 + 2 * step, bw, 315);
    FieldLabel(this, QStringLiteral("税收科目"), lb, row0 + 2 * step + 30, 900);
    twips::place(Text4, fb, row0 + 2 * step, bw - 330, 315);
    Command4 = Placed(new QPushButton(this), QStringLiteral("Command4"), fb + bw - 315, row0 + 2 * step, 315, 315);
    FieldLabel(this, QStringLiteral("备    注"), la, row0 + 3 * step + 30, 900);
    twips::place(Text1[2], fa, row0 + 3 * step, fb + bw - fa, 315);
    // Each picker button follows its box in the tab order, so the tree opens by keys too.
    for (QPushButton* b : {Command4, Command5})
        b->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
    setTabOrder(Text1[0], Text1[1]);
    setTabOrder(Text1[1], Text3);
    setTabOrder(Text3, Text2);
    setTabOrder(Text2, Command5);
    setTabOrder(Command5, Text1[3]);
    setTabOrder(Text1[3], Text4);
    setTabOrder(Text4, Command4);
    setTabOrder(Command4, Text1[2]);
    // What is typed fits its column.
    LimitToColumn(Text1[0], QStringLiteral("SetupSFXM"), QStringLiteral("DH"));
    LimitToColumn(Text1[1], QStringLiteral("SetupSFXM"), QStringLiteral("XM"));
    LimitToColumn(Text1[2], QStringLiteral("SetupSFXM"), QStringLiteral("bz"));
    LimitToColumn(Text3, QStringLiteral("SetupSFXM"), QStringLiteral("显示名称"));
    // Codes and the rate are read as meant, whatever brings them; the subject boxes hold a
    // code and, once picked, its name after a blank.
    TakesValue(Text1[0], ValueKind::Code);
    // A tax rate in percent, shown with two decimals.
    TakesNumber(Text1[3], {0, 100, 2, QStringLiteral("税率只能是0到100之间的百分数，最多两位小数")});
    TakesValue(Text2, ValueKind::CodeAndName);
    TakesValue(Text4, ValueKind::CodeAndName);

    Frame1 = Placed(new QGroupBox(QStringLiteral("费用类别"), this), QStringLiteral("Frame1"), 7080, 4680, inner - 7020, 1680);
    for (int i = 0; i < 8; ++i) {
        Option1[i] = Placed(new QRadioButton(kClasses[i], Frame1), QStringLiteral("Option1(%1)").arg(i),
                            240 + (i / 4) * 1800, 240 + (i % 4) * 340, 1700, 300);
        Option1[i]->setVisible(!kind.deposit);
    }
    if (kind.deposit) {
        Option4 = Placed(new QRadioButton(QStringLiteral("押金"), Frame1), QStringLiteral("Option4"), 240, 240, 1700, 300);
        Option4->setChecked(true);
    }
    QList<QRadioButton*> classes(Option1.begin(), Option1.end());
    if (Option4)
        classes << Option4;
    MakeRadioGroup(classes);

    Command1 = Placed(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command1"), inner - 3720, 6540, 1140, 405);
    Command2 = Placed(new QPushButton(QStringLiteral("删除"), this), QStringLiteral("Command2"), inner - 2460, 6540, 1140, 405);
    Command3 = Placed(new QPushButton(QStringLiteral("关闭"), this), QStringLiteral("Command3"), inner - 1200, 6540, 1140, 405);

    TreeView1 = Named(new TreeView(this), QStringLiteral("TreeView1"));
    if (kind.deposit)
        twips::place(TreeView1, 60, 60, 1500, 1500);  // placed over the grid by the tree buttons
    else
        twips::place(TreeView1, 60, 60, inner, row0 + 315);
    TreeView1->hide();
    SetDropDown(TreeView1, DropDown::TakesOnDouble);

    StatusBar1 = Named(new StatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setPanels({3000, 1500, 0});

    shown.attach(Grid1, [this] {
        for (QLineEdit* box : Text1)
            box->clear();
        Text2->clear();
        Text3->clear();
        Text4->clear();
        Command2->setEnabled(false);
    });
    connect(Grid1, &FlexGrid::Click, this, [this] { Grid1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // After a delete the keys go on in the list the item left.
    KeysToListAfterDelete(Command2, Grid1);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Guard([&] { Command4_Click(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { Guard([&] { Command5_Click(); }); });
    connect(TreeView1, &TreeView::NodeDblClick, this, [this](Node*) { Guard([&] { TreeView1_DblClick(); }); });
    for (int i = 0; i < 5; ++i)
        connect(Option3[i], &QRadioButton::clicked, this, [this, i] { Option3_Click(i); });
    for (QLineEdit* box : {Text1[0], Text1[1], Text1[2], Text1[3], Text2, Text4}) {
        box->installEventFilter(this);
    }
    // Esc closes the tree too: the commands come back as when its button hides it.
    OnPickerClosed(TreeView1, [this] { treeHidden(); });
}

bool ChargeItemWindow::eventFilter(QObject* watched, QEvent* e)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // F4 or Alt+↓ in a subject box opens its tree, as the button beside it does.
        if ((box == Text2 || box == Text4) && OpensPicker(k)) {
            Guard([&] { openTree(box == Text2 ? QStringLiteral("5") : QStringLiteral("4")); });
            return true;
        }
        if (box == Text4)
            return Form::eventFilter(watched, e);
        // Ctrl in the code box opens it for typing, whatever the mode.
        if (box == Text1[0] && k->key() == Qt::Key_Control)
            Text1[0]->setReadOnly(false);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter walks the boxes: it passes over a picker button, which Tab stops on.
            focusNextChild();
            if (QApplication::focusWidget() == Command5)
                focusNextChild();
            return true;
        }
    }
    if (box && box != Text2 && box != Text4 && e->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    return Form::eventFilter(watched, e);
}

void ChargeItemWindow::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    // A child of the main window is activated through its sub-window, a separate window itself.
    if (!activationHooked_) {
        activationHooked_ = true;
        frame()->installEventFilter(this);
    }
}

// ---------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------

QString ChargeItemWindow::selectStatement(const QString& orderColumn) const
{
    const QString order = QStringLiteral(" order by len(%1),%1").arg(orderColumn);
    return kind_.deposit ? QStringLiteral("select *  from SetupSFXM Where 押金 = 1") + order
                         : QStringLiteral("select *  from SetupSFXM") + order;
}

void ChargeItemWindow::fillRow(int row, const Db::Row& r)
{
    const QString code = Db::Text(r, QStringLiteral("DH"));
    const QStringList cells = {
        QString::number(row),
        code,
        Db::Text(r, QStringLiteral("XM")),
        Db::Text(r, QStringLiteral("显示名称")),
        Db::Text(r, QStringLiteral("收费类别")),
        Db::Text(r, QStringLiteral("对应科目")),
        Db::Text(r, QStringLiteral("票据类型")),
        Rate(r.value(QStringLiteral("税率"))),
        Db::Text(r, QStringLiteral("应税科目")),
        Db::Text(r, QStringLiteral("bz")),
    };
    for (int c = 0; c < kCols; ++c)
        Grid1->setTextMatrix(row, c, cells[c]);
    // The stored code: a save in 修正 addresses this item by it.
    Grid1->setRowData(row, code);
}

void ChargeItemWindow::widenRow(int row, int firstCol, int lastCol)
{
    WidenColumnsToRowReaching(Grid1, row, firstCol, lastCol, this);
}

// Reads the statement into the grid and appends the add row; at load each row widens
// its columns as it is read.
void ChargeItemWindow::fillList(const QString& statement, bool widenWhileReading)
{
    const auto rows = Db::Query(statement);
    Grid1->setUpdatesEnabled(false);
    Grid1->setRows(1);
    Grid1->setRows(int(rows.size()) + 1);
    LastRowIndex = 0;
    for (const Db::Row& r : rows) {
        ++LastRowIndex;
        fillRow(LastRowIndex, r);
        if (widenWhileReading) {
            if (kind_.deposit)
                WidenColumnsToRow(Grid1, LastRowIndex, 0, kCols - 1, this);
            else
                widenRow(LastRowIndex, 0, kCols - 2);
        }
    }
    ++LastRowIndex;
    Grid1->setRows(LastRowIndex + 1);
    Grid1->setTextMatrix(LastRowIndex, 0, QString::number(LastRowIndex));
    Grid1->setUpdatesEnabled(true);
}

void ChargeItemWindow::makeAddRowCurrent()
{
    Grid1->setRow(LastRowIndex);
    Grid1->scrollToItem(Grid1->item(LastRowIndex, 0) ? Grid1->item(LastRowIndex, 0) : nullptr);
    if (Grid1->rowViewportPosition(LastRowIndex) < 0 ||
        Grid1->rowViewportPosition(LastRowIndex) + Grid1->rowHeight(LastRowIndex) > Grid1->viewport()->height())
        Grid1->setTopRow(LastRowIndex);
}

void ChargeItemWindow::Form_Load()
{
    CenterInMdi(this);
    GuardProc(QStringLiteral("Form_Load"), [&] {
        for (int c = 0; c < Grid1->Cols(); ++c)
            Grid1->setFixedAlignment(c, FlexGrid::flexAlignCenterCenter);
        fillList(selectStatement(QStringLiteral("dh")), true);
        makeAddRowCurrent();
        Grid1_Click();
        if (Option4)
            Option4->setChecked(true);
        TreeView1->ClearNodes();
        SubjectTree::LoadSubjectTreeByParent(TreeView1, &SubjectRows, kind_.childPicture);
    });
}


namespace {
// The code a subject box holds: half-width, before the blank that starts a picked name.
QString SubjectCodeIn(const QString& text) { return CodeOf(ReadValue(ValueKind::CodeAndName, text).value_or(QString()).trimmed()); }
}  // namespace

QString ChargeItemWindow::显示科目(const QString& code) const
{
    if (code.isEmpty())
        return QString();
    const Node* node = TreeView1->NodeByKey(QStringLiteral("$") + code);
    // A subject the tree no longer holds still shows its code, so a save keeps it.
    return node ? TreeView::NodeText(node) : code;
}

// ---------------------------------------------------------------------------
// Row selection
// ---------------------------------------------------------------------------

void ChargeItemWindow::Grid1_Click()
{
    // A failed read leaves the row shown before, highlighted; a largest code that is no
    // number is reported once the new row is shown.
    Guard(
        [&] {
            std::exception_ptr codeUnusable;
            shown.Keep([&] { codeUnusable = selectRow(); });
            if (codeUnusable)
                std::rethrow_exception(codeUnusable);
        },
        ErrorWording::NumberSpaceText, ProgramTitle());
}

std::exception_ptr ChargeItemWindow::selectRow()
{
    if (Grid1->Rows() < 2)
        return nullptr;
    const int row = Grid1->Row() < 1 ? LastRowIndex : Grid1->Row();
    const bool item = row < Grid1->Rows() - 1;
    // Read before anything changes.
    QString nextCode;
    std::exception_ptr codeUnusable;
    if (kind_.deposit && !item) {
        try {
            nextCode = NextDepositCode();
        } catch (const Db::Error&) {
            throw;
        } catch (const AppError&) {
            codeUnusable = std::current_exception();
        }
    }
    for (int r = 1; r <= LastRowIndex && r < Grid1->Rows(); ++r)
        Grid1->setTextMatrix(r, 0, QString::number(r));
    Grid1->setTextMatrix(row, 0, QStringLiteral("→"));
    // Rows walked by the keys keep the focus in the grid, so the next key walks on.
    const bool byKeys = Grid1->ClickByKeys();
    if (item) {
        StatusBar1->setPanelText(2, kModify);
        Command2->setEnabled(true);
        Text1[0]->setReadOnly(true);
        if (!byKeys)
            Text1[1]->setFocus();
    } else {
        StatusBar1->setPanelText(2, kAdd);
        Text1[0]->setReadOnly(false);
        if (Text1[0]->isVisible() && !byKeys)
            Text1[0]->setFocus();
        Command2->setEnabled(false);
    }
    Text1[0]->setText(Grid1->TextMatrix(row, 1));
    Text1[1]->setText(Grid1->TextMatrix(row, 2));
    Text1[2]->setText(Grid1->TextMatrix(row, 9));
    Text1[3]->setText(Grid1->TextMatrix(row, 7));
    Text4->setText(显示科目(Grid1->TextMatrix(row, 8)));
    Text3->setText(Grid1->TextMatrix(row, 3));
    Text2->setText(显示科目(Grid1->TextMatrix(row, 5)));

    if (!kind_.deposit) {
        for (QRadioButton* b : Option1) {
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
        for (QRadioButton* b : Option1)
            if (b->text() == Grid1->TextMatrix(row, 4)) {
                b->setChecked(true);
                break;
            }
    }
    const QString bill = Grid1->TextMatrix(row, 6);
    for (QRadioButton* b : Option2) {
        b->setAutoExclusive(false);
        b->setChecked(b->text() == bill);
        b->setAutoExclusive(true);
    }
    if (kind_.deposit && !item) {
        Text1[0]->clear();
        if (!codeUnusable) {
            Text1[0]->setText(nextCode);
            Text1[0]->setReadOnly(true);
            Option2[1]->setChecked(true);
        }
    }
    Grid1->selectRow(row);
    return codeUnusable;
}

QString ChargeItemWindow::NextDepositCode() const
{
    const auto rows = Db::Query(QStringLiteral("select DH as 最大代号 from SetupSFXM order by len(DH) desc, DH desc"));
    if (rows.isEmpty())
        return QStringLiteral("01");
    const QString largest = Db::Text(rows.first(), QStringLiteral("最大代号"));
    const auto n = ParseWholeNumber(largest);
    if (!n || *n == std::numeric_limits<qint64>::max())
        throw AppError(13, QStringLiteral("类型不匹配"));
    return QStringLiteral("%1").arg(*n + 1, 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------
// Save, delete, close
// ---------------------------------------------------------------------------

void ChargeItemWindow::refuse(const QString& message, QWidget* atFault)
{
    Refuse(atFault, message, kind_.checkStyle, kind_.checkTitle);
}

bool ChargeItemWindow::check(QLineEdit* box, const QString& message)
{
    // Blanks alone are no code and no name.
    if (!TrimName(box->text()).isEmpty())
        return true;
    refuse(message, box);
    return false;
}

QString ChargeItemWindow::checkedClass() const
{
    if (kind_.deposit)
        return QStringLiteral("押金");
    for (QRadioButton* b : Option1)
        if (b->isChecked())
            return b->text();
    return QString();
}

QString ChargeItemWindow::checkedBill() const
{
    for (QRadioButton* b : Option2)
        if (b->isChecked())
            return b->text();
    return QString();
}

void ChargeItemWindow::Command1_Click()
{
    if (!check(Text1[0], kind_.noCode) || !check(Text1[1], kind_.noName) || !check(Text2, kind_.noSubject) ||
        !check(Text3, kind_.noDisplayName))
        return;
    // One reader for numbers: what is stored is what the grid shows.
    double rate = 0;
    if (!Text1[3]->text().isEmpty()) {
        const auto parsed = ParseNumber(Text1[3]->text());
        if (!parsed) {
            refuse(QStringLiteral("税率必须是数字"), Text1[3]);
            return;
        }
        if (!BoxNumber(Text1[3])) {
            refuse(RefusalOf(Text1[3]), Text1[3]);
            return;
        }
        rate = *parsed;
    }
    const bool adding = StatusBar1->PanelText(2) == kAdd;
    const int row = Grid1->Row();
    const QString code = TrimCode(Text1[0]->text());
    const QString stored = adding ? QString() : Grid1->RowData(row).toString();
    if (!adding && code != TrimCode(stored)) {
        refuse(QStringLiteral("已有项目的代号不能修改"), Text1[0]);
        return;
    }
    // A subject box holds a code, typed or picked (then its name follows a blank): a code the
    // user typed must name a subject of the chart, or the item would post to nothing. The
    // code the item already holds is kept as it is (the suite's other programs may have
    // written one the chart has lost since).
    const QString subject = SubjectCodeIn(Text2->text());
    const QString taxSubject = SubjectCodeIn(Text4->text());
    const QVariant tax = taxSubject.isEmpty() ? Db::Null() : QVariant(taxSubject);
    const QVariant remark = Text1[2]->text().isEmpty() ? Db::Null() : QVariant(Text1[2]->text());
    const QString cls = checkedClass();
    const QString bill = checkedBill();
    const QString name = TrimName(Text1[1]->text());
    const QString shownName = TrimName(Text3->text());

    auto report = [&](const AppError& e) {
        // Another user stored the code between the check and the insert: the typed item stays.
        if (Db::IsDuplicateKey(e))
            refuse(kind_.codeTaken, Text1[0]);
        else if (kind_.deposit)
            ReportError(e);
        else
            ShowProcError(e, QStringLiteral("Command1_Click"));
    };
    // Inside the write's transaction: a subject ended or deleted at another console since it
    // was picked is not stored; the ones the item holds already stay.
    auto subjectsLapsed = [&] {
        const QString lapsed = LapsedRowRefusal(QStringLiteral("SetupSFXM"),
                                                {{QStringLiteral("对应科目"), subject}, {QStringLiteral("应税科目"), tax}},
                                                QStringLiteral("DH"), adding ? QVariant() : QVariant(stored));
        if (!lapsed.isEmpty())
            refuse(lapsed, Text2);
        return !lapsed.isEmpty();
    };
    try {
        // The subject check reads the chart: under the same report as the write.
        for (const auto& [box, code, column, label] : {std::tuple{Text2, subject, 5, QStringLiteral("对应科目")},
                                                       std::tuple{Text4, taxSubject, 8, QStringLiteral("税收科目")}}) {
            const bool held = StatusBar1->PanelText(2) != kAdd && Grid1->Row() > 0 && code == Grid1->TextMatrix(Grid1->Row(), column);
            if (!code.isEmpty() && !held && !RecordExists(Record::Subject, code)) {
                refuse(NoSuchRecord(Record::Subject, label, code), box);
                return;
            }
        }
        QStringList columns = {QStringLiteral("XM"), QStringLiteral("bz"), QStringLiteral("对应科目"), QStringLiteral("显示名称")};
        QVariantList values = {name, remark, subject, shownName};
        // A class or bill type that is not ticked leaves its column as it is.
        if (!cls.isEmpty()) {
            columns << QStringLiteral("收费类别");
            values << cls;
        }
        if (!bill.isEmpty()) {
            columns << QStringLiteral("票据类型");
            values << bill;
        }
        columns << QStringLiteral("税率") << QStringLiteral("应税科目");
        values << rate << tax;
        if (kind_.deposit) {
            columns << QStringLiteral("押金");
            values << 1;
        }
        if (adding) {
            if (KeyTaken(QStringLiteral("SetupSFXM"), QStringLiteral("DH"), code)) {
                refuse(kind_.codeTaken, Text1[0]);
                return;
            }
            QStringList marks;
            for (int i = 0; i <= columns.size(); ++i)
                marks << QStringLiteral("?");
            Db::Transaction t;
            if (subjectsLapsed())
                return;
            Db::Exec(QStringLiteral("insert into SetupSFXM (DH, %1) values (%2)").arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     QVariantList{code} + values);
            t.commit();
        } else {
            QStringList sets;
            for (const QString& c : columns)
                sets << c + QStringLiteral("=?");
            Db::Transaction t;
            if (subjectsLapsed())
                return;
            if (Db::Exec(QStringLiteral("update SetupSFXM set %1 where DH=?").arg(sets.join(QStringLiteral(", "))),
                         values + QVariantList{stored}) == 0) {
                GuardProc(QStringLiteral("Command1_Click"), [&] { itemGone(); });
                return;
            }
            t.commit();
        }
    } catch (const AppError& e) {
        report(e);
        return;
    }

    GuardProc(QStringLiteral("Command1_Click"), [&] {
        // A changed item keeps its code as stored, whatever form the box read it in.
        Grid1->setTextMatrix(row, 1, adding ? code : stored);
        Grid1->setRowData(row, adding ? code : stored);
        Grid1->setTextMatrix(row, 2, name);
        Grid1->setTextMatrix(row, 3, shownName);
        Grid1->setTextMatrix(row, 5, subject);
        if (!cls.isEmpty())
            Grid1->setTextMatrix(row, 4, cls);
        if (!bill.isEmpty())
            Grid1->setTextMatrix(row, 6, bill);
        Grid1->setTextMatrix(row, 7, QString::number(rate, 'f', 2));
        Grid1->setTextMatrix(row, 8, tax.isNull() ? QString() : tax.toString());
        Grid1->setTextMatrix(row, 9, Text1[2]->text());
        // Columns only grow, and every other row's texts are already narrower than
        // theirs: the saved row is the one that can widen a column.
        widenRow(row, 0, kCols - 1);
        if (row == Grid1->Rows() - 1) {
            ++LastRowIndex;
            if (LastRowIndex > Grid1->Rows() - 1)
                Grid1->setRows(LastRowIndex + 1);
            Grid1->setTextMatrix(LastRowIndex, 0, QString::number(LastRowIndex));
        }
        // The saved item is the chosen one, shown as a click on its row shows it; the add row
        // stays below it for the next item.
        ShowSaved(Grid1, row, [this] { Grid1_Click(); });
    });
}

void ChargeItemWindow::Command2_Click()
{
    if (!itemRowCurrent())
        return;
    // The use check reads the database too: it runs under the same guard as the delete.
    GuardProc(QStringLiteral("Command2_Click"), [&] {
        const int row = Grid1->Row();
        const QString shown = Grid1->TextMatrix(row, 1);
        // An item another setting still names stays, so that setting keeps a real item.
        const QString code = Grid1->RowData(row).toString();
        if (refuseUsed(code, StillNamedIn(Record::ChargeItem, code)))
            return;
        const int answer = kind_.deposit
                               ? AskBeforeLoss(QStringLiteral("您确定要删除【") + shown + QStringLiteral("】押金项目吗？"),
                                        vb::vbYesNo | vb::vbQuestion, QStringLiteral("系统提示"))
                               : AskBeforeLoss(QStringLiteral("确认要删除（") + shown + QStringLiteral("）项目"), vb::vbYesNo);
        if (answer != vb::vbYes)
            return;
        Command2->setEnabled(false);
        // A setting stored meanwhile may name the item too: checked again with the delete.
        const Outcome out = DeleteRecord(Record::ChargeItem, {code},
                                         [&] { return Db::Exec(QStringLiteral("delete from SetupSFXM where DH=?"), {code}); });
        if (!out.places.isEmpty()) {
            refuseUsed(code, out.places);
            Command2->setEnabled(true);
            return;
        }
        if (out.rows == 0) {
            itemGone();
            return;
        }
        Grid1->RemoveItem(row);
        --LastRowIndex;
        Grid1->setRow(LastRowIndex);
        if (LastRowIndex > Grid1->TopRow() + 7)
            Grid1->setTopRow(LastRowIndex - 7);
        Grid1_Click();
    });
}

bool ChargeItemWindow::refuseUsed(const QString& code, const QStringList& used)
{
    if (used.isEmpty())
        return false;
    MsgBox(QStringLiteral("代号为") + code + QStringLiteral("的项目还在以下设置中使用，不能删除：\r\n") +
               used.join(QStringLiteral("\r\n")),
           vb::vbExclamation);
    return true;
}

void ChargeItemWindow::reload()
{
    fillList(selectStatement(sortColumn_), true);
    makeAddRowCurrent();
    Grid1_Click();
}

void ChargeItemWindow::itemGone()
{
    refuse(kind_.gone);
    reload();
}

void ChargeItemWindow::Command3_Click() { Unload(); }

// ---------------------------------------------------------------------------
// Re-sorting
// ---------------------------------------------------------------------------

void ChargeItemWindow::Option3_Click(int index)
{
    Guard([&] {
        sortColumn_ = kSortColumns.value(index, kSortColumns.first());
        fillList(selectStatement(sortColumn_), false);
        Grid1->setRow(LastRowIndex);
        for (int c = 0; c < Grid1->Cols(); ++c)
            Grid1->setColAlignment(c, FlexGrid::flexAlignLeftBottom);
        for (int r = 1; r < Grid1->Rows(); ++r)
            widenRow(r, 0, kCols - 1);
        Grid1_Click();
    }, ErrorWording::NumberDescription, kind_.reSortErrorTitle);
}

// ---------------------------------------------------------------------------
// The subject tree
// ---------------------------------------------------------------------------

void ChargeItemWindow::toggleTree(const QString& tag)
{
    if (kind_.deposit)
        TreeView1->setGeometry(Grid1->x(), Grid1->y(), Grid1->width(), twips::toPx(5025));
    treeTag_ = tag;
    TreeView1->setVisible(!TreeView1->isVisible());
    TreeView1->raise();
    if (!TreeView1->isVisible()) {
        treeHidden();
        return;
    }
    const QString text = (tag == QStringLiteral("5") ? Text2 : Text4)->text();
    for (Node* n : TreeView1->AllNodes())
        if (TreeView::NodeText(n) == text) {
            TreeView1->setSelectedItem(n);
            if (tag == QStringLiteral("5"))
                TreeView1->scrollToItem(n);
            break;
        }
    Command1->setEnabled(false);
    Command2->setEnabled(false);
}

// The tree for the tag, open whatever it showed before.
void ChargeItemWindow::openTree(const QString& tag)
{
    if (TreeView1->isVisible())
        TreeView1->hide();
    toggleTree(tag);
}

void ChargeItemWindow::treeHidden()
{
    Command1->setEnabled(true);
    Command2->setEnabled(itemRowCurrent());
}

void ChargeItemWindow::Command4_Click() { toggleTree(QStringLiteral("4")); }
void ChargeItemWindow::Command5_Click() { toggleTree(QStringLiteral("5")); }

void ChargeItemWindow::TreeView1_DblClick()
{
    if (TreeView1->Count() == 0)
        return;
    Node* node = TreeView1->SelectedItem();
    if (!node)
        return;
    const QString text = TreeView::NodeText(node);
    if (treeTag_ == QStringLiteral("5")) {
        if (Text1[1]->text().isEmpty())
            Text1[1]->setText(NameOf(text).trimmed());
        Text2->setText(text);
    } else {
        Text4->setText(text);
    }
    TreeView1->hide();
    treeHidden();
}
