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

}  // namespace testsupport
