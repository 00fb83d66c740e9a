#include "journeys/SweepScenes.h"

#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/widgets/Form.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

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
                 .press(Qt::Key_Right).press(Qt::Key_F2);
         }},
        {"授权处理项目设置 员工", "授权处理项目设置",
         [](Keyboard& k) { k.tabTo("Command4").press(Qt::Key_Space).expectFocus("TreeView1"); }},
        {"奖金类审批流程设置 部门", "奖金类审批流程设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("Command7").press(Qt::Key_Space).expectFocus("TreeView2");
         }},
        {"文件紧急程度及处理时限设置 岗位", "文件紧急程度及处理时限设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).press(Qt::Key_Right, 2).press(Qt::Key_Return)
                 .expectFocus("Text1").press(Qt::Key_F4).expectFocus("TreeView1");
         }},
        {"增票开票项目设置 应税科目", "增票开票项目设置",
         [](Keyboard& k) {
             k.tabTo("Combo1").press(Qt::Key_Down).tabTo("MSFlexGrid1").press(Qt::Key_Down, 2).press(Qt::Key_Right, 2)
                 .press(Qt::Key_Return);
         }},
        {"增票开票项目设置 科目", "增票开票项目设置",
         [](Keyboard& k) {
             k.tabTo("Combo1").press(Qt::Key_Down).tabTo("MSFlexGrid1").press(Qt::Key_Down, 2).press(Qt::Key_Right, 2)
                 .press(Qt::Key_Return).press(Qt::Key_F4).expectFocus("TreeView1");
         }},
        // A document name shown: its number rule's boxes take typing.
        {"文件类型及名称设置 文件名称", "文件类型及名称设置",
         [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("MSFlexGrid2").press(Qt::Key_Down); }},
        // A method that takes a fee: its rate box opens.
        {"收费方式设置 手续费", "收费方式设置",
         [](Keyboard& k) { k.tabTo("MSFlexGrid2").press(Qt::Key_Down, 4); }},  // POS刷卡
        {"合同审批（会签）路径", "合同类型设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down)
                 .tabTo("Command6").press(Qt::Key_Space)
                 .waitFor("the path window", [] { return QApplication::activeModalWidget() != nullptr; });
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

Keyboard& AnswerMessages(Keyboard& k)
{
    return k.waitFor("every message answered", [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box)
            QTest::keyClick(box, Qt::Key_Escape);
        return box == nullptr;
    });
}

bool PlayScene(Keyboard& k)
{
    return k.run() || k.failure().startsWith(QLatin1String("the journey ended with"));
}

}  // namespace testsupport
