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
