#include "support/FailingReads.h"
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/SaveInput.h"

#include "documents/frm紧急程度时间段设置.h"
#include "app/MDIForm1.h"
#include "app/WindowTable.h"

using namespace testsupport;

namespace {

class TimeBandsTest : public DbTest {
protected:
    void TearDown() override
    {
        DbTest::TearDown();
        if (MDIForm1::exists())
            delete MDIForm1::instance();
    }
    frm紧急程度时间段设置* open()
    {
        MDIForm1::instance()->show();
        MDIForm1::instance()->Show紧急程度时间段设置();
        auto* w = dynamic_cast<frm紧急程度时间段设置*>(OpenInstance(frm紧急程度时间段设置::ClassName()));
        if (w)
            w->activateWindow();
        return w;
    }
    QStringList bands()
    {
        QStringList out;
        for (const Db::Row& r : rows("select 名称, 时间长度, ifnull(岗位, 'NULL') from 紧急程度时间段设置 order by ID"))
            out << r.value(0).toString() + ":" + r.value(1).toString() + ":" + r.value(2).toString();
        return out;
    }
};

TEST_F(TimeBandsTest, OpensThroughTheMainWindowsProcedureOnlyAndAnEmptyTableGetsBothBands)
{
    loadDemo();
    exec("delete from 紧急程度时间段设置");
    for (const WindowBinding& b : WindowTable())
        EXPECT_NE(b.command, "紧急程度时间段设置");
    frm紧急程度时间段设置* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption(), "紧急程度时间段设置");
    EXPECT_EQ(w->Text1->text(), "0");
    EXPECT_EQ(w->Text2->text(), "0");
    EXPECT_EQ(w->Text3->text(), "");
    EXPECT_FALSE(w->TreeView2->isVisible());
    Click(w->Command1);
    EXPECT_EQ(bands(), QStringList({"紧急:0:NULL", "一般:0:NULL"}));
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(TimeBandsTest, PostsArePickedFromTheTreeAndStoredByCode)
{
    loadDemo();
    exec("delete from 紧急程度时间段设置");
    exec("insert into 紧急程度时间段设置 (名称, 时间长度, 岗位) values ('紧急', 4, '99'), ('一般', 24, '31')");
    frm紧急程度时间段设置* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Text1->text(), "4");
    EXPECT_EQ(w->Text3->text(), "99 ");  // a post no longer in the table: its code and a blank
    EXPECT_EQ(w->Text4->text(), "31 财务部经理");

    // The tree follows 序号; a department's active posts come on its first click, once.
    QStringList roots;
    for (Node* n : w->TreeView2->AllNodes())
        roots << TreeView::Key(n);
    EXPECT_EQ(roots.mid(0, 4), QStringList({"$1", "$2", "$3", "$13"}));
    Click(w->Command4);
    EXPECT_TRUE(w->TreeView2->isVisible());
    Node* finance = w->TreeView2->NodeByKey("$3");
    ClickNode(w->TreeView2, finance);
    ClickNode(w->TreeView2, finance);
    QStringList posts;
    for (int i = 0; i < finance->childCount(); ++i)
        if (TreeView::Key(finance->child(i)).startsWith("G"))
            posts << finance->child(i)->text(0);
    EXPECT_EQ(posts, QStringList({"31 财务部经理", "32 会计", "33 出纳"}));

    DblClickNode(w->TreeView2, finance);  // a department fills nothing
    EXPECT_TRUE(w->TreeView2->isVisible());
    DblClickNode(w->TreeView2, w->TreeView2->NodeByKey("G32"));
    EXPECT_FALSE(w->TreeView2->isVisible());
    EXPECT_EQ(w->Text4->text(), "32 会计");
    Click(w->Command5);
    EXPECT_EQ(w->Text3->text(), "");
    Click(w->Command1);
    EXPECT_EQ(bands(), QStringList({"紧急:4:NULL", "一般:24:32"}));
}

// The tree is built as it opens: by the keys alone, a department first built when its
// parent opened shows its posts, and Enter takes one.
TEST_F(TimeBandsTest, APostOfADepartmentBuiltAsTheTreeOpensIsTakenByKeys)
{
    loadDemo();
    frm紧急程度时间段设置* w = open();
    ASSERT_TRUE(w);
    Activate(w);
    TreeView* tree = w->TreeView2;
    ASSERT_EQ(tree->BuiltNodeByKey("$11"), nullptr);  // 维修班 waits under 工程部
    Click(w->Command4);
    ASSERT_TRUE(tree->isVisible());
    tree->setFocus(Qt::OtherFocusReason);
    const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    ASSERT_EQ(QApplication::focusWidget(), tree);
    ASSERT_EQ(TreeView::Key(tree->currentItem()), "$1");
    // 工程部 is the third department under the company (by 序号), 维修班 its first.
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down})
        key(k);
    ASSERT_EQ(TreeView::Key(tree->currentItem()), "$11");
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    ASSERT_EQ(TreeView::Key(tree->currentItem()), "G111");
    key(Qt::Key_Return);
    EXPECT_FALSE(tree->isVisible());
    EXPECT_EQ(w->Text4->text(), "111 维修班班长");
    Click(w->Command1);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(bands().last(), "一般:24:111");
}

TEST_F(TimeBandsTest, HoursMustBeWholeNumbersAndBothBandsAreWrittenTogether)
{
    loadDemo();
    exec("delete from 紧急程度时间段设置");
    exec("insert into 紧急程度时间段设置 (名称, 时间长度, 岗位) values ('紧急', 4, NULL), ('一般', 24, NULL)");
    frm紧急程度时间段设置* w = open();
    ASSERT_TRUE(w);

    // Letters and the point are refused as they are typed; the minus sign passes the filter.
    w->Text1->setFocus();
    w->Text1->selectAll();
    TypeKeys(w->Text1, "1a.-");
    EXPECT_EQ(w->Text1->text(), "1-");
    EXPECT_EQ(msgs->texts(), QStringList({"只能输入数字", "只能输入数字"}));
    msgs->clear();

    for (const char* bad : {"", "  ", "-", "1-", "-3", "99999999999"}) {
        SCOPED_TRACE(bad);
        msgs->clear();
        Type(w->Text1, "8");
        Type(w->Text2, QString::fromUtf8(bad));
        w->Command1->setFocus();
        Click(w->Command1);
        ASSERT_EQ(msgs->shown().size(), 1);
        EXPECT_EQ(msgs->last(), "时间长度不能为空，请输入整数！");
        EXPECT_EQ(msgs->shown().first().icon(), vb::vbInformation);
        EXPECT_EQ(msgs->shown().first().title, ProgramTitle());
        EXPECT_EQ(w->focusWidget(), w->Text2);
        EXPECT_EQ(bands(), QStringList({"紧急:4:NULL", "一般:24:NULL"}));
    }
    // The urgent band is checked first.
    msgs->clear();
    Type(w->Text1, "");
    w->Command1->setFocus();
    Click(w->Command1);
    EXPECT_EQ(w->focusWidget(), w->Text1);

    // A failing second write leaves the first unwritten.
    batch("CREATE TRIGGER no_normal BEFORE UPDATE ON 紧急程度时间段设置 WHEN NEW.名称 = '一般' "
          "BEGIN SELECT RAISE(ABORT, 'band locked'); END;");
    msgs->clear();
    Type(w->Text1, "6");
    Type(w->Text2, "48");
    Click(w->Command1);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().contains("band locked"));
    EXPECT_EQ(bands(), QStringList({"紧急:4:NULL", "一般:24:NULL"}));
    batch("DROP TRIGGER no_normal;");
    Type(w->Text1, " 006 ");
    Click(w->Command1);
    EXPECT_EQ(bands(), QStringList({"紧急:6:NULL", "一般:48:NULL"}));
}

// Hours that reach the boxes by an input method: full-width digits and blanks are the
// whole hours the user means; anything else the key would refuse is refused at the save.
TEST_F(TimeBandsTest, CommittedHoursAreReadAsTheHalfWidthNumberMeant)
{
    loadDemo();
    exec("delete from 紧急程度时间段设置");
    frm紧急程度时间段设置* w = open();
    ASSERT_TRUE(w);
    Activate(w);
    Arrive(w->Text1, "１２");
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join("|").toStdString();
    // The blanks are refused as a typed blank is, the digits go in.
    Arrive(w->Text2, "　４８　");
    EXPECT_EQ(msgs->texts(), QStringList({"只能输入数字"}));
    msgs->clear();
    Click(w->Command1);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join("|").toStdString();
    EXPECT_EQ(bands(), QStringList({"紧急:12:NULL", "一般:48:NULL"}));
    for (const QString bad : {"十二", "1.5", "１２小时"}) {
        SCOPED_TRACE(bad.toStdString());
        Arrive(w->Text1, bad);
        // The box's rule may already have refused the commit; the save's word is what counts here.
        msgs->clear();
        Click(w->Command1);
        EXPECT_EQ(msgs->texts(), QStringList({"时间长度不能为空，请输入整数！"}));
        EXPECT_EQ(bands(), QStringList({"紧急:12:NULL", "一般:48:NULL"}));
    }
}

TEST_F(TimeBandsTest, ABandWithoutHoursStopsTheLoadBeforeTheTree)
{
    loadDemo();
    exec("delete from 紧急程度时间段设置");
    exec("insert into 紧急程度时间段设置 (名称, 时间长度, 岗位) values ('紧急', 2, NULL), ('一般', NULL, NULL)");
    frm紧急程度时间段设置* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Text1->text(), "2");
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->shown().first().title, ProgramTitle());
    EXPECT_EQ(w->TreeView2->Count(), 0);
}

// Bands the window could not read are not written over by a later 确定.
TEST_F(TimeBandsTest, AfterAFailedLoadTheStoredBandsAreNotOverwritten)
{
    loadDemo();
    exec("delete from 紧急程度时间段设置");
    exec("insert into 紧急程度时间段设置 (名称, 时间长度, 岗位) values ('紧急', 4, '11'), ('一般', 24, '31')");
    MDIForm1::instance()->show();
    frm紧急程度时间段设置* w = nullptr;
    {
        FailingReads reads(Server::SQLite, dbPath());
        ASSERT_TRUE(reads.open());
        reads.start(QString());
        w = open();
    }
    ASSERT_TRUE(w);
    EXPECT_EQ(msgs->shown().size(), 1);  // the failed read
    msgs->clear();
    Type(w->Text1, "6");
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"未能读出已保存的时间段设置，不能保存，请关闭窗口后重新打开！"}));
    EXPECT_EQ(bands(), QStringList({"紧急:4:11", "一般:24:31"}));
}

}  // namespace
