// A tick means the same whether the tree has built the branches below it or not. In every
// tree of ticks of every state the crawl reaches, a tick on a collapsed node whose branches
// below were never built (a large tree builds them as they are opened) stores what the
// same tick stores on that node once every branch below it has been opened: a department
// ticked stores its departments below it as the tree means them, not only those built.
#include "journeys/Crawler.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "platform/db/Db.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/TreeView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <map>

using namespace testsupport;

namespace {

// The tables' rows without their automatic keys, and with dates and times as one text (a
// save stamps its time): what a tick stores, to compare two saves of the same meaning.
std::map<QString, QStringList> Meaning(const QStringList& tables)
{
    static const QRegularExpression when(
        QStringLiteral("^\\d{4}[-/]\\d{1,2}[-/]\\d{1,2}([ T]\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    std::map<QString, QStringList> out;
    for (const QString& table : tables) {
        if (table.startsWith(QLatin1String("sqlite_")))
            continue;  // the automatic keys' counters
        QStringList columns;
        for (const Db::Row& c : Db::Query("select name, pk from pragma_table_info(?)", {table}))
            if (c.value(1).toInt() == 0)
                columns << "\"" + c.value(0).toString() + "\"";
        QStringList rows;
        const QString all = QString::fromStdString(StoredRows("select " + columns.join(", ") + " from \"" + table + "\""));
        for (const QString& row : all.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
            QStringList cells = row.split('|');
            for (QString& cell : cells)
                if (when.match(cell).hasMatch())
                    cell = QStringLiteral("(a date)");
            rows << cells.join('|');
        }
        rows.sort();
        out[table] = rows;
    }
    return out;
}

// The rows of one meaning the other lacks, for the message.
QString Lacking(const QStringList& has, const QStringList& lacks)
{
    QStringList out;
    for (const QString& r : has)
        if (!lacks.contains(r))
            out << r;
    const int n = int(out.size());
    if (n > 6)
        out = out.mid(0, 6) << QStringLiteral("…");
    return QStringLiteral("%1 rows {%2}").arg(n).arg(out.join(", "));
}

// The tree's shown, collapsed node with the most branches waiting below it (children whose
// own children the tree has not built); else a shown, collapsed node with children.
Node* CollapsedNode(TreeView* tree, bool* unbuilt)
{
    Node* best = nullptr;
    int most = 0;
    Node* built = nullptr;
    for (Node* n : ShownNodes(tree)) {
        if (n->isExpanded() || n->childCount() == 0 || n->isHidden() || !(n->flags() & Qt::ItemIsUserCheckable))
            continue;
        int waiting = TreeView::IsWaiting(n) ? 1 : 0;
        for (int i = 0; i < n->childCount(); ++i)
            waiting += TreeView::IsWaiting(n->child(i)) ? 1 : 0;
        if (waiting > most) {
            most = waiting;
            best = n;
        }
        if (!built)
            built = n;
    }
    *unbuilt = best != nullptr;
    return best ? best : built;
}

// The button that stores the tree's ticks: 确定, 保存 or 存盘 nearest to it (sharing the
// innermost frame or page with it).
QAbstractButton* SaveOf(TreeView* tree)
{
    for (QWidget* holder = tree->parentWidget(); holder; holder = holder->parentWidget()) {
        for (QAbstractButton* b : holder->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() &&
                (IsButtonFor(b, QStringLiteral("确定")) || IsButtonFor(b, QStringLiteral("保存")) || IsButtonFor(b, QStringLiteral("存盘"))))
                return b;
        if (holder->isWindow())
            break;
    }
    return nullptr;
}

// Space on the node, as a user who moved to it; whether its tick changed.
bool Tick(TreeView* tree, Node* node)
{
    const QString key = TreeView::Key(node);
    const Qt::CheckState was = node->checkState(0);
    QPointer<TreeView> alive = tree;
    tree->setFocus(Qt::OtherFocusReason);
    tree->setCurrentItem(node);
    QTest::keyClick(tree, Qt::Key_Space);
    QApplication::processEvents();
    Node* now = alive ? alive->BuiltNodeByKey(key) : nullptr;
    return now && now->checkState(0) != was;
}

// How a tree's ticks are stored: at once, or by its 确定.
enum class Stored { Unknown, AtOnce, ByButton };

// The ticks stored, as *how says (found where unknown: at once, or else by the tree's
// 确定); the tables that changed since before.
QStringList Store(TreeView* tree, const std::map<QString, std::string>& before, Stored* how)
{
    QStringList changed = ChangedTables(before, EveryStoredRow());
    if (*how == Stored::Unknown && !changed.isEmpty())
        *how = Stored::AtOnce;
    if (*how != Stored::AtOnce && tree)
        if (QAbstractButton* save = SaveOf(tree)) {
            *how = Stored::ByButton;
            save->setFocus(Qt::TabFocusReason);
            QTest::keyClick(save, Qt::Key_Space);
            QApplication::processEvents();
            changed = ChangedTables(before, EveryStoredRow());
        }
    return changed;
}

// Opens every branch below node, as a user who opens each in turn, and closes node again.
void OpenEveryBranchBelow(TreeView* tree, Node* node)
{
    QList<Node*> pending{node};
    while (!pending.isEmpty()) {
        Node* n = pending.takeLast();
        tree->expandItem(n);
        for (int i = 0; i < n->childCount(); ++i)
            pending << n->child(i);
    }
    tree->collapseItem(node);
    QApplication::processEvents();
}

// The tab page of tabs that holds w; null for none.
QWidget* PageOf(QTabWidget* tabs, QWidget* w)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(w))
            return tabs->widget(i);
    return nullptr;
}

// A record of the window's first list chosen (row, from 0), as a user who goes to its
// page and clicks it, then comes back to the tree's page: the tree's ticks are a record's.
// False when the list has no such row.
bool ChooseARecord(QWidget* window, TreeView* tree, int row)
{
    for (QWidget* view : window->findChildren<QWidget*>()) {
        if (view == tree || !view->isEnabled() || !(view->focusPolicy() & Qt::TabFocus) || RowCount(view) == 0 ||
            (qobject_cast<TreeView*>(view) && static_cast<TreeView*>(view)->Checkboxes()))
            continue;
        QTabWidget* tabs = nullptr;
        for (QWidget* p = view->parentWidget(); p && p != window && !tabs; p = p->parentWidget())
            if (auto* t = qobject_cast<QTabWidget*>(p); t && !view->isVisible() && PageOf(t, tree))
                tabs = t;
        if (!view->isVisible() && !tabs)
            continue;
        if (row >= RowCount(view))
            return false;
        QWidget* back = tabs ? PageOf(tabs, tree) : nullptr;
        if (tabs)
            tabs->setCurrentWidget(PageOf(tabs, view));
        QApplication::processEvents();
        PressRow(view, row, Qt::LeftButton);
        if (tabs && back)
            tabs->setCurrentWidget(back);
        QApplication::processEvents();
        return true;
    }
    return false;
}

// The trees of ticks the window shows, by name.
QStringList TickTrees(QWidget* window)
{
    QStringList out;
    for (TreeView* t : window ? window->findChildren<TreeView*>() : QList<TreeView*>())
        if (t->isVisible() && t->Checkboxes() && t->topLevelItemCount() > 0 && !t->objectName().isEmpty())
            out << t->objectName();
    return out;
}

TreeView* TreeIn(QWidget* window, const QString& name)
{
    for (TreeView* t : window ? window->findChildren<TreeView*>(name) : QList<TreeView*>())
        if (t->isVisible())
            return t;
    return nullptr;
}

}  // namespace

static void ATickOnACollapsedNodeStoresWhatItMeans(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("TicksOnUnbuiltBranches");
    sweep.applies = WhereItHas({QStringLiteral("tickTree")});
    // Windows met without a tree at all are left out of their later states.
    static QSet<QString> treeless;
    sweep.skip = [](const CrawlState& s) {
        return s.mode == Mode::AfterRefusal || treeless.contains(s.window) ? QStringLiteral("-") : QString();
    };
    sweep.body = [](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        k.check("a tick on a collapsed node, stored", [s, faults, cannot] {
            *cannot = QStringLiteral("-");
            const QStringList trees = TickTrees(StateWindow());
            if (QWidget* w = StateWindow(); w && w->findChildren<TreeView*>().isEmpty())
                treeless.insert(w->objectName());
            Quiet quiet;
            bool touched = false;  // the state changed by a try: the next starts afresh
            // The state reached again from the main window, for a try on a fresh tree.
            auto afresh = [&s]() -> QWidget* {
                CloseEveryWindow();
                Keyboard again;
                Reach(again, s);
                return again.run() ? StateWindow() : nullptr;
            };
            for (const QString& name : trees) {
                QPointer<QWidget> window = touched ? afresh() : StateWindow();
                QPointer<TreeView> tree = TreeIn(window, name);
                if (!tree)
                    continue;
                Judged(tree);
                NoDialogs none(window);
                QString key, text;
                bool unbuilt = false, ticked = false;
                Stored how = Stored::Unknown;
                std::map<QString, std::string> before;
                QStringList first;
                // As the state shows it, then with a record chosen (the first, the next …
                // each on the state reached again, until one leaves branches unbuilt), and
                // where none does, on a collapsed node built. A tick that stores nothing is
                // tried on the next as well, and judged on the last.
                const bool lazy = tree->nodeSource() != nullptr;
                const int tries = lazy ? 5 : 1;
                bool tickedAsShown = false;
                for (int attempt = 0; attempt <= tries + 1 && first.isEmpty() && tree; ++attempt) {
                    const bool last = attempt >= tries;
                    if (attempt == tries + 1) {
                        // No record's tick stored anything, nor could one be given: the
                        // tick as the state shows it is judged.
                        if (ticked || !tickedAsShown)
                            break;
                        window = afresh();
                        tree = TreeIn(window, name);
                        if (!tree)
                            break;
                    } else if (attempt > 0 && (!lazy || !last)) {
                        if (attempt > 1 || touched) {
                            window = afresh();
                            tree = TreeIn(window, name);
                            if (!tree)
                                break;
                        }
                        touched = true;
                        if (!ChooseARecord(window, tree, attempt - 1) && !last)
                            continue;  // no such record: the last try judges what is shown
                    }
                    ticked = false;
                    if (!tree || !tree->isVisible() || !tree->isEnabled())
                        continue;
                    Node* node = CollapsedNode(tree, &unbuilt);
                    if (!node || (!unbuilt && !last))
                        continue;
                    key = TreeView::Key(node);
                    text = node->text(0);
                    before = EveryStoredRow();
                    touched = true;
                    // A tick on it as it is: its branches below as the tree has them.
                    ticked = Tick(tree, node);
                    tickedAsShown = tickedAsShown || (attempt == 0 && ticked);
                    how = Stored::Unknown;
                    if (ticked)
                        first = Store(tree, before, &how);
                }
                if (!ticked || !tree)
                    continue;  // no collapsed node the keys tick
                // What it stored, every table as the save left it.
                QStringList tables;
                for (const auto& [table, rows] : before)
                    tables << table;
                const auto once = Meaning(tables);
                // The same tick once every branch below it was opened: off, then on again.
                Node* again = key.isEmpty() ? nullptr : tree->NodeByKey(key);
                if (!again)
                    continue;
                OpenEveryBranchBelow(tree, again);
                const auto between = EveryStoredRow();
                if (!Tick(tree, again) || !tree)
                    continue;
                Node* back = tree->BuiltNodeByKey(key);
                if (!back || !Tick(tree, back) || !tree)
                    continue;
                QStringList changed = Store(tree, between, &how);
                cannot->clear();
                changed << first;
                changed.removeDuplicates();
                for (const auto& [table, rows] : Meaning(changed)) {
                    const QStringList was = once.count(table) ? once.at(table) : QStringList();
                    if (was == rows)
                        continue;
                    const QString extra = Lacking(was, rows);
                    *faults << name + ": a tick on \"" + text + "\"" +
                                   (unbuilt ? " (collapsed, the branches below it never built)" : " (collapsed)") + " left " +
                                   Lacking(rows, was) + " out of " + table + (extra.startsWith('0') ? QString() : " and stored " + extra) +
                                   ", against the same tick once every branch below it was opened [" + quiet.told.join(" | ") + "]";
                }
            }
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredATickOnACollapsedNodeStoresWhatItMeans =
    RegisterCrawlSweep("ATickOnACollapsedNodeStoresWhatItMeans", ATickOnACollapsedNodeStoresWhatItMeans);
