#include "support/ColumnBoxes.h"
#include "support/Fixture.h"
#include "support/Gestures.h"

#include "documents/FrmXZ文件类型及名称设置.h"
#include "documents/frmXZ文件辅助选项设置.h"
#include "documents/frm印章设置.h"
#include "documents/frm文件紧急程度及处理时限设置.h"

using namespace testsupport;

namespace {
class DocumentBoxes : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
    struct Box {
        QWidget* box;
        const char* table;
        const char* column;
    };
    static void expectAll(const std::vector<Box>& boxes)
    {
        for (const Box& b : boxes)
            ExpectBoxHoldsColumn(b.box, b.table, b.column, QChar(0x6587));
    }
};
}  // namespace

// Every box that feeds a text column takes no more than the column holds.
TEST_F(DocumentBoxes, EveryBoxTakesNoMoreThanItsColumnHolds)
{
    auto* hub = OpenWindow<FrmXZ文件类型及名称设置>();  // a new type waits
    expectAll({{hub->Text1, "XZ文件类型", "类型编号"}, {hub->Text2, "XZ文件类型", "类型名称"}});
    Click(hub->Command1);
    ClickCell(hub->MSFlexGrid1, GridRowOf(hub->MSFlexGrid1, 1, "01"), 1);
    Click(hub->Command6);  // a new name
    expectAll({{hub->Text3, "XZ文件名称", "文件编号"}, {hub->Text4, "XZ文件名称", "文件名称"}, {hub->Text7, "编码规则", "文头"}});
    Click(hub->Command6);
    ClickCell(hub->MSFlexGrid2, GridRowOf(hub->MSFlexGrid2, 1, "XZ001"), 1);
    Click(hub->Command11);  // a new attachment template
    expectAll({{hub->Text6, "XZ文件附件模板", "模板标题"}, {hub->Combo1, "XZ文件附件模板", "模板文件类型"}});
    hub->Unload();

    auto* seals = OpenWindow<frm印章设置>();
    Click(seals->Command5);
    expectAll({{seals->Text2, "XZ印章设置", "名称"}, {seals->Text11, "XZ印章设置", "作废原因"}});
    seals->Unload();

    auto* options = new frmXZ文件辅助选项设置;
    options->Text1[0]->setText("XZ001");
    options->show();
    expectAll({{options->Text2, "XZ文件辅助选项", "选项"}});
    delete options;

    // The level's name in the grid's cell editor; the limit column is a number.
    auto* levels = OpenWindow<frm文件紧急程度及处理时限设置>();
    Click(levels->Command3);
    expectAll({{levels->Text1, "XZ紧急程度", "紧急程度"}});
    EXPECT_EQ(levels->MSFlexGrid1->TextMatrix(levels->MSFlexGrid1->Rows() - 1, 1).size(), 50);
    levels->Unload();
}

// The exempt posts of a level are joined into two columns; a choice they cannot hold is
// refused before anything is written.
TEST_F(DocumentBoxes, ExemptPostsThatTheirColumnsCannotHoldAreRefused)
{
    exec("update 岗位信息new set 岗位名称 = ? where 岗位代号 in ('11', '31', '32', '41')", {QString(300, QChar(0x5c97))});
    auto* w = OpenWindow<frm文件紧急程度及处理时限设置>();
    const QVariant before = scalar("select 岗位 from XZ紧急程度 where 紧急程度 = '紧急'");
    ClickCell(w->MSFlexGrid1, 2, 3);
    Click(w->Command7);
    // Their departments opened as the user opens them.
    for (const char* department : {"1", "3", "4"})
        ClickExpander(w->TreeView1, w->TreeView1->NodeByKey(QString("$") + department));
    for (const char* post : {"11", "31", "32", "41"})
        w->TreeView1->setChecked(w->TreeView1->NodeByKey(QString("G") + post), true);
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"不限制处理时限的岗位最多保存1000个字（岗位编号最多500个字），请减少所选的岗位！"}));
    EXPECT_TRUE(w->Picture1->isVisible());
    EXPECT_EQ(scalar("select 岗位 from XZ紧急程度 where 紧急程度 = '紧急'"), before);
    w->Unload();
}
