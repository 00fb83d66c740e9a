// Keyboard journeys through the permission windows.
#include "journeys/Journeys.h"

#include "platform/TreeView.h"

#include <QApplication>
#include <QLineEdit>

namespace testsupport {

namespace {
// The control with this objectName in the window that has the focus.
template <typename T = QWidget>
T* InFocusedWindow(const QString& name)
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (T* found = w->findChild<T*>(name))
            return found;
    return nullptr;
}

// Fails unless the focused tree has the node with this key ("$7") current.
std::function<QString()> OnNode(const QString& key)
{
    return [key] {
        auto* tree = qobject_cast<TreeView*>(QApplication::focusWidget());
        const QString at = tree && tree->currentItem() ? TreeView::Key(tree->currentItem()) : QString();
        return at == key ? QString() : QStringLiteral("the tree is on ") + at;
    };
}

// Fails unless the box with this objectName shows text.
std::function<QString()> Shows(const QString& box, const QString& text)
{
    return [box, text] {
        if (auto* edit = InFocusedWindow<QLineEdit>(box))
            return edit->text() == text ? QString() : box + " shows \"" + edit->text() + "\"";
        return box + " not found";
    };
}

// Fails while the control with this objectName is shown.
std::function<QString()> Closed(const QString& name)
{
    return [name] {
        if (QWidget* w = InFocusedWindow(name))
            return w->isVisible() ? name + " is still open" : QString();
        return name + " not found";
    };
}
}  // namespace

QVector<Journey> PermissionJourneys()
{
    return {
        {"授权处理项目设置: an employee from the department panel and from 快速查找, offices granted and withdrawn",
         "授权处理项目设置",
         [](Keyboard& k) {
             // The panel opens to the keys and Esc closes it again.
             k.tabTo("Command4").press(Qt::Key_Space).expectFocus("TreeView1")
                 .press(Qt::Key_Escape).expectFocus("Command4").check("Esc closed the panel", Closed("Picture1"))
                 // 7 翠湖苑管理处 under 5: its staff by Enter, the second of them by Enter.
                 .press(Qt::Key_Space).expectFocus("TreeView1")
                 .press(Qt::Key_Down, 5).press(Qt::Key_Right).press(Qt::Key_Down).check("on 7", OnNode("$7"))
                 .press(Qt::Key_Return).expectFocus("TreeView1")
                 .tabTo("MSFlexGrid1").press(Qt::Key_Down).press(Qt::Key_Return)
                 .expectFocus("Command4").check("the panel took 吴芳", Shows("Text1", "1008 吴芳"))
                 // 02 and 04 granted, then 02 withdrawn.
                 .tabTo("List1").press(Qt::Key_Down).press(Qt::Key_Space).press(Qt::Key_Down, 2).press(Qt::Key_Space)
                 .tabTo("Command1").press(Qt::Key_Space)
                 .tabTo("List2").press(Qt::Key_Home).press(Qt::Key_Space)
                 .tabTo("Command2").press(Qt::Key_Space).expectMessage("确认要移除").press(Qt::Key_Y)
                 // 赵敏 by her staff number: the result list takes ↓ and Enter, Esc closes it.
                 .tabTo("Text1").press(Qt::Key_A, Qt::ControlModifier).type("1004")
                 .tabTo("Command7").press(Qt::Key_Space).expectFocus("MSFlexGrid2")
                 .press(Qt::Key_Escape).expectFocus("Command7").check("Esc closed the results", Closed("MSFlexGrid2"))
                 .press(Qt::Key_Space).expectFocus("MSFlexGrid2").press(Qt::Key_Down).press(Qt::Key_Return)
                 .expectFocus("Command7").check("the search took 赵敏", Shows("Text1", "1004 赵敏"))
                 // 全选 twice clears the ticks left from before; then 03 alone.
                 .tabTo("Check1").press(Qt::Key_Space).press(Qt::Key_Space)
                 .tabTo("List1").press(Qt::Key_Home).press(Qt::Key_Down).press(Qt::Key_Space)
                 .tabTo("Command1").press(Qt::Key_Space);
         },
         [](const Keyboard&) {
             EXPECT_EQ(StoredRows("select 工号, 管理处代号 from 授权小区 where 工号 in ('1004', '1008') order by 工号, 管理处代号"),
                       "1004|01; 1004|02; 1004|03; 1008|04");
         }},
    };
}

}  // namespace testsupport
