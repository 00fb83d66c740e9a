#include "platform/widgets/Form.h"

#include "platform/widgets/AccessibleNames.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/Fitting.h"
#include "platform/widgets/TabChain.h"

#include "platform/core/Errors.h"
#include "platform/widgets/Twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShortcut>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

Form::Form(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

// A window of 100,000 departments leaves the heap full of small free blocks: once it is
// gone they are merged and the pages given back, so the windows opened later allocate
// as fast as in a fresh process and the console's size falls again.
Form::~Form()
{
#if defined(__GLIBC__)
    static bool trimPending = false;
    if (!trimPending && QCoreApplication::instance() && !QCoreApplication::closingDown()) {
        trimPending = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            trimPending = false;
            malloc_trim(0);
        });
    }
#endif
}

void Form::Load()
{
    if (loaded_)
        return;
    loaded_ = true;
    const ConnectionFailureToldOnce once;
    Guard([this] { Form_Load(); });
    // A window sized before it loaded (filling the main window's area) lays itself out for
    // the size it has, as a window does when it is first shown.
    Guard([this] { Form_Resize(); });
    emit Loaded();
}

QWidget* Form::frame() const
{
    QWidget* holder = parentWidget();
    // A window larger than its room scrolls inside its sub-window, or in a window of its own.
    if (FittedContent* content = FittedContentOf(this)) {
        if (content->ownWindow())
            return content;
        holder = content->parentWidget();
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(holder))
        return sub;
    return const_cast<Form*>(this);
}

void Form::setTwipsSize(double width, double height)
{
    QWidget* f = frame();
    if (f == this) {
        // Not framed yet: the window's own area is what the outer size leaves inside a
        // standard frame, so the frame added later brings it back to the size designed.
        resize(twips::toPx(qMax(0.0, width - kFrameWidthTwips)), twips::toPx(qMax(0.0, height - kFrameHeightTwips)));
    } else {
        f->resize(twips::toPx(width), twips::toPx(height));
    }
}

double Form::Width() const { return twips::fromPx(FrameGeometryOf(frame()).width()); }
double Form::Height() const { return twips::fromPx(FrameGeometryOf(frame()).height()); }
double Form::Left() const { return twips::fromPx(frame()->pos().x()); }
double Form::Top() const { return twips::fromPx(frame()->pos().y()); }
void Form::Move(double left, double top) { frame()->move(twips::toPx(left), twips::toPx(top)); }
double Form::ScaleWidth() const { return twips::fromPx(width()); }
double Form::ScaleHeight() const { return twips::fromPx(height()); }

void Form::Unload()
{
    QWidget* f = frame();
    f->close();
}

void Form::BringToFront()
{
    QWidget* f = frame();
    if (f->isMinimized())
        f->showNormal();
    f->show();
    f->raise();
    f->activateWindow();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f))
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
}

void Form::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The console is worked by keys: the control with the focus shows it from the start,
    // not only once Tab has been pressed in the window.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    closeByKeys();
    Load();
    ArrangeTabChain(this);
    // Labels a window set as it loaded name their controls for a screen reader.
    NameAfterLabels(this);
    // A window on its own fits its screen once it is shown as loaded (whoever shows it
    // modally or on its own does that before handing it the keys).
    if (isWindow() && !fitQueued_) {
        fitQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                fitQueued_ = false;
                FitToScreen(this);
            },
            Qt::QueuedConnection);
    }
}

// Ctrl+W (and Ctrl+F4) closes the window with the focus: a child window of the main
// window (maximised or without a control box too), a separate window, a modal one.
void Form::closeByKeys()
{
    if (closeKeys_ || (!isWindow() && frame() == this))
        return;
    const QList<QKeySequence> keys = {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)};
    closeKeys_ = new QShortcut(this);
    closeKeys_->setObjectName(QStringLiteral("closesWindow"));
    closeKeys_->setKeys(keys);
    closeKeys_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(closeKeys_, &QShortcut::activated, this, [this] { Unload(); });
    // The sub-window's own menu would answer the same keys: two answers are none.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame()))
        if (QMenu* menu = sub->systemMenu())
            for (QAction* a : menu->actions())
                for (const QKeySequence& k : keys)
                    if (a->shortcuts().contains(k))
                        a->setShortcuts({});
}

// A window that stands on its own closes with Esc, as its 关闭 does. Esc that a control
// takes itself (an open cell, a picker panel, a pending composition) never reaches here.
void Form::keyPressEvent(QKeyEvent* e)
{
    if (frame()->isWindow() && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        Unload();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Form::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (loaded_)
        Guard([this] { Form_Resize(); });
}

void Form::closeEvent(QCloseEvent* e)
{
    if (unloaded_) {
        e->accept();
        return;
    }
    bool cancel = false;
    // A switch of user closes child windows without questions.
    if (!property("closingWithoutQuestions").toBool())
        Guard([&] { Form_QueryUnload(cancel); });
    if (cancel) {
        e->ignore();
        return;
    }
    unloaded_ = true;
    Guard([this] { Form_Unload(); });
    emit Unloaded();
    e->accept();
}
