#include "platform/dialogs/Dialogs.h"

#include "platform/dialogs/FontDialog.h"

#include "platform/core/Busy.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QPointer>
#include <QWindow>
#include <QTimer>
#include <QScreen>
#include <QShortcut>
#include <memory>
#include <optional>
#include <utility>

namespace {
ModalHandler& modalSlot()
{
    static ModalHandler h;
    return h;
}
FileDialogHandler& fileSlot()
{
    static FileDialogHandler h;
    return h;
}

// Ends a local event loop when the watched window closes or hides.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QEventLoop* loop) : loop_(loop) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
            if (auto* w = qobject_cast<QWidget*>(o);
                w && (e->type() == QEvent::Close || (!w->isVisible() && !w->property(kReframing).toBool())))
                loop_->quit();
        return false;
    }

private:
    QEventLoop* loop_;
};

// Esc closes a window shown modally, as it cancels a dialog; a window that gives Esc
// a meaning of its own keeps it.
void CloseOnEscape(QWidget* window)
{
    const QKeySequence esc(Qt::Key_Escape);
    for (const QShortcut* s : window->findChildren<QShortcut*>())
        if (s->key() == esc)
            return;
    auto* shortcut = new QShortcut(esc, window, nullptr, nullptr, Qt::WindowShortcut);
    shortcut->setObjectName(QStringLiteral("closesOnEscape"));
    QObject::connect(shortcut, &QShortcut::activated, window, [window] { window->close(); });
}
}  // namespace

KeptFocus::KeptFocus() : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget())
{
    if (focus_ && focus_->window() != window_)
        focus_ = nullptr;
}

void KeptFocus::giveBack() const
{
    if (!window_ || !window_->isVisible())
        return;
    if (QApplication::activeWindow() != window_)
        window_->activateWindow();
    if (focus_ && focus_->isVisible() && focus_->isEnabled() && QApplication::focusWidget() != focus_)
        focus_->setFocus(Qt::ActiveWindowFocusReason);
}

ModalHandler SetModalHandler(ModalHandler handler) { return std::exchange(modalSlot(), std::move(handler)); }
void SetFileDialogHandler(FileDialogHandler handler) { fileSlot() = std::move(handler); }

namespace {
// Gives the focus back to the control that opened a modal window, once it has closed
// (by Esc, its buttons or a failure): the keys go on where the user was. The window that
// opened it gets the control as its focus even before it is active again.
struct ReturnFocus {
    QPointer<QWidget> opener;
    QPointer<QWidget> window;
    explicit ReturnFocus(QWidget* w) : window(w)
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || w->isAncestorOf(focus) || focus == w)
            if (QWidget* active = QApplication::activeWindow(); active && active != w)
                focus = active->focusWidget();
        if (focus && focus != w && !w->isAncestorOf(focus))
            opener = focus;
    }
    ~ReturnFocus()
    {
        if (!opener || !opener->isVisible() || !opener->isEnabled() || (window && window->isVisible()))
            return;
        // Whatever the window manager activated when the window went away, the opener's
        // window is the one the user goes on in.
        if (QApplication::activeWindow() && QApplication::activeWindow() != opener->window())
            opener->window()->activateWindow();
        opener->setFocus(Qt::OtherFocusReason);
    }
};
}  // namespace

void ShowModal(QWidget* window)
{
    QPointer<QWidget> w(window);
    ReturnFocus back(window);
    if (!qobject_cast<QDialog*>(window))
        CloseOnEscape(window);
    // A window loads as it is shown, a while on a large company: the busy pointer from the
    // gesture until the window is up and waits for the user.
    auto busy = std::make_shared<std::optional<BusyWork>>(std::in_place);
    if (modalSlot()) {
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        QCoreApplication::sendPostedEvents(w, QEvent::MetaCall);
        busy->reset();
        if (!w)
            return;
        modalSlot()(w);
        if (w && w->isVisible())
            w->close();
        return;
    }
    if (auto* d = qobject_cast<QDialog*>(window)) {
        QTimer::singleShot(0, d, [busy] { busy->reset(); });
        d->exec();
        return;
    }
    w->setWindowModality(Qt::ApplicationModal);
    if (!(w->windowFlags() & Qt::Window))
        w->setWindowFlag(Qt::Window, true);
    QEventLoop loop;
    CloseWatcher watcher(&loop);
    w->installEventFilter(&watcher);
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->show();
    QCoreApplication::sendPostedEvents(w, QEvent::MetaCall);
    if (!w)
        return;
    w->raise();
    w->activateWindow();
    busy->reset();
    if (w->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (w)
        w->removeEventFilter(&watcher);
}

namespace {
QString askFileName(QWidget* parent, const FileDialogRequest& r);
}

namespace {
QStringList& dialogsReached()
{
    static QStringList reached;
    return reached;
}

void noteDialog(const std::source_location& where)
{
    QString file = QString::fromUtf8(where.file_name());
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (const qsizetype at = file.lastIndexOf(QStringLiteral("/src/")); at >= 0)
        file = file.mid(at + 5);
    const QString place = file + QLatin1Char(':') + QString::number(where.line());
    if (!dialogsReached().contains(place))
        dialogsReached().append(place);
}
}  // namespace

QStringList DialogsReached() { return dialogsReached(); }

namespace {
// A dialog noted where it was asked for, the keys given back to its opener however it closes.
template <class Ask>
auto AskKeepingFocus(std::source_location where, Ask ask)
{
    noteDialog(where);
    const KeptFocus kept;
    auto chosen = ask();
    kept.giveBack();
    return chosen;
}
}  // namespace

QString AskFileName(QWidget* parent, const FileDialogRequest& r, std::source_location where)
{
    return AskKeepingFocus(where, [&] { return askFileName(parent, r); });
}

namespace {
QString askFileName(QWidget* parent, const FileDialogRequest& r)
{
    if (fileSlot())
        return fileSlot()(r);
    if (r.anyFile && !r.save) {
        QFileDialog dialog(parent, r.title, r.initialPath, r.filter);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }
    return r.save ? QFileDialog::getSaveFileName(parent, r.title, r.initialPath, r.filter)
                  : QFileDialog::getOpenFileName(parent, r.title, r.initialPath, r.filter);
}
}  // namespace

QRect FrameGeometryOf(const QWidget* window)
{
    if (!window)
        return {};
    if (!window->isWindow())
        return window->geometry();
    const QWindow* handle = window->windowHandle();
    return window->geometry().marginsAdded(handle ? handle->frameMargins() : QMargins());
}

void CentreWindow(QWidget* window, QWidget* owner)
{
    QRect area;
    if (owner)
        area = FrameGeometryOf(owner->window());
    else if (QScreen* s = window->screen())
        area = s->availableGeometry();
    if (!area.isValid())
        return;
    const QRect frame = FrameGeometryOf(window);
    window->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

namespace {
FontDialogHandler& fontSlot()
{
    static FontDialogHandler h;
    return h;
}
}  // namespace

void SetFontDialogHandler(FontDialogHandler handler) { fontSlot() = std::move(handler); }

namespace {
FontChoice askFont(QWidget* parent, const FontChoice& start);
}

FontChoice AskFont(QWidget* parent, const FontChoice& start, std::source_location where)
{
    return AskKeepingFocus(where, [&] { return askFont(parent, start); });
}

namespace {
FontChoice askFont(QWidget* parent, const FontChoice& start)
{
    if (fontSlot())
        return fontSlot()(start);
    // Ours, not the toolkit's: that one rounds a size of 10.5 points to 11.
    FontDialog dialog(start, parent);
    if (dialog.exec() != QDialog::Accepted)
        return start;
    FontChoice chosen = dialog.choice();
    if (chosen.size <= 0)
        chosen.size = start.size;
    return chosen;
}
}  // namespace
