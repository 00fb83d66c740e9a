/*
 * Helpers the menu sweeps share, working on the live widget tree through Qt lookups. OpenByMenu,
 * PauseBeforeSearch and CloseModalWindows add steps to the Keyboard they are given and return it
 * for chaining. OpenShowingRecords builds its keys this way and then calls run. ControlsShownBy
 * and OpenShowingRecords open a window, and CloseEveryWindow brings the focus back to the main
 * window. Grids, lists and trees are told apart by qobject_cast in the same order (FlexGrid,
 * QListWidget, TreeView), but Records reads only grids and lists. NoDialogs swaps the file and
 * font dialog handlers for its lifetime.
 */
#include "journeys/Sweeps.h"

#include "journeys/Journeys.h"
#include "support/Fixture.h"
#include "support/Keyboard.h"

#include "app/MDIForm1.h"
#include "app/WindowTable.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/TreeView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace testsupport {

// Climbs to the nearest Form only; if that Form is MDIForm1 the answer is null with no further
// search, so a control placed directly on the main window has no window.
Form* WindowOf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* f = qobject_cast<Form*>(w))
            return f->objectName() == QLatin1String("MDIForm1") ? nullptr : f;
    return nullptr;
}

Keyboard& OpenByMenu(Keyboard& k, const QString& command)
{
    // Met once the focus widget lies inside a Form other than MDIForm1.
    return k.menu(command).waitFor("the window", [] { return WindowOf(QApplication::focusWidget()) != nullptr; });
}

Keyboard& PauseBeforeSearch(Keyboard& k)
{
    // The timer is shared by the lambda's copies and starts on the first check, so the pause is
    // measured from when the step first runs, not from when it was added.
    auto since = std::make_shared<QElapsedTimer>();
    return k.waitFor("a pause before the next search", [since] {
        if (!since->isValid())
            since->start();
        return since->elapsed() > QApplication::keyboardInputInterval();
    });
}

Keyboard& CloseModalWindows(Keyboard& k)
{
    // Three rounds, each closing at most one modal window: Esc first, and Ctrl+W only if Esc left
    // the same widget modal. For example, a message box over a modal window takes two rounds. The
    // check always returns an empty text; any window left open is caught by the wait below.
    for (int i = 0; i < 3; ++i)
        k.check("key Esc or Ctrl+W to a modal window", [] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                QTest::keyClick(Keyboard::KeyTarget(), Qt::Key_Escape);
                if (QApplication::activeModalWidget() == m)
                    QTest::keyClick(Keyboard::KeyTarget(), Qt::Key_W, Qt::ControlModifier);
            }
            return QString();
        });
    return k.waitFor("no modal window", [] { return QApplication::activeModalWidget() == nullptr; });
}

void CloseEveryWindow()
{
    UnloadEveryWindow();
    // Once every window is unloaded, the main window is activated and given the focus, so keys
    // sent next land in it.
    MDIForm1* m = MDIForm1::instance();
    QApplication::setActiveWindow(m);
    m->activateWindow();
    m->setFocus();
}

QStringList ControlsShownBy(const QString& command, const std::function<bool(QWidget*)>& pick)
{
    QStringList names;
    const WindowBinding* b = FindWindowBinding(command);
    // Gives an empty list when the command has no binding or opening gives no window.
    Form* w = b ? b->open() : nullptr;
    if (!w)
        return names;
    // Lets the new window lay out and show its children before isVisible is read.
    QApplication::processEvents();
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->isVisible() && pick(c))
            names << c->objectName();
    // Every window is closed before returning, which is why names rather than widget pointers are
    // handed back.
    CloseEveryWindow();
    return names;
}

bool IsButtonFor(const QAbstractButton* b, const QString& prefix)
{
    // The mnemonic & and all spaces go before the prefix test: "删 除(&D)" becomes "删除(D)" and
    // matches 删除.
    return b->isVisible() && b->text().remove(QLatin1Char('&')).remove(QLatin1Char(' ')).startsWith(prefix);
}

bool ClosesTheWindow(const QWidget* w)
{
    auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b)
        return false;
    const QString t = b->text().remove(QLatin1Char('&')).remove(QLatin1Char(' '));
    return t.startsWith(QStringLiteral("关闭")) || t.startsWith(QStringLiteral("退出")) || t.startsWith(QStringLiteral("返回"));
}

bool IsPickerButton(const QAbstractButton* b)
{
    const QString t = b->text().remove(QLatin1Char('&')).remove(QLatin1Char(' '));
    // The button must be narrow (40 pixels or less) and have no caption, or only an ellipsis or
    // arrow; a wide "..." button does not count.
    return b->width() <= 40 && (t.isEmpty() || t == QStringLiteral("…") || t == QStringLiteral("...") || t == QStringLiteral("▼"));
}

bool ActsOnTheRecord(const QAbstractButton* b)
{
    // Unnamed buttons are rejected, since ControlsShownBy reports controls by object name.
    if (!b->isVisible() || !b->isEnabled() || b->isCheckable() || b->objectName().isEmpty() || ClosesTheWindow(b) || IsPickerButton(b))
        return false;
    static const QStringList others = {QStringLiteral("新增"), QStringLiteral("增加"), QStringLiteral("添加"), QStringLiteral("删除"),
                                       QStringLiteral("保存"), QStringLiteral("确定"), QStringLiteral("存盘"), QStringLiteral("取消")};
    const QString t = b->text().remove(QLatin1Char('&')).remove(QLatin1Char(' '));
    // The caption, cleaned as in IsButtonFor, must start with none of the listed record captions.
    return std::none_of(others.begin(), others.end(), [&](const QString& o) { return t.startsWith(o); });
}

namespace {
bool HasRecords(QWidget* c)
{
    // A grid counts only with a row past its fixed header rows; a tree counts only by its
    // top-level items.
    if (auto* g = qobject_cast<FlexGrid*>(c))
        return g->Rows() > g->FixedRows();
    if (auto* l = qobject_cast<QListWidget*>(c))
        return l->count() > 0;
    if (auto* t = qobject_cast<TreeView*>(c))
        return t->topLevelItemCount() > 0;
    return false;
}
}  // namespace

QList<QWidget*> RecordViews(Form* w)
{
    QList<QWidget*> out;
    // Follows the focus chain from the window until it returns to it (or ends), so the views come
    // out in Tab order.
    for (QWidget* c = w->nextInFocusChain(); c && c != w; c = c->nextInFocusChain())
        if (w->isAncestorOf(c) && c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && HasRecords(c))
            out << c;
    return out;
}

QWidget* RecordList(Form* w, QWidget* button)
{
    auto depth = [](QWidget* x) {
        int d = 0;
        for (; x; x = x->parentWidget())
            ++d;
        return d;
    };
    // Depth of the innermost ancestor of list that also holds button; 0 when none does.
    auto shared = [&](QWidget* list) {
        QWidget* a = list;
        while (a && !a->isAncestorOf(button))
            a = a->parentWidget();
        return depth(a);
    };
    QWidget* best = nullptr;
    // With strict >, a tie keeps the earlier view in Tab order. For example, a list sharing a
    // frame at depth 4 with the button beats one sharing only the form at depth 2. The result is
    // null when the window has no record views.
    for (QWidget* c : RecordViews(w))
        if (!best || shared(c) > shared(best))
            best = c;
    return best;
}

QList<QTreeWidgetItem*> ShownNodes(TreeView* t)
{
    QList<QTreeWidgetItem*> out;
    // itemBelow follows display order, so children of collapsed nodes are left out; an empty tree
    // gives an empty list.
    for (QTreeWidgetItem* it = t->topLevelItem(0); it; it = t->itemBelow(it))
        out << it;
    return out;
}

int RowCount(QWidget* view)
{
    // Fixed rows are not counted: a grid with Rows 5 and FixedRows 1 gives 4.
    if (auto* g = qobject_cast<FlexGrid*>(view))
        return g->Rows() - g->FixedRows();
    if (auto* l = qobject_cast<QListWidget*>(view))
        return l->count();
    if (auto* t = qobject_cast<TreeView*>(view))
        return int(ShownNodes(t).size());
    return 0;
}

bool PressRow(QWidget* view, int row, Qt::MouseButton button)
{
    QRect rect;
    QWidget* port = nullptr;
    if (auto* g = qobject_cast<FlexGrid*>(view)) {
        int col = g->FixedCols();
        // Skips hidden columns and columns 2 pixels wide or less; a grid with no other column
        // cannot be pressed.
        while (col < g->Cols() && (g->isColumnHidden(col) || g->columnWidth(col) <= 2))
            ++col;
        if (col >= g->Cols())
            return false;
        // row counts from the first data row, so row 0 in a grid with one fixed row is model row
        // 1.
        const QModelIndex at = g->model()->index(row + g->FixedRows(), col);
        g->scrollTo(at);
        rect = g->visualRect(at);
        port = g->viewport();
    } else if (auto* l = qobject_cast<QListWidget*>(view)) {
        l->scrollToItem(l->item(row));
        rect = l->visualItemRect(l->item(row));
        port = l->viewport();
    } else if (auto* t = qobject_cast<TreeView*>(view)) {
        QTreeWidgetItem* it = ShownNodes(t).value(row);
        if (!it)
            return false;
        t->scrollToItem(it);
        rect = t->visualItemRect(it);
        port = t->viewport();
    }
    // An unknown view type (port stays null) or an empty rectangle gives false without any click.
    if (!port || rect.isEmpty())
        return false;
    QTest::mouseClick(port, button, Qt::NoModifier, rect.center());
    // Events are processed so whatever reacts to the click has run before the caller reads the
    // view.
    QApplication::processEvents();
    return true;
}

QStringList Records(QWidget* list)
{
    QStringList out;
    if (auto* g = qobject_cast<FlexGrid*>(list)) {
        // Each grid row becomes its trimmed data cells joined by '|': cells "1", " A ", "x" give
        // "1|A|x". A tree gives an empty list.
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            QStringList cells;
            for (int c = g->FixedCols(); c < g->Cols(); ++c)
                cells << g->TextMatrix(r, c).trimmed();
            out << cells.join('|');
        }
    } else if (auto* l = qobject_cast<QListWidget*>(list)) {
        for (int r = 0; r < l->count(); ++r)
            out << l->item(r)->text().trimmed();
    }
    return out;
}

QString CurrentRecord(QWidget* list)
{
    if (auto* g = qobject_cast<FlexGrid*>(list)) {
        const int r = g->currentIndex().row();
        // The highlighted row is mapped into Records so both return the same text. A fixed row, or
        // no current index (row -1), gives empty.
        return r >= g->FixedRows() ? Records(list).value(r - g->FixedRows()) : QString();
    }
    if (auto* l = qobject_cast<QListWidget*>(list))
        return l->currentItem() ? l->currentItem()->text().trimmed() : QString();
    if (auto* t = qobject_cast<TreeView*>(list))
        return t->currentItem() ? t->currentItem()->text(0).trimmed() : QString();
    return QString();
}

QString Unnumbered(const QString& record)
{
    // A cell counts as numbering when it holds only digits, dots, blanks and the arrow, including
    // an empty cell. So "3|→|Sales|2.0" becomes "Sales"; a purely numeric data cell goes as well.
    static const QRegularExpression numbering(QStringLiteral("^[→\\d.\\s]*$"));
    QStringList cells;
    for (const QString& c : record.split('|'))
        if (!numbering.match(c).hasMatch())
            cells << c;
    return cells.join('|');
}

QStringList RecordsGone(const QStringList& before, const QStringList& now)
{
    QStringList left;
    for (const QString& r : now)
        left << Unnumbered(r).section('|', 0, 0);
    QStringList gone;
    for (const QString& r : before) {
        const QString key = Unnumbered(r).section('|', 0, 0);
        // Each key is listed once, in the order of before, even when a record spans several rows.
        if (!left.contains(key) && !gone.contains(key))
            gone << key;
    }
    return gone;
}

std::map<QString, std::string> EveryStoredRow()
{
    std::map<QString, std::string> out;
    // Table names come from sqlite_master; each table's rows are read through StoredRows and kept
    // under its name.
    for (const Db::Row& t : Db::Query(QStringLiteral("select name from sqlite_master where type = 'table' order by name")))
        out[t.value(0).toString()] = StoredRows("select * from \"" + t.value(0).toString() + "\"");
    return out;
}

QStringList ChangedTables(const std::map<QString, std::string>& before, const std::map<QString, std::string>& after)
{
    QStringList out;
    // Only the tables of after are walked: a new table counts as changed, while a table missing
    // from after is not listed.
    for (const auto& [table, rows] : after)
        if (auto b = before.find(table); b == before.end() || b->second != rows)
            out << table;
    return out;
}

QStringList ShownValues(QWidget* w, bool highlights)
{
    QStringList out;
    auto inView = [w](QWidget* c) {
        // True when an item view lies between c and w, so editors inside grids and lists are
        // skipped.
        for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p))
                return true;
        return false;
    };
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible() || inView(c))
            continue;
        const QString name = ControlName(c);
        // A line edit inside a combo box is skipped, since the combo's own branch reports its
        // text.
        if (auto* e = qobject_cast<QLineEdit*>(c); e && !qobject_cast<QComboBox*>(e->parentWidget()))
            out << name + "=" + e->text().trimmed();
        else if (auto* b = qobject_cast<QComboBox*>(c))
            out << name + "=" + b->currentText().trimmed();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
            out << name + "=" + p->toPlainText().trimmed();
        else if (auto* t = qobject_cast<QTextEdit*>(c))
            out << name + "=" + t->toPlainText().trimmed();
        else if (auto* a = qobject_cast<QAbstractButton*>(c); a && a->isCheckable())
            out << name + "=" + (a->isChecked() ? "on" : "off");
        else if (highlights && (qobject_cast<FlexGrid*>(c) || qobject_cast<QListWidget*>(c) || qobject_cast<TreeView*>(c)))
            out << name + " highlights " + CurrentRecord(c);
    }
    return out;
}

QStringList ButtonsOf(const QString& command, const QString& prefix)
{
    return ControlsShownBy(command, [&prefix](QWidget* c) {
        auto* btn = qobject_cast<QAbstractButton*>(c);
        return btn && IsButtonFor(btn, prefix);
    });
}

QStringList DeleteButtonsOf(const QString& command)
{
    return ButtonsOf(command, QStringLiteral("删除"));
}

std::function<void(Keyboard&)> ShowRecordsKeys(const QString& command)
{
    // Windows whose records show only after a choice, mapped to the keys that make it; built once.
    static const std::map<QString, std::function<void(Keyboard&)>> choose = {
        {QStringLiteral("收费年月性质对应科目设置"), [](Keyboard& k) { k.tabTo("Combo2").press(Qt::Key_Down, 2); }},
        {QStringLiteral("文件类型及名称设置"), [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down); }},
    };
    auto p = choose.find(command);
    // Any other command gets an empty function, which callers test before calling.
    return p != choose.end() ? p->second : std::function<void(Keyboard&)>();
}

Form* OpenShowingRecords(const QString& command)
{
    Keyboard k;
    OpenByMenu(k, command);
    if (auto keys = ShowRecordsKeys(command))
        keys(k);
    // A failed run is recorded with ADD_FAILURE, which lets the test go on, and null is returned.
    // Otherwise the result is the window holding the focus.
    if (!k.run()) {
        ADD_FAILURE() << command.toStdString() << ": " << k.failure().toStdString();
        return nullptr;
    }
    return WindowOf(QApplication::focusWidget());
}

NoDialogs::NoDialogs(QWidget* window)
{
    // While the object lives, a file dialog answers with an empty text and a font dialog with the
    // font it started from.
    SetFileDialogHandler([](const FileDialogRequest&) { return QString(); });
    SetFontDialogHandler([](const FontChoice& start) { return start; });
    auto* timer = new QTimer;
    // closer_ owns the parentless timer, so it is deleted, and stops, with the NoDialogs.
    closer_.reset(timer);
    // keep is a QPointer, so a destroyed window reads as null and the ancestor test is skipped.
    QObject::connect(timer, &QTimer::timeout, [keep = QPointer<QWidget>(window)] {
        QWidget* m = QApplication::activeModalWidget();
        // Every 50 ms the modal widget is closed unless it is the window, holds it, is a Form or
        // contains one.
        if (m && m != keep && !(keep && m->isAncestorOf(keep)) && !qobject_cast<Form*>(m) && !m->findChild<Form*>())
            m->close();
    });
    timer->start(50);
}

NoDialogs::~NoDialogs()
{
    // Empty handlers are set here; the timer goes afterwards, when closer_ is destroyed after this
    // body.
    SetFileDialogHandler({});
    SetFontDialogHandler({});
}

}  // namespace testsupport
