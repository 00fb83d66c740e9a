// A list opened by the keys (F4, Alt+↓) opens on the value its box holds: every drop-down
// box, and every list or tree picker beside a box, in every state the crawl reaches. Esc
// closes the list alone: the window stays, with every value it showed. Keys go only to the
// focused widget.
#include "journeys/Crawler.h"
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/PickerSweeps.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/widgets/DropDown.h"
#include "contracts/frm合同会签路径详细设置.h"
#include "documents/DocumentHubChildren.h"
#include "documents/frmXZ文件默认流转路径设置.h"
#include "documents/frm印章设置.h"
#include "organisation/frm管理处设置.h"
#include "permissions/frm专项权限设置.h"
#include "support/Gestures.h"
#include "support/DefaultRoute.h"
#include "workflows/frm奖金类审批流程设置.h"
#include "workflows/frm报销审批路径设置.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;
using namespace testsupport::pickers;

namespace {

class ListOnValue : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

// The focused drop-down box, or the one whose line edit has the focus.
QComboBox* FocusedCombo()
{
    QWidget* f = QApplication::focusWidget();
    for (QWidget* w = f; w; w = w->parentWidget())
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c;
    return nullptr;
}

// Fails unless the open list of the focused box highlights the entry with text.
std::function<QString()> ListOn(const QString& box, std::shared_ptr<QString> text)
{
    return [box, text] {
        QWidget* popup = QApplication::activePopupWidget();
        auto* view = popup ? popup->findChild<QAbstractItemView*>() : nullptr;
        if (!view)
            return box + ": no list is open";
        const QString at = view->currentIndex().data().toString();
        return at == *text ? QString() : box + "'s list highlights \"" + at + "\", not its value \"" + *text + "\"";
    };
}

// What Esc in an open list or picker closed, judged from what stayed: the list alone, the
// window with every value it showed before the list opened, and no other list open. Empty
// when so.
QString EscClosedMore(const QPointer<QWidget>& window, const QStringList& before, const QString& box)
{
    if (!window || !window->isVisible())
        return "Esc in " + box + " closed the window";
    if (QApplication::activePopupWidget())
        return "Esc left " + box + "'s list open";
    if (StateWindow() != window)
        return "after Esc in " + box + " the keys are in " + ControlName(StateWindow()) + ", not in its window";
    const QStringList after = ShownValues(window, false);
    if (after == before)
        return QString();
    QStringList lost, now;
    for (const QString& v : before)
        if (!after.contains(v))
            lost << v;
    for (const QString& v : after)
        if (!before.contains(v))
            now << v;
    return "Esc in " + box + " changed {" + lost.join(", ") + "} to {" + now.join(", ") + "}";
}

}  // namespace

// Every drop-down box and every box with a list or tree beside it (opened by F4), in every
// state of the crawl: F4 and Alt+↓ open the list on the value the box holds, and Esc keeps
// it. A drop-down box on its first entry is moved to the next by ↓ first, so that opening
// on the first entry proves nothing by chance.
namespace {

const std::pair<Qt::Key, Qt::KeyboardModifiers> kOpeners[] = {{Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}};
QString OpenerName(Qt::Key key) { return key == Qt::Key_F4 ? QStringLiteral("F4") : QStringLiteral("Alt+↓"); }

void DropDownBoxesOpenOnTheirValue(QWidget* window, QStringList& faults, int& tried)
{
    for (const QPointer<QComboBox>& c : Controls<QComboBox>(window)) {
        if (!c || !c->isVisible() || !c->isEnabled() || c->count() < 2)
            continue;
        if (!Focus(c))
            continue;
        if (c->currentIndex() <= 0)
            Key(Qt::Key_Down);  // choosing may send the focus on: it is put back
        if (!c || !c->isVisible() || !c->isEnabled() || StateWindow() != window)
            return;  // the choice changed the window: the next state shows it
        if (!Focus(c))
            continue;
        const QString value = c->currentText();
        const QStringList shown = ShownValues(window, false);
        const QPointer<QWidget> alive = window;
        if (value.isEmpty())
            continue;  // an entry that shows nothing: an empty box opens on its first entry
        for (const auto& [key, mods] : kOpeners) {
            ++tried;
            Judged(c);
            const QString box = ControlName(c) + " (" + OpenerName(key) + ")";
            if (!Focus(c)) {
                faults << box + ": the focus did not come back to the box (on " + ControlName(QApplication::focusWidget()) + ")";
                return;
            }
            Key(key, mods);
            if (!WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }) && Focus(c)) {
                // Offscreen, a popup now and then closes as it opens, the activation gone for
                // a moment: the key is pressed once more before the box is judged.
                Key(key, mods);
                WaitUntil([] { return QApplication::activePopupWidget() != nullptr; });
            }
            QWidget* popup = QApplication::activePopupWidget();
            auto* view = popup ? popup->findChild<QAbstractItemView*>() : nullptr;
            if (!view) {
                faults << box + " opened no list (the focus on " + ControlName(QApplication::focusWidget()) + ")";
                continue;
            }
            const QString at = view->currentIndex().data().toString();
            if (at != value)
                faults << box + "'s list highlights \"" + at + "\", not its value \"" + value + "\"";
            Key(Qt::Key_Escape);
            WaitUntil([] { return QApplication::activePopupWidget() == nullptr; });
            if (const QString more = EscClosedMore(alive, shown, box); !more.isEmpty()) {
                faults << more;
                if (QWidget* p = QApplication::activePopupWidget())
                    p->close();
                return;
            }
            if (!c || c->currentText() != value) {
                faults << box + ": Esc changed the value";
                return;
            }
        }
    }
}

void BoxesOpenTheirPickerOnTheirValue(QWidget* window, QStringList& faults, int& tried)
{
    for (const QPointer<QLineEdit>& e : Controls<QLineEdit>(window)) {
        if (!e || !e->isVisible() || !e->isEnabled())
            continue;
        const QString value = e->text().trimmed();
        if (value.isEmpty())
            continue;
        const QPointer<QWidget> alive = window;
        for (const auto& [key, mods] : kOpeners) {
            if (!e || !e->isVisible() || StateWindow() != window)
                return;
            if (!Focus(e))
                break;
            const QStringList shown = ShownValues(window, false);
            const QString box = ControlName(e) + " (" + OpenerName(key) + ")";
            Key(key, mods);
            QTest::qWait(10);  // a picker opens at once: a box without one is not waited on
            QAbstractItemView* v = OpenPicker(e);
            if (!v) {
                // A key that opens no picker here opens none by the other either; a window
                // it opened (a browser of its own) is closed again.
                if (QWidget* m = QApplication::activeModalWidget(); m && m != window->window())
                    m->close();
                Settle();
                break;
            }
            ++tried;
            Judged(e);
            const QString at = Highlighted(v);
            if (!SameEntry(at, value))
                faults << ControlName(e) + " (" + OpenerName(key) + "): the picker highlights \"" + at + "\", not the value \"" +
                              value + "\"";
            Key(Qt::Key_Escape);
            WaitUntil([e] { return FocusIn(e); });
            if (const QString more = EscClosedMore(alive, shown, box); !more.isEmpty()) {
                faults << more;
                return;
            }
            if (OpenPicker(e)) {
                faults << "Esc left " + box + "'s picker open";
                return;
            }
            if (e && e->text().trimmed() != value) {
                faults << ControlName(e) + ": Esc changed the value to \"" + e->text() + "\"";
                return;
            }
        }
    }
}

}  // namespace

static void ListsOpenOnTheValue(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("ListOnValue");
    sweep.applies = WhereItHas({QStringLiteral("dropDown")});
    sweep.body = [](Keyboard& k, const CrawlState&, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        // Not a key step: what the keys open runs no loop of its own here (Quiet), and the
        // journey must not play on while the boxes are tried.
        k.check("F4 and Alt+↓ in every box", [faults, cannot] {
            QWidget* window = StateWindow();
            if (!window) {
                *cannot = QStringLiteral("no window to try the boxes in");
                return QString();
            }
            Quiet quiet;  // what a choice asks is answered; a window a key opens closes at once
            int tried = 0;
            QPointer<QWidget> w = window;
            DropDownBoxesOpenOnTheirValue(window, *faults, tried);
            // The demo's small trees met as a large company's: a value is found by its key,
            // however deep it stands, never by building the whole tree.
            const int limit = TreeBuildLimit();
            SetTreeBuildLimit(0);
            if (w && StateWindow() == w)
                BoxesOpenTheirPickerOnTheirValue(window, *faults, tried);
            SetTreeBuildLimit(limit);
            if (!faults->isEmpty() && !quiet.told.isEmpty())
                *faults << "messages: " + quiet.told.join(" / ");
            if (tried == 0)
                *cannot = QStringLiteral("-");  // no box with a list in this state
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredListsOpenOnTheValue = RegisterCrawlSweep("ListsOpenOnTheValue", ListsOpenOnTheValue);

// The list beside a box (its … button, F4, Alt+↓) opens on the box's value, not on the
// entry that happened to be current: 会计科目设置's 对应费用类别 of 660201 (差旅费). Kept by
// hand: the crawl chooses a window's first subject, which has no expense class, so its
// states never show the box with a value. Esc leaves the value as it was.
TEST_F(ListOnValue, TheListBesideABoxOpensOnItsValue)
{
    struct Case {
        const char* name;
        const char* command;
        std::function<void(Keyboard&)> prepare;
        const char* box;
    };
    const QVector<Case> cases = {
        {"会计科目设置 对应费用类别 差旅费", "会计科目设置",
         [](Keyboard& k) {
             k.tabTo("TreeView1");
             PauseBeforeSearch(k).type("6602").press(Qt::Key_Asterisk);
             PauseBeforeSearch(k).type("660201").check("差旅费 shown", Shows("Text3(0)", "差旅费"));
         },
         "Text3(0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString box = c.box;
        auto value = std::make_shared<QString>();
        Keyboard k;
        OpenByMenu(k, QString::fromUtf8(c.command));
        c.prepare(k);
        k.tabTo(box).check("the box's value", [box, value] {
            auto* e = InFocusedWindow<QLineEdit>(box);
            *value = e ? e->text() : QString();
            return value->isEmpty() ? box + " is empty" : QString();
        });
        for (auto [key, mods] : {std::pair{Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}}) {
            k.tabTo(box).press(key, mods)
                .waitFor("the list has the focus", [] { return qobject_cast<QListWidget*>(QApplication::focusWidget()); })
                .check("the list is on the value", [value] {
                    auto* list = qobject_cast<QListWidget*>(QApplication::focusWidget());
                    const QString at = list->currentItem() ? list->currentItem()->text() : QString();
                    return at == *value || at.section(' ', 0, 0) == value->section(' ', 0, 0)
                               ? QString()
                               : "the list is on \"" + at + "\", not on the value \"" + *value + "\"";
                })
                .press(Qt::Key_Escape).expectFocus(box).check("Esc kept the value", [box, value] {
                    return Shows(box, *value)();
                });
        }
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        CloseEveryWindow();
    }
}

// A department picker opens on the box's department however deep it stands in a company
// too large to be built whole for it: a chain of seven departments under 绿化保洁班, beside
// 2,100 others. Each window shows a record of the deepest, and F4 in its box (or its
// cell's picker) opens the tree on it, its departments above opened.
TEST_F(ListOnValue, APickerOpensOnADepartmentDeepInALargeTree)
{
    batch("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2100)"
          " INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 序号, 显示协调位置)"
          " SELECT 'F' || i, '分部' || i, '04', 100 + i, 100 + i FROM n;"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2100)"
          " INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) SELECT 'F' || i, '2', '2020-01-01 00:00:00' FROM n;"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 7)"
          " INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 序号, 显示协调位置)"
          " SELECT 'C' || i, '深层' || i, '04', 3000 + i, 3000 + i FROM n;"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 7)"
          " INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期)"
          " SELECT 'C' || i, CASE i WHEN 1 THEN '12' ELSE 'C' || (i - 1) END, '2020-01-01 00:00:00' FROM n;"
          "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 起始日期)"
          " VALUES ('PC7', '深层岗位', 'C7', '01', '1005', '2015-01-01 00:00:00');"
          "INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期) VALUES ('PC7', '1005', 0, '2015-01-01 00:00:00');"
          "UPDATE 报销审批路径 SET 部门代号 = 'C7', 岗位代号 = 'PC7' WHERE 报销审批ID = 2 AND 岗位代号 = '31';"
          "UPDATE 奖金类审批流程详细 SET 部门 = 'C7', 岗位 = 'PC7' WHERE 编号 = 'JL-000001' AND 岗位 = '21';"
          "UPDATE XZ印章设置 SET 部门 = 'C7', 岗位 = 'PC7';"
          "UPDATE 设置管理处 SET 对应部门代号 = 'C7' WHERE GYD_DH = '02';"
          "UPDATE XZ文件默认流转路径设置 SET 部门编号 = 'C7', 岗位编号 = 'PC7'"
          " WHERE ID = (SELECT min(ID) FROM XZ文件默认流转路径设置 WHERE 文件编号 = 'XZ001');"
          "UPDATE 专项审核权限表 SET 部门代号 = 'C7', 岗位代号 = 'PC7' WHERE 岗位代号 = '41';"
          "INSERT INTO 合同会签路径设置 (路径编号, 路径名称, 合同类型编号, 单级流转, 主管, LSH) VALUES ('P-0001', '逐级路径', '01', 0, 0, 0);"
          "INSERT INTO 合同类型流转路径设置 (路径编号, 部门编号, 岗位编号, 决策权, 环节序号) VALUES ('P-0001', 'C7', 'PC7', 0, 1);");
    // The tree with the keys is on C7, every department above it open.
    auto onTheDeepest = [](const char* where) {
        SCOPED_TRACE(where);
        QApplication::processEvents();
        auto* tree = qobject_cast<TreeView*>(QApplication::focusWidget());
        ASSERT_NE(tree, nullptr) << "the keys are in " << ControlName(QApplication::focusWidget()).toStdString();
        ASSERT_NE(tree->currentItem(), nullptr);
        EXPECT_EQ(TreeView::Key(tree->currentItem()).toStdString(), "$C7");
        for (Node* p = tree->currentItem()->parent(); p; p = p->parent())
            EXPECT_TRUE(p->isExpanded()) << TreeView::NodeText(p).toStdString();
    };
    auto f4 = [](QWidget* box) {
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        QTest::keyClick(box, Qt::Key_F4);
    };
    auto rowStarting = [](FlexGrid* g, int col, const QString& prefix) {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, col).startsWith(prefix))
                return r;
        ADD_FAILURE() << "no row " << prefix.toStdString();
        return 1;
    };

    {
        auto* w = OpenWindow<frm报销审批路径设置>();
        ClickCell(w->MSFlexGrid1, 1, 1);
        ClickCell(w->MSFlexGrid2, rowStarting(w->MSFlexGrid2, 3, "C7 "), 1);
        f4(w->Text2);
        onTheDeepest("报销审批路径设置");
    }
    {
        auto* w = OpenWindow<frm奖金类审批流程设置>();
        ClickCell(w->MSFlexGrid1, 1, 2);
        ClickCell(w->MSFlexGrid2, rowStarting(w->MSFlexGrid2, 1, "C7 "), 1);
        f4(w->Text1[0]);
        onTheDeepest("奖金类审批流程设置");
    }
    {
        auto* w = OpenWindow<frm印章设置>();
        ClickCell(w->MSFlexGrid1, rowStarting(w->MSFlexGrid1, 4, "C7 "), 1);
        f4(w->Text5);
        onTheDeepest("印章设置");
    }
    {
        auto* w = OpenWindow<frm管理处设置>();
        ClickCell(w->Grid6, rowStarting(w->Grid6, 1, "02"), 1);
        f4(w->Text9[6]);
        onTheDeepest("管理项目设置");
    }
    {
        auto* w = OpenRouteOfXZ001("XZ001 名称  多级流转");
        ASSERT_NE(w, nullptr);
        Activate(w);
        ClickCell(w->MSFlexGrid2, rowStarting(w->MSFlexGrid2, 1, "C7 "), 1);
        f4(w->Text13);
        onTheDeepest("文件默认流转路径设置");
    }
    {
        auto* w = OpenWindow<frm专项权限设置>(Placement::Separate);
        const int i = w->Combo1->findText("工程维修审批");
        w->Combo1->setCurrentIndex(i);
        emit w->Combo1->activated(i);
        ClickCell(w->MSFlexGrid1, rowStarting(w->MSFlexGrid1, frm专项权限设置::colDeptCode, "C7"), 1);
        Click(w->Command5);
        onTheDeepest("专项权限设置");
    }
    {
        auto* w = new frm合同会签路径详细设置;
        w->setPath("编辑“P-0001 逐级路径”的详细路径", "P-0001", false);
        inModal<frm合同会签路径详细设置>(w, [&](frm合同会签路径详细设置* w) {
            Activate(w);
            ClickCell(w->MSFlexGrid2, 1, 1);
            f4(w->Text13);
            onTheDeepest("合同会签路径详细设置");
        });
    }
}
