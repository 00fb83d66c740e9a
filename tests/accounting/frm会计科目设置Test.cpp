#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/Keyboard.h"
#include "support/OtherAdmin.h"
#include "support/SaveInput.h"

#include "accounting/frm会计科目设置.h"
#include "app/WindowTable.h"
#include "common/SubjectTree.h"

#include <QSignalSpy>
#include <functional>

using namespace testsupport;

namespace {

class ChartTest : public DbTest {
protected:
    void subject(const QString& code, const QString& name, const QVariant& parent = Db::Null())
    {
        exec("INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号, 预算, 非预算, 其他, 支出项, 备注) VALUES (?, ?, ?, 1, 0, 0, 0, '')",
             {code, name, parent});
    }
    // A small chart: 6602 with two children, and 1001 alone.
    void smallChart()
    {
        subject("1001", "库存现金");
        subject("6602", "管理费用");
        subject("660201", "差旅费", "6602");
        subject("660202", "办公费", "6602");
    }
    frm会计科目设置* open()
    {
        frm会计科目设置* w = OpenForm<frm会计科目设置>();
        w->activateWindow();
        return w;
    }
    static void click(frm会计科目设置* w, const QString& code) { ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$" + code)); }
    static QString text(QLineEdit* box) { return box->text(); }
    QString stored(const QString& code, const QString& column)
    {
        const QVariant v = scalar("select " + column + " from 财务科目 where 科目代号 = ?", {code});
        return v.isNull() ? "<null>" : v.toString();
    }
    static QStringList childKeys(Node* n)
    {
        QStringList out;
        for (int i = 0; n && i < n->childCount(); ++i)
            out << TreeView::Key(n->child(i));
        return out;
    }
};
}  // namespace

TEST_F(ChartTest, OpensFromItsCommandOnTheDemoChartShowingNothing)
{
    loadDemo();
    const WindowBinding* b = FindWindowBinding("会计科目设置");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->busyPointer);
    EXPECT_EQ(b->placement, Placement::Child);
    auto* w = dynamic_cast<frm会计科目设置*>(b->open());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption(), "会计科目设置");
    EXPECT_EQ(w->TreeView1->Count(), count("财务科目"));
    EXPECT_EQ(w->TreeView2->Count(), count("财务科目", "终止日期 is null"));
    EXPECT_FALSE(w->TreeView2->isVisible());
    EXPECT_EQ(w->TreeView1->SelectedItem(), nullptr);
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_FALSE(w->comDel->isEnabled());
    EXPECT_TRUE(w->Text1[0]->isEnabled());
    EXPECT_FALSE(w->Text1[2]->isEnabled());
    EXPECT_TRUE(w->Text1[2]->font().bold());
    EXPECT_TRUE(w->Option2->isChecked());
    EXPECT_TRUE(w->Check2->isChecked());
    EXPECT_EQ(w->StatusBar1->PanelText(1), "部门");
    EXPECT_EQ(w->StatusBar1->PanelText(2), "财务部 ");
    EXPECT_EQ(w->StatusBar1->PanelText(4), "财务经理 ");
    // Active categories only (通讯费 has ended), by name.
    EXPECT_EQ(ListTexts(w->List1), QStringList({"业务招待费", "办公费", "差旅费", "维修费"}));
    EXPECT_FALSE(w->List1->isVisible());
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(ChartTest, ShowingASubjectFillsTheBoxesAndThePanelAndNullBitsShowUntickedAndSaveZero)
{
    loadDemo();
    exec("UPDATE 财务科目 SET 预算 = NULL, 非预算 = NULL, 其他 = NULL, 支出项 = NULL, 备注 = NULL WHERE 科目代号 = '660201'");
    frm会计科目设置* w = open();
    click(w, "660201");
    EXPECT_EQ(text(w->Text1[0]), "660201");
    EXPECT_EQ(text(w->Text1[1]), "差旅费");
    EXPECT_EQ(text(w->Text1[2]), "6602");
    EXPECT_FALSE(w->Check2->isChecked() || w->Check3->isChecked() || w->Check6->isChecked());
    EXPECT_TRUE(w->Option2->isChecked());
    EXPECT_EQ(w->Text1_3->toPlainText(), "");
    EXPECT_EQ(text(w->Text3[0]), "差旅费");
    EXPECT_EQ(text(w->Text3[1]), "22210101 进项税额");
    EXPECT_FALSE(w->Text1[0]->isEnabled());
    EXPECT_TRUE(w->Text1[0]->font().bold());
    EXPECT_TRUE(w->comDel->isEnabled());
    EXPECT_TRUE(w->Frame2->isEnabled());

    Type(w->Text1[1], "差旅及交通费");
    Click(w->comSave);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(stored("660201", "科目名称"), "差旅及交通费");
    for (const char* bit : {"预算", "非预算", "其他", "支出项"})
        EXPECT_EQ(stored("660201", bit), "0") << bit;
    EXPECT_EQ(stored("660201", "费用类别"), "差旅费");
    EXPECT_EQ(stored("660201", "CzyDH"), "1001");
    EXPECT_TRUE(QDateTime::fromString(stored("660201", "Updatedate"), "yyyy/MM/dd HH:mm:ss").isValid());
    // The node keeps its place, retitled; the active tree follows.
    Node* n = w->TreeView1->NodeByKey("$660201");
    EXPECT_EQ(TreeView::NodeText(n), "660201 差旅及交通费");
    EXPECT_EQ(n->parent()->indexOfChild(n), 0);
    EXPECT_EQ(TreeView::NodeText(w->TreeView2->NodeByKey("$660201")), "660201 差旅及交通费");
}

TEST_F(ChartTest, SaveChecksComeInOrderAndADuplicateCodeIsRefused)
{
    smallChart();
    frm会计科目设置* w = open();
    Click(w->comAdd);
    EXPECT_EQ(w->comAdd->text(), "取消");
    struct Case {
        QString code, name, message;
    };
    const QVector<Case> cases = {
        {"", "", "科目代号不为空!"},
        {"", "现金", "科目代号不为空!"},
        {"   ", "现金", "科目代号不为空!"},
        {"2001", "", "科目名称不能为空!"},
        {"1001", "现金", "科目代号重复,请重新输入!"},
        {"1001 ", "现金", "科目代号重复,请重新输入!"},
        {" 1001", "现金", "科目代号重复,请重新输入!"},
        {"　1001　", "现金", "科目代号重复,请重新输入!"},
        {"2001", "　 ", "科目名称不能为空!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString() + "|" + c.name.toStdString());
        msgs->clear();
        w->Text1[0]->setText(c.code);
        Type(w->Text1[1], c.name);
        Click(w->comSave);
        ASSERT_EQ(msgs->texts(), QStringList({c.message}));
        EXPECT_EQ(msgs->shown().first().icon(), vb::vbInformation);
        EXPECT_EQ(count("财务科目"), 4);
    }
}

// What reaches the code box by an input method (or any way but a key) is held to the key's
// rule at the save; full-width forms are the half-width code the user means.
TEST_F(ChartTest, ACommittedCodeIsCheckedAtTheSaveAsTheKeyWouldCheckIt)
{
    smallChart();
    frm会计科目设置* w = open();
    Activate(w);
    struct Case {
        QString code, message, stored;
    };
    const QVector<Case> cases = {
        {"银行", "科目代号只能输入数字、小数点号和减号!", ""},
        {"10 01", "科目代号只能输入数字、小数点号和减号!", ""},
        {"1O02", "科目代号只能输入数字、小数点号和减号!", ""},
        {"１００９", "", "1009"},
        {"２２．０１－１", "", "22.01-1"},
        {"３００１　", "", "3001"},
        {"１００１", "科目代号重复,请重新输入!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const int before = count("财务科目");
        if (w->comAdd->text() != "取消")
            Click(w->comAdd);
        Arrive(w->Text1[0], c.code);
        msgs->clear();  // the box's own refusal of the commit is not what is tried here
        Type(w->Text1[1], "新科目");
        msgs->answer(vb::vbNo);
        Click(w->comSave);
        if (c.message.isEmpty()) {
            EXPECT_EQ(msgs->texts(), QStringList({"会计科目信息已经保存完毕,是否继续新增!"}));
            EXPECT_EQ(count("财务科目"), before + 1);
            EXPECT_EQ(stored(c.stored, "科目名称"), "新科目");
            EXPECT_EQ(count("财务科目", "科目代号 = ?", {c.code}), 0);
        } else {
            EXPECT_EQ(msgs->texts(), QStringList({c.message}));
            EXPECT_EQ(count("财务科目"), before);
        }
    }
}

// A code another program stored outside the key's rule is kept as it is by an edit.
TEST_F(ChartTest, AStoredCodeOutsideTheRuleStillSavesUnchanged)
{
    smallChart();
    subject("A01", "外部科目");
    subject("１２３", "全角科目");
    frm会计科目设置* w = open();
    Activate(w);
    for (const QString code : {"A01", "１２３"}) {
        SCOPED_TRACE(code.toStdString());
        msgs->clear();
        click(w, code);
        ASSERT_EQ(text(w->Text1[0]), code);
        Type(w->Text1[1], "改名" + code);
        Click(w->comSave);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join("|").toStdString();
        EXPECT_EQ(stored(code, "科目名称"), "改名" + code);
        EXPECT_EQ(count("财务科目"), 6);
    }
}

TEST_F(ChartTest, TopLevelAddAsksToGoOnAndNoReturnsToViewMode)
{
    smallChart();
    frm会计科目设置* w = open();
    Click(w->comAdd);
    Type(w->Text1[0], "2221");
    Type(w->Text1[1], "应交税费");
    w->Check3->setChecked(true);
    w->Option1->setChecked(true);
    Type(w->Text1_3, "税费");
    msgs->answer(vb::vbYes);
    Click(w->comSave);
    ASSERT_EQ(msgs->texts(), QStringList({"会计科目信息已经保存完毕,是否继续新增!"}));
    EXPECT_EQ(msgs->shown().first().buttons(), vb::vbYesNo);
    EXPECT_EQ(msgs->shown().first().icon(), vb::vbQuestion);
    EXPECT_EQ(stored("2221", "上级科目代号"), "<null>");
    EXPECT_EQ(stored("2221", "预算") + stored("2221", "非预算") + stored("2221", "其他") + stored("2221", "支出项"), "1101");
    EXPECT_EQ(stored("2221", "费用类别"), "<null>");
    EXPECT_EQ(stored("2221", "备注"), "税费");
    Node* added = w->TreeView1->NodeByKey("$2221");
    ASSERT_TRUE(added);
    EXPECT_EQ(w->TreeView1->indexOfTopLevelItem(added), w->TreeView1->topLevelItemCount() - 1);
    EXPECT_NE(w->TreeView1->SelectedItem(), added);
    EXPECT_TRUE(w->TreeView2->HasKey("$2221"));
    // Yes: the next top-level subject, attributes kept.
    EXPECT_EQ(w->comAdd->text(), "取消");
    EXPECT_EQ(text(w->Text1[0]), "");
    EXPECT_TRUE(w->Check3->isChecked());

    Type(w->Text1[0], "2241");
    Type(w->Text1[1], "其他应付款");
    msgs->answer(vb::vbNo);
    Click(w->comSave);
    // No: the subject just added is the chosen one, shown as stored, as a click shows it.
    EXPECT_EQ(w->comAdd->text(), "一级新增");
    ASSERT_TRUE(w->TreeView1->SelectedItem());
    EXPECT_EQ(TreeView::Key(w->TreeView1->SelectedItem()), "$2241");
    EXPECT_EQ(text(w->Text1[0]) + "|" + text(w->Text1[1]) + "|" + text(w->Text1[2]), "2241|其他应付款|");
    EXPECT_TRUE(w->Check3->isChecked());
    EXPECT_EQ(count("财务科目"), 6);
}

TEST_F(ChartTest, ChildAddPrefillsTheParentCodeAndStoresTheChildUnderTheClickedParent)
{
    smallChart();
    frm会计科目设置* w = open();
    click(w, "6602");
    w->Check1->setChecked(true);
    EXPECT_EQ(text(w->Text1[0]), "6602");
    EXPECT_EQ(w->Text1[0]->cursorPosition(), 4);
    EXPECT_EQ(text(w->Text1[2]), "6602");
    EXPECT_EQ(text(w->Text1[1]), "");
    EXPECT_EQ(w->comAdd->text(), "取消");
    EXPECT_FALSE(w->comAdd->isEnabled());
    EXPECT_FALSE(w->comDel->isEnabled());
    EXPECT_FALSE(w->Frame2->isEnabled());  // nothing of the panel lands on the parent
    EXPECT_TRUE(w->Text1[0]->isEnabled());
    EXPECT_FALSE(w->Text1[0]->font().bold());

    // Another node becomes the parent; a code not beginning with the parent's is fine.
    click(w, "1001");
    EXPECT_EQ(text(w->Text1[0]), "1001");
    Type(w->Text1[0], "9");
    Type(w->Text1[1], "零钱");
    msgs->answer(vb::vbYes);
    Click(w->comSave);
    EXPECT_EQ(stored("9", "上级科目代号"), "1001");
    EXPECT_EQ(childKeys(w->TreeView1->NodeByKey("$1001")), QStringList({"$9"}));
    // Yes: the next child of the same parent.
    EXPECT_EQ(text(w->Text1[0]), "1001");
    EXPECT_EQ(w->Text1[0]->cursorPosition(), 4);
    EXPECT_TRUE(w->Check1->isChecked());

    Type(w->Text1[0], "100101");
    Type(w->Text1[1], "备用金");
    msgs->answer(vb::vbNo);
    Click(w->comSave);
    EXPECT_EQ(childKeys(w->TreeView1->NodeByKey("$1001")), QStringList({"$9", "$100101"}));
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_EQ(w->comAdd->text(), "一级新增");
    EXPECT_TRUE(w->comAdd->isEnabled());

    // Unticking empties the boxes.
    click(w, "6602");
    w->Check1->setChecked(true);
    w->Check1->setChecked(false);
    EXPECT_EQ(text(w->Text1[0]) + text(w->Text1[1]) + text(w->Text1[2]), "");
    EXPECT_TRUE(w->Text1[0]->isEnabled());
}

TEST_F(ChartTest, AnEmptyChartRefusesAChildAndAddsATopLevelSubject)
{
    frm会计科目设置* w = open();
    Click(w->comAdd);
    w->Check1->setChecked(true);
    EXPECT_EQ(msgs->texts(), QStringList({"请在科目列表框中选择要添加的下级科目科目!"}));
    EXPECT_TRUE(w->Check1->isChecked());
    Type(w->Text1[0], "1001");
    Type(w->Text1[1], "库存现金");
    Click(w->comSave);
    EXPECT_EQ(msgs->last(), "请选择新增下级科目的上级科目!");
    EXPECT_EQ(count("财务科目"), 0);
    // With nothing selected and view mode, 确定 refuses instead of failing.
    w->Check1->setChecked(false);
    Click(w->comAdd);
    Click(w->comAdd);  // 取消
    Type(w->Text1[0], "1001");
    Type(w->Text1[1], "库存现金");
    Click(w->comSave);
    EXPECT_EQ(msgs->last(), "无科目可以修改!");
}

TEST_F(ChartTest, DeleteRefusesParentsAndUsedSubjectsAndShowsTheNeighbourAfterALeaf)
{
    smallChart();
    exec("INSERT INTO 科目类别 (类别, 税额科目, 终止) VALUES ('差旅费', '660202', 0)");
    frm会计科目设置* w = open();
    click(w, "6602");
    Click(w->comDel);
    EXPECT_EQ(msgs->last(), "你所选择的科目有下级科目不能删除，请删除了全部下级科目后再删除");
    EXPECT_EQ(msgs->shown().last().icon(), vb::vbExclamation);

    click(w, "660202");
    Click(w->comDel);
    EXPECT_TRUE(msgs->last().contains("费用类别的税额科目")) << msgs->last().toStdString();
    EXPECT_EQ(count("财务科目", "科目代号='660202'"), 1);

    click(w, "660201");
    msgs->clear();
    msgs->answer(vb::vbNo);
    Click(w->comDel);
    ASSERT_EQ(msgs->texts(), QStringList({"是否要删除  科目代号为= 660201的信息？"}));
    EXPECT_EQ(msgs->shown().first().buttons(), vb::vbYesNo);
    EXPECT_EQ(msgs->shown().first().icon(), vb::vbInformation);
    EXPECT_EQ(count("财务科目"), 4);

    msgs->clear();
    Click(w->comDel);
    EXPECT_EQ(msgs->texts(), QStringList({"是否要删除  科目代号为= 660201的信息？", "删除成功!"}));
    EXPECT_EQ(count("财务科目", "科目代号='660201'"), 0);
    EXPECT_FALSE(w->TreeView1->HasKey("$660201"));
    EXPECT_FALSE(w->TreeView2->HasKey("$660201"));
    // The one below the deleted subject is chosen, where the user was; not the chart's first.
    EXPECT_EQ(TreeView::Key(w->TreeView1->SelectedItem()), "$660202");
    EXPECT_EQ(text(w->Text1[0]), "660202");

    // A leaf removed elsewhere: no success.
    click(w, "660202");
    exec("DELETE FROM 科目类别 WHERE 税额科目='660202'");
    exec("DELETE FROM 财务科目 WHERE 科目代号='660202'");
    msgs->clear();
    Click(w->comDel);
    EXPECT_EQ(msgs->texts(), QStringList({"是否要删除  科目代号为= 660202的信息？", "该科目已被删除!"}));
    // The parent's last child gone: the parent is chosen.
    EXPECT_EQ(TreeView::Key(w->TreeView1->SelectedItem()), "$6602");
    EXPECT_EQ(text(w->Text1[0]), "6602");
}

TEST_F(ChartTest, DeletingTheLastSubjectLeavesEmptyBoxesAndNothingToDelete)
{
    subject("1001", "库存现金");
    frm会计科目设置* w = open();
    click(w, "1001");
    Click(w->comDel);
    EXPECT_EQ(w->TreeView1->Count(), 0);
    EXPECT_EQ(w->comAdd->text(), "一级新增");
    EXPECT_EQ(text(w->Text1[0]) + text(w->Text1[1]), "");
    EXPECT_FALSE(w->comDel->isEnabled());
    EXPECT_FALSE(w->Frame2->isEnabled());
}

TEST_F(ChartTest, AnEditNeverRetitlesAVanishedSubjectNorChangesACode)
{
    smallChart();
    frm会计科目设置* w = open();
    // Right after opening nothing is selected: 确定 refuses instead of failing.
    Type(w->Text1[0], "1001");
    Type(w->Text1[1], "现金");
    Click(w->comSave);
    EXPECT_EQ(msgs->texts(), QStringList({"请先在科目列表中选择要修改的科目!"}));
    EXPECT_EQ(stored("1001", "科目名称"), "库存现金");

    click(w, "1001");
    exec("DELETE FROM 财务科目 WHERE 科目代号 = '1001'");
    Type(w->Text1[1], "现金");
    Click(w->comSave);
    EXPECT_EQ(msgs->last(), "科目代号为1001的科目已不存在，没有修改!");
    // The chart is read again: the subject is gone from it and nothing is shown.
    EXPECT_FALSE(w->TreeView1->HasKey("$1001"));
    EXPECT_EQ(text(w->Text1[0]) + text(w->Text1[1]), "");
    EXPECT_EQ(count("财务科目", "科目代号='1001'"), 0);

    // 取消 drops the typed code: 确定 has nothing to edit and changes no code.
    click(w, "6602");
    Click(w->comAdd);
    Type(w->Text1[0], "6699");
    Type(w->Text1[1], "管理费用");
    Click(w->comAdd);
    msgs->clear();
    Click(w->comSave);
    EXPECT_EQ(msgs->texts(), QStringList({"科目代号不为空!"}));
    EXPECT_EQ(count("财务科目", "科目代号='6699'"), 0);
    EXPECT_EQ(stored("660201", "上级科目代号"), "6602");
}

TEST_F(ChartTest, KeyNumAdmitsTheCharactersOfACode)
{
    frm会计科目设置* w = open();
    struct Case {
        QString typed, shown;
    };
    const QVector<Case> cases = {
        {"6602.01-1", "6602.01-1"}, {"66a02", "6602"}, {"1 0", "10"}, {"..--", "..--"}, {"科目", ""}, {"Ａ1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        w->Text1[0]->clear();
        TypeKeys(w->Text1[0], c.typed);
        EXPECT_EQ(text(w->Text1[0]), c.shown);
    }
    // The filter itself: admitted keys come back, refused ones become 0.
    for (int key : {int('0'), int('9'), int('.'), int('-'), 8, 13}) {
        int k = key;
        EXPECT_EQ(w->KeyNum(k), key);
        EXPECT_EQ(k, key);
    }
    for (int key : {int('a'), int(' '), int('+'), 0x79D1}) {
        int k = key;
        EXPECT_EQ(w->KeyNum(k), 0);
        EXPECT_EQ(k, 0);
    }
    // Other boxes take every key.
    TypeKeys(w->Text1[1], "Cash 现金");
    EXPECT_EQ(text(w->Text1[1]), "Cash 现金");
    EXPECT_TRUE(msgs->shown().isEmpty());
}

// ---- The category panel ----

TEST_F(ChartTest, NewCategoryIsStoredActiveWithItsTaxSubjectAndLinked)
{
    loadDemo();
    frm会计科目设置* w = open();
    click(w, "660302");
    EXPECT_TRUE(w->Frame2->isEnabled());
    Click(w->Command3);
    EXPECT_EQ(w->Command3->text(), "取消新增");
    EXPECT_FALSE(w->Text3[0]->isReadOnly());
    Type(w->Text3[0], "利息费");
    Click(w->Command6);
    EXPECT_TRUE(w->TreeView2->isVisible());
    DblClickNode(w->TreeView2, w->TreeView2->NodeByKey("$22210101"));
    EXPECT_FALSE(w->TreeView2->isVisible());
    EXPECT_EQ(text(w->Text3[1]), "22210101 进项税额");
    Click(w->Command4);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(w->Command3->text(), "新增类别");
    EXPECT_TRUE(w->Text3[0]->isReadOnly());
    const auto rows = Db::Query("select 税额科目, 终止 from 科目类别 where 类别 = '利息费'");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(Db::Text(rows[0], "税额科目"), "22210101");  // the code alone
    EXPECT_EQ(Db::Int(rows[0], "终止"), 0);
    EXPECT_EQ(stored("660302", "费用类别"), "利息费");
    EXPECT_TRUE(ListTexts(w->List1).contains("利息费"));
}

TEST_F(ChartTest, CategoryPanelChecksAndTheNormalSave)
{
    loadDemo();
    frm会计科目设置* w = open();
    click(w, "660202");  // 办公费, tax 22210101
    // An existing name in new-category mode is refused; the panel stays in new-category
    // mode, the name open for the keys that mend it.
    Click(w->Command3);
    Type(w->Text3[0], "差旅费");
    Click(w->Command4);
    EXPECT_EQ(msgs->last(), "新增的费用类别名称已存在,请核对!");
    EXPECT_EQ(msgs->shown().last().title, "系统提示");
    EXPECT_EQ(w->Command3->text(), "取消新增");
    EXPECT_FALSE(w->Text3[0]->isReadOnly());
    EXPECT_EQ(count("科目类别", "类别='差旅费'"), 1);
    // 取消新增, the category picked from the list: 保存 links the subject to it and clears
    // its tax subject (empty box).
    Click(w->Command3);
    EXPECT_TRUE(w->Text3[0]->isReadOnly());
    Click(w->Command5);
    DblClickItem(w->List1, w->List1->findItems("差旅费", Qt::MatchExactly).value(0));
    w->Text3[1]->clear();
    Click(w->Command4);
    EXPECT_EQ(stored("660202", "费用类别"), "差旅费");
    EXPECT_TRUE(scalar("select 税额科目 from 科目类别 where 类别='差旅费'").isNull());

    // An empty name in new-category mode is refused and 取消新增 restores the shown one.
    click(w, "660204");
    Click(w->Command3);
    Click(w->Command4);
    EXPECT_EQ(msgs->last(), "对应费用类别不能为空,请设置对应费用类别!");
    EXPECT_FALSE(w->Text3[0]->isReadOnly());
    EXPECT_EQ(w->Command3->text(), "取消新增");
    Click(w->Command3);
    EXPECT_EQ(text(w->Text3[0]), "维修费");

    // A category picked from the pop-up list.
    Click(w->Command3);  // back to normal mode first
    Click(w->Command3);
    Click(w->Command5);
    EXPECT_TRUE(w->List1->isVisible());
    DblClickItem(w->List1, w->List1->findItems("业务招待费", Qt::MatchExactly).value(0));
    EXPECT_FALSE(w->List1->isVisible());
    Click(w->Command4);
    EXPECT_EQ(stored("660204", "费用类别"), "业务招待费");
}

TEST_F(ChartTest, RemovingTheCategoryNullsOnlyTheSubjectsCategory)
{
    loadDemo();
    frm会计科目设置* w = open();
    click(w, "660201");
    msgs->answer(vb::vbNo);
    Click(w->Command7);
    EXPECT_EQ(msgs->last(), "你确定要删除科目【差旅费】的对应费用类别吗?");
    EXPECT_EQ(msgs->shown().last().icon(), vb::vbExclamation);
    EXPECT_EQ(msgs->shown().last().title, "系统提示");
    EXPECT_EQ(stored("660201", "费用类别"), "差旅费");
    Click(w->Command7);
    EXPECT_EQ(stored("660201", "费用类别"), "<null>");
    EXPECT_EQ(text(w->Text3[0]) + text(w->Text3[1]), "");
    EXPECT_EQ(Db::Text(Db::Query("select 税额科目 from 科目类别 where 类别='差旅费'").value(0), "税额科目"), "22210101");
    // An edit after that keeps it Null; a category typed and never saved is not stored.
    Click(w->Command3);
    Type(w->Text3[0], "未保存类别");
    msgs->clear();
    Click(w->comSave);
    EXPECT_EQ(msgs->texts(), QStringList({"对应费用类别“未保存类别”尚未保存，请先保存该类别或取消新增!"}));
    EXPECT_EQ(stored("660201", "费用类别"), "<null>");
}

// Each save or delete brings the one subject's node of the active tree in line: the
// tree shows what a reload would, and what the user opened there stays open.
TEST_F(ChartTest, TheActiveTreeFollowsEachSaveAndDeleteInPlace)
{
    smallChart();
    subject("7001", "待归属", "70");  // its parent is not there yet: shown at the top level
    subject("1002", "已终止");
    exec("UPDATE 财务科目 SET 终止日期 = '2024-01-01 00:00:00' WHERE 科目代号 = '1002'");
    frm会计科目设置* w = open();
    auto shape = [](QTreeWidget* t) {
        QStringList out;
        std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* n, const QString& indent) {
            out << indent + TreeView::Key(n) + " " + n->text(0);
            for (int i = 0; i < n->childCount(); ++i)
                walk(n->child(i), indent + "  ");
        };
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            walk(t->topLevelItem(i), "");
        return out;
    };
    auto asReloaded = [&] {
        TreeView fresh;
        SubjectTree::LoadActiveSubjectTree(&fresh);
        return shape(&fresh);
    };
    EXPECT_EQ(shape(w->TreeView2), asReloaded());
    w->TreeView2->NodeByKey("$6602")->setExpanded(true);

    click(w, "6602");
    w->Check1->setChecked(true);
    Type(w->Text1[0], "660200");
    Type(w->Text1[1], "招待费");
    msgs->answer(vb::vbNo);
    Click(w->comSave);
    EXPECT_EQ(childKeys(w->TreeView2->NodeByKey("$6602")), QStringList({"$660200", "$660201", "$660202"}));
    EXPECT_TRUE(w->TreeView2->NodeByKey("$6602")->isExpanded());

    Click(w->comAdd);
    Type(w->Text1[0], "70");
    Type(w->Text1[1], "其他");
    msgs->answer(vb::vbNo);
    Click(w->comSave);
    EXPECT_EQ(childKeys(w->TreeView2->NodeByKey("$70")), QStringList({"$7001"}));
    EXPECT_EQ(shape(w->TreeView2), asReloaded());

    click(w, "1001");
    Type(w->Text1[1], "现金");
    Click(w->comSave);
    EXPECT_EQ(TreeView::NodeText(w->TreeView2->NodeByKey("$1001")), "1001 现金");

    click(w, "660202");
    msgs->answer(vb::vbYes);
    Click(w->comDel);
    EXPECT_FALSE(w->TreeView2->HasKey("$660202"));
    EXPECT_EQ(shape(w->TreeView2), asReloaded());
    EXPECT_TRUE(w->TreeView2->NodeByKey("$6602")->isExpanded());
}

namespace {
// The node the tree highlights; none when nothing is chosen.
QString Highlighted(TreeView* tree)
{
    const QList<QTreeWidgetItem*> chosen = tree->selectedItems();
    return chosen.isEmpty() ? QString() : TreeView::Key(chosen.first());
}
}  // namespace

// The highlighted node and the boxes agree after every command.
TEST_F(ChartTest, NoNodeStaysHighlightedWhileTheBoxesShowNoSubject)
{
    smallChart();
    frm会计科目设置* w = open();
    click(w, "6602");
    EXPECT_EQ(Highlighted(w->TreeView1), "$6602");
    // 一级新增, a code, a name, a note and ticks typed, then 取消: the boxes drop the
    // cancelled entry, nothing highlighted, 确定 and 删除科目 refuse.
    Click(w->comAdd);
    EXPECT_EQ(Highlighted(w->TreeView1), "");
    Type(w->Text1[0], "6699");
    Type(w->Text1[1], "未保存");
    w->Text1_3->setPlainText("备注");
    Click(w->Check6);
    Click(w->Option1);
    Click(w->comAdd);
    EXPECT_EQ(Highlighted(w->TreeView1), "");
    EXPECT_EQ(text(w->Text1[0]) + text(w->Text1[1]) + text(w->Text1[2]) + w->Text1_3->toPlainText(), "");
    EXPECT_EQ(w->comAdd->text(), "一级新增");
    EXPECT_TRUE(w->Check2->isChecked() && !w->Check3->isChecked() && !w->Check6->isChecked() && w->Option2->isChecked());
    msgs->clear();
    Type(w->Text1[0], "6602");
    Type(w->Text1[1], "改名");
    Click(w->comSave);
    EXPECT_EQ(msgs->texts(), QStringList({"请先在科目列表中选择要修改的科目!"}));
    EXPECT_EQ(stored("6602", "科目名称"), "管理费用");

    // Unticking 新增下级科目 empties the boxes and leaves nothing highlighted.
    click(w, "6602");
    w->Check1->setChecked(true);
    EXPECT_EQ(Highlighted(w->TreeView1), "$6602");  // the parent of the child being added
    w->Check1->setChecked(false);
    EXPECT_EQ(Highlighted(w->TreeView1), "");

    // A saved add answered No: the new subject shown and highlighted, as a click shows it.
    click(w, "1001");
    Click(w->comAdd);
    Type(w->Text1[0], "1002");
    Type(w->Text1[1], "银行存款");
    msgs->answer(vb::vbNo);
    Click(w->comSave);
    EXPECT_EQ(count("财务科目", "科目代号='1002'"), 1);
    EXPECT_EQ(text(w->Text1[0]), "1002");
    EXPECT_EQ(Highlighted(w->TreeView1), "$1002");
}

// Another administrator got there first: a code stored after the check, a parent or a
// subject deleted, a child added under the subject being deleted.
TEST_F(ChartTest, AnotherAdministratorsChangesAreSaidAndNothingHalfWritten)
{
    smallChart();
    OtherAdmin other(dbPath());
    frm会计科目设置* w = open();

    // A code stored between the check and the insert: the window's message, the entry stays.
    Click(w->comAdd);
    Type(w->Text1[0], "1002");
    Type(w->Text1[1], "银行存款");
    {
        BeforeStatement hook("insert into 财务科目", [&] {
            other.exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('1002', '抢先')");
        });
        Click(w->comSave);
        EXPECT_TRUE(hook.fired());
    }
    EXPECT_EQ(msgs->texts(), QStringList({"科目代号重复,请重新输入!"}));
    EXPECT_EQ(stored("1002", "科目名称"), "抢先");
    EXPECT_EQ(text(w->Text1[0]), "1002");
    EXPECT_EQ(text(w->Text1[1]), "银行存款");
    EXPECT_EQ(w->comAdd->text(), "取消");

    // A child of a parent deleted elsewhere is not stored.
    click(w, "1001");
    w->Check1->setChecked(true);
    Type(w->Text1[0], "100101");
    Type(w->Text1[1], "人民币");
    other.exec("DELETE FROM 财务科目 WHERE 科目代号 = '1001'");
    msgs->clear();
    Click(w->comSave);
    EXPECT_EQ(msgs->texts(), QStringList({"上级科目代号为1001的科目已被删除，没有新增!"}));
    EXPECT_EQ(count("财务科目", "科目代号='100101'"), 0);
    EXPECT_FALSE(w->TreeView1->HasKey("$1001"));

    // A child added elsewhere after the question keeps the subject.
    click(w, "660201");
    msgs->clear();
    msgs->answer(vb::vbYes);
    msgs->whileNextShown(
        [&] { other.exec("INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('66020101', '国内', '660201')"); });
    Click(w->comDel);
    EXPECT_EQ(msgs->texts(), QStringList({"是否要删除  科目代号为= 660201的信息？",
                                          "你所选择的科目有下级科目不能删除，请删除了全部下级科目后再删除"}));
    EXPECT_EQ(count("财务科目", "科目代号='660201'"), 1);
    EXPECT_TRUE(w->TreeView1->HasKey("$66020101"));

    // Clicking a subject deleted elsewhere says so and shows nothing.
    click(w, "660202");
    ASSERT_EQ(text(w->Text1[0]), "660202");
    other.exec("DELETE FROM 财务科目 WHERE 科目代号 = '6602'");
    msgs->clear();
    click(w, "6602");
    EXPECT_EQ(msgs->texts(), QStringList({"科目代号为6602的科目已被删除!"}));
    EXPECT_EQ(text(w->Text1[0]), "");
    EXPECT_FALSE(w->TreeView1->HasKey("$6602"));
    EXPECT_EQ(Highlighted(w->TreeView1), "");
}

// Tab walks code, name, (parent), the expense options, note, 确定, 一级新增, 删除科目, 退出,
// then the tree; disabled boxes are passed over, the note box lets Tab go.
TEST_F(ChartTest, TabWalksTheBoxesInTheirOrder)
{
    smallChart();
    frm会计科目设置* w = open();
    Activate(w);
    auto walk = [&](QWidget* from, const QList<QList<QWidget*>>& order) {
        from->setFocus();
        for (int i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(i);
            QWidget* f = QApplication::focusWidget();
            EXPECT_TRUE(order[i].contains(f)) << (f ? f->objectName().toStdString() : "none");
            QTest::keyClick(f, Qt::Key_Tab);
        }
    };
    const QList<QWidget*> options = {w->Option1, w->Option2};
    // Nothing shown: the code box is open, 删除科目 closed.
    walk(w->Text1[0], {{w->Text1[0]}, {w->Text1[1]}, options, {w->Text1_3}, {w->comSave}, {w->comAdd}, {w->comClose},
                       {w->TreeView1}});
    // A subject shown: the code box closed, 删除科目 open.
    click(w, "1001");
    walk(w->Text1[1], {{w->Text1[1]}, options, {w->Text1_3}, {w->comSave}, {w->comAdd}, {w->comDel}, {w->comClose},
                       {w->TreeView1}});
    EXPECT_EQ(text(w->Text1[0]), "1001");
    EXPECT_TRUE(msgs->shown().isEmpty());
}

// The category panel when another administrator got there first: a category of the typed
// name stored meanwhile, or the shown subject deleted.
TEST_F(ChartTest, ThePanelNeitherStoresANameTwiceNorLinksAGoneSubject)
{
    loadDemo();
    OtherAdmin other(dbPath());
    frm会计科目设置* w = open();
    click(w, "660302");
    Click(w->Command3);
    Type(w->Text3[0], "利息费");
    other.exec("insert into 科目类别 (类别, 终止) values ('利息费', 0)");
    Click(w->Command4);
    EXPECT_EQ(msgs->texts(), QStringList({"新增的费用类别名称已存在,请核对!"}));
    EXPECT_EQ(count("科目类别", "类别='利息费'"), 1);

    // Still in new-category mode. The subject deleted elsewhere: no category is added or
    // linked for it.
    EXPECT_EQ(w->Command3->text(), "取消新增");
    Type(w->Text3[0], "手续费类");
    other.exec("delete from 财务科目 where 科目代号 = '660302'");
    msgs->clear();
    Click(w->Command4);
    EXPECT_EQ(msgs->texts(), QStringList({"科目代号为660302的科目已被删除!"}));
    EXPECT_EQ(count("科目类别", "类别='手续费类'"), 0);
    EXPECT_FALSE(w->TreeView1->HasKey("$660302"));
    EXPECT_FALSE(w->Frame2->isEnabled());

    // Removing the category of a subject deleted elsewhere says so too.
    click(w, "660201");
    other.exec("delete from 财务科目 where 科目代号 = '660201'");
    msgs->clear();
    Click(w->Command7);  // Yes
    EXPECT_EQ(msgs->texts(), QStringList({"你确定要删除科目【差旅费】的对应费用类别吗?", "科目代号为660201的科目已被删除!"}));
}

// A new category's name is its key: a name an ended category holds, the same with a
// trailing blank, or one stored after the check (refused by the unique key) gets the
// panel's own message, and nothing is stored.
TEST_F(ChartTest, ThePanelRefusesEveryStoredNameOfANewCategory)
{
    loadDemo();
    frm会计科目设置* w = open();
    click(w, "660302");
    Click(w->Command3);
    Type(w->Text3[0], "通讯费 ");
    Click(w->Command4);
    Type(w->Text3[0], "会议费");
    {
        BeforeStatement hook("insert into 科目类别", [&] { exec("insert into 科目类别 (类别, 终止) values ('会议费', 1)"); });
        Click(w->Command4);
        EXPECT_TRUE(hook.fired());
    }
    EXPECT_EQ(msgs->texts(), QStringList({"新增的费用类别名称已存在,请核对!", "新增的费用类别名称已存在,请核对!"}));
    EXPECT_EQ(count("科目类别", "类别 like '通讯费%'"), 1);
    EXPECT_EQ(count("科目类别", "类别 = '会议费'"), 0);
    EXPECT_EQ(stored("660302", "费用类别"), "<null>");
}

// While a child is being added, the keys walk the tree to the parent wanted: each node
// reached becomes the parent, as a click makes it, and the focus stays in the tree.
TEST_F(ChartTest, KeysChoosingAParentKeepTheFocusInTheTree)
{
    smallChart();
    frm会计科目设置* w = open();
    Activate(w);
    click(w, "1001");
    w->Check1->setChecked(true);
    w->TreeView1->setFocus();
    Node* before = w->TreeView1->currentItem();
    QTest::keyClick(w->TreeView1, Qt::Key_Down);
    Node* now = w->TreeView1->currentItem();
    ASSERT_NE(now, before);
    EXPECT_EQ(text(w->Text1[0]), SubjectTree::CodeOf(now));
    EXPECT_TRUE(w->TreeView1->hasFocus());
    QTest::keyClick(w->TreeView1, Qt::Key_Up);
    EXPECT_EQ(text(w->Text1[0]), "1001");
    EXPECT_TRUE(w->TreeView1->hasFocus());
    // A click still takes the user to the code box.
    click(w, "6602");
    EXPECT_TRUE(w->Text1[0]->hasFocus());
}

// After 删除科目 the keys go on in the tree the subject left, never on 退出: also when the
// window gets the activation back from the message boxes only after the delete is over, as
// under a window manager.
TEST_F(ChartTest, AfterADeleteTheKeysAreOnTheTree)
{
    smallChart();
    frm会计科目设置* w = open();
    Activate(w);
    click(w, "660202");
    w->comDel->setFocus();
    msgs->whileNextShown([] { QApplication::setActiveWindow(nullptr); });
    QTest::keyClick(w->comDel, Qt::Key_Space);
    EXPECT_EQ(msgs->texts(), QStringList({"是否要删除  科目代号为= 660202的信息？", "删除成功!"}));
    Activate(w);
    EXPECT_EQ(ControlName(QApplication::focusWidget()).toStdString(), "TreeView1");
}
