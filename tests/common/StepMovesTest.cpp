// Every window that orders steps (or levels, or subjects) with ↑ and ↓, on the demo
// company: the same presses at both ends of the list, one table of windows.
#include "budget/BudgetWindowFixture.h"
#include "support/Gestures.h"
#include "support/DefaultRoute.h"

#include "contracts/frm合同会签路径详细设置.h"
#include "documents/DocumentHubChildren.h"
#include "documents/frmXZ文件默认流转路径设置.h"
#include "documents/frm文件紧急程度及处理时限设置.h"
#include "workflows/frm奖金类审批流程设置.h"
#include "workflows/frm报销审批路径设置.h"
#include "workflows/frm签报流程设置.h"

#include <functional>

using namespace testsupport;

namespace {

void ClickItem(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// The first row whose cell begins with the code.
int RowWith(FlexGrid* grid, int col, const QString& code)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, col).trimmed().startsWith(code))
            return r;
    ADD_FAILURE() << "no row of " << code.toStdString();
    return 1;
}

// One window with its list of steps: how to open it on an owner with three or more steps,
// choose a row (1 = the first step), press ↑ or ↓, and what makes a move stored.
struct MoveWindow {
    const char* name;
    std::function<void(const std::function<void()>&)> session;  // opens, runs the body, closes
    std::function<void(int)> choose;
    std::function<QPushButton*()> up, down;
    std::function<void()> store;  // after a move, where the list is stored by a button of its own
    QString order;                // the owner's steps as stored, in their order
};

class StepMoves : public BudgetWindowTest {
protected:
    QVector<MoveWindow> windows()
    {
        QVector<MoveWindow> out;
        out.append({"报销审批路径设置",
                    [this](const std::function<void()>& body) {
                        bx = OpenWindow<frm报销审批路径设置>();
                        ClickCell(bx->MSFlexGrid1, RowWith(bx->MSFlexGrid1, 1, "BX001"), 1);
                        body();
                        bx->Unload();
                    },
                    [this](int row) { ClickCell(bx->MSFlexGrid2, row, 1); }, [this] { return bx->txtUp; },
                    [this] { return bx->txtDown; }, {},
                    "select 岗位代号 from 报销审批路径 where 报销审批ID = 1 order by 审批环节序号, ID"});
        out.append({"签报流程设置",
                    [this](const std::function<void()>& body) {
                        qb = OpenWindow<frm签报流程设置>();
                        const int i = qb->Combo1->findText("减免签报");
                        qb->Combo1->setCurrentIndex(i);
                        emit qb->Combo1->activated(i);
                        ClickCell(qb->MSFlexGrid1, RowWith(qb->MSFlexGrid1, 1, "QB001"), 1);
                        body();
                        qb->Unload();
                    },
                    [this](int row) { ClickItem(qb->List2, row - 1); }, [this] { return qb->Command3; },
                    [this] { return qb->Command4; }, [this] { Click(qb->Command10); },
                    "select 岗位编号 from 签报流程设置 where 流程代号 = 'QB001' order by 顺序, ID"});
        out.append({"奖金类审批流程设置",
                    [this](const std::function<void()>& body) {
                        jl = OpenWindow<frm奖金类审批流程设置>();
                        ClickCell(jl->MSFlexGrid1, RowWith(jl->MSFlexGrid1, 1, "JL-000001"), 2);
                        body();
                        jl->Unload();
                    },
                    [this](int row) { ClickCell(jl->MSFlexGrid2, row, 1); }, [this] { return jl->Command8[1]; },
                    [this] { return jl->Command8[0]; }, {},
                    "select 岗位 from 奖金类审批流程详细 where 编号 = 'JL-000001' order by 序, ID"});
        out.append({"文件默认流转路径设置",
                    [this](const std::function<void()>& body) {
                        route = OpenRouteOfXZ001();
                        ASSERT_NE(route, nullptr);
                        body();
                        route->Unload();
                    },
                    [this](int row) { ClickCell(route->MSFlexGrid2, row, 1); }, [this] { return route->Command32[0]; },
                    [this] { return route->Command32[1]; }, {},
                    "select 岗位编号 from XZ文件默认流转路径设置 where 文件编号 = 'XZ001' order by 环节序号, ID"});
        out.append({"合同会签路径详细设置",
                    [this](const std::function<void()>& body) {
                        auto* dialog = new frm合同会签路径详细设置;
                        dialog->setPath("编辑“01-0001 设备维保合同逐级会签”的详细路径", "01-0001", false);
                        inModal<frm合同会签路径详细设置>(dialog, [&](frm合同会签路径详细设置* shown) {
                            hq = shown;
                            body();
                        });
                    },
                    [this](int row) { ClickCell(hq->MSFlexGrid2, row, 1); }, [this] { return hq->Command32[0]; },
                    [this] { return hq->Command32[1]; }, {},
                    "select 岗位编号 from 合同类型流转路径设置 where 路径编号 = '01-0001' order by 环节序号, ID"});
        out.append({"文件紧急程度及处理时限设置",
                    [this](const std::function<void()>& body) {
                        levels = OpenWindow<frm文件紧急程度及处理时限设置>();
                        body();
                        levels->Unload();
                    },
                    [this](int row) { ClickCell(levels->MSFlexGrid1, row, 1); }, [this] { return levels->Command8[0]; },
                    [this] { return levels->Command8[1]; }, {}, "select 紧急程度 from XZ紧急程度 order by 序, ID"});
        out.append({"预算计划体系设置 审批",
                    [this](const std::function<void()>& body) {
                        open();
                        selectSystem("YS02");
                        w->SSTab1->setCurrentIndex(3);
                        QApplication::processEvents();
                        body();
                        w->Unload();
                    },
                    [this](int row) { clickRow(w->MSFlexGrid4, row); }, [this] { return w->Command32[0]; },
                    [this] { return w->Command32[1]; }, {},
                    "select 岗位编号 from 预算审核路径设置 where 体系ID = 2 order by 环节序号, ID"});
        out.append({"预算计划体系设置 科目顺序",
                    [this](const std::function<void()>& body) {
                        open();
                        selectSystem("YS01");
                        w->SSTab1->setCurrentIndex(1);
                        QApplication::processEvents();
                        body();
                        w->Unload();
                    },
                    [this](int row) { clickRow(w->MSFlexGrid2, row); }, [this] { return w->Command27[0]; },
                    [this] { return w->Command27[1]; }, [this] { Click(w->Command28); },
                    "select 明细科目代号 from 预算体系明细表 where 体系ID = 1 and 终止日期 is null order by 序, ID"});
        return out;
    }
    // A step window with a new step: how to start one, fill it with a post the owner does not
    // hold, store it and delete the step chosen.
    struct NewStepWindow {
        MoveWindow moves;
        std::function<QWidget*()> window;
        std::function<void()> startNew, fill, save, remove;
        QString numbered;  // the owner's steps as stored, "post:number", in their order
        QString added;     // the post the new step holds
        std::function<FlexGrid*()> list = {};  // the list of steps
    };
    QVector<NewStepWindow> newStepWindows()
    {
        const QVector<MoveWindow> all = windows();
        auto moves = [&](const char* name) {
            for (const MoveWindow& m : all)
                if (QString(m.name) == name)
                    return m;
            ADD_FAILURE() << name;
            return MoveWindow{};
        };
        QVector<NewStepWindow> out;
        out.append({moves("报销审批路径设置"), [this] { return bx; }, [this] { Click(bx->comSAdd); },
                    [this] {
                        Click(bx->Command1);
                        emit bx->TreeView1->NodeClick(bx->TreeView1->NodeByKey("$2"));
                        bx->cobGW->setCurrentIndex(bx->cobGW->findText("21", Qt::MatchStartsWith));
                    },
                    [this] { Click(bx->comSSave); }, [this] { Click(bx->comSDel); },
                    "select 岗位代号 || ':' || 审批环节序号 from 报销审批路径 where 报销审批ID = 1 order by 审批环节序号, ID", "21",
                    [this] { return bx->MSFlexGrid2; }});
        out.append({moves("奖金类审批流程设置"), [this] { return jl; }, [this] { Click(jl->Command6); },
                    [this] {
                        Type(jl->Text1[0], "3 财务部");
                        Type(jl->Text1[1], "31 财务部经理[陈静]");
                    },
                    [this] { Click(jl->Command2); }, [this] { Click(jl->Command3); },
                    "select 岗位 || ':' || 序 from 奖金类审批流程详细 where 编号 = 'JL-000001' order by 序, ID", "31",
                    [this] { return jl->MSFlexGrid2; }});
        out.append({moves("文件默认流转路径设置"), [this] { return route; }, [this] { Click(route->Command6); },
                    [this] {
                        Click(route->Command10);
                        ClickNode(route->TreeView1, route->TreeView1->NodeByKey("$5"));
                        Node* post = route->TreeView1->NodeByKey("G51");
                        ASSERT_NE(post, nullptr);
                        route->TreeView1->setSelectedItem(post);
                        DblClickNode(route->TreeView1, post);
                    },
                    [this] { Click(route->Command9); }, [this] { Click(route->Command8); },
                    "select 岗位编号 || ':' || 环节序号 from XZ文件默认流转路径设置 where 文件编号 = 'XZ001' order by 环节序号, ID", "51",
                    [this] { return route->MSFlexGrid2; }});
        out.append({moves("合同会签路径详细设置"), [this] { return hq; }, [this] { Click(hq->Command6); },
                    [this] {
                        Click(hq->Command10);
                        Node* n = hq->TreeView1->NodeByKey("$5");
                        ASSERT_NE(n, nullptr);
                        hq->TreeView1->setSelectedItem(n);
                        DblClickNode(hq->TreeView1, n);
                        for (int i = 0; i < hq->Combo5->count(); ++i)
                            if (hq->Combo5->itemData(i).toString() == "51")
                                hq->Combo5->setCurrentIndex(i);
                    },
                    [this] { Click(hq->Command9); }, [this] { Click(hq->Command8); },
                    "select 岗位编号 || ':' || 环节序号 from 合同类型流转路径设置 where 路径编号 = '01-0001' order by 环节序号, ID", "51",
                    [this] { return hq->MSFlexGrid2; }});
        out.append({moves("预算计划体系设置 审批"), [this] { return w; }, [this] { Click(w->Command33); },
                    [this] {
                        choose(w->Combo10, "7 翠湖苑管理处");
                        choose(w->Combo11, "72 翠湖苑客服主管");
                    },
                    [this] { Click(w->Command35); }, [this] { Click(w->Command34); },
                    "select 岗位编号 || ':' || 环节序号 from 预算审核路径设置 where 体系ID = 2 order by 环节序号, ID", "72",
                    [this] { return w->MSFlexGrid4; }});
        return out;
    }
    // What the window's boxes hold: texts, choices and ticks.
    static QStringList Entries(QWidget* window)
    {
        QStringList out;
        for (QLineEdit* e : window->findChildren<QLineEdit*>())
            if (!qobject_cast<QComboBox*>(e->parentWidget()))
                out << e->objectName() + "=" + e->text();
        for (QComboBox* c : window->findChildren<QComboBox*>())
            out << c->objectName() + "=" + c->currentText();
        for (QCheckBox* c : window->findChildren<QCheckBox*>())
            out << c->objectName() + "=" + (c->isChecked() ? "1" : "0");
        return out;
    }
    QStringList stored(const MoveWindow& m)
    {
        QStringList out;
        for (const Db::Row& r : rows(m.order))
            out << r.value(0).toString();
        return out;
    }

    frm报销审批路径设置* bx = nullptr;
    frm签报流程设置* qb = nullptr;
    frm奖金类审批流程设置* jl = nullptr;
    frmXZ文件默认流转路径设置* route = nullptr;
    frm合同会签路径详细设置* hq = nullptr;
    frm文件紧急程度及处理时限设置* levels = nullptr;
};

}  // namespace

// ↑ acts on every row but the first, ↓ on every row but the last: the last but one
// trades with the last, the second with the first, and the ends stay where they are.
TEST_F(StepMoves, EachMoveActsUpToTheEndOfTheListAndNoFurther)
{
    struct Press {
        const char* name;
        int row;  // from the top; a negative row counts from the bottom (-1: the last)
        bool up;
        int moves;  // 0: nothing moves; otherwise the rows that trade are row and row + moves
    };
    const Press presses[] = {
        {"↑ on the first", 1, true, 0},      {"↓ on the last", -1, false, 0},
        {"↓ on the last but one", -2, false, 1}, {"↑ on the second", 2, true, -1},
        {"↑ on the last", -1, true, -1},     {"↓ on the first", 1, false, 1},
    };
    for (const MoveWindow& m : windows()) {
        SCOPED_TRACE(m.name);
        const int n = int(stored(m).size());
        ASSERT_GE(n, 3);
        m.session([&] {
            for (const Press& p : presses) {
                SCOPED_TRACE(p.name);
                const int row = p.row > 0 ? p.row : n + 1 + p.row;
                QStringList expected = stored(m);
                if (p.moves)
                    expected.swapItemsAt(row - 1, row - 1 + p.moves);
                m.choose(row);
                Click(p.up ? m.up() : m.down());
                if (m.store)
                    m.store();
                EXPECT_EQ(stored(m), expected);
            }
        });
    }
}

// While a step is new it has no place to move from: ↑ and ↓ write nothing, say nothing and
// leave the boxes as they were; the step is stored after the others (never 0 or empty), and
// deleting it leaves the others their numbers and order.
TEST_F(StepMoves, ANewStepIsNotMovedAndIsStoredAfterTheOthers)
{
    for (const NewStepWindow& k : newStepWindows()) {
        SCOPED_TRACE(k.moves.name);
        auto numbers = [&] {
            QStringList out;
            for (const Db::Row& r : rows(k.numbered))
                out << r.value(0).toString();
            return out;
        };
        const QStringList steps = numbers();
        const int n = int(steps.size());
        ASSERT_GE(n, 3);
        k.moves.session([&] {
            // A step is shown first, so a move would have one to act on.
            k.moves.choose(2);
            k.startNew();
            k.fill();
            const QStringList entered = Entries(k.window());
            msgs->clear();
            Click(k.moves.up());
            Click(k.moves.down());
            EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
            EXPECT_EQ(numbers(), steps);
            EXPECT_EQ(Entries(k.window()), entered);
            k.save();
            EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
            EXPECT_EQ(numbers(), QStringList(steps) << k.added + ":" + QString::number(n + 1));

            k.moves.choose(n + 1);
            k.remove();
            EXPECT_EQ(numbers(), steps);
        });
    }
}

// A new step being typed is not thrown away by the keys in the list of steps: ↓ and ↑ there
// choose no step while it is new, and the boxes keep what was typed, so 保存 stores it.
TEST_F(StepMoves, TheKeysInTheListKeepANewStepBeingTyped)
{
    for (const NewStepWindow& k : newStepWindows()) {
        SCOPED_TRACE(k.moves.name);
        const int n = int(rows(k.numbered).size());
        k.moves.session([&] {
            k.moves.choose(2);
            k.startNew();
            k.fill();
            const QStringList entered = Entries(k.window());
            // A list the window disables while a step is new takes no keys at all.
            FlexGrid* list = k.list();
            QApplication::setActiveWindow(list->window());
            ASSERT_TRUE(QTest::qWaitForWindowActive(list->window()));
            list->setFocus(Qt::TabFocusReason);
            if (list->isEnabled()) {
                ASSERT_TRUE(list->hasFocus());
                for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home}) {
                    QTest::keyClick(QApplication::focusWidget(), key);
                    EXPECT_EQ(Entries(k.window()), entered) << QKeySequence(key).toString().toStdString();
                }
            }
            msgs->clear();
            k.save();
            EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
            const auto after = rows(k.numbered);
            ASSERT_EQ(int(after.size()), n + 1);
            EXPECT_EQ(after.last().value(0).toString(), k.added + ":" + QString::number(n + 1));
        });
    }
}
