#include "journeys/Sweeps.h"

#include "app/MDIForm1.h"
#include "app/WindowTable.h"
#include "platform/Form.h"

#include <QApplication>
#include <QPointer>

namespace testsupport {

Form* WindowOf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* f = qobject_cast<Form*>(w))
            return f->objectName() == QLatin1String("MDIForm1") ? nullptr : f;
    return nullptr;
}

Keyboard& OpenByMenu(Keyboard& k, const QString& command)
{
    return k.menu(command).waitFor("the window", [] { return WindowOf(QApplication::focusWidget()) != nullptr; });
}

void CloseEveryWindow()
{
    QList<QPointer<Form>> open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* f = qobject_cast<Form*>(w))
            open << f;
        for (Form* f : w->findChildren<Form*>())
            open << f;
    }
    for (const QPointer<Form>& f : open)
        if (f && f->objectName() != QLatin1String("MDIForm1") && f->isVisible())
            f->Unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MDIForm1* m = MDIForm1::instance();
    QApplication::setActiveWindow(m);
    m->activateWindow();
    m->setFocus();
}

QStringList ControlsShownBy(const QString& command, const std::function<bool(QWidget*)>& pick)
{
    QStringList names;
    const WindowBinding* b = FindWindowBinding(command);
    Form* w = b ? b->open() : nullptr;
    if (!w)
        return names;
    QApplication::processEvents();
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->isVisible() && pick(c))
            names << c->objectName();
    CloseEveryWindow();
    return names;
}

}  // namespace testsupport
