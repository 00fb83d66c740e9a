// Typing into the grids whose text cells open by typing, as a Chinese user does: the
// grid reached by keys, the text typed on the cell, by keys and by an input method (a
// preedit, then the commit, always to the focused widget), then the window's save. The
// cell's text is stored whole, whichever way it came.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"

#include "app/MDIForm1.h"
#include "support/InputMethod.h"

using namespace testsupport;

namespace {

struct GridCell {
    const char* name;
    const char* command;
    // Reaches the grid with the text cell current and the focus on the grid.
    std::function<void(Keyboard&)> reach;
    const char* text;
    // After the text: back in the grid and the window's save.
    std::function<void(Keyboard&)> save;
    const char* stored;
    const char* expected;
};

QVector<GridCell> Cells()
{
    return {
        {"会计科目类别设置, 类别 of the blank row", "会计科目类别设置",
         [](Keyboard& k) {
             // The listing leaves the blank row's name being edited; Esc goes back to its cell.
             k.expectFocus("Text1").press(Qt::Key_Escape).expectFocus("MSFlexGrid1");
         },
         "培训费",
         [](Keyboard& k) {
             k.press(Qt::Key_Return).expectFocus("MSFlexGrid1").press(Qt::Key_Right, 3).press(Qt::Key_Return)  // 保存
                 .expectMessage("已保存").press(Qt::Key_Return);
         },
         "select 类别, 终止 from 科目类别 where ID = (select max(ID) from 科目类别)", "培训费|0"},
        {"会计科目类别设置, 类别 of a stored row", "会计科目类别设置",
         [](Keyboard& k) {
             // 业务招待费 办公费 差旅费 维修费, then the blank row.
             k.expectFocus("Text1").press(Qt::Key_Escape).press(Qt::Key_Up, 3).check("on 办公费", OnCell(2, 1));
         },
         "办公用品费",
         [](Keyboard& k) {
             k.press(Qt::Key_Return).press(Qt::Key_Right, 3).press(Qt::Key_Return).expectMessage("已保存").press(Qt::Key_Return);
         },
         "select 类别 from 科目类别 where 类别 like '办公%'", "办公用品费"},
        {"增票开票项目设置, 税控盘对应项目名称", "增票开票项目设置",
         [](Keyboard& k) {
             k.tabTo("Combo1").press(Qt::Key_Down)  // 01 翠湖苑
                 .tabTo("MSFlexGrid1").press(Qt::Key_Down, 2).press(Qt::Key_Right, 4).check("on 停车费's name", OnCell(2, 5));
         },
         "停车服务费",
         [](Keyboard& k) {
             // Enter goes on to 税率; Esc leaves it as it was.
             k.press(Qt::Key_Return).expectFocus("Text1").press(Qt::Key_Escape).expectFocus("MSFlexGrid1")
                 .tabTo("Command1").press(Qt::Key_Space);
         },
         "select SKXM from 税控盘收费项目设置 where 管理处 = '01' and DH = '2'", "停车服务费"},
        {"文件紧急程度及处理时限设置, 处理时限", "文件紧急程度及处理时限设置",
         [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2).press(Qt::Key_Right).check("on 紧急's limit", OnCell(2, 2)); },
         "36",
         [](Keyboard& k) { k.press(Qt::Key_Return).expectFocus("Text1").tabTo("Command4").press(Qt::Key_Space); },
         "select 时限 from XZ紧急程度 where 紧急程度 = '紧急'", "36"},
        {"文件紧急程度及处理时限设置, 紧急程度 of a new level", "文件紧急程度及处理时限设置",
         [](Keyboard& k) {
             k.tabTo("Command3").press(Qt::Key_Space).expectFocus("Text1").press(Qt::Key_Escape).expectFocus("MSFlexGrid1")
                 .check("on the new name", OnCell(5, 1));
         },
         "缓办",
         [](Keyboard& k) { k.press(Qt::Key_Return).expectFocus("Text1").tabTo("Command4").press(Qt::Key_Space); },
         "select 紧急程度, 时限 from XZ紧急程度 where ID = (select max(ID) from XZ紧急程度)", "缓办|0"},
        {"供应商类别设置, 类别名称", "供应商设置",
         [](Keyboard& k) {
             k.tabTo("Command14").press(Qt::Key_Space).expectFocus("MSFlexGrid1").check("on 02", OnCell(2, 1))
                 .press(Qt::Key_Right);
         },
         "物资采购",
         [](Keyboard& k) {
             k.press(Qt::Key_Return).expectFocus("MSFlexGrid1").check("on its flag", OnCell(2, 3))
                 .tabTo("Command2").press(Qt::Key_Space).tabTo("Command3").press(Qt::Key_Space);  // 确定, 退出
         },
         "select 类别名称 from 供方类别 where 供方类别编号 = '02'", "物资采购"},
        {"合同审批会签路径, 审批（会签）路径名称 and 相关说明", "合同类型设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down)  // 02
                 .tabTo("Command6").press(Qt::Key_Space)
                 .waitFor("the path window", [] { return QApplication::activeModalWidget() != nullptr; })
                 .tabTo("MSFlexGrid1").check("on the new row's name", OnCell(1, 2));
         },
         "保洁会签",
         [](Keyboard& k) {
             // Enter goes on to the next cell; Esc back to the grid keeps the name.
             k.press(Qt::Key_Return).expectFocus("Text1").press(Qt::Key_Escape).expectFocus("MSFlexGrid1")
                 .check("on 单级", OnCell(1, 3)).press(Qt::Key_Right, 3).press(Qt::Key_Return)  // 保存
                 .press(Qt::Key_W, Qt::ControlModifier)
                 .waitFor("the path window closed", [] { return QApplication::activeModalWidget() == nullptr; });
         },
         "select 路径名称 from 合同会签路径设置 where 合同类型编号 = '02'", "保洁会签"},
    };
}

enum class Way { Keys, InputMethod };

void PrintTo(const GridCell& c, std::ostream* os) { *os << c.name; }

class GridTyping : public DemoTest, public ::testing::WithParamInterface<std::tuple<GridCell, Way>> {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

TEST_P(GridTyping, TheTextTypedOnTheCellIsStoredWhole)
{
    const auto& [cell, way] = GetParam();
    Keyboard keys;
    keys.menu(QString::fromUtf8(cell.command));
    cell.reach(keys);
    const QString text = QString::fromUtf8(cell.text);
    if (way == Way::Keys) {
        keys.type(text);
    } else {
        // Spelled in several steps, each preedit going to the focused widget: the grid,
        // until the composition ends in the cell's box.
        keys.check("the grid takes input methods", [] {
                return AcceptsInputMethod(QApplication::focusWidget()) ? QString() : QStringLiteral("it does not");
            })
            .compose(text, {QStringLiteral("x"), QStringLiteral("xx'y"), QStringLiteral("xx'yy")});
    }
    keys.check("the whole text in the cell's box", [text] {
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return box && box->text() == text ? QString() : QStringLiteral("the box shows \"") + (box ? box->text() : QString()) + "\"";
    });
    cell.save(keys);
    ASSERT_TRUE(keys.run()) << cell.name << ": " << keys.failure().toStdString();
    EXPECT_EQ(StoredRows(QString::fromUtf8(cell.stored)), cell.expected) << cell.name;
}

INSTANTIATE_TEST_SUITE_P(TextCells, GridTyping, ::testing::Combine(::testing::ValuesIn(Cells()), ::testing::Values(Way::Keys, Way::InputMethod)),
                         [](const ::testing::TestParamInfo<std::tuple<GridCell, Way>>& info) {
                             return std::string(std::get<1>(info.param) == Way::Keys ? "Keys" : "InputMethod") +
                                    std::to_string(info.index / 2);
                         });

}  // namespace

namespace {

class OpenedWindows : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

// The focused control looks different from the same control without the focus.
QString ShowsTheFocus()
{
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return QStringLiteral("nothing has the focus");
    const QImage with = f->grab().toImage();
    f->clearFocus();
    QApplication::processEvents();
    const QImage without = f->grab().toImage();
    f->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    return with != without ? QString() : ControlName(f) + " looks the same with the focus and without";
}

// The contract types of a handler, opened from its cell: the cell's button comes right
// after the grid by Tab and shows its focus; Ctrl+W gives the keys back to the cell.
TEST_F(OpenedWindows, TheTypesWindowOfAHandlerByKeys)
{
    Keyboard k;
    k.menu(QStringLiteral("合同事务处理人设置"))
        .tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Right, 8)
        .check("on 合同类型", OnCell(1, 9)).press(Qt::Key_Return)
        .waitFor("the types window", [] { return InFocusedWindow("Command5") && QApplication::activeModalWidget(); })
        .tabTo("Command1").press(Qt::Key_Space)  // 添加: the new row's button
        .tabTo("MSFlexGrid1").press(Qt::Key_Tab).expectFocus("Command5").check("the button shows the focus", ShowsTheFocus)
        .press(Qt::Key_Tab).expectFocus("Command1")
        .press(Qt::Key_W, Qt::ControlModifier)
        .waitFor("the types window closed", [] { return QApplication::activeModalWidget() == nullptr; })
        .expectFocus("MSFlexGrid1").check("on the cell that opened it", OnCell(1, 9))
        .check("the focus is seen", [] { return Keyboard::FocusHidden(); })
        .check("the grid shows the focus", ShowsTheFocus);
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
}

// A window opened from a button gives the keys back to that button.
TEST_F(OpenedWindows, ThePathWindowOfAContractTypeGivesTheKeysBackToItsButton)
{
    Keyboard k;
    k.menu(QStringLiteral("合同类型设置"))
        .tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down)
        .tabTo("Command6").press(Qt::Key_Space)
        .waitFor("the path window", [] { return QApplication::activeModalWidget() != nullptr; })
        .press(Qt::Key_W, Qt::ControlModifier)
        .waitFor("the path window closed", [] { return QApplication::activeModalWidget() == nullptr; })
        .expectFocus("Command6").check("the focus is seen", [] { return Keyboard::FocusHidden(); })
        .check("the button shows the focus", ShowsTheFocus);
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
}

// After a new category's "已保存", the keys are in the name of the next blank row.
// A new category saved stays the chosen row, the keys on it in the grid; the next name is
// typed on the blank row below it.
TEST_F(OpenedWindows, AfterANewCategoryIsSavedItStaysChosenAndTheNextIsTypedBelow)
{
    Keyboard k;
    k.menu(QStringLiteral("会计科目类别设置")).expectFocus("Text1").type("培训费").press(Qt::Key_Return)
        .expectFocus("MSFlexGrid1").press(Qt::Key_Right, 3).press(Qt::Key_Return)
        .expectMessage("已保存").press(Qt::Key_Return)
        .expectFocus("MSFlexGrid1").check("the focus is seen", [] { return Keyboard::FocusHidden(); })
        .check("on the saved row", [] {
            auto* g = InFocusedWindow<FlexGrid>("MSFlexGrid1");
            return g && g->currentRow() == g->Rows() - 2 ? QString() : QStringLiteral("not on the saved row");
        })
        .press(Qt::Key_Down).press(Qt::Key_Home).type("会").expectFocus("Text1")
        .check("on the next blank row", [] {
            auto* g = InFocusedWindow<FlexGrid>("MSFlexGrid1");
            return g && g->currentRow() == g->Rows() - 1 ? QString() : QStringLiteral("not on the blank row");
        });
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
}

}  // namespace

namespace {

// Where nothing is typed into the cells (the holder comes from a tree, the flags from the
// arrows), the grid takes no input method; Enter in the cell's box goes back to the grid.
TEST_F(OpenedWindows, TheHandlersGridTakesNoTypingAndEnterLeavesItsBox)
{
    Keyboard k;
    k.menu(QStringLiteral("合同事务处理人设置"))
        .tabTo("Text1").check("on the new row's holder", [] {
            auto* g = InFocusedWindow<FlexGrid>("MSFlexGrid1");
            return g && g->currentColumn() == 3 ? QString() : QStringLiteral("not on the holder cell");
        })
        .press(Qt::Key_Return).expectFocus("MSFlexGrid1").check("no box open", Closed("Text1"))
        .check("no input method", [] {
            return AcceptsInputMethod(QApplication::focusWidget()) ? QStringLiteral("the grid takes one") : QString();
        });
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
}

}  // namespace
