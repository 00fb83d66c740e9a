// Every grid window that acts on its current row: the keys that move the row show
// that row, as a click does, so the boxes and the highlight never part.
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/DefaultRoute.h"

#include "accounting/frm押金项目设置.h"
#include "accounting/frm收款年月性质对应科目设置.h"
#include "accounting/frm收费方式设置.h"
#include "budget/Frm预算计划体系设置.h"
#include "budget/frm预算调整科目类别设置.h"
#include "accounting/frm收费项目设置.h"
#include "contracts/frm合同会签路径详细设置.h"
#include "contracts/frm合同类型设置.h"
#include "organisation/frm供应商设置.h"
#include "organisation/frm管理处设置.h"
#include "documents/DocumentHubChildren.h"
#include "documents/FrmXZ文件类型及名称设置.h"
#include "documents/frmXZ文件默认流转路径设置.h"
#include "documents/frm印章设置.h"
#include "documents/frm文件紧急程度及处理时限设置.h"
#include "invoicing/frm票据类型设置.h"
#include "app/WindowTable.h"
#include "workflows/frm奖金类审批流程设置.h"
#include "workflows/frm报销审批路径设置.h"
#include "workflows/frm签报流程设置.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace testsupport;

namespace {

// One entry per window and grid. The test moves through the grid and, after every move, compares
// rowKey of the highlighted row with what shown reads from the boxes, so the two functions must
// produce text in the same form.
struct GridWindow {
    const char* name;
    // Opens the window on the demo data and brings it to a state where its grid lists records.
    std::function<Form*()> open;
    // The grid whose rows are moved through. A window with several grids appears once per grid, as
    // 报销审批路径设置 does for paths and steps.
    std::function<FlexGrid*(Form*)> grid;
    // The record of a row, and the record the boxes show, in the same words.
    std::function<QString(FlexGrid*, int row)> rowKey;
    // Both sides are trimmed before comparing, so padding does not matter, but inner separators
    // must match exactly, as in the one space joining the pairs below.
    std::function<QString(Form*)> shown;
};

// Lets gtest print a failing parameter by its name rather than as raw bytes of a struct holding
// std::function members.
void PrintTo(const GridWindow& c, std::ostream* os) { *os << c.name; }

template <class W>
W* As(Form* f)
{
    // Unchecked downcast: the entry's open must have returned a W, or the member reads that follow
    // touch the wrong object.
    return static_cast<W*>(f);
}

// Most entries read column 1; the 奖金类 steps grid reads column 0, and the route and path-detail
// grids read column 2.
QString Cell(FlexGrid* g, int row, int col) { return g->TextMatrix(row, col); }

// The budget window with a system chosen and one of its tabs shown.
Form* OpenBudgetTab(const char* system, int tab)
{
    // The system row is clicked before the tab is switched, so the tab opens on the records of
    // that system.
    auto* w = OpenWindow<Frm预算计划体系设置>();
    ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, system), 1);
    w->SSTab1->setCurrentIndex(tab);
    // Runs the events queued by the tab change before the caller reads the tab's grid.
    QApplication::processEvents();
    return w;
}

// Instances are named by index, so w0, w1 and the rest follow this order; inserting an entry
// renames every later one.
const GridWindow kWindows[] = {
    {"合同类型设置",
     [] { return OpenWindow<frm合同类型设置>(); },
     [](Form* f) { return As<frm合同类型设置>(f)->MSFlexGrid1; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) { return As<frm合同类型设置>(f)->Text1->text(); }},
    {"签报流程设置",
     [] {
         // Two more 减免签报 flows beside the demo ones, so the list filtered to that category has
         // rows enough to move among.
         Db::Exec("insert into 签报流程 (流程代号, 流程名称, 签报类别, 部门类别, 设置日期) values "
                  "('QB000', '另一减免流程', '减免签报', '03', '2023-06-01 00:00:00'),"
                  "('QB009', '第三减免流程', '减免签报', '03', '2023-06-02 00:00:00')");
         auto* w = OpenWindow<frm签报流程设置>();
         const int i = w->Combo1->findText("减免签报");
         w->Combo1->setCurrentIndex(i);
         // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
         // emitted by hand to run the window's own filtering.
         emit w->Combo1->activated(i);
         return w;
     },
     [](Form* f) { return As<frm签报流程设置>(f)->MSFlexGrid1; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) {
         auto* w = As<frm签报流程设置>(f);
         return w->Text1->text() + " " + w->Text2->text();
     }},
    {"收费方式设置",
     [] { return OpenWindow<frm收费方式设置>(); },
     [](Form* f) { return As<frm收费方式设置>(f)->MSFlexGrid2; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) { return As<frm收费方式设置>(f)->Text1[0]->text(); }},
    {"收费项目设置",
     [] { return OpenWindow<frm收费项目设置>(); },
     [](Form* f) { return As<frm收费项目设置>(f)->Grid1; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1) + " " + Cell(g, r, 2); },
     [](Form* f) {
         // Built like the row key from columns 1 and 2: a code "01" with name "A" gives "01 A" on
         // both sides.
         auto* w = As<frm收费项目设置>(f);
         return w->Text1[0]->text() + " " + w->Text1[1]->text();
     }},
    {"押金项目设置",
     [] { return OpenWindow<frm押金项目设置>(); },
     [](Form* f) { return As<frm押金项目设置>(f)->Grid1; },
     // The add row proposes the next code; its name box stays empty.
     [](FlexGrid* g, int r) { return Cell(g, r, 2); },
     [](Form* f) { return As<frm押金项目设置>(f)->Text1[1]->text(); }},
    {"收款年月性质对应科目设置",
     [] {
         CaptureOff fixtureRows;  // the test's own rows, not the console's statement
         // "insert or ignore" skips mappings that already exist. Each 日常收费 item of SetupSFXM gets
         // a 收当年 row pointing at the smallest 科目代号 in 财务科目.
         Db::Exec("insert or ignore into 收款年月性质对应科目设置 (收费项目代号, 收费项目名称, 性质, 对应科目代号)"
                  " select DH, XM, '收当年', (select min(科目代号) from 财务科目) from SetupSFXM where 收费类别 = '日常收费'");
         auto* w = OpenWindow<frm收款年月性质对应科目设置>();
         const int i = w->Combo2->findText("日常收费");
         w->Combo2->setCurrentIndex(i);
         // Same hand-emitted activated as for 签报流程设置, here choosing the category whose rows were
         // just inserted.
         emit w->Combo2->activated(i);
         return w;
     },
     [](Form* f) { return As<frm收款年月性质对应科目设置>(f)->MSFlexGrid1; },
     [](FlexGrid* g, int r) { return Cell(g, r, 5); },
     [](Form* f) { return As<frm收款年月性质对应科目设置>(f)->Combo1->currentData().toString(); }},
    {"供应商设置",
     [] { return OpenWindow<frm供应商设置>(); },
     [](Form* f) { return As<frm供应商设置>(f)->MSFlexGrid1; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) { return As<frm供应商设置>(f)->Text1->text(); }},
    {"管理处设置",
     [] { return OpenWindow<frm管理处设置>(); },
     [](Form* f) { return As<frm管理处设置>(f)->Grid6; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) { return As<frm管理处设置>(f)->BoxText(0); }},
    {"奖金类审批流程设置: steps",
     [] {
         auto* w = OpenWindow<frm奖金类审批流程设置>();
         // Choosing a record in the outer grid fills MSFlexGrid2 with its steps, the grid this
         // entry tests.
         ClickCell(w->MSFlexGrid1, 1, 2);
         return w;
     },
     [](Form* f) { return As<frm奖金类审批流程设置>(f)->MSFlexGrid2; },
     [](FlexGrid* g, int r) { return Cell(g, r, 0); },
     [](Form* f) { return As<frm奖金类审批流程设置>(f)->Text1[2]->text(); }},
    {"报销审批路径设置: paths",
     [] {
         // A third path with a 0 to 1 amount range, giving the paths grid one more row to move to.
         Db::Exec("insert into 报销审批路径设置 (审批路径代号, 审批路径名称, 报销部门类别代号, 报销类别, 金额下限, 金额上限)"
                  " values ('BX008', '第三条路径', '02', '办公费', 0, 1)");
         return OpenWindow<frm报销审批路径设置>();
     },
     [](Form* f) { return As<frm报销审批路径设置>(f)->MSFlexGrid1; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) { return As<frm报销审批路径设置>(f)->Text1[0]->text(); }},
    {"报销审批路径设置: steps",
     [] {
         auto* w = OpenWindow<frm报销审批路径设置>();
         // BX001 is chosen in the paths grid so the steps grid lists that path's steps.
         ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "BX001"), 1);
         return w;
     },
     [](Form* f) { return As<frm报销审批路径设置>(f)->MSFlexGrid2; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) { return As<frm报销审批路径设置>(f)->txtLinkNumber->text(); }},
    {"票据类型设置",
     [] { return OpenWindow<frm票据类型设置>(); },
     [](Form* f) { return As<frm票据类型设置>(f)->MSFlexGrid1; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) { return As<frm票据类型设置>(f)->Text1->text(); }},
    {"印章设置",
     [] {
         auto* w = OpenWindow<frm印章设置>();
         // The check is set before Command12 runs the query, so the query includes ended seals.
         w->Check3->setChecked(true);
         w->Command12->click();  // 查询, ended seals too
         return w;
     },
     [](Form* f) { return As<frm印章设置>(f)->MSFlexGrid1; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) { return As<frm印章设置>(f)->Text2->text(); }},
    {"文件默认流转路径设置",
     [] {
         return Activate(OpenRouteOfXZ001());
     },
     [](Form* f) { return As<frmXZ文件默认流转路径设置>(f)->MSFlexGrid2; },
     [](FlexGrid* g, int r) { return Cell(g, r, 2); },
     [](Form* f) { return As<frmXZ文件默认流转路径设置>(f)->Text1->text(); }},
    {"合同会签路径详细设置",
     [] {
         // Built directly rather than through OpenWindow, so setPath must give it its caption and
         // the code 01-0001 before Activate shows it.
         auto* w = new frm合同会签路径详细设置;
         w->setPath("编辑“01-0001 维保审批”的详细路径", "01-0001", false);
         return Activate(w);
     },
     [](Form* f) { return As<frm合同会签路径详细设置>(f)->MSFlexGrid2; },
     [](FlexGrid* g, int r) { return Cell(g, r, 2); },
     [](Form* f) { return As<frm合同会签路径详细设置>(f)->Combo5->currentText(); }},
    {"文件类型及名称设置: types",
     [] {
         // A third file type, so the types grid has more than two data rows.
         Db::Exec("insert into XZ文件类型 (类型编号, 类型名称) values ('03', '内部通报')");
         return OpenWindow<FrmXZ文件类型及名称设置>();
     },
     [](Form* f) { return As<FrmXZ文件类型及名称设置>(f)->MSFlexGrid1; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) { return As<FrmXZ文件类型及名称设置>(f)->Text1->text(); }},
    {"文件类型及名称设置: names",
     [] {
         auto* w = OpenWindow<FrmXZ文件类型及名称设置>();
         // Choosing type 01 fills MSFlexGrid2 with that type's names.
         ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "01"), 1);
         return w;
     },
     [](Form* f) { return As<FrmXZ文件类型及名称设置>(f)->MSFlexGrid2; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) { return As<FrmXZ文件类型及名称设置>(f)->Text3->text(); }},
    {"文件紧急程度及处理时限设置",
     [] { return OpenWindow<frm文件紧急程度及处理时限设置>(); },
     [](Form* f) { return As<frm文件紧急程度及处理时限设置>(f)->MSFlexGrid1; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     // The level the marker stands on.
     [](Form* f) {
         auto* w = As<frm文件紧急程度及处理时限设置>(f);
         // With no marker shown, the empty string equals the expectation used when opening
         // highlights no row.
         if (!w->Picture2->isVisible())
             return QString();
         // rowAt takes viewport coordinates, hence the mapping of the marker's centre before
         // looking up the row it stands on.
         const QPoint at = w->MSFlexGrid1->viewport()->mapFrom(w, w->Picture2->geometry().center());
         return Cell(w->MSFlexGrid1, w->MSFlexGrid1->rowAt(at.y()), 1);
     }},
    {"预算计划体系设置: systems",
     [] {
         // Clears 终止日期 on every row of 预算体系索引 before opening, so no system loads as ended.
         Db::Exec("UPDATE 预算体系索引 SET 终止日期 = NULL");
         return OpenWindow<Frm预算计划体系设置>();
     },
     [](Form* f) { return As<Frm预算计划体系设置>(f)->MSFlexGrid1; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) { return As<Frm预算计划体系设置>(f)->Text1[0]->text(); }},
    {"预算计划体系设置: subjects", [] { return OpenBudgetTab("YS02", 1); },
     [](Form* f) { return As<Frm预算计划体系设置>(f)->MSFlexGrid2; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) { return As<Frm预算计划体系设置>(f)->Combo3->currentText(); }},
    {"预算计划体系设置: audit steps", [] { return OpenBudgetTab("YS02", 3); },
     [](Form* f) { return As<Frm预算计划体系设置>(f)->MSFlexGrid4; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) { return As<Frm预算计划体系设置>(f)->Text5->text(); }},
    {"预算计划体系设置: adjustment paths", [] { return OpenBudgetTab("YS02", 4); },
     [](Form* f) { return As<Frm预算计划体系设置>(f)->MSFlexGrid6; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) { return As<Frm预算计划体系设置>(f)->Text7[0]->text(); }},
    {"预算调整科目类别设置", [] { return Activate(new frm预算调整科目类别设置); },
     [](Form* f) { return As<frm预算调整科目类别设置>(f)->MSFlexGrid1; },
     [](FlexGrid* g, int r) { return Cell(g, r, 1); },
     [](Form* f) { return As<frm预算调整科目类别设置>(f)->Text1[0]->text(); }},
};

// Database test setup combined with one instance per GridWindow entry.
class GridKeys : public DbTest, public ::testing::WithParamInterface<GridWindow> {};

}  // namespace

// Checks the opening state, clicks the first data row, then hands the grid to
// ExpectRowKeysShowTheRow with callbacks that read the row key and the boxes live.
TEST_P(GridKeys, EveryRowKeyShowsTheRowItHighlights)
{
    // The demo data must be loaded before open, since several open functions insert into or update
    // tables it fills.
    loadDemo();
    const GridWindow& c = GetParam();
    Form* w = c.open();
    ASSERT_NE(w, nullptr);
    FlexGrid* g = c.grid(w);
    // Needs at least three data rows: Rows 4 with FixedRows 1 passes, while Rows 3 gives 2 and
    // stops the test.
    ASSERT_GT(g->Rows() - g->FixedRows(), 2) << c.name << ": too few rows to move among";
    // Opening leaves no row highlighted unless it shows one.
    const int opened = HighlightedRow(g);
    // When no row is highlighted, opened is negative and the boxes must be empty.
    EXPECT_EQ(c.shown(w).trimmed(), opened < 0 ? QString() : c.rowKey(g, opened).trimmed()) << c.name << " on opening";
    // The first cell outside the fixed rows and columns, where the key checks start from.
    ClickCell(g, g->FixedRows(), g->FixedCols());
    // An ASSERT so that a window whose click does not fill the boxes stops before the key checks,
    // which all build on that.
    ASSERT_EQ(c.shown(w).trimmed(), c.rowKey(g, g->FixedRows()).trimmed()) << c.name << ": a click shows the row";
    // The lambdas capture by reference and are called after each key, so they read the values
    // current at that moment.
    ExpectRowKeysShowTheRow(g, [&](int r) { return c.rowKey(g, r); }, [&] { return c.shown(w); });
}

// Entry names hold Chinese, spaces and colons, which gtest does not accept in test names, so the
// instances are named w plus their index.
INSTANTIATE_TEST_SUITE_P(Windows, GridKeys, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<GridWindow>& info) { return "w" + std::to_string(info.index); });
