#pragma once
// The demo company; the main window, if a test opened it, goes with the test.
#include "support/Fixture.h"

#include "app/MDIForm1.h"

namespace testsupport {

class DemoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
    void TearDown() override
    {
        if (MDIForm1::exists())
            delete MDIForm1::instance();
        DbTest::TearDown();
    }
};

// The demo company with the main window shown and active, as a user has it before the
// menu's first command: keys sent by the tests reach it.
class MainWindowTest : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        MDIForm1* m = MDIForm1::instance();
        m->resize(1400, 1000);
        m->show();
        QApplication::setActiveWindow(m);
        m->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m));
        m->setFocus();
    }
};

}  // namespace testsupport
