// With a screen reader every control the focus lands on is announced: a gesture moves the
// focus once, to where it ends, never through another control on its way (the first box of
// the window after a picker closes, a box of another window as a window or menu closes, a
// list inside a window as it opens). Each case records the focus changes of one gesture,
// made by keys at the focused control.
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include <QApplication>
#include <QTest>

#include <memory>

using namespace testsupport;

namespace {

// The controls the focus lands on, in order, from the last start().
class FocusTrail {
public:
    FocusTrail()
    {
        watch_ = QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget*, QWidget* now) {
            // Landings in the settings windows: the menu bar the keys run a command through is
            // the main window's own.
            if (now && WindowOf(now))
                landed_ << ControlName(now);
        });
    }
    ~FocusTrail() { QObject::disconnect(watch_); }
    void start() { landed_.clear(); }
    QStringList landed() const { return landed_; }

private:
    QMetaObject::Connection watch_;
    QStringList landed_;
};

struct FocusGesture {
    const char* name;
    const char* command;
    std::function<void(Keyboard&)> before;  // keys that lead to the gesture
    std::function<void(Keyboard&)> keys;    // the gesture
    QString endsOn;                         // the control the focus ends on
};

void PrintTo(const FocusGesture& g, std::ostream* os) { *os << g.name; }

class FocusOnce : public DemoTest, public ::testing::WithParamInterface<FocusGesture> {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

}  // namespace

TEST_P(FocusOnce, TheFocusMovesOnceToWhereItEnds)
{
    const FocusGesture& g = GetParam();
    auto trail = std::make_shared<FocusTrail>();
    Keyboard k;
    if (g.command[0])
        OpenByMenu(k, g.command);
    if (g.before)
        g.before(k);
    k.check("the trail starts", [trail] {
        trail->start();
        return QString();
    });
    g.keys(k);
    k.check("the focus moved once", [trail, g] {
        QApplication::processEvents();
        const QStringList landed = trail->landed();
        if (landed != QStringList{g.endsOn})
            return "the focus landed on " + landed.join(", ") + "; once, on " + g.endsOn + " was meant";
        return QString();
    });
    CloseModalWindows(k);
    EXPECT_TRUE(k.run()) << k.failure().toStdString();
    CloseEveryWindow();
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, FocusOnce,
    ::testing::Values(
        FocusGesture{"SealPickerClosedByEsc", "印章设置",
                [](Keyboard& k) { k.tabTo("Command5").press(Qt::Key_Space).tabTo("Text5").press(Qt::Key_F4); },
                [](Keyboard& k) { k.press(Qt::Key_Escape); }, "Text5"},
        FocusGesture{"SealPickerTakes", "印章设置",
                [](Keyboard& k) {
                    k.tabTo("Command5").press(Qt::Key_Space).tabTo("Text5").press(Qt::Key_F4).press(Qt::Key_Home).press(Qt::Key_Down);
                },
                [](Keyboard& k) { k.press(Qt::Key_Return); }, "Text5"},
        FocusGesture{"AccountsOpen", "", {}, [](Keyboard& k) { k.menu("会计科目设置"); }, "Check1"}),
    [](const ::testing::TestParamInfo<FocusGesture>& info) { return std::string(info.param.name); });
