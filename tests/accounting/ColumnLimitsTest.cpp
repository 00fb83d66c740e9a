/*
 * Opens each accounting window in the table, brings one input box to where a user types into it,
 * and checks through ExpectBoxHoldsColumn that the box takes no more than its column holds. Each
 * entry pairs a command name, a preparation step, the box's object name, and the table and column
 * it feeds. When no window binding is found for the command, the conversion window is opened
 * directly.
 */
#include "support/ColumnBoxes.h"
#include "support/Fixture.h"
#include "support/Gestures.h"

#include "accounting/frm会计科目类别设置.h"
#include "accounting/frm会计科目设置.h"
#include "accounting/frm会计科目转换.h"
#include "accounting/frm收款年月性质对应科目设置.h"
#include "accounting/frm收费方式设置.h"
#include "accounting/frm收费项目设置.h"
#include "app/WindowTable.h"

using namespace testsupport;

// Every box of the accounting windows that feeds a text column takes no more than the
// column holds.
TEST_F(DbTest, AccountingBoxesTakeNoMoreThanTheirColumnsHold)
{
    // Subject 1001 is stored before any window opens, for the $1001 node chosen below.
    exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('1001', '库存现金')");
    struct Box {
        const char* command;
        std::function<void(Form*)> prepare;  // brings the box to where a user types into it
        QString box, table, column;
    };
    // Builds a preparation step that clicks the window's push button of that name.
    auto click = [](const char* name) { return [name](Form* w) { Click(Find<QPushButton>(w, name)); }; };
    auto none = [](Form*) {};
    const QVector<Box> boxes = {
        {"会计科目设置", none, "Text1(0)", "财务科目", "科目代号"},
        {"会计科目设置", none, "Text1(1)", "财务科目", "科目名称"},
        {"会计科目设置", none, "Text1(3)", "财务科目", "备注"},
        {"会计科目设置",
         [](Form* w) {
             auto* chart = static_cast<frm会计科目设置*>(w);
             // The class box is reached only after subject 1001 is selected and Command3 is
             // clicked.
             ClickNode(chart->TreeView1, chart->TreeView1->NodeByKey("$1001"));
             Click(chart->Command3);  // 新增类别
         },
         "Text3(0)", "科目类别", "类别"},
        {"收费项目设置", none, "Text1(0)", "SetupSFXM", "DH"},
        {"收费项目设置", none, "Text1(1)", "SetupSFXM", "XM"},
        {"收费项目设置", none, "Text1(2)", "SetupSFXM", "bz"},
        {"收费项目设置", none, "Text3", "SetupSFXM", "显示名称"},
        {"押金项目设置", none, "Text1(1)", "SetupSFXM", "XM"},
        {"押金项目设置", none, "Text3", "SetupSFXM", "显示名称"},
        {"收费方式设置", click("Command1"), "Text1(0)", "收款方式列表", "收款方式"},
        {"收费方式设置", none, "Text1(3)", "收款方式列表", "备注"},
        {"收费年月性质对应科目设置", none, "Text1(0)", "收款年月性质对应科目设置", "对应科目代号"},
        {"会计科目转换", click("Command1"), "Text1", "票据科目转换", "发票科目代号"},
        {"会计科目转换", none, "Text2", "票据科目转换", "发票科目名称"},
        {"会计科目转换", none, "Text4", "票据科目转换", "备注"},
        {"会计科目类别设置", none, "Text1", "科目类别", "类别"},
    };
    for (const Box& b : boxes) {
        // Names the command and box in any failure, since one test covers every entry.
        SCOPED_TRACE(std::string(b.command) + " " + b.box.toStdString());
        const WindowBinding* binding = FindWindowBinding(QString::fromUtf8(b.command));
        // The conversion window has no command of its own.
        Form* w = binding ? binding->open() : OpenForm<frm会计科目转换>();
        // ASSERT_TRUE returns from the whole test, so a window that fails to open skips the
        // entries after it.
        ASSERT_TRUE(w);
        Activate(w);
        b.prepare(w);
        ExpectBoxHoldsColumn(Find<QWidget>(w, b.box), b.table, b.column);
    }
}
