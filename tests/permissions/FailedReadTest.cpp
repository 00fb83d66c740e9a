// A chosen record whose read fails (a lock time-out while another administrator writes):
// the window keeps showing what it showed, or shows nothing, so that what a command acts
// on is what the user sees.
#include "support/FailedRead.h"
#include "support/Gestures.h"

#include "permissions/Frm非本部门制单人设置.h"
#include "permissions/frmRole.h"
#include "permissions/frm专项权限设置.h"
#include "permissions/frm授权处理项目设置.h"

using namespace testsupport;

namespace {

class PermissionsFailedRead : public FailedReadTest {
protected:
    static void clickItem(QListWidget* list, const QString& prefix)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(prefix)) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
                return;
            }
        ADD_FAILURE() << "no entry " << prefix.toStdString();
    }
    static void choose(QComboBox* box, const QString& prefix)
    {
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i).startsWith(prefix)) {
                box->setCurrentIndex(i);
                emit box->activated(i);
                return;
            }
        ADD_FAILURE() << "no item " << prefix.toStdString();
    }
    // The entry a list highlights: its current item when selected; "" for none.
    static QString highlighted(QListWidget* list)
    {
        QListWidgetItem* item = list->currentRow() >= 0 ? list->currentItem() : nullptr;
        const QList<QListWidgetItem*> selected = list->selectedItems();
        if (!item)
            return selected.isEmpty() ? QString() : QStringLiteral("selected without current");
        return selected == QList<QListWidgetItem*>{item} ? item->text() : QStringLiteral("current not selected");
    }
};

}  // namespace

// 组策略 fills its boxes, ticks and posts as it reads: whichever read fails, none of them
// is left showing another group, no group is highlighted, and 删除 asks for a group.
TEST_F(PermissionsFailedRead, GroupPolicyShowsNoGroupWhenAReadOfTheChosenOneFails)
{
    for (const char* read : {"from [group] where UniqueID", "From GroupPrivilege Where GroupID", "Where 组代号=?"}) {
        SCOPED_TRACE(read);
        auto* w = OpenWindow<frmRole>();
        clickItem(w->List1, "G02 ");
        ASSERT_EQ(w->Text2->text(), "财务");
        ASSERT_EQ(highlighted(w->List1), "G02 财务");
        failing(read, [&] { clickItem(w->List1, "G03 "); });
        EXPECT_EQ(highlighted(w->List1), "");
        EXPECT_EQ(w->Text1->text() + w->Text2->text() + w->Text3->toPlainText() + w->Text4->text(), "");
        EXPECT_EQ(w->List3->count(), 0);
        for (Node* n : w->TreeView1->AllNodes())
            EXPECT_FALSE(TreeView::Checked(n)) << n->text(0).toStdString();
        Click(w->Command3);
        EXPECT_EQ(msgs->texts(), QStringList({"请先选择要删除的组策略"}));
        EXPECT_EQ(count("[Group]"), 3);
        // The server answers again: the next choice shows the group.
        msgs->clear();
        clickItem(w->List1, "G03 ");
        EXPECT_EQ(w->Text2->text(), "收费稽核");
        EXPECT_EQ(highlighted(w->List1), "G03 收费稽核");
        w->close();
        delete w;
    }
}

// A list chosen by a drop-down: when the list of the new choice cannot be read, the
// drop-down goes back to the choice whose list is shown.
TEST_F(PermissionsFailedRead, ADropDownWhoseListCannotBeReadKeepsTheChoiceListed)
{
    struct Case {
        const char* window;
        std::function<QWidget*()> open;
        std::function<QComboBox*(QWidget*)> combo;
        std::function<QStringList(QWidget*)> listed;
        const char *first, *second, *failing;
        QStringList firstListed;
    };
    const QVector<Case> cases = {
        {"专项权限设置", [] { return static_cast<QWidget*>(OpenWindow<frm专项权限设置>(Placement::Separate)); },
         [](QWidget* w) { return static_cast<frm专项权限设置*>(w)->Combo1; },
         [](QWidget* w) { return GridColumn(static_cast<frm专项权限设置*>(w)->MSFlexGrid1, frm专项权限设置::colPostCode); },
         "大额费用审批", "退款审批", "专项审核权限表.类型 = ?", {"11", "31"}},
        {"非本部门制单人设置", [] { return static_cast<QWidget*>(OpenWindow<Frm非本部门制单人设置>()); },
         [](QWidget* w) { return static_cast<Frm非本部门制单人设置*>(w)->Combo1; },
         [](QWidget* w) { return ListTexts(static_cast<Frm非本部门制单人设置*>(w)->List1); },
         "3 财务部", "7 ", "Where 岗位编号=?", {"7 翠湖苑管理处", "8 金桂园管理处", "9 滨江花园管理处"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* w = c.open();
        QComboBox* combo = c.combo(w);
        choose(combo, c.first);
        const QString chosen = combo->currentText();
        ASSERT_EQ(c.listed(w), c.firstListed);
        failing(c.failing, [&] { choose(combo, c.second); });
        EXPECT_EQ(combo->currentText(), chosen);
        EXPECT_EQ(c.listed(w), c.firstListed);
        w->close();
    }
}

// An employee's grants are read before he is shown: when they cannot be read, the
// employee shown before stays shown with his own grants, so 移除 removes none of his
// grants under another's name.
TEST_F(PermissionsFailedRead, OfficeRightsKeepTheEmployeeWhoseGrantsAreListed)
{
    auto* w = OpenWindow<frm授权处理项目设置>();
    const auto take = [&](const QString& department, int row) {
        Click(w->Command4);
        DblClickNode(w->TreeView1, w->TreeView1->NodeByKey(department));
        DblClickCell(w->MSFlexGrid1, row, 1);
    };
    take("$7", 1);
    ASSERT_EQ(w->Text1->text(), "1004 赵敏");
    ASSERT_EQ(ListTexts(w->List2), QStringList({"01 翠湖苑", "02 金桂园"}));
    failing("Where 工号 = ?", [&] { take("$3", 1); });
    EXPECT_NE(w->MSFlexGrid1->TextMatrix(1, 1), "1004");
    EXPECT_EQ(w->Text1->text(), "1004 赵敏");
    EXPECT_EQ(ListTexts(w->List2), QStringList({"01 翠湖苑", "02 金桂园"}));
}

// 组策略, after a write that went through while what follows cannot be read: a group
// added is listed and not told as failed; a command deleted leaves the tree, which stays
// whole and ticked for the group shown.
TEST_F(PermissionsFailedRead, GroupPolicyShowsWhatIsStoredWhenItCannotBeReadBack)
{
    auto* w = OpenWindow<frmRole>();
    Click(w->Command1);
    Type(w->Text1, "G09");
    Type(w->Text2, "新组");
    Type(w->Text4, "1");
    whileReadsFail("from [group] where UniqueID", [&] { Click(w->Command2); });
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" / ").toStdString();
    EXPECT_EQ(count("[Group]", "GroupID = 'G09'"), 1);
    EXPECT_EQ(ListTexts(w->List1).last(), "G09 新组");
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_EQ(highlighted(w->List1), "");
    EXPECT_EQ(w->Text1->text() + w->Text2->text(), "");
    clickItem(w->List1, "G09 ");
    EXPECT_EQ(w->Text2->text(), "新组");

    clickItem(w->List1, "G01 ");
    const auto nodeNamed = [&](const QString& text) -> Node* {
        for (Node* n : w->TreeView1->AllNodes())
            if (n->text(0) == text)
                return n;
        return nullptr;
    };
    for (const auto& [read, command] : {std::pair{"SuperiorModuleID IS NULL", "凭证审核"}, {"Not SuperiorModuleID IS NULL", "凭证录入"}}) {
        SCOPED_TRACE(read);
        const qsizetype nodes = w->TreeView1->AllNodes().size();
        Node* n = nodeNamed(command);
        ASSERT_TRUE(n);
        msgs->answer(vb::vbNo);
        msgs->answer(vb::vbYes);
        msgs->clear();
        whileReadsFail(read, [&] {
            w->TreeView1->scrollToItem(n);
            QTest::mouseClick(w->TreeView1->viewport(), Qt::RightButton, {}, w->TreeView1->visualItemRect(n).center());
        });
        EXPECT_EQ(msgs->texts(), QStringList({"是否要添加模块或菜单项？", QString("是否要删除“%1”项？").arg(command),
                                              Db::BusyText()}));
        EXPECT_EQ(count("ApplicationModule", "Name = ?", {QString(command)}), 0);
        EXPECT_FALSE(nodeNamed(command));
        EXPECT_EQ(w->TreeView1->AllNodes().size(), nodes - 1);
        for (Node* other : w->TreeView1->AllNodes())
            EXPECT_TRUE(TreeView::Checked(other)) << other->text(0).toStdString();
        EXPECT_EQ(nodeNamed("凭证管理")->parent(), nodeNamed("Zhangwu"));
    }
}

// 授权处理项目设置: grants added or removed while the employee's grants cannot be read
// again are listed as stored.
TEST_F(PermissionsFailedRead, OfficeGrantsStoredButNotReadBackAreListedAsStored)
{
    auto* w = OpenWindow<frm授权处理项目设置>();
    Click(w->Command4);
    DblClickNode(w->TreeView1, w->TreeView1->NodeByKey("$7"));
    DblClickCell(w->MSFlexGrid1, 1, 1);
    ASSERT_EQ(w->Text1->text(), "1004 赵敏");
    ASSERT_EQ(ListTexts(w->List2), QStringList({"01 翠湖苑", "02 金桂园"}));
    const auto tick = [](QListWidget* list, const QString& text) {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        found.first()->setCheckState(Qt::Checked);
    };
    const QString grants = "Select 授权小区.*";

    tick(w->List1, "03 滨江花园");
    whileReadsFail(grants, [&] { Click(w->Command1); });
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" / ").toStdString();
    EXPECT_EQ(count("授权小区", "工号 = '1004' And 管理处代号 = '03'"), 1);
    EXPECT_EQ(ListTexts(w->List2), QStringList({"01 翠湖苑", "02 金桂园", "03 滨江花园"}));

    tick(w->List2, "01 翠湖苑");
    msgs->answer(vb::vbYes);
    whileReadsFail(grants, [&] { Click(w->Command2); });
    EXPECT_EQ(msgs->texts(), QStringList({"确认要移除勾选的已授权管理处吗?"}));
    EXPECT_EQ(count("授权小区", "工号 = '1004' And 管理处代号 = '01'"), 0);
    EXPECT_EQ(ListTexts(w->List2), QStringList({"02 金桂园", "03 滨江花园"}));
}
