#include "support/Fixture.h"
#include "support/ColumnBoxes.h"
#include "support/Gestures.h"
#include "support/InputMethod.h"
#include "support/OtherAdmin.h"

#include "organisation/frmKC供应商类别设置.h"
#include "platform/input/ColumnLimit.h"
#include "platform/dialogs/Dialogs.h"

#include <QClipboard>
#include <QPointer>

using namespace testsupport;

namespace {
class SupplierCategories : public DbTest {
protected:
    // Shows the dialog as its opener does and runs the gestures inside it.
    void inDialog(const std::function<void(frmKC供应商类别设置*)>& gestures)
    {
        auto* d = new frmKC供应商类别设置;
        d->Load();
        modal->then([&](QWidget* w) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            gestures(static_cast<frmKC供应商类别设置*>(w));
        });
        QPointer<frmKC供应商类别设置> alive(d);
        ShowModal(d);
        // Closed, it deletes itself.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
    }
    static QStringList row(FlexGrid* g, int r)
    {
        QStringList out;
        for (int c = 0; c < g->Cols(); ++c)
            out << g->TextMatrix(r, c);
        return out;
    }
    QStringList stored()
    {
        QStringList out;
        for (const auto& r : rows("select * from 供方类别 order by ID"))
            out << QStringList{Db::Text(r, "供方类别编号"), Db::Text(r, "类别名称"), Db::Text(r, "物资"), Db::Text(r, "服务")}.join("|");
        return out;
    }
};
}  // namespace

TEST_F(SupplierCategories, AnEmptyTableOpensReadyToAddOne)
{
    inDialog([&](frmKC供应商类别设置* d) {
        FlexGrid* g = d->MSFlexGrid1;
        EXPECT_EQ(d->windowTitle(), "供应商类别设置");
        EXPECT_EQ(row(g, 1), (QStringList{"1", "", "", "○", "○", ""}));
        EXPECT_EQ(d->Command1->text(), "取消");
        EXPECT_TRUE(d->Text1->isVisible());
        EXPECT_EQ(g->ColWidth(5), 0);
        QApplication::processEvents();
        EXPECT_TRUE(d->Text1->hasFocus());

        // 取消 on the only row keeps it.
        Click(d->Command1);
        EXPECT_EQ(g->Rows(), 2);
        EXPECT_EQ(d->Command1->text(), "取消");

        // Enter moves from the code to the name of the same row, then to the flags.
        ClickCell(g, 1, 1);
        TypeKeys(d->Text1, "03");
        EXPECT_EQ(g->TextMatrix(1, 1), "03");
        QTest::keyClick(d->Text1, Qt::Key_Return);
        EXPECT_TRUE(d->Text2->isVisible());
        EXPECT_FALSE(d->Text1->isVisible());
        TypeKeys(d->Text2, "保安服务");
        QTest::keyClick(d->Text2, Qt::Key_Return);
        EXPECT_FALSE(d->Text2->isVisible());
        EXPECT_EQ(g->Col(), 3);
        ClickCell(g, 1, 4);
        ClickCell(g, 1, 3);
        ClickCell(g, 1, 3);
        EXPECT_EQ(row(g, 1).mid(1, 4), (QStringList{"03", "保安服务", "○", "●"}));
        EXPECT_EQ(count("供方类别"), 0);  // nothing before 确定

        Click(d->Command2);
        EXPECT_EQ(d->Command1->text(), "新增");
        EXPECT_EQ(g->TextMatrix(1, 5), scalar("select ID from 供方类别").toString());
        // A second 确定 changes the same record.
        ClickCell(g, 1, 3);
        Click(d->Command2);
    });
    EXPECT_EQ(stored(), QStringList{"03|保安服务|1|1"});
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

TEST_F(SupplierCategories, ACodeIsUniqueOnAddAndChangeAndAGoneCategoryIsSaidSo)
{
    exec("insert into 供方类别 (供方类别编号, 类别名称, 物资, 服务) values ('01', '建材', 1, 0), ('02', '保洁', 0, 1)");
    inDialog([&](frmKC供应商类别设置* d) {
        FlexGrid* g = d->MSFlexGrid1;
        Click(d->Command1);
        const int r = g->Rows() - 1;
        ClickCell(g, r, 1);
        TypeKeys(d->Text1, "01");
        ClickCell(g, r, 2);
        TypeKeys(d->Text2, "五金");
        Click(d->Command2);
        ClickCell(g, 2, 1);  // drops the refused new row
        ClickCell(g, 2, 1);
        ASSERT_TRUE(d->Text1->isVisible());
        d->Text1->clear();
        TypeKeys(d->Text1, "01");
        Click(d->Command2);
        EXPECT_EQ(msgs->texts(), (QStringList{"供方类别编号已存在，请重新输入！", "供方类别编号已存在，请重新输入！"}));
        // Removed elsewhere: said so.
        msgs->clear();
        exec("delete from 供方类别 where 类别名称 = '建材'");
        ClickCell(g, 1, 3);
        Click(d->Command2);
        EXPECT_EQ(msgs->texts(), QStringList{"该供应商类别已被删除，未作修改！"});
        Click(d->Command3);
    });
    EXPECT_EQ(stored(), QStringList{"02|保洁|0|1"});
}

// A category needs a code: a new row left blank (or blanks typed), and a stored code
// emptied, are refused at 确定 on the code's cell, since categories are never deleted and
// an empty one would stay for good; a code another program stored empty stays as it is.
TEST_F(SupplierCategories, AnEmptyCodeIsRefusedOnAddAndChange)
{
    exec("insert into 供方类别 (供方类别编号, 类别名称, 物资, 服务) values ('01', '建材', 1, 0), ('', '杂项', 0, 0)");
    inDialog([&](frmKC供应商类别设置* d) {
        FlexGrid* g = d->MSFlexGrid1;
        for (const char* typed : {"", "   "}) {
            SCOPED_TRACE(typed);
            Click(d->Command1);
            const int r = g->Rows() - 1;
            TypeKeys(d->Text1, typed);
            ClickCell(g, r, 2);
            TypeKeys(d->Text2, "五金");
            msgs->clear();
            Click(d->Command2);
            EXPECT_EQ(msgs->texts(), QStringList{"请输入供方类别编号！"});
            EXPECT_EQ(d->Command1->text(), "取消");
            EXPECT_EQ(QPoint(g->Row(), g->Col()), QPoint(r, 1));  // the keys on the code
            Click(d->Command1);  // the new row dropped
        }
        // '01' (row 2 by its code's order) emptied.
        msgs->clear();
        ClickCell(g, 2, 1);
        ASSERT_TRUE(d->Text1->isVisible());
        d->Text1->clear();
        Click(d->Command2);
        EXPECT_EQ(msgs->texts(), QStringList{"请输入供方类别编号！"});
        // The one stored without a code keeps it when its name changes.
        msgs->clear();
        ClickCell(g, 1, 2);
        d->Text2->clear();
        TypeKeys(d->Text2, "其他");
        Click(d->Command2);
        EXPECT_TRUE(msgs->texts().isEmpty()) << msgs->texts().join(" / ").toStdString();
        Click(d->Command3);
    });
    EXPECT_EQ(stored(), (QStringList{"01|建材|1|0", "|其他|0|0"}));
}

// Full-width forms in a typed code are the code meant, for the duplicate test as for the row;
// a code another program stored in them stays as it is when the category is changed.
TEST_F(SupplierCategories, TypedCodesAreReadAsMeantAndStoredOnesKept)
{
    exec("insert into 供方类别 (供方类别编号, 类别名称, 物资, 服务) values ('01', '建材', 1, 0), ('０２', '保洁', 0, 1)");
    inDialog([&](frmKC供应商类别设置* d) {
        FlexGrid* g = d->MSFlexGrid1;
        Click(d->Command1);
        const int r = g->Rows() - 1;
        ClickCell(g, r, 1);
        Type(d->Text1, "０１");
        ClickCell(g, r, 2);
        Type(d->Text2, "五金");
        Click(d->Command2);
        EXPECT_EQ(msgs->texts(), QStringList{"供方类别编号已存在，请重新输入！"});
        msgs->clear();
        ClickCell(g, r, 1);
        Type(d->Text1, "０３　");
        Click(d->Command2);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        // The saved row shows the code as stored, with no box over it holding it as typed.
        EXPECT_EQ(g->TextMatrix(r, 1), "03");
        EXPECT_FALSE(d->Text1->isVisible()) << d->Text1->text().toStdString();
        const int stored = GridRowOf(g, 1, "０２");
        ASSERT_GT(stored, 0);
        ClickCell(g, stored, 2);
        Type(d->Text2, "清洁");
        Click(d->Command2);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        Click(d->Command3);
    });
    EXPECT_EQ(stored(), (QStringList{"01|建材|1|0", "０２|清洁|0|1", "03|五金|0|0"}));
}

// A code that comes in one piece with a blank inside (a paste, an input method's commit)
// is refused whole: the cell keeps what it had, and nothing of it is stored.
TEST_F(SupplierCategories, ACodeWithABlankInsideIsRefusedWholeByEveryRoad)
{
    exec("insert into 供方类别 (供方类别编号, 类别名称, 物资, 服务) values ('01', '建材', 1, 0)");
    inDialog([&](frmKC供应商类别设置* d) {
        FlexGrid* g = d->MSFlexGrid1;
        const std::function<void()> roads[] = {
            [&] {
                QApplication::clipboard()->setText("0 3");
                QTest::keyClick(d->Text1, Qt::Key_V, Qt::ControlModifier);
            },
            [&] { ComposeInto(d->Text1, "0 3"); },
        };
        for (const int r : {1, 2}) {
            for (const auto& road : roads) {
                SCOPED_TRACE(r);
                if (r == 2 && g->Rows() == 2)
                    Click(d->Command1);  // a new row
                ClickCell(g, r, 1);
                d->Text1->end(false);
                const QString before = g->TextMatrix(r, 1);
                msgs->clear();
                road();
                QApplication::processEvents();
                EXPECT_EQ(msgs->texts(), QStringList{"代号中间不能有空格，请重新输入"});
                EXPECT_EQ(g->TextMatrix(r, 1), before);
                EXPECT_EQ(d->Text1->text(), before);
            }
        }
        // 确定 stores what the cells kept, and a code typed afterwards.
        msgs->clear();
        ClickCell(g, 2, 1);
        TypeKeys(d->Text1, "03");
        Click(d->Command2);
        ClickCell(g, 1, 2);
        Click(d->Command2);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        Click(d->Command3);
    });
    EXPECT_EQ(stored(), (QStringList{"01|建材|1|0", "03||0|0"}));
}

TEST_F(SupplierCategories, ANewRowIsDroppedByAClickElsewhereOrByCancel)
{
    loadDemo();
    inDialog([&](frmKC供应商类别设置* d) {
        FlexGrid* g = d->MSFlexGrid1;
        ASSERT_EQ(g->Rows(), 3);
        EXPECT_EQ(row(g, 2).mid(0, 5), (QStringList{"2", "02", "物资供应", "●", "○"}));
        Click(d->Command1);
        EXPECT_EQ(row(g, 3).mid(0, 5), (QStringList{"3", "", "", "○", "○"}));
        TypeKeys(d->Text1, "09");
        // A click on an older row drops the new one with what was typed.
        ClickCell(g, 1, 2);
        EXPECT_EQ(g->Rows(), 3);
        EXPECT_EQ(d->Command1->text(), "新增");
        EXPECT_TRUE(d->Text2->isVisible());
        TypeKeys(d->Text2, "类");
        Click(d->Command2);

        Click(d->Command1);
        Click(d->Command1);
        EXPECT_EQ(g->Rows(), 3);
        EXPECT_EQ(d->Command1->text(), "新增");
        // Nothing unsaved ever reaches the change statement.
        Click(d->Command2);

        // A blank new row is refused (AnEmptyCodeIsRefusedOnAddAndChange); typed text not
        // saved is lost on 退出.
        Click(d->Command1);
        Click(d->Command2);
        EXPECT_EQ(msgs->texts(), QStringList{"请输入供方类别编号！"});
        ClickCell(g, 2, 1);
        TypeKeys(d->Text1, "X");
        Click(d->Command3);
    });
    EXPECT_EQ(stored(), (QStringList{"01|设备维保类|0|1", "02|物资供应|1|0"}));
}

TEST_F(SupplierCategories, AFailingWriteIsReportedAndTheDialogGoesOn)
{
    loadDemo();
    exec("create trigger refuse before update on 供方类别 when new.类别名称 = '坏' begin select raise(abort, '拒绝修改'); end");
    inDialog([&](frmKC供应商类别设置* d) {
        FlexGrid* g = d->MSFlexGrid1;
        ClickCell(g, 1, 2);
        Type(d->Text2, "坏");
        Click(d->Command2);
        ASSERT_EQ(msgs->shown().size(), 1);
        EXPECT_TRUE(msgs->last().startsWith("错误号：")) << msgs->last().toStdString();
        EXPECT_TRUE(msgs->last().contains("拒绝修改"));
        Type(d->Text2, "好");
        Click(d->Command2);
    });
    EXPECT_EQ(stored().first(), "01|好|0|1");
}

TEST_F(SupplierCategories, ACodeStoredAtAnotherConsoleMeanwhileGetsTheDialogsMessage)
{
    exec("insert into 供方类别 (供方类别编号, 类别名称, 物资, 服务) values ('01', '建材', 1, 0)");
    OtherAdmin other(dbPath());
    inDialog([&](frmKC供应商类别设置* d) {
        FlexGrid* g = d->MSFlexGrid1;
        // An add and a change, each between the dialog's check and its write.
        Click(d->Command1);
        const int r = g->Rows() - 1;
        ClickCell(g, r, 1);
        TypeKeys(d->Text1, "05");
        {
            BeforeStatement hook("INSERT INTO 供方类别", [&] {
                other.exec("insert into 供方类别 (供方类别编号, 类别名称, 物资, 服务) values ('05', '别处', 0, 0)");
            });
            Click(d->Command2);
            EXPECT_TRUE(hook.fired());
        }
        EXPECT_EQ(g->TextMatrix(r, 5), "");
        EXPECT_EQ(d->Command1->text(), "取消");
        ClickCell(g, 1, 1);  // drops the refused new row
        ClickCell(g, 1, 1);
        d->Text1->clear();
        TypeKeys(d->Text1, "06");
        {
            BeforeStatement hook("SELECT [供方类别编号]", [&] {
                other.exec("insert into 供方类别 (供方类别编号, 类别名称, 物资, 服务) values ('06', '别处二', 0, 0)");
            });
            Click(d->Command2);
            EXPECT_TRUE(hook.fired());
        }
        EXPECT_EQ(msgs->texts(), (QStringList{"供方类别编号已存在，请重新输入！", "供方类别编号已存在，请重新输入！"}));
        Click(d->Command3);
    });
    EXPECT_EQ(stored(), (QStringList{"01|建材|1|0", "05|别处|0|0", "06|别处二|0|0"}));
}

TEST_F(SupplierCategories, TabRunsFromTheGridThroughTheButtons)
{
    exec("insert into 供方类别 (供方类别编号, 类别名称, 物资, 服务) values ('01', '建材', 1, 0)");
    inDialog([&](frmKC供应商类别设置* d) {
        FlexGrid* g = d->MSFlexGrid1;
        // With a box open over a cell, Tab goes grid, box, then the buttons.
        ClickCell(g, 1, 2);
        ASSERT_TRUE(d->Text2->isVisible());
        g->setFocus();
        QWidget* const order[] = {g, d->Text2, d->Command1, d->Command2, d->Command3};
        for (size_t i = 1; i < std::size(order); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
        }
        Click(d->Command3);
    });
}

TEST_F(SupplierCategories, BoxesTakeNoMoreThanTheirColumnsHold)
{
    exec("insert into 供方类别 (供方类别编号, 类别名称, 物资, 服务) values ('01', '建材', 1, 0)");
    inDialog([&](frmKC供应商类别设置* d) {
        ClickCell(d->MSFlexGrid1, 1, 1);
        ExpectBoxHoldsColumn(d->Text1, "供方类别", "供方类别编号");
        ClickCell(d->MSFlexGrid1, 1, 2);
        ExpectBoxHoldsColumn(d->Text2, "供方类别", "类别名称");
        // What the boxes hold is what the grid holds.
        EXPECT_EQ(d->MSFlexGrid1->TextMatrix(1, 1), d->Text1->text());
        EXPECT_EQ(d->MSFlexGrid1->TextMatrix(1, 2).size(), ColumnWidth("供方类别", "类别名称"));
        Click(d->Command3);
    });
}
