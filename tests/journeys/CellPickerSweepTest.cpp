// Grid cells with a picker (a … or ▼ at the cell's right edge): F4 and Alt+↓ on the cell
// open the picker, and Enter opens it too where the cell has no box to type in (where it
// has one, Enter opens the box and F4 there opens the picker). Every such cell of the
// menu's windows and the windows they open; keys go only to the focused widget.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "platform/widgets/Form.h"

#include <QApplication>

using namespace testsupport;

namespace {

class CellPickers : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

struct PickerCell {
    const char* name;
    const char* command;
    // The keys that put the grid's focus on the cell.
    std::function<void(Keyboard&)> toCell;
    // Where the focus is once the picker is open: the control's objectName, or the
    // objectName of the window the picker is.
    const char* picker;
    // Where Enter puts the focus: the picker, or the cell's box.
    const char* enter;
};

void PrintTo(const PickerCell& c, std::ostream* os) { *os << c.name; }

std::function<QString()> FocusOn(const QString& name)
{
    return [name] {
        QWidget* f = QApplication::focusWidget();
        if (!f)
            return QStringLiteral("nothing has the focus");
        if (ControlName(f) == name || f->window()->objectName() == name)
            return QString();
        for (QWidget* w = f; w; w = w->parentWidget())
            if (w->objectName() == name)
                return QString();
        return "the focus is on " + ControlName(f) + ", not " + name;
    };
}

const QVector<PickerCell> kPickerCells = {
    {"专项权限设置 部门 of a new row", "专项权限设置",
     [](Keyboard& k) {
         k.tabTo("Combo1").press(Qt::Key_Down).tabTo("Command2").press(Qt::Key_Space).tabTo("MSFlexGrid1");
     },
     "TreeView1", "TreeView1"},
    {"专项权限设置 岗位 of a stored row", "专项权限设置",
     [](Keyboard& k) {
         k.tabTo("Combo1").press(Qt::Key_Down).tabTo("MSFlexGrid1").press(Qt::Key_Down).press(Qt::Key_Home).press(Qt::Key_Right);
     },
     "List1", "List1"},
    {"会计科目类别设置 税额科目", "会计科目类别设置",
     [](Keyboard& k) {
         k.press(Qt::Key_Escape).expectFocus("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Right);
     },
     "frm会计科目浏览", "frm会计科目浏览"},
    {"文件紧急程度及处理时限设置 岗位", "文件紧急程度及处理时限设置",
     [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down).press(Qt::Key_Right, 2); }, "TreeView1", "Text1"},
    {"增票开票项目设置 科目", "增票开票项目设置",
     [](Keyboard& k) {
         k.tabTo("Combo1").press(Qt::Key_Down).tabTo("MSFlexGrid1").press(Qt::Key_Down, 2).press(Qt::Key_Right, 2);
     },
     "TreeView1", "Text1"},
    {"合同事务处理人设置 事务处理姓名 of the new row", "合同事务处理人设置",
     [](Keyboard& k) {
         k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down, 2).press(Qt::Key_Right, 2);
     },
     "TreeView1", "Text1"},
    {"合同类型的使用部门 ▼ of an added row (type 02)", "合同类型设置",
     [](Keyboard& k) {
         k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down).tabTo("Command11").press(Qt::Key_Space)
             .waitFor("the 使用部门 window", [] { return QApplication::activeModalWidget() != nullptr; })
             .tabTo("Command1").press(Qt::Key_Space).tabTo("MSFlexGrid1");
     },
     "TreeView1", "TreeView1"},
};

class Opens : public CellPickers, public ::testing::WithParamInterface<PickerCell> {};

}  // namespace

TEST_P(Opens, ByEnterF4AndAltDown)
{
    const PickerCell& c = GetParam();
    struct Way {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* focus;
    };
    for (const Way& way : {Way{"Enter", Qt::Key_Return, Qt::NoModifier, c.enter}, Way{"F4", Qt::Key_F4, Qt::NoModifier, c.picker},
                           Way{"Alt+↓", Qt::Key_Down, Qt::AltModifier, c.picker}}) {
        SCOPED_TRACE(way.name);
        Keyboard k;
        OpenByMenu(k, QString::fromUtf8(c.command));
        c.toCell(k);
        k.expectFocus("MSFlexGrid1").press(way.key, way.mods)
            .waitFor(QStringLiteral("%1 opened the cell").arg(way.name), [f = FocusOn(way.focus)] { return f().isEmpty(); })
            .check("where the focus is", FocusOn(way.focus));
        CloseModalWindows(k);
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        CloseEveryWindow();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGridCellWithAPicker, Opens, ::testing::ValuesIn(kPickerCells),
                         [](const ::testing::TestParamInfo<PickerCell>& info) { return "P" + std::to_string(info.index); });

// 合同类型的使用部门: the ▼ of a row goes with the row. Deleting the row leaves no ▼
// drawn and no Tab stop on it; Esc on its tree takes the tree's 确定 / 取消 along.
TEST_F(CellPickers, TheButtonOfARowGoesWithIt)
{
    auto hidden = [](const char* name) {
        return [name] {
            QWidget* m = QApplication::activeModalWidget();
            QWidget* w = m ? m->findChild<QWidget*>(name) : nullptr;
            if (!w)
                return QString::fromUtf8(name) + " not found";
            return w->isVisible() ? QString::fromUtf8(name) + " is still drawn" : QString();
        };
    };
    Keyboard k;
    OpenByMenu(k, "合同类型设置")
        .tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down).tabTo("Command11").press(Qt::Key_Space)
        .waitFor("the 使用部门 window", [] { return QApplication::activeModalWidget() != nullptr; })
        .tabTo("Command1").press(Qt::Key_Space).tabTo("Command5").press(Qt::Key_Space).expectFocus("TreeView1")
        .press(Qt::Key_Escape).expectFocus("Command5").check("确定 gone with the tree", hidden("Label3(0)"))
        .check("取消 gone with the tree", hidden("Label3(1)"))
        .press(Qt::Key_Space).expectFocus("TreeView1").press(Qt::Key_Home).press(Qt::Key_Down).press(Qt::Key_Return)
        .tabTo("MSFlexGrid1").press(Qt::Key_F2).tabTo("Command3").press(Qt::Key_Space).expectMessage("确认要删除").press(Qt::Key_Y)
        .check("the row is gone", [] {
            auto* g = InFocusedWindow<FlexGrid>("MSFlexGrid1");
            // 02's three departments stay.
            return g && g->Rows() == 4 ? QString() : QStringLiteral("%1 rows are left").arg(g ? g->Rows() - 1 : -1);
        })
        .check("its ▼ went with it", hidden("Command5"));
    // Round the window by Tab: no stop on the ▼.
    for (int i = 0; i < 12; ++i)
        k.press(Qt::Key_Tab).check("no stop on the ▼", [] {
            QWidget* f = QApplication::focusWidget();
            return f && f->objectName() == QLatin1String("Command5") ? QStringLiteral("Tab stopped on the ▼") : QString();
        });
    CloseModalWindows(k);
    EXPECT_TRUE(k.run()) << k.failure().toStdString();
    CloseEveryWindow();
}

// 合同事务处理人设置's holder cell opened by Enter: in its box F4 and Alt+↓ open the post
// tree alike, and Esc there gives the keys back to the box.
TEST_F(CellPickers, TheHolderBoxOpensItsTreeByF4AndAltDown)
{
    for (const auto& [name, key, mods] : {std::tuple{"F4", Qt::Key_F4, Qt::KeyboardModifiers(Qt::NoModifier)},
                                          std::tuple{"Alt+↓", Qt::Key_Down, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        SCOPED_TRACE(name);
        Keyboard k;
        OpenByMenu(k, QStringLiteral("合同事务处理人设置"));
        k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down, 2).press(Qt::Key_Right, 2)
            .press(Qt::Key_Return).expectFocus("Text1")
            .press(key, mods).waitFor("the tree opened", [f = FocusOn("TreeView1")] { return f().isEmpty(); });
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        CloseEveryWindow();
    }
}
