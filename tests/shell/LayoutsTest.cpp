#include "support/Fixture.h"
#include "support/Gestures.h"

#include "invoicing/frm管理处对应税控钥匙设置.h"
#include "organisation/frm管理处设置.h"
#include "workflows/frm奖金类审批流程设置.h"
#include "workflows/frm报销审批路径设置.h"

#include <QGroupBox>
#include <QLineEdit>

using namespace testsupport;

namespace {
class Layouts : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
};

// The controls of the window that stick out of its inner area (a margin of one pixel at least).
QStringList CutControls(QWidget* w)
{
    QStringList cut;
    for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible() && !c->objectName().isEmpty() && !c->objectName().startsWith("StatusBar") &&
            (c->geometry().right() >= w->width() - 1 || c->y() < 0))
            cut << c->objectName();
    return cut;
}
}  // namespace

// Windows whose right-hand controls ran into the window's edge keep them inside.
TEST_F(Layouts, ControlsStayInsideTheirWindow)
{
    Form* windows[] = {Activate(OpenForm<frm奖金类审批流程设置>()), Activate(OpenForm<frm管理处对应税控钥匙设置>(Placement::Separate))};
    for (Form* w : windows) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(CutControls(w), QStringList());
    }
    auto* paths = Activate(OpenForm<frm报销审批路径设置>());
    auto* steps = Find<QGroupBox>(paths, "Frame2");
    // The caption is drawn inside the frame's own area, clear of the window's top edge.
    EXPECT_GT(steps->mapTo(paths, QPoint(0, 0)).y(), 0);
}

// A value longer than its box shows its beginning.
TEST_F(Layouts, OfficeBoxesShowTheBeginningOfALongValue)
{
    const QString name = "翠湖苑物业服务中心有限公司第一分公司（住宅及商业综合体）";
    exec("update 设置管理处 set 单位名称 = ? where GYD_DH = '01'", {name});
    auto* w = Activate(OpenForm<frm管理处设置>());
    auto* grid = Find<FlexGrid>(w, "Grid6");
    ClickCell(grid, GridRowOf(grid, 1, "01"), 1);
    auto* box = Find<QLineEdit>(w, "Text9(14)");
    ASSERT_EQ(box->text(), name);
    EXPECT_EQ(box->cursorPosition(), 0);
}
