#include "shell/WindowHost.h"

#include <QMap>
#include <QMdiSubWindow>
#include <QShortcut>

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
// Ctrl+W (and Ctrl+F4) closes a separate window that has the focus, as the child
// window's own close command does in the main window's area.
void CloseByKeys(Form* f)
{
    auto* shortcut = new QShortcut(f);
    shortcut->setObjectName(QStringLiteral("closesWindow"));
    shortcut->setKeys({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)});
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, f, [f] { f->Unload(); });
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
        QRect g = sub->geometry();
        if (g.right() > inside.right())
            g.moveRight(inside.right());
        if (g.bottom() > inside.bottom())
            g.moveBottom(inside.bottom());
        if (g.left() < inside.left())
            g.moveLeft(inside.left());
        if (g.top() < inside.top())
            g.moveTop(inside.top());
        if (g.topLeft() != sub->pos())
            sub->move(g.topLeft());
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

Form* ShowForm(const QString& className, Placement placement, const std::function<Form*()>& make)
{
    if (Form* open = OpenInstance(className)) {
        open->BringToFront();
        return open;
    }
    Form* f = make();
    f->setObjectName(className);
    instances()[className] = f;
    QMdiArea* area = MdiArea();
    if (placement == Placement::Child && area) {
        QMdiSubWindow* sub = f->FixedBorder() ? area->addSubWindow(f, FixedBorderFlags) : area->addSubWindow(f);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(f->windowIcon());
        // The sub-window takes the form's own size, as designed.
        sub->resize(sub->sizeHint().expandedTo(f->size() + (sub->size() - sub->contentsRect().size())));
        if (f->FixedBorder())
            sub->setFixedSize(sub->size());
        QObject::connect(f, &QObject::destroyed, sub, [sub] { sub->close(); });
        sub->show();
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
        CloseByKeys(f);
        f->show();
    }
    f->BringToFront();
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
