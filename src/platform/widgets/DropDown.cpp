#include "platform/widgets/DropDown.h"

#include "platform/widgets/Fitting.h"

#include "platform/widgets/ListBox.h"
#include "platform/widgets/TreeView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>

namespace {
struct PanelData {
    std::function<void()> close;
    QPointer<QWidget> first;
    QPointer<QWidget> opener;
};

// Every picker of every window: a drop-down list or tree (no panel data) or a panel.
struct Picker {
    QPointer<QWidget> widget;
    std::shared_ptr<PanelData> panel;
};

QList<Picker>& Pickers()
{
    static QList<Picker> pickers;
    return pickers;
}

bool Inside(const QWidget* w, const QWidget* container) { return w == container || container->isAncestorOf(w); }

// The window, or the child window of the main window, a control lives in: where Tab goes round.
QWidget* Scope(QWidget* w)
{
    while (w->parentWidget() && !w->isWindow() && w->windowType() != Qt::SubWindow)
        w = w->parentWidget();
    return w;
}

// True when a is drawn over b: the later of their ancestors under a common parent.
bool DrawnOver(QWidget* a, QWidget* b)
{
    QWidget* common = a->parentWidget();
    while (common && !common->isAncestorOf(b))
        common = common->parentWidget();
    if (!common)
        return false;
    QWidget* ax = a;
    while (ax->parentWidget() != common)
        ax = ax->parentWidget();
    QWidget* bx = b;
    while (bx->parentWidget() != common)
        bx = bx->parentWidget();
    const QObjectList& order = common->children();
    return order.indexOf(ax) > order.indexOf(bx);
}

bool CoveredBy(QWidget* w, QWidget* picker)
{
    if (Inside(w, picker) || w->isAncestorOf(picker))
        return false;
    QWidget* scope = Scope(picker);
    if (!Inside(w, scope))
        return false;
    const QRect p(picker->mapTo(scope, QPoint(0, 0)), picker->size());
    const QRect c(w->mapTo(scope, QPoint(0, 0)), w->size());
    return p.intersects(c) && DrawnOver(picker, w);
}

QList<Picker> OpenPickers(QWidget* scope)
{
    QList<Picker> open;
    QList<Picker>& all = Pickers();
    all.removeIf([](const Picker& p) { return p.widget.isNull(); });
    for (const Picker& p : all)
        if (p.widget->isVisible() && Scope(p.widget) == scope)
            open.append(p);
    return open;
}

// A control Tab may stop on, as Qt judges it (a focus proxy takes the focus for its owner).
bool TabStop(QWidget* t, QWidget* from, QWidget* scope, bool next)
{
    QWidget* proxy = t;
    while (proxy->focusProxy())
        proxy = proxy->focusProxy();
    if (!proxy->isEnabled() || (proxy->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        return false;
    if (proxy != t && (next ? proxy->isAncestorOf(t) : t->isAncestorOf(proxy)))
        return false;
    return t->isVisible() && t->isEnabled() && scope->isAncestorOf(t) && proxy != from;
}

// The next (or previous) Tab stop from the focus that allowed admits; null for none.
QWidget* NextStop(QWidget* from, bool next, QWidget* scope, const std::function<bool(QWidget*)>& allowed)
{
    QWidget* found = nullptr;
    for (QWidget* t = from->nextInFocusChain(); t && t != from; t = t->nextInFocusChain()) {
        if (!TabStop(t, from, scope, next) || !allowed(t))
            continue;
        found = t;
        if (next)
            break;
    }
    return found;
}

QWidget* FirstStopIn(QWidget* panel)
{
    QWidget* scope = Scope(panel);
    if (TabStop(panel, nullptr, scope, true))
        return panel;
    // The panel's controls follow one another in the chain, not always the panel itself.
    for (QWidget* t = panel->nextInFocusChain(); t && t != panel; t = t->nextInFocusChain())
        if (panel->isAncestorOf(t) && TabStop(t, nullptr, scope, true))
            return t;
    return nullptr;
}

constexpr const char* kValueBox = "pickerValueBox";

// The value of the box a picker was opened from: the box itself, or the box its button
// serves; empty for none.
QString OpenerValue(QWidget* opener, bool named = false)
{
    if (!opener)
        return {};
    if (auto* box = qobject_cast<QWidget*>(opener->property(kValueBox).value<QObject*>()))
        opener = box;
    else if (named)
        return {};
    if (auto* edit = qobject_cast<QLineEdit*>(opener))
        return edit->text().trimmed();
    if (auto* combo = qobject_cast<QComboBox*>(opener))
        return combo->currentText().trimmed();
    return {};
}

// The row of the list that shows value: the same text, else the same code (the text
// before the first blank); -1 for none.
int RowShowing(const QListWidget* list, const QString& value)
{
    if (value.isEmpty())
        return -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed() == value)
            return i;
    const QString code = value.section(QLatin1Char(' '), 0, 0);
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed().section(QLatin1Char(' '), 0, 0) == code)
            return i;
    return -1;
}

int& BuildLimit()
{
    static int nodes = 2000;
    return nodes;
}

// The node of the tree that shows value: the same text, else the same code; the nodes
// built are looked at first, the rest of a tree built as it is seen only when needed.
Node* NodeShowing(const TreeView* tree, const QString& value)
{
    if (value.isEmpty())
        return nullptr;
    const QString code = value.section(QLatin1Char(' '), 0, 0);
    auto find = [&](const QList<Node*>& nodes) -> Node* {
        for (Node* n : nodes)
            if (n->text(0).trimmed() == value)
                return n;
        for (Node* n : nodes)
            if (n->text(0).trimmed().section(QLatin1Char(' '), 0, 0) == code)
                return n;
        return nullptr;
    };
    if (Node* n = find(tree->BuiltNodes()))
        return n;
    // A value deep in a large tree is built for, by the source that knows its key.
    if (NodeSource* source = tree->nodeSource())
        if (Node* n = source->NodeShowing(value))
            return n;
    // Nor is a large tree built whole for it.
    return tree->nodeSource() && tree->Count() <= TreeBuildLimit() ? find(tree->AllNodes()) : nullptr;
}

// A list or tree opened as a picker opens on the value of the box it was opened from,
// not on whatever entry was current before.
void ShowOpenerValue(QWidget* picker, QWidget* opener)
{
    if (auto* list = qobject_cast<ListBox*>(picker)) {
        if (const int row = RowShowing(list, OpenerValue(opener)); row >= 0) {
            list->setCurrentRowQuietly(row);
            list->scrollToItem(list->item(row));
        }
    } else if (auto* tree = qobject_cast<TreeView*>(picker)) {
        // Only a box that names the tree its picker: a tree shown from elsewhere keeps its node.
        if (Node* n = NodeShowing(tree, OpenerValue(opener, /*named*/ true)))
            tree->ReachNode(n);
    }
}

// The control a picker shown now was opened from: the focus, or, while the window waits
// for its activation back (a message box just answered, under a window manager), the
// control the window's focus will return to.
QWidget* OpenerOf(QWidget* picker)
{
    auto usable = [picker](QWidget* w) {
        return w && w != picker && !picker->isAncestorOf(w) && Scope(w) == Scope(picker) && w->isVisible();
    };
    if (QWidget* focus = QApplication::focusWidget(); usable(focus))
        return focus;
    if (QWidget* last = picker->window()->focusWidget(); usable(last))
        return last;
    return nullptr;
}

bool IsEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// An arrow key a button would take as Tab (+1) or Shift+Tab (-1); 0 for any other key.
// Option buttons of a group keep theirs: they move within the group.
int ButtonArrow(QWidget* focus, const QKeyEvent* key)
{
    auto* button = qobject_cast<QAbstractButton*>(focus);
    if (!button || button->autoExclusive() || (key->modifiers() & ~Qt::KeypadModifier))
        return 0;
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: return -1;
    case Qt::Key_Right:
    case Qt::Key_Down: return 1;
    default: return 0;
    }
}

// Tab, Esc and a button's arrow keys while a picker is shown (see the header).
class PickerKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return false;
        QWidget* focus = QApplication::focusWidget();
        if (!focus || watched != focus)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(e);
        const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                         (key->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
        const bool esc = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
        const int arrow = ButtonArrow(focus, key);
        if (!tab && !esc && !arrow)
            return false;
        QWidget* scope = Scope(focus);
        QList<Picker> open = OpenPickers(scope);
        if (open.isEmpty())
            return false;
        // The innermost shown picker that holds the focus.
        const Picker* holder = nullptr;
        for (const Picker& p : open)
            if (Inside(focus, p.widget) && (!holder || holder->widget->isAncestorOf(p.widget)))
                holder = &p;

        if (esc) {
            // Lists and trees close themselves.
            if (!holder || !holder->panel)
                return false;
            e->accept();
            if (e->type() == QEvent::KeyPress) {
                const std::shared_ptr<PanelData> panel = holder->panel;
                QPointer<QWidget> widget = holder->widget;
                if (panel->close)
                    panel->close();
                else if (widget)
                    widget->hide();
            }
            return true;
        }
        if (arrow) {
            // A button passes the arrow keys on as Tab does; in a panel they go round
            // the panel's own controls, never out to the window beneath.
            if (!holder || !holder->panel || e->type() != QEvent::KeyPress)
                return false;
            QWidget* panel = holder->widget;
            if (QWidget* to = NextStop(focus, arrow > 0, scope, [panel](QWidget* t) { return Inside(t, panel); }))
                to->setFocus(arrow > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        if (e->type() != QEvent::KeyPress)
            return false;
        const bool next = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
        if (holder && holder->panel) {
            QWidget* panel = holder->widget;
            if (QWidget* to = NextStop(focus, next, scope, [panel](QWidget* t) { return Inside(t, panel); })) {
                to->setFocus(reason);
                return true;
            }
            // A frame whose one usable control has the focus keeps it; only Esc or the
            // frame's own close leaves it.
            if (focus != panel)
                return true;
        }
        if (holder) {
            // Leaving a drop-down list or tree (or a panel of one control) closes it, as Esc
            // does, and Tab goes on from the control that opened it.
            const std::shared_ptr<PanelData> panel = holder->panel;
            QPointer<QWidget> widget = holder->widget;
            if (panel && panel->close)
                panel->close();
            else if (widget)
                widget->hide();
            focus = QApplication::focusWidget();
            if (!focus)
                return true;
            open = OpenPickers(scope);
        }
        auto uncovered = [&open](QWidget* t) {
            for (const Picker& p : open)
                if (CoveredBy(t, p.widget))
                    return false;
            return true;
        };
        if (QWidget* to = NextStop(focus, next, scope, uncovered))
            to->setFocus(reason);
        return true;
    }
};

}  // namespace

bool IsPicker(const QWidget* w)
{
    for (const Picker& p : Pickers())
        if (p.widget == w)
            return true;
    return false;
}

namespace {
void Register(QWidget* picker, std::shared_ptr<PanelData> panel)
{
    static QPointer<PickerKeys> keys;
    if (!keys && qApp) {
        keys = new PickerKeys(qApp);
        qApp->installEventFilter(keys);
    }
    // Windows come and go all day: the pickers of closed ones go here, so the list holds
    // only the live ones.
    QList<Picker>& all = Pickers();
    all.removeIf([](const Picker& p) { return p.widget.isNull(); });
    for (Picker& p : all)
        if (p.widget == picker) {
            p.panel = std::move(panel);
            return;
        }
    all.append({picker, std::move(panel)});
}

// Focus in and back out of a panel as it is shown and hidden.
class PanelWatch : public QObject {
public:
    PanelWatch(QWidget* panel, std::shared_ptr<PanelData> data) : QObject(panel), panel_(panel), data_(std::move(data)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != panel_ || e->spontaneous())
            return false;
        if (e->type() == QEvent::Show)
            shown();
        else if (e->type() == QEvent::Hide)
            hidden();
        return false;
    }

private:
    void shown()
    {
        data_->opener = OpenerOf(panel_);
        if (!panel_->window()->isVisible())
            return;
        // Shown whole, where the user is looking, before the keys go into it.
        FitPanel(panel_);
        QWidget* first = data_->first && data_->first->isVisible() && data_->first->isEnabled() ? data_->first.data()
                                                                                                : FirstStopIn(panel_);
        if (first) {
            first->setFocus(Qt::OtherFocusReason);
            // A panel led by its list or tree opens on the value of the box, as a list does.
            ShowOpenerValue(first, data_->opener);
        }
    }

    void hidden()
    {
        // Hidden with its window, the panel leaves the focus alone.
        if (!panel_->isHidden())
            return;
        QWidget* focus = QApplication::focusWidget();
        QPointer<QWidget> opener = data_->opener;
        data_->opener = nullptr;
        if (focus && Inside(focus, panel_) && opener && opener->isVisible() && opener->isEnabled())
            opener->setFocus(Qt::OtherFocusReason);
    }

    QWidget* panel_;
    std::shared_ptr<PanelData> data_;
};

class TakeKey : public QObject {
public:
    TakeKey(QWidget* control, std::function<void()> take, bool space)
        : QObject(control), take_(std::move(take)), space_(space)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(e);
        const bool takes = IsEnter(key) || (space_ && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier);
        if (!takes)
            return false;
        e->accept();
        if (e->type() == QEvent::KeyPress)
            take_();
        return true;
    }

private:
    std::function<void()> take_;
    bool space_;
};
}  // namespace

void DropDownFocus::setVisible(QWidget* control, bool visible, const std::function<void(bool)>& base)
{
    if (visible == !control->isHidden()) {
        base(visible);
        return;
    }
    if (visible) {
        opener_ = OpenerOf(control);
        base(true);
        if (IsPicker(control))
            FitPanel(control);
        ShowOpenerValue(control, opener_);
        // Shown in a window on screen, the picker is where the keys go next.
        if (control->window()->isVisible())
            control->setFocus(Qt::OtherFocusReason);
        return;
    }
    const bool hadFocus = control->hasFocus() || control->isAncestorOf(QApplication::focusWidget());
    // The keys go back to the opener before the picker goes: hidden with them, it would pass
    // them on down the Tab chain first, and a window that scrolls would scroll to whatever
    // took them there (the window thrown sideways under the pointer).
    if (hadFocus && opener_ && opener_->isVisible() && opener_->isEnabled())
        opener_->setFocus(Qt::OtherFocusReason);
    base(false);
    if (hadFocus && opener_ && opener_->isVisible() && opener_->isEnabled() && !opener_->hasFocus())
        opener_->setFocus(Qt::OtherFocusReason);
    opener_ = nullptr;
}

bool DropDownFocus::Claims(const QEvent* e)
{
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(e);
    return key->modifiers() == Qt::NoModifier &&
           (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

void SetTreeBuildLimit(int nodes) { BuildLimit() = nodes; }
int TreeBuildLimit() { return BuildLimit(); }

void SetPickerValueBox(QWidget* opener, QWidget* box)
{
    opener->setProperty(kValueBox, QVariant::fromValue<QObject*>(box));
    box->setProperty(kValueBox, QVariant::fromValue<QObject*>(box));  // opened by its own keys
}

qsizetype RegisteredPickers() { return Pickers().size(); }

void SetDropDown(QWidget* picker, DropDown mode)
{
    if (auto* list = qobject_cast<ListBox*>(picker))
        list->setDropDown(mode);
    else if (auto* tree = qobject_cast<TreeView*>(picker))
        tree->setDropDown(mode);
    if (mode != DropDown::None)
        Register(picker, nullptr);
    else
        Pickers().removeIf([picker](const Picker& p) { return p.widget == picker; });
}

void SetDropDownPanel(QWidget* panel, std::function<void()> close, QWidget* first)
{
    auto data = std::make_shared<PanelData>();
    data->close = std::move(close);
    data->first = first;
    panel->installEventFilter(new PanelWatch(panel, data));
    Register(panel, data);
}

namespace {
class HideParts : public QObject {
public:
    HideParts(QWidget* picker, const QList<QWidget*>& parts) : QObject(picker)
    {
        for (QWidget* w : parts)
            parts_.append(w);
        picker->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && static_cast<QWidget*>(watched)->isHidden())
            for (const QPointer<QWidget>& w : parts_)
                if (w)
                    w->hide();
        return false;
    }

private:
    QList<QPointer<QWidget>> parts_;
};
}  // namespace

void HiddenWith(QWidget* picker, const QList<QWidget*>& parts) { new HideParts(picker, parts); }

void OnTakeKey(QWidget* control, std::function<void()> take, bool space)
{
    control->installEventFilter(new TakeKey(control, std::move(take), space));
}
