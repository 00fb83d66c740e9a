/*
 * Opens each window whose status bar has a clock, with StatusBar's clock source pointed at a local
 * QDateTime. It checks the date and time panels when the window opens, then moves that time past
 * midnight and waits for the panels to follow. TearDown clears the source, so no later test reads
 * the test's clock.
 */
#include "support/DemoFixture.h"

#include "accounting/frm会计科目类别设置.h"
#include "accounting/frm会计科目设置.h"
#include "budget/Frm预算计划体系设置.h"
#include "documents/FrmXZ文件类型及名称设置.h"
#include "invoicing/frm票据类型设置.h"
#include "permissions/frmRole.h"
#include "permissions/frm授权处理项目设置.h"
#include "platform/widgets/StatusBar.h"
#include "app/MDIForm1.h"
#include "workflows/frm报销审批路径设置.h"
#include "workflows/frm签报流程设置.h"

using namespace testsupport;

namespace {
class Clocks : public DemoTest {
protected:
    void TearDown() override
    {
        // The source captures the test's local time by reference, so it must not outlive the test.
        StatusBar::SetClockSource({});
        DemoTest::TearDown();
    }
};

// Names the window for traces and gives how to open it, the status bar's object name, the date and
// time panel indexes, and the time format. A timePanel of 0 means the window shows no time.
struct Clock {
    const char* window;
    std::function<Form*()> open;
    const char* bar;
    int datePanel, timePanel;
    QString timeFormat;
};

template <class T>
std::function<Form*()> Opener()
{
    // Each opener returns the window already opened and activated.
    return [] { return Activate(OpenForm<T>()); };
}
}  // namespace

// Every status-bar clock shows the time when the window opens and keeps ticking:
// the minute and the day turn over while the window stays open.
TEST_F(Clocks, EveryStatusBarClockTicks)
{
    QDateTime now(QDate(2026, 3, 9), QTime(8, 15, 42));
    StatusBar::SetClockSource([&now] { return now; }, 5);
    const std::vector<Clock> clocks = {
        {"票据类型设置", Opener<frm票据类型设置>(), "StatusBar2", 5, 6, "HH:mm:ss"},
        {"会计科目设置", Opener<frm会计科目设置>(), "StatusBar1", 5, 6, "HH:mm:ss"},
        {"会计科目类别设置", Opener<frm会计科目类别设置>(), "StatusBar1", 5, 6, "HH:mm"},
        {"签报流程设置", Opener<frm签报流程设置>(), "StatusBar1", 1, 2, "HH:mm:ss"},
        {"报销审批路径设置", Opener<frm报销审批路径设置>(), "StatusBar1", 5, 6, "HH:mm:ss"},
        {"授权处理项目设置", Opener<frm授权处理项目设置>(), "StatusBar1", 7, 8, "HH:mm:ss"},
        {"frmRole", Opener<frmRole>(), "StatusBar2", 5, 6, "HH:mm"},
        {"预算计划体系设置", Opener<Frm预算计划体系设置>(), "StatusBar2", 6, 7, "HH:mm:ss"},
        {"文件类型及名称设置", Opener<FrmXZ文件类型及名称设置>(), "StatusBar1", 3, 0, ""},
    };
    for (const Clock& c : clocks) {
        SCOPED_TRACE(c.window);
        // The start time is reset for each window, two minutes before midnight.
        now = QDateTime(QDate(2026, 3, 9), QTime(23, 58, 42));
        Form* w = c.open();
        ASSERT_TRUE(w);
        auto* bar = Find<StatusBar>(w, c.bar);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->PanelText(c.datePanel), "2026-03-09");
        if (c.timePanel)
            EXPECT_EQ(bar->PanelText(c.timePanel), now.time().toString(c.timeFormat));

        // 23:58:42 to 00:01:07 changes both the minute and the date.
        now = QDateTime(QDate(2026, 3, 10), QTime(0, 1, 7));
        // The bar picks up the new time only when it ticks, so this waits up to 5000 ms for the
        // date panel to change.
        const bool turned = QTest::qWaitFor([&] { return bar->PanelText(c.datePanel) == "2026-03-10"; }, 5000);
        EXPECT_TRUE(turned);
        if (c.timePanel)
            EXPECT_EQ(bar->PanelText(c.timePanel), now.time().toString(c.timeFormat));
        w->Unload();
        // Pending events run so the unloaded window is gone before the next one opens.
        QApplication::processEvents();
    }
}
