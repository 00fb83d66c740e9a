#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Notes the pointer as it loads (when it is shown) and while it waits for the user.
class Loading : public QWidget {
public:
    int atLoad = -1, waiting = -2;

protected:
    void showEvent(QShowEvent*) override
    {
        atLoad = pointer();
        // A timer's time later: what the window posts to itself as it shows is still its
        // loading.
        QTimer::singleShot(20, this, [this] {
            waiting = pointer();
            close();
        });
    }

public:
    static int pointer() { return QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1; }
};
}  // namespace

// A window shown modally loads under the busy pointer, and waits for the user with the
// arrow, whether it runs its own event loop or a test's script acts inside it.
TEST(ModalWindows, LoadUnderTheBusyPointerAndWaitWithTheArrow)
{
    for (const bool scripted : {false, true}) {
        SCOPED_TRACE(scripted ? "scripted" : "its own event loop");
        int inside = -2;
        SetModalHandler(scripted ? ModalHandler([&](QWidget*) { inside = Loading::pointer(); }) : ModalHandler());
        Loading w;
        ShowModal(&w);
        SetModalHandler({});
        EXPECT_EQ(w.atLoad, int(Qt::WaitCursor));
        if (scripted)
            EXPECT_EQ(inside, -1);
        else
            EXPECT_EQ(w.waiting, -1);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}
