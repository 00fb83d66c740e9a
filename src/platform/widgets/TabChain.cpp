#include "platform/widgets/TabChain.h"

#include "platform/widgets/DropDown.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/RadioGroup.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>

#include <algorithm>
#include <functional>

namespace {
constexpr const char* kKeepsOrder = "keepsTabOrder";

// The window a control's chain belongs to: its settings window (the main window's own
// controls when it is in none).
QWidget* WindowOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (qobject_cast<Form*>(p))
            return p;
        if (p->isWindow())
            return p;
    }
    return nullptr;
}

bool Keeps(const QWidget* w) { return w->property(kKeepsOrder).toBool(); }

// A holder of controls, whose controls are ordered one by one: a frame, a page, a panel,
// a tab widget. A control made of parts (a drop-down, a date box, a grid) is one place.
bool Holds(const QWidget* w)
{
    if (Keeps(w))
        return false;
    if (qobject_cast<const QTabWidget*>(w))
        return true;
    if (w->focusPolicy() != Qt::NoFocus)
        return false;
    if (qobject_cast<const QScrollArea*>(w))
        return true;
    if (qobject_cast<const QAbstractScrollArea*>(w) ||
        qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return false;
    return true;
}

bool InChain(const QWidget* w) { return w->focusPolicy() != Qt::NoFocus && !w->focusProxy(); }

struct Place {
    QWidget* w;
    QRect r;
    int index;  // among its parent's children: the order ties keep
};

bool TopLeft(const Place& a, const Place& b)
{
    if (a.r.top() != b.r.top())
        return a.r.top() < b.r.top();
    if (a.r.left() != b.r.left())
        return a.r.left() < b.r.left();
    return a.index < b.index;
}

// Splits places into groups that no line across (vertical when byX) runs through; a few
// pixels of overlap do not join two controls.
QList<QList<Place>> Split(QList<Place> places, bool byX)
{
    auto lo = [byX](const Place& p) { return byX ? p.r.left() : p.r.top(); };
    auto len = [byX](const Place& p) { return byX ? p.r.width() : p.r.height(); };
    auto slack = [&](const Place& p) { return std::min(3, len(p) / 4); };
    std::stable_sort(places.begin(), places.end(), [&](const Place& a, const Place& b) { return lo(a) < lo(b); });
    QList<QList<Place>> groups;
    int end = 0;
    for (const Place& p : places) {
        const int start = lo(p) + slack(p);
        if (groups.isEmpty() || start >= end) {
            groups.append(QList<Place>());
            end = start;
        }
        groups.last().append(p);
        end = std::max(end, lo(p) + len(p) - slack(p));
    }
    return groups;
}

// Reading order: bands from the top, each band's columns from the left, and so on
// within (columns first, then their bands, with columnsFirst); places no line
// separates go by their top and then their left.
QList<Place> ReadingOrder(const QList<Place>& places, bool columnsFirst = false)
{
    if (places.size() <= 1)
        return places;
    for (bool byX : {columnsFirst, !columnsFirst}) {
        const QList<QList<Place>> groups = Split(places, byX);
        if (groups.size() > 1) {
            QList<Place> out;
            for (const QList<Place>& g : groups)
                out += ReadingOrder(g, columnsFirst);
            return out;
        }
    }
    QList<Place> out = places;
    std::stable_sort(out.begin(), out.end(), TopLeft);
    return out;
}

class Arranger {
public:
    explicit Arranger(QWidget* window)
    {
        int i = 0;
        chainIndex_.insert(window, i++);
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            chainIndex_.insert(w, i++);
    }

    // The controls inside w that take the focus, in the order Tab should reach them.
    QList<QWidget*> sequence(QWidget* w)
    {
        if (!Holds(w))
            return asOne(w);
        // Only what holds a Tab stop takes a place: a label or a line between controls
        // must not join them into one block.
        QList<Place> shown, hidden;
        QHash<QWidget*, QList<QWidget*>> inside;
        int index = 0;
        for (QObject* o : w->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || c->isWindow())
                continue;
            QList<QWidget*> stops = sequence(c);
            if (stops.isEmpty())
                continue;
            inside.insert(c, stops);
            // A picker shown over other controls keeps the keys while it has them; it
            // stands after the controls it covers, as a hidden control does.
            (c->isVisibleTo(w) && !IsPicker(c) ? shown : hidden).append({c, c->geometry(), index++});
        }
        // A control laid over a bigger one (drawn above it) comes right after it, not
        // where its own top would put it.
        QHash<QWidget*, QList<Place>> over;
        QList<Place> free;
        for (const Place& p : shown) {
            const Place* host = nullptr;
            const qint64 area = qint64(p.r.width()) * p.r.height();
            for (const Place& q : shown) {
                const qint64 qArea = qint64(q.r.width()) * q.r.height();
                if (q.w != p.w && q.index < p.index && qArea > area && q.r.contains(p.r.center()) &&
                    (!host || qArea < qint64(host->r.width()) * host->r.height()))
                    host = &q;
            }
            if (host)
                over[host->w].append(p);
            else
                free.append(p);
        }
        QList<QWidget*> out;
        std::function<void(const Place&)> take = [&](const Place& p) {
            out += inside.value(p.w);
            QList<Place> mine = over.value(p.w);
            std::stable_sort(mine.begin(), mine.end(), TopLeft);
            for (const Place& m : mine)
                take(m);
        };
        for (const Place& p : ReadingOrder(free))
            take(p);
        // Hidden ones take their places when shown: the next Tab arranges again.
        std::stable_sort(hidden.begin(), hidden.end(), TopLeft);
        for (const Place& p : hidden)
            out += inside.value(p.w);
        return out;
    }

private:
    // A control with its parts (or a holder that keeps its own order): as the chain has them.
    QList<QWidget*> asOne(QWidget* w)
    {
        QList<QWidget*> parts;
        if (InChain(w))
            parts << w;
        for (QWidget* c : w->findChildren<QWidget*>())
            if (InChain(c) && !c->isWindow() && c->window() == w->window())
                parts << c;
        std::stable_sort(parts.begin(), parts.end(),
                         [this](QWidget* a, QWidget* b) { return chainIndex_.value(a) < chainIndex_.value(b); });
        return parts;
    }

    QHash<QWidget*, int> chainIndex_;
};
}  // namespace

namespace {
// A control shown changes where the others' stops are: the chain of its window (once
// arranged) is put in order again there and then, so that whatever reads the chain next
// (a panel looking for its first control, the next Tab) finds it in order.
class ChainWatch : public QObject {
public:
    using QObject::QObject;

    void watch(QWidget* window)
    {
        windows_.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
        if (!windows_.contains(window))
            windows_.append(window);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType() && !static_cast<QWidget*>(o)->isWindow()) {
            QWidget* window = WindowOf(static_cast<QWidget*>(o));
            if (window && window->isVisible() && windows_.contains(window))
                ArrangeTabChain(window);
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> windows_;
};

ChainWatch* Watch()
{
    static QPointer<ChainWatch> watch;
    if (!watch && qApp) {
        watch = new ChainWatch(qApp);
        qApp->installEventFilter(watch);
    }
    return watch;
}
}  // namespace

void ArrangeTabChain(QWidget* control)
{
    QWidget* window = control ? WindowOf(control) : nullptr;
    if (!window)
        return;
    if (ChainWatch* watch = Watch())
        watch->watch(window);
    if (!Keeps(window)) {
        const QList<QWidget*> order = Arranger(window).sequence(window);
        for (qsizetype i = 1; i < order.size(); ++i)
            if (order[i - 1]->nextInFocusChain() != order[i])
                QWidget::setTabOrder(order[i - 1], order[i]);
    }
    SettleRadioGroups(window);
}

void KeepTabOrder(QWidget* container) { container->setProperty(kKeepsOrder, true); }

QList<QWidget*> ColumnsInScreenOrder(const QList<QWidget*>& controls)
{
    QList<Place> places;
    int index = 0;
    for (QWidget* w : controls)
        places.append({w, QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()), index++});
    QList<QWidget*> out;
    for (const Place& p : ReadingOrder(places, true))
        out << p.w;
    return out;
}
