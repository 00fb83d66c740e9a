// What a newcomer at the keyboard trips on, checked over every window where it can
// happen: the focus each window opens with, the columns the keys may stop on, option
// groups, the boxes with a picker beside them, a panel's keys, Enter in a picker tree
// and in a cell's last box. Keys go only to the focused widget, as in the journeys.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"
#include "support/Gestures.h"

#include "app/MDIForm1.h"
#include "app/WindowTable.h"
#include "platform/widgets/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QRadioButton>

using namespace testsupport;

namespace {

class NewcomerKeys : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

// Why the focused grid's current cell cannot be seen (a box laid over it); empty when it
// can, or when the focus is not on a grid.
QString CurrentCellCovered()
{
    auto* g = qobject_cast<FlexGrid*>(QApplication::focusWidget());
    if (!g || !g->currentIndex().isValid())
        return QString();
    const QPoint centre = g->viewport()->mapTo(g->window(), g->visualRect(g->currentIndex()).center());
    QWidget* seen = g->window()->childAt(centre);
    if (!seen || seen == g || g->isAncestorOf(seen))
        return QString();
    return "the grid has the focus, but " + ControlName(seen) + " covers its current cell";
}

// The grid with this objectName in the focused window.
FlexGrid* Grid(const QString& name) { return InFocusedWindow<FlexGrid>(name); }

bool ColumnShown(FlexGrid* g, int col) { return col >= 0 && !g->isColumnHidden(col) && g->columnWidth(col) > 0; }

// Fails when the grid's current cell is in a hidden or zero-width column.
std::function<QString()> OnAShownColumn(const QString& grid, const char* after)
{
    return [grid, after] {
        FlexGrid* g = Grid(grid);
        if (!g)
            return grid + " not found";
        const int col = g->currentColumn();
        return ColumnShown(g, col) ? QString()
                                   : QStringLiteral("after %1 the current column %2 is hidden").arg(after).arg(col);
    };
}

}  // namespace

// Every window of the menu opens with the focus on a control the user sees, inside it.
TEST_F(NewcomerKeys, EveryWindowOpensWithTheFocusOnAControlThatShowsIt)
{
    for (const WindowBinding& b : WindowTable()) {
        SCOPED_TRACE(b.command.toStdString());
        auto focus = std::make_shared<QString>();
        Keyboard k;
        k.menu(b.command)
            .waitFor("the window with the focus", [focus] {
                *focus = ControlName(QApplication::focusWidget());
                return WindowOf(QApplication::focusWidget()) != nullptr;
            })
            .check("the focus is seen", [] { return Keyboard::FocusHidden(); })
            .check("a grid with the focus shows its current cell", [] { return CurrentCellCovered(); });
        EXPECT_TRUE(k.run()) << k.failure().toStdString() << " (the focus on " << focus->toStdString() << ")";
        CloseEveryWindow();
    }
}

// End, Home, ← and → never stop on a column the user cannot see (a record's ID kept in
// a hidden or zero-width column), in every grid of every window that has one.
TEST_F(NewcomerKeys, TheKeysNeverStopOnAHiddenColumn)
{
    QStringList checked;
    for (const WindowBinding& b : WindowTable()) {
        SCOPED_TRACE(b.command.toStdString());
        Form* w = b.open();
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        QStringList grids;
        for (FlexGrid* g : w->findChildren<FlexGrid*>()) {
            if (!g->isVisible() || !g->isEnabled() || !(g->focusPolicy() & Qt::TabFocus) || g->Rows() <= g->FixedRows())
                continue;
            bool hidden = false;
            for (int c = g->FixedCols(); c < g->Cols(); ++c)
                hidden = hidden || !ColumnShown(g, c);
            if (hidden)
                grids << g->objectName();
        }
        w->Unload();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QString& grid : grids) {
            Keyboard k;
            OpenByMenu(k, b.command)
                .tabTo(grid).press(Qt::Key_Down).press(Qt::Key_Up);
            for (auto [key, name] : {std::pair{Qt::Key_End, "End"}, {Qt::Key_Left, "←"}, {Qt::Key_Home, "Home"},
                                     {Qt::Key_Right, "→"}, {Qt::Key_End, "End"}, {Qt::Key_Right, "→ at the end"},
                                     {Qt::Key_Home, "Home"}, {Qt::Key_Left, "← at the start"}}) {
                k.check("still in the grid", [grid] {
                    return Grid(grid) && Grid(grid)->hasFocus() ? QString() : grid + " lost the focus";
                });
                k.press(key).check(name, OnAShownColumn(grid, name));
            }
            EXPECT_TRUE(k.run()) << grid.toStdString() << ": " << k.failure().toStdString();
            CloseEveryWindow();
            checked << b.command + "/" + grid;
        }
    }
    EXPECT_TRUE(checked.contains(QStringLiteral("合同事务处理人设置/MSFlexGrid1"))) << checked.join(", ").toStdString();
}

namespace {

// An option group: how to reach its window's record, the control whose Tab enters the
// group (or the frame holding it, to Tab to) and its buttons in order.
struct RadioCase {
    const char* name;
    const char* command;
    std::function<void(Keyboard&)> prepare;
    const char* before;
    bool beforeIsFrame;
    QStringList buttons;
};

void PrintTo(const RadioCase& c, std::ostream* os) { *os << c.name; }

// Fails unless the focus is on the group's button at, and that button is checked.
std::function<QString()> FocusOnChecked(const QStringList& group, std::shared_ptr<int> at, int step)
{
    return [group, at, step] {
        const QString button = group[(*at + step) % group.size()];
        auto* b = qobject_cast<QRadioButton*>(QApplication::focusWidget());
        if (!b || b->objectName() != button)
            return "the focus is on " + ControlName(QApplication::focusWidget()) + ", not " + button;
        return b->isChecked() ? QString() : button + " has the focus but is not checked";
    };
}

class RadioGroups : public NewcomerKeys, public ::testing::WithParamInterface<RadioCase> {};

const QStringList kChargeClasses = {"Option1(0)", "Option1(1)", "Option1(2)", "Option1(3)",
                                    "Option1(4)", "Option1(5)", "Option1(6)", "Option1(7)"};

const QVector<RadioCase> kRadioGroups = {
    {"收费年月性质对应科目设置 年月性质 of 停车费 预收明年", "收费年月性质对应科目设置",
     [](Keyboard& k) { k.tabTo("Combo2").press(Qt::Key_Down, 2).tabTo("MSFlexGrid1").press(Qt::Key_Down, 2); },
     "Frame1", true, {"Option1(0)", "Option1(1)", "Option1(2)", "Option1(3)"}},
    {"收费项目设置 费用类别 of 停车费", "收费项目设置", [](Keyboard& k) { k.tabTo("Grid1").press(Qt::Key_Up, 6); },
     "Frame1", true, kChargeClasses},
    {"收费项目设置 票据类型 of 有偿维修费", "收费项目设置", [](Keyboard& k) { k.tabTo("Grid1").press(Qt::Key_Up, 5); },
     "Frame2", true, {"Option2(0)", "Option2(1)"}},
    {"押金项目设置 费用类别, 押金 alone", "押金项目设置", {}, "Frame1", true, kChargeClasses + QStringList{"Option4"}},
    {"会计科目设置 支出项目", "会计科目设置", {}, "Text1(1)", false, {"Option1", "Option2"}},
    {"文件类型及名称设置 文件属性 of XZ003", "文件类型及名称设置",
     [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("MSFlexGrid2").press(Qt::Key_Down, 3); },
     "Frame3", true, {"Option2(0)", "Option2(1)", "Option2(2)"}},
    {"文件类型及名称设置 流程类型 of XZ003", "文件类型及名称设置",
     [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("MSFlexGrid2").press(Qt::Key_Down, 3); },
     "Frame2", true, {"Option1(0)", "Option1(1)"}},
};

}  // namespace

// Tab enters the group on its checked button, the arrows move and check (going round at
// the ends, passing over hidden buttons), and the group is one Tab stop both ways.
TEST_P(RadioGroups, TabEntersOnTheCheckedButtonAndTheArrowsCheck)
{
    const RadioCase& c = GetParam();
    const QStringList group = c.buttons;
    auto at = std::make_shared<int>(-1);
    Keyboard k;
    OpenByMenu(k, QString::fromUtf8(c.command));
    if (c.prepare)
        c.prepare(k);
    if (c.beforeIsFrame)
        k.tabTo(c.before);
    else
        k.tabTo(c.before).press(Qt::Key_Tab);
    k.check("entered on the checked button", [group, at] {
        QWidget* f = QApplication::focusWidget();
        *at = f ? int(group.indexOf(f->objectName())) : -1;
        if (*at < 0)
            return "the focus is on " + ControlName(f) + ", outside the group";
        for (const QString& b : group)
            if (auto* o = InFocusedWindow<QRadioButton>(b); o && o->isChecked() && o != f)
                return b + " is checked, but Tab came to " + group[*at];
        return QString();
    });
    // The arrows pass over the hidden buttons; here every shown one is usable.
    auto shownStep = [group, at](int dir) {
        return std::make_shared<std::function<int()>>([group, at, dir] {
            const int n = int(group.size());
            for (int i = 1; i <= n; ++i) {
                auto* b = InFocusedWindow<QRadioButton>(group[((*at + dir * i) % n + n) % n]);
                if (b && b->isVisible())
                    return ((dir * i) % n + n) % n;
            }
            return 0;
        });
    };
    auto expectStep = [group, at](std::shared_ptr<std::function<int()>> step, bool move) {
        return [group, at, step, move] {
            const int s = (*step)();
            const QString why = FocusOnChecked(group, at, s)();
            if (why.isEmpty() && move)
                *at = (*at + s) % int(group.size());
            return why;
        };
    };
    auto same = std::make_shared<std::function<int()>>([] { return 0; });
    k.press(Qt::Key_Right).check("→ checks the next", expectStep(shownStep(1), true))
        .press(Qt::Key_Left).check("← checks the one before", expectStep(shownStep(-1), true))
        .press(Qt::Key_Down).check("↓ checks the next", expectStep(shownStep(1), true))
        .press(Qt::Key_Tab).check("Tab leaves the group", [group] {
            QWidget* f = QApplication::focusWidget();
            return f && !group.contains(f->objectName()) ? QString() : QStringLiteral("Tab stayed in the group");
        })
        .press(Qt::Key_Tab, Qt::ShiftModifier).check("Shift+Tab comes back on the checked one", expectStep(same, false));
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryGroup, RadioGroups, ::testing::ValuesIn(kRadioGroups),
                         [](const ::testing::TestParamInfo<RadioCase>& info) { return "G" + std::to_string(info.index); });

// What the arrows checked is what 确定 saves.
TEST_F(NewcomerKeys, AnOptionCheckedByTheArrowsIsSaved)
{
    Keyboard k;
    OpenByMenu(k, "收费年月性质对应科目设置")
        .tabTo("Combo2").press(Qt::Key_Down, 2).tabTo("MSFlexGrid1").press(Qt::Key_Down, 2)  // 停车费 预收明年
        .tabTo("Frame1").press(Qt::Key_Left)  // 预收当年
        .tabTo("Command2").press(Qt::Key_Space)
        .menu("收费项目设置").waitFor("the items", [] { return InFocusedWindow("Grid1") != nullptr; })
        .tabTo("Grid1").press(Qt::Key_Up, 6)  // 停车费, 停车收费
        .tabTo("Frame1").press(Qt::Key_Right)  // 装修收费
        .tabTo("Command1").press(Qt::Key_Space);
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
    EXPECT_EQ(StoredRows("select 性质, 对应科目代号 from 收款年月性质对应科目设置 where 收费项目代号 = '2' order by 性质"),
              "收当年|600102; 预收当年|220302");
    EXPECT_EQ(StoredRows("select 收费类别 from SetupSFXM where DH = '2'"), "装修收费");
}

namespace {

// A box with a picker's … or ▼ beside it, and how to make the box usable.
struct PickerCase {
    const char* name;
    const char* command;
    std::function<void(Keyboard&)> prepare;
    const char* box;
};

void PrintTo(const PickerCase& c, std::ostream* os) { *os << c.name; }

class PickerBoxes : public NewcomerKeys, public ::testing::WithParamInterface<PickerCase> {};

const QVector<PickerCase> kPickerBoxes = {
    {"收费方式设置 对应科目", "收费方式设置",
     [](Keyboard& k) { k.tabTo("MSFlexGrid2").press(Qt::Key_Down, 3).tabTo("Check1").press(Qt::Key_Space); }, "Text1(2)"},
    {"合同类型设置 对应科目", "合同类型设置",
     [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down); }, "Text3"},
    {"会计科目设置 对应费用类别", "会计科目设置", [](Keyboard& k) { k.tabTo("TreeView1").press(Qt::Key_Down); }, "Text3(0)"},
    {"会计科目设置 对应税额科目", "会计科目设置", [](Keyboard& k) { k.tabTo("TreeView1").press(Qt::Key_Down); }, "Text3(1)"},
    {"收费项目设置 对应科目", "收费项目设置", {}, "Text2"},
    {"授权处理项目设置 选择员工", "授权处理项目设置", {}, "Text1"},
    {"印章设置 查询条件的管理部门", "印章设置", {}, "Text10"},
    {"奖金类审批流程设置 部门", "奖金类审批流程设置", {}, "Text1(0)"},
};

// The focus has gone from the box to a picker the user sees.
std::function<QString()> PickerOpen(const QString& box)
{
    return [box] {
        QWidget* f = QApplication::focusWidget();
        if (!f || f->objectName() == box)
            return box + " kept the focus: no picker opened";
        return Keyboard::FocusHidden();
    };
}

}  // namespace

// F4 and Alt+↓ in the box open its picker as the button beside it does; Esc closes it.
TEST_P(PickerBoxes, F4AndAltDownOpenThePicker)
{
    const PickerCase& c = GetParam();
    Keyboard k;
    OpenByMenu(k, QString::fromUtf8(c.command));
    if (c.prepare)
        c.prepare(k);
    const QString box = c.box;
    auto opened = [box] { return PickerOpen(box)().isEmpty(); };
    k.tabTo(box).press(Qt::Key_F4).waitFor("F4 opened the picker", opened).check("the picker is seen", PickerOpen(box))
        .press(Qt::Key_Escape).tabTo(box).press(Qt::Key_Down, Qt::AltModifier)
        .waitFor("Alt+↓ opened the picker", opened).check("the picker is seen", PickerOpen(box)).press(Qt::Key_Escape);
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryBox, PickerBoxes, ::testing::ValuesIn(kPickerBoxes),
                         [](const ::testing::TestParamInfo<PickerCase>& info) { return "B" + std::to_string(info.index); });

// 会计科目类别设置's subject panel keeps the keys: → on its cell button and Tab go round
// the panel's controls, never to 显示已终止的类别 beneath; Enter in the subject browser's
// tree takes the highlighted subject as 选择 does.
TEST_F(NewcomerKeys, ThePanelKeepsTheKeysAndEnterTakesTheSubject)
{
    auto inPanel = [] {
        QWidget* f = QApplication::focusWidget();
        QWidget* panel = InFocusedWindow("Picture1");
        return panel && f && panel->isAncestorOf(f) ? QString() : "the focus left the panel for " + ControlName(f);
    };
    Keyboard k;
    OpenByMenu(k, "会计科目类别设置")
        .press(Qt::Key_Escape).expectFocus("MSFlexGrid1")
        .press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Right, 2).press(Qt::Key_Return)  // 业务招待费's 设置
        .expectFocus("MSFlexGrid2").check("in the panel", inPanel)
        .tabTo("Command1").press(Qt::Key_Space)  // the … of the blank link
        .expectFocus("TreeView1");
    PauseBeforeSearch(k);
    k.type("6602").press(Qt::Key_Asterisk);
    PauseBeforeSearch(k);
    k.type("660205").check("660205 shown", Shows("Text1(0)", "660205"))
        .press(Qt::Key_Return)  // taken as 选择 takes it
        .expectFocus("Command1").check("in the panel", inPanel)
        .check("660205 is in the row", [] {
            FlexGrid* g = Grid("MSFlexGrid2");
            return g && GridRowOf(g, 1, "660205") > 0 ? QString() : QStringLiteral("the link has no 660205");
        });
    for (int i = 0; i < 4; ++i)
        k.press(Qt::Key_Right).check("→ stays in the panel", inPanel);
    for (int i = 0; i < 4; ++i)
        k.press(Qt::Key_Tab).check("Tab stays in the panel", inPanel);
    for (int i = 0; i < 4; ++i)
        k.press(Qt::Key_Tab, Qt::ShiftModifier).check("Shift+Tab stays in the panel", inPanel);
    k.press(Qt::Key_Escape).expectFocus("MSFlexGrid1");
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
}

// Enter in the box of a row's last cell takes the text into the cell and goes back to
// the grid: 合同审批（会签）路径's 相关说明 in a new row, and 文件紧急程度's 岗位.
TEST_F(NewcomerKeys, EnterInTheLastCellsBoxGoesBackToTheGrid)
{
    struct Case {
        const char* name;
        const char* command;
        std::function<void(Keyboard&)> toTheBox;
        int col;
        QString text;
    };
    const QVector<Case> cases = {
        {"合同审批（会签）路径 相关说明", "合同类型设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down)
                 .tabTo("Command6").press(Qt::Key_Space)
                 .waitFor("the path window", [] { return QApplication::activeModalWidget() != nullptr; })
                 .tabTo("MSFlexGrid1")
                 .type("ABC").press(Qt::Key_Return).press(Qt::Key_Return).press(Qt::Key_Return)  // 单级, 主管审批, 相关说明
                 .expectFocus("Text1").type("note");
         },
         5, "note"},
        {"文件紧急程度及处理时限设置 岗位", "文件紧急程度及处理时限设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).press(Qt::Key_Right, 2).press(Qt::Key_Return).expectFocus("Text1");
         },
         3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto before = std::make_shared<QString>();
        Keyboard k;
        OpenByMenu(k, QString::fromUtf8(c.command));
        c.toTheBox(k);
        k.check("the box's text", [before] {
            auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            *before = box ? box->text() : QString();
            return QString();
        })
            .press(Qt::Key_Return).expectFocus("MSFlexGrid1")
            .check("the text is in the cell", [c, before] {
                FlexGrid* g = Grid("MSFlexGrid1");
                const QString want = c.text.isEmpty() ? *before : c.text;
                if (!g || g->currentColumn() != c.col)
                    return QStringLiteral("the grid is not on the cell");
                return g->TextMatrix(g->currentRow(), c.col) == want ? QString() : "the cell is not \"" + want + "\"";
            })
            .press(Qt::Key_W, Qt::ControlModifier)
            .waitFor("no modal window", [] { return QApplication::activeModalWidget() == nullptr; });
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        CloseEveryWindow();
    }
}
