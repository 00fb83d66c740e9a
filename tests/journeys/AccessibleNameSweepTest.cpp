// What a screen reader says as the focus comes to a control. In every state the crawl
// reaches (each window of the menu, its pages and panels, 新增, after a delete, a refusal
// and a save, the windows its buttons and cells open), every control the keys reach says
// what it is for: it has a name, the name is not only its kind ("text", "push button") nor
// a picture's sign (… ↑ ↓), and no two boxes or picture buttons of the window share one,
// so 金额下限 is told from 金额上限 and a picker from a move button.
#include "journeys/Crawler.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "platform/widgets/AccessibleNames.h"
#include "platform/widgets/Form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>

#include <map>

using namespace testsupport;

namespace {

// A control the keys can reach now.
bool Reachable(const QWidget* w)
{
    if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
        return false;
    const QWidget* parent = w->parentWidget();
    // The box inside a drop-down or number box, the pages' tabs: the outer control speaks.
    return !(parent && (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent))) &&
           !qobject_cast<const QTabBar*>(w);
}

// A control whose own text says nothing of what it is for: a box, list, grid, tree, or a
// button with a picture or a sign for a caption.
bool SaysNothingOfItself(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
            return false;
        static const QStringList signs = {"", "…", "...", "↑", "↓", "▲", "▼"};
        return signs.contains(QString(b->text()).remove('&').trimmed());
    }
    return !qobject_cast<const QLabel*>(w);
}

// The name the reader says: the control's own, or what the accessibility layer makes of it
// (a button's caption, a label's text). A drop-down's name there is its value on this
// desktop (its label goes by a relation), so its own name is what is read.
QString SpokenName(QWidget* w)
{
    if (qobject_cast<QComboBox*>(w))
        return w->accessibleName();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : w->accessibleName();
}

// The words a reader says for a control's kind alone, and its class's name.
bool OnlyItsKind(const QWidget* w, const QString& name)
{
    static const QStringList kinds = {"text", "edit", "push button", "button", "combo box", "list", "table", "tree",
                                      "tree view", "check box", "radio button", "label", "panel", "filler"};
    const QString n = name.trimmed().toLower();
    return kinds.contains(n) || n == QString::fromLatin1(w->metaObject()->className()).toLower();
}

bool OnlyASign(const QString& name)
{
    static const QStringList signs = {"…", "...", "↑", "↓", "▲", "▼", "▽", "∨"};
    return signs.contains(name.trimmed());
}

// Every control the keys reach in window: named, not only by its kind or a sign, and no
// two that say nothing of themselves alike.
QStringList Unnamed(QWidget* window)
{
    QStringList faults;
    std::map<QString, QStringList> byName;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!Reachable(w))
            continue;
        Judged(w);
        const QString name = SpokenName(w);
        const QString control = ControlName(w);
        if (name.trimmed().isEmpty())
            faults << control + " has no name";
        else if (OnlyItsKind(w, name))
            faults << control + " is called only \"" + name + "\", its kind";
        else if (OnlyASign(name))
            faults << control + " is called only \"" + name + "\"";
        else if (SaysNothingOfItself(w))
            byName[name] << control;
    }
    // Alike where as many labels say so, each before its own.
    std::map<QString, int> labels;
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisible())
            ++labels[LabelName(l->text())];
    for (const auto& [name, controls] : byName)
        if (controls.size() > 1 && labels[name] < controls.size())
            faults << controls.join(" and ") + " are all called \"" + name + "\"";
    return faults;
}

}  // namespace

static void EveryControlIsNamedForAScreenReader(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("AccessibleName");
    sweep.applies = WhereItHas({QStringLiteral("focus")});
    sweep.body = [](Keyboard& k, const CrawlState&, std::shared_ptr<QStringList> faults, std::shared_ptr<QString>) {
        k.check("every control the keys reach is named", [faults] {
            QWidget* window = StateWindow();
            if (!window)
                return QStringLiteral("no window has the focus");
            *faults << Unnamed(window);
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredEveryControlIsNamedForAScreenReader =
    RegisterCrawlSweep("EveryControlIsNamedForAScreenReader", EveryControlIsNamedForAScreenReader);
