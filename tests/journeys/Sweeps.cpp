#include "journeys/Sweeps.h"

#include "app/MDIForm1.h"
#include "app/WindowTable.h"
#include "platform/Form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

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

Keyboard& PauseBeforeSearch(Keyboard& k)
{
    auto since = std::make_shared<QElapsedTimer>();
    return k.waitFor("a pause before the next search", [since] {
        if (!since->isValid())
            since->start();
        return since->elapsed() > QApplication::keyboardInputInterval();
    });
}

Keyboard& CloseModalWindows(Keyboard& k)
{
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
