/*
 * Checks that each listed text box of the invoicing windows takes no more characters than the
 * database column it is saved to. Each entry names the command that opens its window, a step that
 * brings the box into use, the box's object name, and the table and column it feeds. The loop
 * opens each window through its binding, activates it, runs that step, and then hands the box to
 * ExpectBoxHoldsColumn.
 */
#include "support/ColumnBoxes.h"
#include "support/Fixture.h"
#include "support/Gestures.h"

#include "invoicing/frm开票项目设置.h"
#include "app/WindowTable.h"

using namespace testsupport;

// Every box of the invoicing windows that feeds a text column takes no more than the
// column holds.
TEST_F(DbTest, InvoicingBoxesTakeNoMoreThanTheirColumnsHold)
{
    // The office '01' that the cell step chooses, and one charge item, so that the items grid has
    // a row 1 to click into.
    batch("insert into 设置管理处 (GYD_DH, GYD_Name) values ('01', '翠湖苑');"
          "insert into SetupSFXM (DH, XM) values ('1', '物业管理费');");
    struct Box {
        const char* command;
        std::function<void(Form*)> prepare;  // brings the box to where a user types into it
        QString box, table, column;
    };
    // Most boxes are typed into as soon as their window is shown.
    auto none = [](Form*) {};
    // The cell editor of the invoicing items, laid over a device cell of row 1.
    auto cell = [](int col) {
        return [col](Form* w) {
            auto* items = static_cast<frm开票项目设置*>(w);
            const int i = items->Combo1->findData(QStringLiteral("01"));
            items->Combo1->setCurrentIndex(i);
            // setCurrentIndex alone does not emit activated, which Qt sends only for a user's
            // choice, so the signal is raised by hand to make the window load that office's items.
            emit items->Combo1->activated(i);
            ClickCell(items->MSFlexGrid1, 1, col);
        };
    };
    const QVector<Box> boxes = {
        {"票据类型设置", none, "Text1", "票据类型", "票据类型代号"},
        {"票据类型设置", none, "Text2", "票据类型", "票据类型"},
        {"票据类型设置", none, "Text6", "票据类型", "说明"},
        {"票据类型设置", none, "Combo1", "票据类型", "类别"},
        {"开票服务器及纳税人设置", none, "Text1(0)", "开票服务器及纳税人设置", "开票服务器域名"},
        {"开票服务器及纳税人设置", none, "Text1(1)", "开票服务器及纳税人设置", "服务器端口号"},
        {"开票服务器及纳税人设置", none, "Text1(2)", "开票服务器及纳税人设置", "纳税人识别号"},
        {"开票服务器及纳税人设置", none, "Text1(3)", "开票服务器及纳税人设置", "纳税人名称"},
        {"开票服务器及纳税人设置", none, "Text1(4)", "开票服务器及纳税人设置", "纳税人地址电话"},
        {"开票服务器及纳税人设置", none, "Text1(5)", "开票服务器及纳税人设置", "纳税人银行账号"},
        {"管理处对应税控钥匙设置", none, "Text1(2)", "开票管理处对应税控钥匙设置", "税控钥匙标识"},
        {"管理处对应税控钥匙设置", none, "Text1(3)", "开票管理处对应税控钥匙设置", "税控钥匙密码"},
        {"增票开票项目设置", cell(4), "Text1", "税控盘收费项目设置", "SKDH"},
        {"增票开票项目设置", cell(5), "Text1", "税控盘收费项目设置", "SKXM"},
    };
    for (const Box& b : boxes) {
        // Both windows have a box named Text1, so the trace names the command as well as the box.
        SCOPED_TRACE(std::string(b.command) + " " + b.box.toStdString());
        const WindowBinding* binding = FindWindowBinding(QString::fromUtf8(b.command));
        ASSERT_TRUE(binding);
        Form* w = binding->open();
        ASSERT_TRUE(w);
        Activate(w);
        b.prepare(w);
        ExpectBoxHoldsColumn(Find<QWidget>(w, b.box), b.table, b.column);
    }
}
