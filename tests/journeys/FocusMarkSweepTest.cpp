// Every Tab stop of every window of the menu, on each tab page and in the panels its
// keys open, shows the focus plainly: the control drawn with the focus and drawn again
// once Tab has moved on must differ by a mark about as plain, for the outline it marks,
// as a push button's focus frame, in the program's own style.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/SweepScenes.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/FrameStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabBar>
#include <QVBoxLayout>

using namespace testsupport;

namespace {

// The control as the window shows it, over what lies beneath; what its neighbours draw
// on a focus change is not its mark.
QImage Shot(QWidget* w)
{
    QWidget* top = w->window();
    return top->grab(QRect(w->mapTo(top, QPoint(0, 0)), w->size())).toImage().convertToFormat(QImage::Format_RGB32);
}

// What the mark is drawn around: the current tab of a tab bar, the box and text of an
// option or check box however wide the control is laid out, the whole of anything else.
QRect MarkedArea(QWidget* w)
{
    if (auto* bar = qobject_cast<QTabBar*>(w))
        return bar->tabRect(bar->currentIndex());
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        return QRect(QPoint(0, 0), w->size().boundedTo(w->sizeHint()));
    return w->rect();
}

// The length of the area's outline the window shows: a side cut off by the window's edge
// cannot carry a mark.
int ShownOutline(QWidget* w)
{
    const QRect area = MarkedArea(w);
    const QRect shown = area.intersected(w->visibleRegion().boundingRect());
    if (shown.isEmpty())
        return 0;
    int length = 0;
    if (shown.top() == area.top())
        length += shown.width();
    if (shown.bottom() == area.bottom())
        length += shown.width();
    if (shown.left() == area.left())
        length += shown.height();
    if (shown.right() == area.right())
        length += shown.height();
    return length;
}

// How plain a focus mark is: the pixels that changed by a contrast a user sees, for each
// pixel of the outline of what it marks (a line drawn all round scores about 1).
double MarkStrength(const QImage& with, const QImage& without, int outline)
{
    if (with.size() != without.size() || outline <= 0)
        return 0;
    int seen = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QRgb a = with.pixel(x, y), b = without.pixel(x, y);
            const int d = qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
            if (d >= 48)
                ++seen;
        }
    return seen / double(outline);
}

// A push button's focus frame in the program's style: the measure the marks are held to.
double ButtonMark()
{
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* a = new QPushButton(QStringLiteral("确定"));
    auto* b = new QPushButton(QStringLiteral("取消"));
    layout->addWidget(a);
    layout->addWidget(b);
    w.show();
    QApplication::setActiveWindow(&w);
    a->setFocus();
    QApplication::processEvents();
    const QImage with = Shot(a);
    b->setFocus();
    QApplication::processEvents();
    return MarkStrength(with, Shot(a), ShownOutline(a));
}

// States the keys put a window in where a stop looks otherwise: new-type mode, its type
// box taking typing, the focus put there by the command.
QVector<Scene> OtherStates()
{
    return {
        {"专项权限设置 新增专项", "专项权限设置",
         [](Keyboard& k) { k.tabTo("Command1").press(Qt::Key_Space).expectFocus("Combo1"); }},
    };
}

class FocusMarks : public DemoTest {
protected:
    void SetUp() override
    {
        QApplication::setStyle(new FrameStyle);
        DemoTest::SetUp();
        ShowMainWindow();
    }
    void TearDown() override
    {
        DemoTest::TearDown();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
};

}  // namespace

TEST_F(FocusMarks, EveryTabStopShowsTheFocusPlainly)
{
    const double button = ButtonMark();
    ASSERT_GT(button, 0.5) << "a push button's focus frame is not seen";
    QStringList faint, checked;
    for (const Scene& s : SweepScenes() + OtherStates()) {
        SCOPED_TRACE(s.name.toStdString());
        // The plainest mark each stop showed over two rounds of Tab (the first may come
        // before the window is drawn active).
        auto marks = std::make_shared<QMap<QWidget*, double>>();
        auto names = std::make_shared<QMap<QWidget*, QString>>();
        auto last = std::make_shared<QPointer<QWidget>>();
        auto lastShot = std::make_shared<QImage>();
        Keyboard k;
        WalkTabStops(k, s, [=](QWidget* f) {
            if (*last) {
                const double m = MarkStrength(*lastShot, Shot(*last), ShownOutline(*last));
                (*marks)[*last] = qMax(marks->value(*last), m);
            }
            *last = f;
            if (f) {
                *lastShot = Shot(f);
                (*names)[f] = ControlName(f) + " (" + f->metaObject()->className() + ")";
            }
        });
        EXPECT_TRUE(PlayScene(k)) << k.failure().toStdString();
        for (auto it = marks->cbegin(); it != marks->cend(); ++it) {
            checked << s.name + ": " + names->value(it.key()) + QStringLiteral(" %1").arg(it.value(), 0, 'f', 2);
            if (it.value() < button * 0.85)
                faint << s.name + ": " + names->value(it.key()) + QStringLiteral(" %1").arg(it.value(), 0, 'f', 2);
        }
        CloseEveryWindow();
    }
    EXPECT_TRUE(faint.isEmpty()) << "stops whose focus is next to invisible (a button's frame scores "
                                 << button << "):\n" << faint.join("\n").toStdString();
    if (qEnvironmentVariableIsSet("QUILLON_SWEEP_LIST"))
        qInfo("%s", qUtf8Printable(checked.join("\n")));
}
