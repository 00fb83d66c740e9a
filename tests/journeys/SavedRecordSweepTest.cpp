// A save in every window that stores a record, a new one and a changed one: afterwards the
// window shows what was stored, with the saved record chosen, exactly as the same record
// shows when the window is opened again and the record clicked: the same box texts, grid
// rows, current row, captions, ticks and enabled commands and frames. The values are typed
// in forms other than the stored ones (full-width digits, trailing blanks, a subject name
// the chart does not give that code), so a window that shows the typed text fails.
#include "journeys/Crawler.h"
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/SweepScenes.h"
#include "journeys/Sweeps.h"

#include "common/DepartmentScopeWindow.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "support/Gestures.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

using namespace testsupport;

namespace {

struct SaveCase {
    const char* name;
    const char* command;
    // Keys after the window opened that list the records (a class chosen, say).
    std::function<void(Keyboard&)> list;
    // Keys that enter the values and press the save.
    std::function<void(Keyboard&)> save;
    // The list or grid the record is chosen in, and the text that tells its row (a cell or
    // item equal to it, or starting or ending with it beside a blank); none for a window of
    // one record, which shows it on opening.
    const char* records;
    const char* key;
    // Keys that choose the record where a click opens a cell's editor: the record is chosen
    // as keys moving onto its row choose it. None: a click on its row.
    std::function<void(Keyboard&)> choose = nullptr;
};

QVector<SaveCase> SaveCases()
{
    const auto parkingClass = [](Keyboard& k) { k.tabTo("Combo2").press(Qt::Key_Down, 2); };  // 停车收费
    const auto reliefFlows = [](Keyboard& k) { k.tabTo("Combo1").press(Qt::Key_Down); };       // 减免签报
    const auto none = [](Keyboard&) {};
    return {
        // 合同审批（会签）路径 of type 01: a path added in the new row by its 保存 has every
        // command a stored path has (用印设置 and 文件名称 too).
        {"合同审批（会签）路径 new", "合同类型设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).tabTo("Command6").press(Qt::Key_Space)
                 .waitFor("the path window", [] { return QApplication::activeModalWidget() != nullptr; });
         },
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").type(QStringLiteral("测试路径")).expectFocus("Text1")
                 .press(Qt::Key_Return).expectFocus("Text1").press(Qt::Key_Escape).expectFocus("MSFlexGrid1")
                 .press(Qt::Key_Right, 3).press(Qt::Key_Return);
         },
         "MSFlexGrid1", "测试路径",
         // From the blank row below, onto the path's 保存 cell, as the save left it.
         [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Up); }},
        // 600102 is 停车费收入 in the chart: the name typed is not what is stored.
        {"收费年月性质对应科目设置 new", "收费年月性质对应科目设置", parkingClass,
         [](Keyboard& k) {
             k.tabTo("Combo1").press(Qt::Key_Down).tabTo("Option1(0)").press(Qt::Key_Space);
             k.retype("Text1(0)", QStringLiteral("６００１０２ "));
             k.retype("Text1(1)", QStringLiteral("物业管理费收入测试"));
             k.tabTo("Command2").press(Qt::Key_Space);
         },
         "MSFlexGrid1", "收历年"},
        {"收费年月性质对应科目设置 changed", "收费年月性质对应科目设置", parkingClass,
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down);  // 停车费 收当年
             k.retype("Text1(0)", QStringLiteral("６００１０２"));
             k.retype("Text1(1)", QStringLiteral("物业管理费收入测试"));
             k.tabTo("Command2").press(Qt::Key_Space);
         },
         "MSFlexGrid1", "收当年"},
        {"票据类型设置 new", "票据类型设置", none,
         [](Keyboard& k) {
             k.tabTo("Command1").press(Qt::Key_Space).expectFocus("Text1").type(QStringLiteral("ＳＪ０３ "));
             k.retype("Text2", QStringLiteral("押金收据"));
             k.retype("Text4", QStringLiteral("２０"));
             k.retype("Text5", QStringLiteral("５００ "));
             k.tabTo("Combo1").press(Qt::Key_Down).tabTo("Command2").press(Qt::Key_Space);
         },
         "MSFlexGrid1", "SJ03",
         // Through FP02, a fixed-denomination line: on opening both face-value boxes stay
         // enabled until the tick first changes, and the line shown then is not fixed.
         [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down).press(Qt::Key_End, Qt::ControlModifier); }},
        {"票据类型设置 changed", "票据类型设置", none,
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down);  // FP02
             k.retype("Text2", QStringLiteral("停车定额票"));
             k.retype("Text4", QStringLiteral("１２０"));
             k.tabTo("Command2").press(Qt::Key_Space);
         },
         "MSFlexGrid1", "FP02"},
        {"合同类型设置 new", "合同类型设置", none,
         [](Keyboard& k) {
             k.tabTo("Command2").press(Qt::Key_Space).expectFocus("Text1").type(QStringLiteral("０６ "));
             k.retype("Text2", QStringLiteral("绿化养护合同 "));
             k.tabTo("Combo1").press(Qt::Key_Down);
             k.retype("Text4", QStringLiteral("绿 "));
             k.tabTo("Command1").press(Qt::Key_Space).expectMessage("你未设置对应科目").press(Qt::Key_Y);
         },
         "MSFlexGrid1", "06"},
        {"合同类型设置 changed", "合同类型设置", none,
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down);  // 02
             k.retype("Text2", QStringLiteral("保洁服务外包合同 "));
             k.retype("Text4", QStringLiteral("保 "));
             k.tabTo("Command1").press(Qt::Key_Space).expectMessage("你未设置对应科目").press(Qt::Key_Y);
         },
         "MSFlexGrid1", "02"},
        {"签报流程设置 new", "签报流程设置", reliefFlows,
         [](Keyboard& k) {
             k.tabTo("Command7").press(Qt::Key_Space).expectFocus("Text1").type(QStringLiteral("ＱＢ００４ "));
             k.retype("Text2", QStringLiteral("车位费减免"));
             k.tabTo("Combo2").press(Qt::Key_Down).tabTo("Command6").press(Qt::Key_Space);
         },
         "MSFlexGrid1", "QB004"},
        {"签报流程设置 changed", "签报流程设置", reliefFlows,
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down);  // QB001
             k.retype("Text2", QStringLiteral("物业费减免审批"));
             k.tabTo("Command6").press(Qt::Key_Space);
         },
         "MSFlexGrid1", "QB001"},
        {"房屋性质设置 new", "房屋性质设置", none,
         [](Keyboard& k) {
             k.tabTo("Command3D16").press(Qt::Key_Space);
             k.retype("Text7(0)", QStringLiteral("１２ "));
             k.retype("Text7(1)", QStringLiteral("厂房"));
             k.tabTo("SSCommand2").press(Qt::Key_Space);
         },
         "List9", "12"},
        {"房屋性质设置 changed", "房屋性质设置", none,
         [](Keyboard& k) {
             k.tabTo("List9").press(Qt::Key_Home).press(Qt::Key_Down);  // 02 商铺
             k.retype("Text7(1)", QStringLiteral("商业用房"));
             k.tabTo("SSCommand2").press(Qt::Key_Space);
         },
         "List9", "02"},
        {"收费方式设置 new", "收费方式设置", none,
         [](Keyboard& k) {
             k.tabTo("Command1").press(Qt::Key_Space);
             k.retype("Text1(0)", QStringLiteral("云闪付"));
             k.retype("Text1(3)", QStringLiteral("扫码 "));
             k.tabTo("Command2").press(Qt::Key_Space);
         },
         "MSFlexGrid2", "云闪付"},
        {"收费方式设置 changed", "收费方式设置", none,
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid2").press(Qt::Key_Down, 4);  // POS刷卡, 0.6 to 660301
             k.retype("Text1(1)", QStringLiteral("０．５ "));
             k.retype("Text1(3)", QStringLiteral("银联POS "));
             k.tabTo("Command2").press(Qt::Key_Space);
         },
         "MSFlexGrid2", "POS刷卡"},
        {"收费项目设置 changed", "收费项目设置", none,
         [](Keyboard& k) {
             k.tabTo("Grid1").press(Qt::Key_Up, 6);  // 2 停车费
             k.retype("Text1(1)", QStringLiteral("停车服务费"));
             k.tabTo("Command1").press(Qt::Key_Space);
         },
         "Grid1", "停车服务费"},
        {"收费项目设置 new", "收费项目设置", none,
         [](Keyboard& k) {
             k.retype("Text1(0)", QStringLiteral("２０ "));
             k.retype("Text1(1)", QStringLiteral("电梯费"));
             k.retype("Text2", QStringLiteral("６００１０１"));
             k.retype("Text3", QStringLiteral("电梯"));
             k.retype("Text1(3)", QStringLiteral("６"));
             k.tabTo("Command1").press(Qt::Key_Space);
         },
         "Grid1", "20"},
        {"押金项目设置 changed", "押金项目设置", none,
         [](Keyboard& k) {
             k.tabTo("Grid1").press(Qt::Key_Up);  // 13 门禁卡押金
             k.retype("Text3", QStringLiteral("门禁押金"));
             k.tabTo("Command1").press(Qt::Key_Space);
         },
         "Grid1", "门禁押金"},
        {"押金项目设置 new", "押金项目设置", none,
         [](Keyboard& k) {  // the code drawn: 14
             k.retype("Text1(1)", QStringLiteral("钥匙押金"));
             k.retype("Text2", QStringLiteral("２２４１０１ "));
             k.retype("Text3", QStringLiteral("钥匙"));
             k.tabTo("Command1").press(Qt::Key_Space);
         },
         "Grid1", "14"},
        {"文件紧急程度及处理时限设置 new", "文件紧急程度及处理时限设置", none,
         [](Keyboard& k) {
             k.tabTo("Command3").press(Qt::Key_Space).expectFocus("Text1").type(QStringLiteral("缓办 "))
                 .tabTo("Command4").press(Qt::Key_Space);
         },
         "MSFlexGrid1", "缓办",
         [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 5); }},
        {"管理项目设置 changed", "管理项目设置", none,
         [](Keyboard& k) {
             k.tabTo("Grid6").press(Qt::Key_Down);  // 02 金桂园
             k.retype("Text9(3)", QStringLiteral("钱进"));
             k.tabTo("Command3D20").press(Qt::Key_Space);
         },
         "Grid6", "02"},
        {"报销审批路径设置 changed", "报销审批路径设置", none,
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down);  // BX001
             k.retype("Text1(1)", QStringLiteral("管理处办公费报销 "));
             k.tabTo("comSave").press(Qt::Key_Space);
         },
         "MSFlexGrid1", "BX001"},
        {"组策略 changed", "组策略", none,
         [](Keyboard& k) {
             k.tabTo("List1").press(Qt::Key_Down, 2);  // G02 财务
             k.retype("Text2", QStringLiteral("财务组 "));
             k.tabTo("Command2").press(Qt::Key_Space);
         },
         "List1", "G02"},
        {"文件类型及名称设置 new", "文件类型及名称设置", none,
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down)  // 01, then 新增
                 .tabTo("Command1").press(Qt::Key_Space).expectFocus("Text1").type(QStringLiteral("０３ "));
             k.retype("Text2", QStringLiteral("人事文件 "));
             k.tabTo("Command2").press(Qt::Key_Space);
         },
         "MSFlexGrid1", "03"},
        {"管理处对应税控钥匙设置 changed", "管理处对应税控钥匙设置", none,
         [](Keyboard& k) {
             k.tabTo("List1").press(Qt::Key_Down);  // 金桂园
             k.retype("Text1(2)", QStringLiteral("６６１５００００００２２ "));
             k.retype("Text1(3)", QStringLiteral("key22"));
             k.tabTo("Command1").press(Qt::Key_Space);
         },
         "List1", "金桂园"},
        {"报销审批路径设置 new", "报销审批路径设置", none,
         [](Keyboard& k) {
             k.tabTo("comAdd").press(Qt::Key_Space);
             k.retype("Text1(0)", QStringLiteral("ＢＸ００３ "));
             k.retype("Text1(1)", QStringLiteral("测试路径 "));
             k.tabTo("cobLB").press(Qt::Key_Down).tabTo("cobBX").press(Qt::Key_Down);
             k.retype("Text1(2)", QStringLiteral("０"));
             k.retype("Text1(3)", QStringLiteral("１００ "));
             k.tabTo("comSave").press(Qt::Key_Space);
         },
         "MSFlexGrid1", "BX003"},
        {"管理项目设置 new", "管理项目设置", none,
         [](Keyboard& k) {
             k.tabTo("Command1").press(Qt::Key_Space).expectFocus("Text9(0)").type(QStringLiteral("０７ "));
             k.retype("Text9(1)", QStringLiteral("新城 "));
             k.retype("Text9(2)", QStringLiteral("新城路1号"));
             k.retype("Text9(3)", QStringLiteral("周洁"));
             k.tabTo("Command5").press(Qt::Key_Space).expectFocus("TreeView1").press(Qt::Key_Home).press(Qt::Key_Return)
                 .expectFocus("Command5").tabTo("Combo1").press(Qt::Key_Down).tabTo("Command3D20").press(Qt::Key_Space);
         },
         "Grid6", "07"},
        {"印章设置 changed", "印章设置", none,
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2);  // 公司公章
             k.retype("Text3", QStringLiteral("４．５ "));
             k.tabTo("Command6").press(Qt::Key_Space);
         },
         "MSFlexGrid1", "公司公章"},
        {"会计科目设置 changed", "会计科目设置", none,
         [](Keyboard& k) {
             k.tabTo("TreeView1");
             PauseBeforeSearch(k);
             k.type("1122");
             k.retype("Text1(1)", QStringLiteral("应收款项 "));
             k.tabTo("comSave").press(Qt::Key_Space);
         },
         "TreeView1", "1122"},
        {"会计科目设置 new", "会计科目设置", none,
         [](Keyboard& k) {
             k.tabTo("comAdd").press(Qt::Key_Space).expectFocus("Text1(0)").type(QStringLiteral("１００３ "));
             k.retype("Text1(1)", QStringLiteral("其他货币资金"));
             k.tabTo("comSave").press(Qt::Key_Space).expectMessage("是否继续新增").press(Qt::Key_N);
         },
         "TreeView1", "1003"},
        {"文件类型及名称设置 a name changed", "文件类型及名称设置",
         [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down); },  // type 01
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid2").press(Qt::Key_Down, 3);  // XZ003
             k.retype("Text4", QStringLiteral("费用请示单 "));
             k.tabTo("Command5").press(Qt::Key_Space);
         },
         "MSFlexGrid2", "XZ003"},
        {"增票开票项目设置 changed", "增票开票项目设置",
         [](Keyboard& k) { k.tabTo("Combo1").press(Qt::Key_Down); },  // 01 翠湖苑
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2).press(Qt::Key_Right, 4)  // 停车费's 税控盘对应项目名称
                 .press(Qt::Key_Return).expectFocus("Text1")
                 .press(Qt::Key_A, Qt::ControlModifier).type(QStringLiteral("停车服务费")).press(Qt::Key_Return)
                 .press(Qt::Key_A, Qt::ControlModifier).type(QStringLiteral("６ ")).press(Qt::Key_Return)
                 .expectFocus("MSFlexGrid1").tabTo("Command1").press(Qt::Key_Space);
         },
         "MSFlexGrid1", "停车费"},
        // Rows saved in a grid that offers a blank row for the next: the saved row stays chosen.
        {"合同事务处理人设置 new", "合同事务处理人设置", none,
         [](Keyboard& k) {
             k.tabTo("Command1").press(Qt::Key_Space).expectFocus("TreeView1")
                 .press(Qt::Key_Home).press(Qt::Key_Right).press(Qt::Key_Down, 4).press(Qt::Key_Right).press(Qt::Key_Down)
                 .press(Qt::Key_Return).press(Qt::Key_Down, 2).press(Qt::Key_Return).expectFocus("Command1")
                 .tabTo("MSFlexGrid1", true).press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down, 2)
                 .press(Qt::Key_Right, 5).press(Qt::Key_Return);
         },
         "MSFlexGrid1", "",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down, 2).press(Qt::Key_Right, 5);
         }},
        {"费用类别设置 new", "会计科目类别设置", [](Keyboard& k) { k.press(Qt::Key_Escape).expectFocus("MSFlexGrid1"); },
         [](Keyboard& k) {
             k.press(Qt::Key_End, Qt::ControlModifier).press(Qt::Key_Home).type(QStringLiteral("培训费用")).press(Qt::Key_Return)
                 .expectFocus("MSFlexGrid1").press(Qt::Key_Right, 3).press(Qt::Key_Return);
         },
         "MSFlexGrid1", "",
         [](Keyboard& k) {
             // Down by keys until the saved category's row is the current one.
             k.press(Qt::Key_Home, Qt::ControlModifier).check("on 培训费用", [] {
                 auto* g = InFocusedWindow<FlexGrid>("MSFlexGrid1");
                 for (int i = 0; g && i < g->Rows() && g->TextMatrix(g->currentRow(), 1) != QStringLiteral("培训费用"); ++i)
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                 return g && g->TextMatrix(g->currentRow(), 1) == QStringLiteral("培训费用") ? QString()
                                                                                         : QStringLiteral("no row of 培训费用");
             });
         }},
        // Windows of one record: opened again, they show it.
        {"扫码支付接口设置", "扫码支付接口设置", none,
         [](Keyboard& k) {
             k.retype("Text1", QStringLiteral("https://pay2.example.com/qr "));
             k.tabTo("Command1").press(Qt::Key_Space);
         },
         "", ""},
        {"开票服务器及纳税人设置", "开票服务器及纳税人设置", none,
         [](Keyboard& k) {
             k.retype("Text1(1)", QStringLiteral("８４４３ "));
             k.retype("Text1(3)", QStringLiteral("华庭物业服务有限公司"));
             k.tabTo("Command1").press(Qt::Key_Space);
         },
         "", ""},
    };
}

bool InsideAView(QWidget* w, QWidget* top)
{
    for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p))
            return true;
    return false;
}

// The grid's cells of one row, less the row numbers (a fill numbers rows by their order).
QString RowTexts(FlexGrid* g, int row)
{
    QStringList cells;
    for (int c = 0; c < g->Cols(); ++c) {
        if (c < g->FixedCols() || (g->FixedRows() > 0 && g->TextMatrix(0, c).trimmed() == QStringLiteral("序")))
            continue;
        cells << g->TextMatrix(row, c);
    }
    return cells.join('|');
}

// What the window shows, control by control: "name: what it shows". Rows of a grid or list
// are compared as a set (a fill may order them otherwise than a save appended them); the
// current one by its texts.
QStringList State(Form* form)
{
    QStringList out;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || !w->isVisibleTo(form) || InsideAView(w, form))
            continue;
        const QString name = w->objectName();
        const QString on = w->isEnabled() ? QString() : QStringLiteral(" (disabled)");
        if (auto* g = qobject_cast<FlexGrid*>(w)) {
            QStringList rows;
            for (int r = g->FixedRows(); r < g->Rows(); ++r)
                rows << RowTexts(g, r);
            rows.sort();
            for (const QString& r : rows)
                out << name + " row: " + r;
            const int current = g->currentIndex().isValid() ? g->currentIndex().row() : -1;
            out << name + " current: " + (current >= g->FixedRows() ? RowTexts(g, current) : QStringLiteral("none")) + on;
        } else if (auto* l = qobject_cast<QListWidget*>(w)) {
            QStringList rows;
            for (int r = 0; r < l->count(); ++r)
                rows << l->item(r)->text();
            rows.sort();
            for (const QString& r : rows)
                out << name + " item: " + r;
            out << name + " current: " + (l->currentRow() >= 0 ? l->currentItem()->text() : QStringLiteral("none")) + on;
        } else if (auto* t = qobject_cast<TreeView*>(w)) {
            out << name + " current: " + (t->currentItem() ? TreeView::NodeText(t->currentItem()) : QStringLiteral("none")) + on;
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            out << name + ": \"" + e->text() + "\"" + on;
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            out << name + ": \"" + c->currentText() + "\"" + on;
        } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
            out << name + ": \"" + s->text() + "\"" + on;
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
            out << name + ": \"" + t->toPlainText() + "\"" + on;
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            out << name + ": \"" + t->toPlainText() + "\"" + on;
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            out << name + ": " + b->text() + (b->isCheckable() && b->isChecked() ? " (checked)" : "") + on;
        } else if (qobject_cast<QGroupBox*>(w) || name.startsWith(QLatin1String("Frame"))) {
            out << name + on;
        }
    }
    return out;
}

// The differences between what the save left and what a click on the record shows.
QString Differences(const QStringList& saved, const QStringList& clicked)
{
    QStringList why;
    for (const QString& s : saved)
        if (!clicked.contains(s))
            why << "after the save " + s;
    for (const QString& c : clicked)
        if (!saved.contains(c))
            why << "after a click " + c;
    return why.join("\n  ");
}

bool Names(const QString& text, const QString& key)
{
    return text == key || text.startsWith(key + QLatin1Char(' ')) || text.endsWith(QLatin1Char(' ') + key);
}

// Clicks the record's row of the list or grid; false when none holds it.
bool ClickRecord(Form* form, const QString& records, const QString& key)
{
    QWidget* list = form->findChild<QWidget*>(records);
    if (auto* g = qobject_cast<FlexGrid*>(list)) {
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            for (int c = g->FixedCols(); c < g->Cols(); ++c)
                if (g->ColWidth(c) > 0 && Names(g->TextMatrix(r, c), key)) {
                    ClickCell(g, r, c);
                    return true;
                }
    } else if (auto* t = qobject_cast<TreeView*>(list)) {
        for (Node* n : t->AllNodes())
            if (Names(TreeView::NodeText(n), key)) {
                ClickNode(t, n);
                return true;
            }
    } else if (auto* l = qobject_cast<QListWidget*>(list)) {
        for (int r = 0; r < l->count(); ++r)
            if (Names(l->item(r)->text(), key)) {
                l->scrollToItem(l->item(r));
                QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(r)).center());
                return true;
            }
    }
    return false;
}

class SavedRecordSweep : public DemoTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

namespace {
QString KeysAfterSave(QWidget* form);
}  // namespace

TEST_P(SavedRecordSweep, TheSavedRecordShowsAsAClickOnItShowsIt)
{
    const SaveCase& c = GetParam();
    const QString command = QString::fromUtf8(c.command);
    QStringList saved, told;
    {
        Keyboard k;
        OpenByMenu(k, command);
        c.list(k);
        c.save(k);
        AnswerMessages(k);
        // Read in the journey: a window shown modally (a path's window) closes before it ends.
        k.check("the window after the save", [&saved] {
            Form* form = WindowOf(QApplication::focusWidget());
            if (!form)
                return QStringLiteral("no window has the keys");
            saved = State(form);
            // The keys stay in the form, never on a button that closes it or deletes.
            return KeysAfterSave(form);
        });
        CloseModalWindows(k);
        ASSERT_TRUE(k.run()) << c.name << ": " << k.failure().toStdString();
        told = k.messageTexts();
    }
    CloseEveryWindow();

    QStringList clicked;
    if (c.choose) {
        // Chosen by keys, in the journey that opened the window.
        Keyboard k;
        OpenByMenu(k, command);
        c.list(k);
        c.choose(k);
        AnswerMessages(k);
        k.check("the window with the record chosen", [&clicked] {
            Form* form = WindowOf(QApplication::focusWidget());
            if (!form)
                return QStringLiteral("no window has the keys");
            clicked = State(form);
            return QString();
        });
        CloseModalWindows(k);
        ASSERT_TRUE(k.run()) << c.name << ": " << k.failure().toStdString();
    } else {
        Keyboard k;
        OpenByMenu(k, command);
        c.list(k);
        ASSERT_TRUE(k.run()) << c.name << ": " << k.failure().toStdString();
        Form* form = WindowOf(QApplication::focusWidget());
        ASSERT_TRUE(form) << c.name;
        if (*c.records)
            ASSERT_TRUE(ClickRecord(form, c.records, c.key))
                << c.name << ": no row of " << c.key << " after reopening; after the save: " << saved.join("\n").toStdString()
                << " [" << told.join(" | ").toStdString() << "]";
        QApplication::processEvents();
        Keyboard answer;
        AnswerMessages(answer);
        ASSERT_TRUE(answer.run()) << answer.failure().toStdString();
        clicked = State(form);
    }
    EXPECT_EQ(Differences(saved, clicked).toStdString(), "") << c.name << " [" << told.join(" | ").toStdString() << "]";
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, SavedRecordSweep, ::testing::ValuesIn(SaveCases()),
                         [](const ::testing::TestParamInfo<SaveCase>& info) {
                             return std::string("S") + std::to_string(info.index);
                         });

namespace {
struct ListWindowSave {
    const char* name;
    const char* command;
    std::function<void(Keyboard&)> open;
    std::function<void(Keyboard&)> save;
    const char* saved;  // the row's text
    int column = 1;     // the column that holds it
    const char* remove = "Command3";  // the command that acts on the chosen row
};

class SavedListSweep : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};
}  // namespace

// Small list windows opened over a window (覆盖部门, 使用部门): after 保存 the department
// added is the chosen row of the list, 删除 enabled for it, and the keys are not on a
// fresh empty row.
TEST_F(SavedListSweep, TheSavedRowIsChosen)
{
    const QVector<ListWindowSave> cases = {
        {"合同事务处理人设置 覆盖部门", "合同事务处理人设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Right, 7).press(Qt::Key_Return)
                 .waitFor("the departments window", [] { return QApplication::activeModalWidget() != nullptr; });
         },
         [](Keyboard& k) {
             k.tabTo("Command1").press(Qt::Key_Space).tabTo("Command5").press(Qt::Key_Space).expectFocus("TreeView1")
                 .press(Qt::Key_Home).press(Qt::Key_Right).press(Qt::Key_Down, 3).press(Qt::Key_Return)
                 .expectFocus("Command5").tabTo("Command2").press(Qt::Key_Space);
         },
         "4"},
        {"合同类型设置 使用部门", "合同类型设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down).tabTo("Command11")
                 .press(Qt::Key_Space).waitFor("the 使用部门 window", [] { return QApplication::activeModalWidget() != nullptr; });
         },
         [](Keyboard& k) {
             k.tabTo("Command1").press(Qt::Key_Space).tabTo("MSFlexGrid1").press(Qt::Key_F4).expectFocus("TreeView1")
                 .press(Qt::Key_Home).press(Qt::Key_Right).press(Qt::Key_Down, 3).press(Qt::Key_Return)
                 .tabTo("Command2").press(Qt::Key_Space);
         },
         "4"},
        // 合同审批（会签）路径 of type 01: a path added in the new row by its 保存.
        {"合同审批（会签）路径 new", "合同类型设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).tabTo("Command6").press(Qt::Key_Space)
                 .waitFor("the path window", [] { return QApplication::activeModalWidget() != nullptr; });
         },
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").type(QStringLiteral("测试路径")).expectFocus("Text1")
                 .press(Qt::Key_Return).expectFocus("Text1").press(Qt::Key_Escape).expectFocus("MSFlexGrid1")
                 .press(Qt::Key_Right, 3).press(Qt::Key_Return);
         },
         "测试路径", 2, nullptr},
    };
    for (const ListWindowSave& c : cases) {
        SCOPED_TRACE(c.name);
        Keyboard k;
        OpenByMenu(k, QString::fromUtf8(c.command));
        c.open(k);
        c.save(k);
        AnswerMessages(k);
        k.check("the saved row chosen", [saved = QString::fromUtf8(c.saved), col = c.column, remove = c.remove] {
            auto* g = InFocusedWindow<FlexGrid>("MSFlexGrid1");
            auto* del = remove ? InFocusedWindow<QAbstractButton>(remove) : nullptr;
            if (!g || (remove && !del))
                return QStringLiteral("no list");
            const int r = g->currentIndex().row();
            const QString text = r >= 1 ? g->TextMatrix(r, col) : QString();
            if (!Names(text, saved))
                return "the current row is \"" + text + "\"";
            if (QApplication::focusWidget() && QApplication::focusWidget()->objectName() == QLatin1String("Text1"))
                return QStringLiteral("the keys are in a cell's box");
            return !del || del->isEnabled() ? QString() : QStringLiteral("删除 is not enabled");
        });
        CloseModalWindows(k);
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        CloseEveryWindow();
    }
}

namespace {
// The place of the list's current row among the rows a press reaches; -1 for none.
int CurrentRow(QWidget* list)
{
    if (auto* g = qobject_cast<FlexGrid*>(list))
        return g->currentIndex().isValid() && g->currentIndex().row() >= g->FixedRows() ? g->currentIndex().row() - g->FixedRows() : -1;
    if (auto* l = qobject_cast<QListWidget*>(list))
        return l->currentRow();
    if (auto* t = qobject_cast<TreeView*>(list))
        return t->currentItem() ? int(ShownNodes(t).indexOf(t->currentItem())) : -1;
    return -1;
}

// The list whose record a save stores: the list nearest to the button, unless that list
// stands beside the button's pane while another as near, with a record chosen, stands
// above or below it (a window of two panes, a flow's grid left and its steps' right).
QWidget* SavedRecordList(Form* form, QWidget* save)
{
    QWidget* nearest = RecordList(form, save);
    if (!nearest)
        return nullptr;
    auto frame = [save](QWidget* v) {
        while (v && !v->isAncestorOf(save))
            v = v->parentWidget();
        return v;
    };
    const int x = save->mapTo(form, save->rect().center()).x();
    auto over = [form, x](QWidget* v) {
        const QRect r(v->mapTo(form, QPoint()), v->size());
        return r.left() <= x && x <= r.right();
    };
    if (over(nearest))
        return nearest;
    for (QWidget* v : RecordViews(form))
        if (v != nearest && frame(v) == frame(nearest) && over(v) && CurrentRow(v) >= 0)
            return v;
    return nearest;
}

QWidget* ButtonIn(const QString& name)
{
    QWidget* w = StateWindow();
    return w ? w->findChild<QWidget*>(name) : nullptr;
}

// Where the keys are after a save: empty when on a control the user sees and can use in
// the form; else why not.
QString KeysAfterSave(QWidget* form)
{
    QWidget* f = QApplication::focusWidget();
    if (!f || (f != form && !form->isAncestorOf(f)))
        return "the focus left the window (on " + ControlName(f) + ")";
    if (!f->isEnabled())
        return "the focus is on " + ControlName(f) + ", which is disabled";
    if (ClosesTheWindow(f))
        return "the focus is on " + ControlName(f) + ": the next Enter closes the window";
    if (auto* b = qobject_cast<QAbstractButton*>(f); b && IsDeleteButton(b))
        return "the focus is on " + ControlName(f) + ": the next Enter deletes the record saved";
    return QString();
}

bool IsHan(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

// The record shown changed as a user may change it without harm, by keys: its name (the
// longest box holding Chinese text, of the record the button saves: in the button's nearest
// frame that holds such a box) given two more characters, one a trailing blank; or,
// where it has none, a tick of the record (not one that changes what a list shows); or, in
// a window of departments (or contract types) for an owner, one more row picked on its tree.
// Returns the box changed (for the text typed), or what was changed; empty for nothing.
struct Change {
    QString what;
    QPointer<QLineEdit> box;
    QString typed;
};
Change ChangeHarmlessly(Form* form, QWidget* save)
{
    QLineEdit* name = nullptr;
    // A step's 确定 beside its path's boxes stores the step alone: the path's name typed
    // would rightly stay unsaved.
    for (QWidget* around = save->parentWidget(); around && !name; around = around == form ? nullptr : around->parentWidget())
        for (QLineEdit* e : around->findChildren<QLineEdit*>())
            if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && e->echoMode() == QLineEdit::Normal &&
                !InsideAView(e, form) && IsHan(e->text()) && (!name || e->text().size() > name->text().size()))
                name = e;
    if (name) {
        const QString was = name->text();
        name->setFocus(Qt::TabFocusReason);
        name->end(false);
        TypeKeys(name, QStringLiteral("改 "));
        if (name->text() == was)
            return {};
        return {ControlName(name) + " typed \"" + name->text() + "\"", name, name->text()};
    }
    auto counts = [form] {
        QList<int> out;
        for (QWidget* v : RecordViews(form))
            out << RowCount(v);
        return out;
    };
    QList<QCheckBox*> ticks;
    for (QWidget* around = save->parentWidget(); around && ticks.isEmpty(); around = around == form ? nullptr : around->parentWidget())
        for (QCheckBox* tick : around->findChildren<QCheckBox*>())
            if (tick->isVisible() && tick->isEnabled() && !InsideAView(tick, form))
                ticks << tick;
    for (QCheckBox* tick : ticks) {
        const QList<int> before = counts();
        const bool was = tick->isChecked();
        tick->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tick, Qt::Key_Space);
        QApplication::processEvents();
        if (tick->isChecked() == was)
            continue;
        if (counts() == before)
            return {ControlName(tick) + (was ? " unticked" : " ticked"), nullptr, QString()};
        QTest::keyClick(tick, Qt::Key_Space);  // a filter of the list, not of the record
        QApplication::processEvents();
    }
    if (auto* scope = dynamic_cast<DepartmentScopeWindow*>(form)) {
        QStringList listed;
        for (int r = 1; r < scope->MSFlexGrid1->Rows(); ++r)
            listed << scope->MSFlexGrid1->TextMatrix(r, 1);
        scope->Command1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(scope->Command1, Qt::Key_Space);
        if (!scope->Command5->isVisible())
            return {};
        scope->Command5->setFocus(Qt::TabFocusReason);
        QTest::keyClick(scope->Command5, Qt::Key_Space);
        TreeView* tree = scope->TreeView1;
        if (!tree->isVisible())
            return {};
        for (Node* n : tree->AllNodes())
            if (n->childCount() == 0 && !listed.contains(n->text(0))) {
                for (Node* p = n->parent(); p; p = p->parent())
                    p->setExpanded(true);
                tree->setFocus(Qt::TabFocusReason);
                tree->setCurrentItem(n);
                QTest::keyClick(tree, Qt::Key_Return);
                QApplication::processEvents();
                return {"the row " + n->text(0) + " picked", nullptr, QString()};
            }
    }
    return {};
}

// States the sweeps cannot run in, and why.
std::map<QString, QString> CannotRunKeysAfterSave()
{
    return {
    };
}
std::map<QString, QString> CannotRunShownAsStored()
{
    const QString one = QStringLiteral("one record in its list: no other row to click before it");
    const QString none = QStringLiteral("no list of records beside 保存: a window of one record");
    return {
        {QStringLiteral("供应商设置 › 显示终止 ✓ › 确定后"), one},
        {QStringLiteral("开票服务器及纳税人设置 › 保存后"), none},
        {QStringLiteral("收费年月性质对应科目设置 › Combo2=装修收费 › 确定后"), QStringLiteral("the class has no mapping to save")},
        {QStringLiteral("文件类型及名称设置 › 文件模板设置 › 保存模板后"), none},
        {QStringLiteral("签报流程设置 › Combo1=减免签报 › 存盘后"), one},
        {QStringLiteral("管理项目设置 › 输出至Excel › 确定后"), QStringLiteral("the export window lists columns, not records")},
        {QStringLiteral("组策略 › 保存后"), QStringLiteral("保存 of the posts: the group's one post list")},
        {QStringLiteral("专项权限设置 › 新增专项 › 确定后"), QStringLiteral("确定 takes a new 专项's name into the list: no record is stored")},
        {QStringLiteral("专项权限设置 › Combo1=大额费用审批 › 新增专项 › 确定后"),
         QStringLiteral("确定 takes a new 专项's name into the list: no record is stored")},
    };
}
std::map<QString, QString> CannotRunTicks()
{
    return {
    };
}
}  // namespace

// After 保存 (确定, 存盘) in every state the crawl reaches, the keys stay in the form: on a
// control the user sees and can use, never on a button that closes the window or deletes.
static void TheKeysAfterASaveStayInTheForm(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("KeysAfterSave");
    sweep.stepsShort = 1;
    sweep.skip = [](const CrawlState& s) { return s.mode == Mode::AfterSave ? QString() : QStringLiteral("-"); };
    sweep.cannotRun = CannotRunKeysAfterSave();
    sweep.applies = WhereItHas({QStringLiteral("save")});
    sweep.body = [](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        k.check("保存 pressed", [=, button = s.button] {
            QPointer<QWidget> form = StateWindow();
            auto* save = qobject_cast<QAbstractButton*>(ButtonIn(button));
            if (!save || !save->isVisible() || !save->isEnabled()) {
                *cannot = QStringLiteral("保存 not usable");
                return QString();
            }
            Quiet quiet;
            Judged(save);
            // Pressed by keys, as a user who tabbed to it: the focus is on it then.
            save->setFocus(Qt::TabFocusReason);
            QTest::keyClick(save, Qt::Key_Space);
            QApplication::processEvents();
            if (!form || !form->isVisible())
                return QString();  // a 确定 that takes what was chosen and closes
            if (const QString why = KeysAfterSave(form); !why.isEmpty())
                *faults << why + " [" + quiet.told.join(" | ") + "]";
            return QString();
        });
        // Saved once more with a change: the keys stay in the form as well, and the window
        // shows what was stored, as a click on the saved record shows it.
        k.check("保存 pressed after a change", [=, button = s.button] {
            QPointer<Form> form = qobject_cast<Form*>(StateWindow());
            auto* save = qobject_cast<QAbstractButton*>(ButtonIn(button));
            if (!cannot->isEmpty() || !form || !form->isVisible() || !save || !save->isVisible() || !save->isEnabled())
                return QString();
            const auto before = EveryStoredRow();
            Quiet quiet;
            const Change change = ChangeHarmlessly(form, save);
            QWidget* modal = QApplication::activeModalWidget();
            if (change.what.isEmpty() || !form || !save->isVisible() || !save->isEnabled() ||
                (modal && modal != form && !modal->isAncestorOf(form)))
                return QString();
            quiet.told.clear();
            save->setFocus(Qt::TabFocusReason);
            QTest::keyClick(save, Qt::Key_Space);
            QApplication::processEvents();
            if (!form || !form->isVisible())
                return QString();
            const QString at = " (" + change.what + ") [" + quiet.told.join(" | ") + "]";
            if (const QString why = KeysAfterSave(form); !why.isEmpty())
                *faults << "after a save with a change, " + why + at;
            const auto after = EveryStoredRow();
            const QStringList changed = ChangedTables(before, after);
            if (changed.isEmpty())
                return QString();  // refused or nothing to store: other sweeps see to that
            // A box showing the text as typed (its trailing blank) where no stored value is that text.
            if (change.box && change.box->isVisible() && change.box->text() == change.typed) {
                bool found = false;
                for (const QString& table : changed)
                    for (const QString& row : QString::fromStdString(after.at(table)).split(QStringLiteral("; ")))
                        found = found || row.split('|').contains(change.typed);
                if (!found)
                    *faults << ControlName(change.box) + " shows \"" + change.typed + "\" as typed, which is not what was stored" + at;
            }
            QPointer<QWidget> list = SavedRecordList(form, save);
            const int row = list ? CurrentRow(list) : -1;
            if (!list || row < 0 || RowCount(list) < 2)
                return QString();
            const QStringList saved = State(form);
            list->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(list, row == 0 ? Qt::Key_Down : Qt::Key_Up);
            if (list)
                QTest::keyClick(list, row == 0 ? Qt::Key_Up : Qt::Key_Down);
            QApplication::processEvents();
            if (!list || !form)
                return QString();
            if (const QString diff = Differences(saved, State(form)); !diff.isEmpty())
                *faults << "after a save with a change, " + diff + at;
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredTheKeysAfterASaveStayInTheForm =
    RegisterCrawlSweep("TheKeysAfterASaveStayInTheForm", TheKeysAfterASaveStayInTheForm);

// After 保存 of the record chosen, the window shows it as a click on it shows it: the
// saved record chosen, the same boxes, rows, ticks and enabled commands.
static void TheSavedRecordShowsAsAClickOnItShowsIt(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("ShownAsStored");
    sweep.skip = [](const CrawlState& s) { return s.mode == Mode::AfterSave ? QString() : QStringLiteral("-"); };
    sweep.cannotRun = CannotRunShownAsStored();
    // Where a 保存 stands by a list of two records or more.
    sweep.applies = [](const std::map<QString, QString>& has) {
        return has.count(QStringLiteral("save")) && has.count(QStringLiteral("rows2"))
                   ? "a 保存 (" + has.at(QStringLiteral("save")) + ") and a list of two records or more (" + has.at(QStringLiteral("rows2")) + ")"
                   : QString();
    };
    sweep.body = [](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        k.check("the record saved, clicked again", [=, button = s.button] {
            auto* form = qobject_cast<Form*>(StateWindow());
            QWidget* save = ButtonIn(button);
            if (save && !save->isVisible()) {
                *cannot = QStringLiteral("-");  // a picker's 确定: it puts a value in a box and saves no record
                return QString();
            }
            QPointer<QWidget> list = form && save ? SavedRecordList(form, save) : nullptr;
            if (!form || !list) {
                *cannot = QStringLiteral("no list of records beside 保存");
                return QString();
            }
            const int row = CurrentRow(list);
            if (row < 0) {
                *cannot = QStringLiteral("no record chosen after the save");
                return QString();
            }
            if (RowCount(list) < 2) {
                *cannot = QStringLiteral("one record in its list");
                return QString();
            }
            const QStringList saved = State(form);
            Judged(list);
            Quiet quiet;
            // By keys: a click on a row may open its cell's box, which is not the record.
            list->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(list, row == 0 ? Qt::Key_Down : Qt::Key_Up);
            if (list)
                QTest::keyClick(list, row == 0 ? Qt::Key_Up : Qt::Key_Down);
            QApplication::processEvents();
            if (!list)
                return QString();
            const QString diff = Differences(saved, State(form));
            if (!diff.isEmpty())
                *faults << diff + " [" + quiet.told.join(" | ") + "]";
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredTheSavedRecordShowsAsAClickOnItShowsIt =
    RegisterCrawlSweep("TheSavedRecordShowsAsAClickOnItShowsIt", TheSavedRecordShowsAsAClickOnItShowsIt);

// A tick in a tree of ticks (a group's rights) shows only what is stored: with nothing
// stored chosen it takes none, or it is stored; in 新增 it is stored with the record.
static void ATickShowsOnlyWhatIsStored(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("TicksStored");
    sweep.skip = [](const CrawlState& s) {
        return s.mode == Mode::AfterSave || s.mode == Mode::AfterRefusal ? QStringLiteral("-") : QString();
    };
    sweep.cannotRun = CannotRunTicks();
    sweep.applies = WhereItHas({QStringLiteral("tickTree")});
    sweep.cannotRunIn = {
        {QStringLiteral("文件紧急程度及处理时限设置 › frm文件紧急程度及处理时限设置"),
         QStringLiteral("its tree of ticks shows only as the picker of the urgency chosen: its ticks are that record's")},
    };
    sweep.body = [](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        k.check("a tick given", [=, mode = s.mode, button = s.button, list = s.list] {
            *cannot = QStringLiteral("-");
            auto* form = qobject_cast<Form*>(StateWindow());
            TreeView* tree = nullptr;
            for (TreeView* t : form ? form->findChildren<TreeView*>() : QList<TreeView*>())
                if (t->isVisible() && t->isEnabled() && t->Checkboxes() && t->topLevelItemCount() > 0) {
                    tree = t;
                    break;
                }
            if (!tree)
                return QString();
            for (QWidget* v : RecordViews(form)) {
                // A tree beside the ticks (departments, posts) is a picker: its highlighted
                // node is where a pick starts, not a record the ticks belong to.
                if (v == tree || (qobject_cast<TreeView*>(v) && v->objectName() != list))
                    continue;
                // The focus alone makes a list's entry current; chosen is current and selected.
                auto* l = qobject_cast<QListWidget*>(v);
                const bool chosen = l ? l->currentItem() && l->currentItem()->isSelected() : !CurrentRecord(v).isEmpty();
                if (chosen && mode != Mode::New)
                    return QString();  // a record chosen: its ticks are its own
            }
            cannot->clear();
            Judged(tree);
            Node* node = ShownNodes(tree).value(0);
            const QString key = TreeView::Key(node);
            const Qt::CheckState was = node->checkState(0);
            const auto stored = EveryStoredRow();
            Quiet quiet;
            tree->setFocus(Qt::OtherFocusReason);
            tree->setCurrentItem(node);
            QTest::keyClick(tree, Qt::Key_Space);
            QApplication::processEvents();
            const bool shows = node->checkState(0) != was;
            const bool written = !ChangedTables(stored, EveryStoredRow()).isEmpty();
            if (!shows || written)
                return QString();
            if (mode != Mode::New) {
                *faults << ControlName(tree) + ": the tick on \"" + node->text(0) + "\" shows with nothing chosen, and nothing is stored";
                return QString();
            }
            // 新增: the record typed in (every empty box takes 99) and saved, the tick with it.
            auto* add = form->findChild<QWidget*>(button);
            for (QLineEdit* e : form->findChildren<QLineEdit*>())
                if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && e->text().isEmpty() && !qobject_cast<QComboBox*>(e->parentWidget())) {
                    e->setFocus(Qt::OtherFocusReason);
                    QTest::keyClicks(e, QStringLiteral("99"));
                }
            QAbstractButton* save = nullptr;
            for (QAbstractButton* b : add && add->parentWidget() ? add->parentWidget()->findChildren<QAbstractButton*>() : QList<QAbstractButton*>())
                if (b->isVisible() && b->isEnabled() && (IsButtonFor(b, QStringLiteral("确定")) || IsButtonFor(b, QStringLiteral("保存")))) {
                    save = b;
                    break;
                }
            if (!save) {
                *cannot = QStringLiteral("no 保存 beside 新增");
                return QString();
            }
            QTest::mouseClick(save, Qt::LeftButton);
            QApplication::processEvents();
            QWidget* list = RecordList(form, add);
            const int row = list ? CurrentRow(list) : -1;
            if (!list || row < 0 || RowCount(list) < 2)
                return QString();  // refused: nothing stored, the tick with it
            PressRow(list, row == 0 ? 1 : 0, Qt::LeftButton);
            PressRow(list, row, Qt::LeftButton);
            QApplication::processEvents();
            Node* again = nullptr;
            for (Node* n : tree->AllNodes())
                if (TreeView::Key(n) == key)
                    again = n;
            if (!again || again->checkState(0) == was)
                *faults << ControlName(tree) + ": the tick on \"" + node->text(0) + "\" given in 新增 was not stored with the record [" +
                               quiet.told.join(" | ") + "]";
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredATickShowsOnlyWhatIsStored =
    RegisterCrawlSweep("ATickShowsOnlyWhatIsStored", ATickShowsOnlyWhatIsStored);

