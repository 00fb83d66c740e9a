#include "journeys/SweepScenes.h"

#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/Form.h"

#include <QApplication>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

namespace testsupport {

namespace {
// The panels and cell buttons the keys open, beside the windows and their pages.
QVector<Scene> Panels()
{
    return {
        {"印章设置 新增", "印章设置", [](Keyboard& k) { k.tabTo("Command5").press(Qt::Key_Space); }},
        {"印章设置 部门选择", "印章设置", [](Keyboard& k) { k.tabTo("Command9").press(Qt::Key_Space).expectFocus("TreeView1"); }},
        {"会计科目类别设置 设置", "会计科目类别设置",
         [](Keyboard& k) {
             k.press(Qt::Key_Escape).expectFocus("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier)
                 .press(Qt::Key_Right, 2).press(Qt::Key_Return).expectFocus("MSFlexGrid2");
         }},
        {"会计科目类别设置 税额科目", "会计科目类别设置",
         [](Keyboard& k) {
             k.press(Qt::Key_Escape).expectFocus("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier)
                 .press(Qt::Key_Right).press(Qt::Key_Return);
         }},
    };
}

}  // namespace

QVector<Scene> SweepScenes()
{
    QVector<Scene> scenes;
    for (const WindowBinding& b : WindowTable()) {
        scenes.append({b.command, b.command, {}});
        Form* w = b.open();
        QApplication::processEvents();
        for (QTabWidget* tabs : w ? w->findChildren<QTabWidget*>() : QList<QTabWidget*>()) {
            if (!tabs->isVisible())
                continue;
            const QString bar = tabs->tabBar()->objectName();
            for (int page = 1; page < tabs->count(); ++page)
                scenes.append({b.command + " " + tabs->tabText(page), b.command,
                               [bar, page](Keyboard& k) { k.tabTo(bar).press(Qt::Key_Right, page); }});
        }
        CloseEveryWindow();
    }
    return scenes + Panels();
}


Keyboard& ShowScene(Keyboard& k, const Scene& s)
{
    OpenByMenu(k, s.command);
    if (s.show)
        s.show(k);
    return k;
}

Keyboard& WalkTabStops(Keyboard& k, const Scene& s, std::function<void(QWidget*)> at)
{
    auto window = std::make_shared<QPointer<QWidget>>();
    ShowScene(k, s).check("the scene's window", [window] {
        *window = WindowOf(QApplication::focusWidget());
        return *window ? QString() : QStringLiteral("the focus is outside the window");
    });
    auto stop = [window, at] {
        QWidget* f = QApplication::focusWidget();
        at(*window && (*window)->isAncestorOf(f) ? f : nullptr);
        return QString();
    };
    for (int i = 0; i < 70; ++i)
        k.check("a stop", stop).press(Qt::Key_Tab);
    return k.check("a stop", stop);
}

}  // namespace testsupport
