#include "shell/WindowHost.h"

#include "platform/widgets/Fitting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMap>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStackedWidget>
#include <QTimer>

#include <memory>
#include <utility>

namespace {
QPointer<QMdiArea>& areaSlot()
{
    static QPointer<QMdiArea> a;
    return a;
}
constexpr Qt::WindowFlags FixedBorderFlags = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
// A plain window becomes a dialog window with the title bar buttons it had.
Qt::WindowFlags OwnedWindowFlags(Qt::WindowFlags flags)
{
    const Qt::WindowType type = Qt::WindowType(int(flags & Qt::WindowType_Mask));
    if (type != Qt::Window && type != Qt::Widget)
        return flags;
    constexpr Qt::WindowFlags buttons = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    Qt::WindowFlags hints = flags & ~Qt::WindowType_Mask;
    if (!(hints & (buttons | Qt::CustomizeWindowHint | Qt::FramelessWindowHint)))
        hints |= buttons;  // what a plain window has by default
    return hints | Qt::CustomizeWindowHint | Qt::Dialog;
}
void FitInArea(QMdiArea* area, QMdiSubWindow* sub);
void RefitInArea(QMdiArea* area, QMdiSubWindow* sub);

Form* FormOf(QMdiSubWindow* sub)
{
    if (auto* f = qobject_cast<Form*>(sub->widget()))
        return f;
    if (auto* content = dynamic_cast<FittedContent*>(sub->widget()))
        return qobject_cast<Form*>(content->form());
    return nullptr;
}

// Fits a child window to the main window's area whenever either changes size: one that
// fits has its own size; one larger than the area has its frame fitted to the area and
// its content scrolls (it would otherwise put its borders, its commands and its close
// button out of sight).
class AreaFitter : public QObject {
public:
    AreaFitter(QMdiArea* area, QMdiSubWindow* sub, Form* form) : QObject(sub), area_(area), sub_(sub), form_(form)
    {
        form->installEventFilter(this);
        sub->installEventFilter(this);
        // Fitted for the page it shows: what the page before gave is given back, and the
        // window is fitted again for the new one (before it is drawn cut).
        for (QStackedWidget* pages : form->findChildren<QStackedWidget*>())
            connect(pages, &QStackedWidget::currentChanged, this, [this] {
                if (area_ && sub_ && form_)
                    RefitInArea(area_, sub_);
            });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Resize)
            return false;
        // A frame the user resizes within the area is left as the user made it.
        formResized_ = formResized_ || watched == form_;
        // Once the resize is over: a window sizing itself as it loads fits as it ends up.
        if (!due_) {
            due_ = true;
            QTimer::singleShot(0, this, [this] {
                due_ = false;
                const bool form = std::exchange(formResized_, false);
                if (!area_ || !sub_ || !form_)
                    return;
                const QSize room = area_->viewport()->size();
                if (form || sub_->width() > room.width() || sub_->height() > room.height())
                    FitInArea(area_, sub_);
            });
        }
        return false;
    }

private:
    QPointer<QMdiArea> area_;
    QPointer<QMdiSubWindow> sub_;
    QPointer<Form> form_;
    bool due_ = false;
    bool formResized_ = false;
};

// A maximised window fills the area and lays itself out for it, down to the least size
// it can be laid out in (its minimum size); in an area smaller than that its content
// scrolls, laid out for the larger of the two.
void FitMaximised(QMdiArea* area, QMdiSubWindow* sub, Form* f)
{
    if (dynamic_cast<FittedContent*>(sub->widget()))
        return;
    const QSize room = area->viewport()->size() - (sub->size() - sub->contentsRect().size());
    if (room.isEmpty() || (f->minimumWidth() <= room.width() && f->minimumHeight() <= room.height()))
        return;
    auto* content = new FittedContent(f);
    content->setWidgetResizable(true);
    sub->setWidget(content);
    sub->setWindowTitle(f->windowTitle());
    content->show();
    // The form's minimum size no longer holds the frame larger than the area.
    sub->setGeometry(area->viewport()->rect());
}

// The window's own height set (fixed where it was fixed), and its frame's with it where it
// does not scroll.
void SetOwnHeight(QMdiSubWindow* sub, Form* f, int height)
{
    const QSize own(f->width(), height);
    if (f->minimumHeight() == f->maximumHeight()) {
        f->setFixedHeight(height);  // a window of a fixed size keeps it fixed
    } else {
        f->setMinimumHeight(qMin(f->minimumHeight(), height));
        f->resize(own);
    }
    if (dynamic_cast<FittedContent*>(sub->widget()))
        return;
    const QSize border = sub->size() - sub->contentsRect().size();
    if (sub->minimumSize() == sub->maximumSize())
        sub->setFixedSize(own + border);
    else
        sub->resize(own + border);
}

void FitInArea(QMdiArea* area, QMdiSubWindow* sub)
{
    Form* f = FormOf(sub);
    if (!area || !f || !area->isVisible() || sub->isMinimized())
        return;
    if (sub->isMaximized()) {
        FitMaximised(area, sub, f);
        return;
    }
    auto* content = dynamic_cast<FittedContent*>(sub->widget());
    const QSize room = area->viewport()->size();
    const QSize border = sub->size() - sub->contentsRect().size();
    if (room.isEmpty())
        return;
    // A scroll bar takes room from the other direction.
    const int bar = sub->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sub);
    // Lays itself out to fit, as far as its controls allow, before it scrolls; and takes
    // its height back as the room grows.
    const int wider = f->width() + border.width() > room.width() ? bar : 0;
    QSize own = f->size();
    if (const int change = GiveUpHeight(f, own.height() + border.height() + wider - room.height())) {
        own.rheight() -= change;
        SetOwnHeight(sub, f, own.height());
    }
    const auto [across, down, need] = ScrollBarsNeeded(own + border, room, bar);
    if (!content && !across && !down)
        return;
    const QSize fitted = need.boundedTo(room);
    if (sub->size() == fitted)
        return;
    const bool fixed = sub->minimumSize() == sub->maximumSize();
    if (!content) {
        content = new FittedContent(f);
        sub->setWidget(content);
        sub->setWindowTitle(f->windowTitle());
    }
    if (fixed)
        sub->setFixedSize(fitted);
    else
        sub->resize(fitted);
    content->show();
    KeepInsideArea(area);
}
// Fitted again from its own size: what its lists gave is given back first (another page
// shows, whose controls the bands did not move), then given up for the room as it is.
void RefitInArea(QMdiArea* area, QMdiSubWindow* sub)
{
    Form* f = FormOf(sub);
    if (!area || !f || !area->isVisible() || sub->isMinimized() || sub->isMaximized())
        return;
    if (const int back = -GiveUpHeight(f, -QWIDGETSIZE_MAX))
        SetOwnHeight(sub, f, f->height() + back);
    FitInArea(area, sub);
}

QMap<QString, QPointer<Form>>& instances()
{
    static QMap<QString, QPointer<Form>> m;
    return m;
}
}  // namespace

// Moves every child window that is neither maximised nor minimised back inside the
// area's visible part; one larger than the area keeps its title bar in view.
void KeepInsideArea(QMdiArea* area)
{
    if (!area)
        return;
    const QRect inside = area->viewport()->rect();
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (!sub->isVisible() || sub->isMaximized() || sub->isMinimized())
            continue;
        if (const QPoint at = KeptInside(sub->geometry(), inside); at != sub->pos())
            sub->move(at);
    }
}

void SetMdiArea(QMdiArea* area)
{
    areaSlot() = area;
    if (!area)
        return;
    // A window is maximised only where it asks to be: activating a window beside a
    // maximised one neither maximises it nor restores the other.
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [area](QMdiSubWindow*) { KeepInsideArea(area); });
    // The main window maximised, restored or resized: every child window fits again.
    class AreaResize : public QObject {
    public:
        explicit AreaResize(QMdiArea* a) : QObject(a), area_(a) { a->viewport()->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Resize)
                for (QMdiSubWindow* sub : area_->subWindowList())
                    FitInArea(area_, sub);
            return false;
        }

    private:
        QMdiArea* area_;
    };
    new AreaResize(area);
}
QMdiArea* MdiArea() { return areaSlot(); }

Form* OpenInstance(const QString& className)
{
    auto it = instances().find(className);
    // A window closed but not yet deleted is no longer the open instance.
    if (it == instances().end() || it->isNull() || (*it)->isUnloaded())
        return nullptr;
    return *it;
}

Form* InstanceOf(const QString& className, const std::function<Form*()>& make)
{
    if (Form* open = OpenInstance(className))
        return open;
    Form* f = make();
    f->setObjectName(className);
    instances()[className] = f;
    return f;
}

namespace {
bool TakesFocus(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// A window opens with the keys on one of its controls that shows it: the one its loading
// chose (before its sub-window, becoming active, took the focus to its own frame), or
// else its first Tab stop.
void FocusInside(Form* f, QWidget* chosen)
{
    auto usable = [f](QWidget* w) { return w && w != f && f->isAncestorOf(w) && w->isVisible() && w->isEnabled(); };
    if (usable(QApplication::focusWidget()))
        return;
    if (!usable(chosen))
        chosen = f->focusWidget();
    if (!usable(chosen)) {
        chosen = nullptr;
        for (QWidget* w = f->nextInFocusChain(); w && w != f; w = w->nextInFocusChain())
            if (f->isAncestorOf(w) && TakesFocus(w)) {
                chosen = w;
                break;
            }
    }
    if (chosen)
        chosen->setFocus(Qt::OtherFocusReason);
}
}  // namespace

Form* ShowForm(const QString& className, Placement placement, const std::function<Form*()>& make)
{
    if (Form* open = OpenInstance(className)) {
        open->BringToFront();
        return open;
    }
    Form* f = make();
    f->setObjectName(className);
    instances()[className] = f;
    // What the window's loading gives the focus to, before its frame, becoming active,
    // takes it.
    auto chosen = std::make_shared<QPointer<QWidget>>();
    QObject::connect(f, &Form::Loaded, f, [f, chosen] {
        QWidget* now = QApplication::focusWidget();
        *chosen = now && f->isAncestorOf(now) ? now : f->focusWidget();
    });
    QMdiArea* area = MdiArea();
    if (placement == Placement::Child && area) {
        QMdiSubWindow* sub = f->FixedBorder() ? area->addSubWindow(f, FixedBorderFlags) : area->addSubWindow(f);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The frame is no Tab stop: Tab wraps from the last control to the first without
        // the frame noting a Tab as its way in, which would send the keys to the first
        // control whenever the window is brought back (Ctrl+Tab, its menu command).
        sub->setFocusPolicy(Qt::ClickFocus);
        sub->setWindowIcon(f->windowIcon());
        // The sub-window takes the form's own size, as designed.
        sub->resize(sub->sizeHint().expandedTo(f->size() + (sub->size() - sub->contentsRect().size())));
        if (f->FixedBorder())
            sub->setFixedSize(sub->size());
        QObject::connect(f, &QObject::destroyed, sub, [sub] { sub->close(); });
        sub->show();
        FitInArea(area, sub);
        new AreaFitter(area, sub, f);
    } else {
        // A separate window belongs to the main window: it stays above it and is
        // minimised with it, so it cannot be lost behind it. A window manager learns
        // the owner from WM_TRANSIENT_FOR, which X11 gets for dialog windows only.
        QWidget* owner = (area && !f->parentWidget()) ? area->window() : f->parentWidget();
        if (f->FixedBorder()) {
            f->setParent(owner, Qt::Dialog | FixedBorderFlags);
            f->setFixedSize(f->size());
        } else {
            f->setParent(owner, OwnedWindowFlags(f->windowFlags()));
        }
        f->show();
        // Fitted to the screen as it showed, before it takes the keys.
        QCoreApplication::sendPostedEvents(f, QEvent::MetaCall);
    }
    f->BringToFront();
    FocusInside(f, *chosen);
    // A window that scrolls opens at its top, whichever control has the keys.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->frame()))
        if (auto* content = dynamic_cast<FittedContent*>(sub->widget()))
            content->toStart();
    KeepInsideArea(area);
    return f;
}

void CloseChildWindows()
{
    if (QMdiArea* area = MdiArea())
        for (QMdiSubWindow* sub : area->subWindowList()) {
            if (auto* f = qobject_cast<Form*>(sub->widget()))
                f->setProperty("closingWithoutQuestions", true);
            sub->close();
        }
    // A separate window that works for its callers (a picker) goes with them.
    const auto all = instances();
    for (const QPointer<Form>& f : all)
        if (!f.isNull() && f->frame() == f.data() && f->property("closesWithChildWindows").toBool()) {
            f->setProperty("closingWithoutQuestions", true);
            f->close();
        }
}

QList<Form*> OpenForms()
{
    QList<Form*> out;
    for (const auto& p : instances())
        if (!p.isNull())
            out.append(p);
    return out;
}
