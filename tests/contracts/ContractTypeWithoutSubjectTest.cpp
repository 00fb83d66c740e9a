// Saving a shown contract type with the subject box emptied: the type's own boxes are
// written, the stored subject is left as it is and stays shown.
#include "support/Fixture.h"
#include "support/Gestures.h"

#include "contracts/frm合同类型设置.h"

#include <QApplication>

using namespace testsupport;

TEST_F(DbTest, ContractTypeSavedWithoutSubjectKeepsItsStoredSubject)
{
    exec("insert into 合同类型 (ID, 合同类型编号, 合同类型, 合同类别, 字, 对应科目, 公用) values (?, ?, ?, ?, ?, ?, ?)",
         {7, "01", "设备维保合同", "付款合同", "维", "6401", 1});
    auto* w = OpenWindow<frm合同类型设置>();
    ClickCell(w->MSFlexGrid1, 1, 1);
    Type(w->Text2, " 设备维修合同 ");
    w->Combo1->setCurrentIndex(w->Combo1->findText("其他"));
    Type(w->Text4, "修");
    Type(w->Text3, "");
    // No keeps everything as it was; Yes saves without a subject.
    msgs->answer(vb::vbNo);
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"你未设置对应科目，确认不设置对应科目？"}));
    EXPECT_EQ(scalar("select 合同类型 from 合同类型 where ID = 7").toString(), "设备维保合同");
    // Declined, the keys are in the subject box, where the subject is given.
    EXPECT_EQ(QApplication::focusWidget(), w->Text3);
    msgs->clear();
    msgs->answer(vb::vbYes);
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"你未设置对应科目，确认不设置对应科目？"}));
    const auto r = rows("select 合同类型编号, 合同类型, 合同类别, 字, 对应科目, 公用 from 合同类型 where ID = 7");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(Db::Text(r[0], "合同类型编号"), "01");
    EXPECT_EQ(Db::Text(r[0], "合同类型"), "设备维修合同");
    EXPECT_EQ(Db::Text(r[0], "合同类别"), "其他");
    EXPECT_EQ(Db::Text(r[0], "字"), "修");
    EXPECT_EQ(Db::Text(r[0], "对应科目"), "6401");
    EXPECT_EQ(Db::Int(r[0], "公用"), 1);
    EXPECT_EQ(count("合同类型"), 1);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 2), "设备维修合同");
    // The row and the box show the subject that stayed stored, not the emptied box.
    EXPECT_TRUE(w->MSFlexGrid1->TextMatrix(1, 5).startsWith("6401")) << w->MSFlexGrid1->TextMatrix(1, 5).toStdString();
    EXPECT_EQ(w->Text3->text(), w->MSFlexGrid1->TextMatrix(1, 5));
    w->Unload();
}
