// The console at the scalings users set (QT_SCALE_FACTOR, the screen size from WM_SCREEN,
// a panel at the top or left on the larger screens): every window of the menu opens inside
// the main window's area (a separate one in the screen's work area, title bar and all), at
// its top; where it is larger than the area it scrolls as
// a scroll area does, its scroll bars telling where it is; no control is cut by what
// holds it; every command and status bar can be brought into view by the scroll bars
// and by Tab, whole. So does every window and panel the crawl reaches from them (opened by
// a button, a cell or a label), child or separate, in the screen's work area; a window
// scrolls only once its grids have given up their rows, and a chosen row is in sight. The
// login shows its boxes and its post list whole. QUILLON_SCREENS=folder keeps a picture of
// each window (and prints each crawled window's size as drawn and as shown).
#include "support/Layout.h"
#include "support/Waits.h"
#include "wm/Session.h"

#include <cmath>

#include "journeys/Crawler.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "contracts/frm合同会签路径详细设置.h"
#include "contracts/frm合同审批会签路径.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Fitting.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/TabChain.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWindow>

using namespace testsupport;

namespace {



// Inside, but for a pixel the scaling may round a window's size up by (an odd number of
// screen pixels at twice the size gives half a pixel more).
bool Within(const QRect& outer, const QRect& inner) { return outer.adjusted(-1, -1, 1, 1).contains(inner); }

// Shown whole, or, for a control wider or higher than what the window shows (a status
// bar across a window that scrolls sideways), whole in the other direction and filling
// what is shown of it.
bool Shown(const QRect& visible, const QRect& w)
{
    const QRect v = visible.adjusted(-1, -1, 1, 1);
    const bool across = w.width() > visible.width() ? w.left() <= v.left() + 1 && w.right() >= v.right() - 1
                                                      : w.left() >= v.left() && w.right() <= v.right();
    const bool down = w.height() > visible.height() ? w.top() <= v.top() + 1 && w.bottom() >= v.bottom() - 1
                                                     : w.top() >= v.top() && w.bottom() <= v.bottom();
    return across && down;
}

// The scroll area a window's content scrolls in (inside a child window's frame, or the
// frame of a window on its own), if it has one.
QScrollArea* ScrollerOf(QWidget* f)
{
    for (QWidget* p = f->parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p); area && area->property(kFittedContent).toBool())
            return area;
        if (p->isWindow())
            break;
    }
    return nullptr;
}

// The part of the window the user sees: its scroll area's viewport, or the window itself,
// within the main window's area (and the screen).
QRect Visible(Form* f, QScrollArea* scroller, QMdiArea* area)
{
    QRect r = scroller ? OnScreen(scroller->viewport()) : OnScreen(f);
    if (area)
        r &= OnScreen(area->viewport());
    return r & QGuiApplication::primaryScreen()->geometry().adjusted(0, 0, 1, 1);
}

// The commands and status bars of what the window shows now (its tab page open).
QList<QWidget*> MustShow(Form* f)
{
    QList<QWidget*> out;
    for (QPushButton* b : f->findChildren<QPushButton*>())
        if (b->isVisible() && b->window() == f->window())
            out.append(b);
    for (StatusBar* s : f->findChildren<StatusBar*>())
        if (s->isVisible())
            out.append(s);
    return out;
}

QString Name(const QWidget* w)
{
    if (auto* b = qobject_cast<const QPushButton*>(w); b && !b->text().isEmpty())
        return w->objectName() + " " + b->text();
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}


// Where a part of a scroll bar is drawn, on the screen in the X server's pixels.
QPoint PartOf(QScrollBar* bar, QStyle::SubControl part)
{
    // The options the scroll bar draws itself with (its own filling of them is protected).
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_None;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
    return Device(bar->mapToGlobal(r.center()));
}

// Why a window on its own is not yet framed by the window manager and placed by the console
// (the frame kept inside the work area); empty once it is. A child window of the main window
// is placed once the main window is.
QString NotPlaced(QWidget* w)
{
    QWidget* top = w ? w->window() : nullptr;
    QWindow* handle = top ? top->windowHandle() : nullptr;
    if (!handle)
        return QStringLiteral("no window");
    const QString name = top->objectName().isEmpty() ? QString::fromLatin1(top->metaObject()->className()) : top->objectName();
    if (!handle->isExposed() || !top->isVisible())
        return name + " is not shown";
    if (FrameGeometryOf(top).isEmpty())
        return name + " has no frame geometry (" + QString::fromStdString(Describe(top->geometry())) + ", frame margins " +
               QString::fromStdString(Describe(QRect(handle->frameMargins().left(), handle->frameMargins().top(),
                                                     handle->frameMargins().right(), handle->frameMargins().bottom()))) + ")";
    const bool frameless = top->windowFlags().testFlag(Qt::FramelessWindowHint);
    if (!frameless && handle->frameMargins().isNull())
        return name + " is not framed";
    // (A window fitted to the screen may get its scrolling frame meanwhile: the new one is
    // placed in its turn.)
    const bool own = qobject_cast<Form*>(w) && !(MDIForm1::exists() && top == MDIForm1::instance());
    if (own && !top->isMaximized() && !top->property(kPlacedOnScreen).toBool())
        return name + (top->findChild<QObject*>(QStringLiteral("framedPlacer"), Qt::FindDirectChildrenOnly)
                           ? QStringLiteral(" is being placed")
                           : QStringLiteral(" was never placed"));
    return QString();
}
QString& LastNotPlaced()
{
    static QString why;
    return why;
}
bool Placed(QWidget* w)
{
    LastNotPlaced() = NotPlaced(w);
    return LastNotPlaced().isEmpty();
}

// Counts the mouse buttons let go over the console's windows while it lives: a gesture
// through the X server has reached the console once its release has.
class Releases : public QObject {
public:
    Releases() { qApp->installEventFilter(this); }
    ~Releases() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && watched->isWindowType())
            ++count;
        return false;
    }
};

// The last command the Tab chain reaches in the window, and the stop before it: in the chain
// as the Tab key arranges it first, from where the controls are now (the window fitted).
QPair<QWidget*, QWidget*> LastTabStop(Form* f)
{
    ArrangeTabChain(f);
    QList<QWidget*> stops;
    QWidget* w = f;
    for (int guard = 0; guard < 2000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == f)
            break;
        if (f->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            !stops.contains(w))
            stops.append(w);
    }
    for (int i = int(stops.size()) - 1; i > 0; --i)
        if (qobject_cast<QPushButton*>(stops[i]))
            return {stops[i], stops[i - 1]};
    return {nullptr, nullptr};
}

}  // namespace

namespace {

// A window of the menu, by its place in the command table; printed as its command.
struct MenuWindow {
    int index;
};
void PrintTo(const MenuWindow& w, std::ostream* os) { *os << WindowTable().at(w.index).command.toStdString(); }

class EveryWindow : public Scaling, public ::testing::WithParamInterface<MenuWindow> {};

std::vector<MenuWindow> MenuWindows()
{
    std::vector<MenuWindow> out;
    for (int i = 0; i < int(WindowTable().size()); ++i)
        out.push_back({i});
    return out;
}

}  // namespace

// One case a window, each on a fresh login: the walk over every window took most of a
// minute on a quiet machine.
TEST_P(EveryWindow, EveryCommandCanBeBroughtIntoView)
{
    const WindowBinding& b = WindowTable().at(GetParam().index);
    SCOPED_TRACE(b.command.toStdString());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    QMdiArea* area = m->mdiArea();
    const QRect room = area->viewport()->rect();
    EXPECT_TRUE(Within(screen, OnScreen(area->viewport()))) << Describe(OnScreen(area->viewport()));
    const QString screens = qEnvironmentVariable("QUILLON_SCREENS");
    {
        m->RunCommand(b.command);
        Form* f = openedBy(b.command);
        ASSERT_TRUE(f);
        ASSERT_TRUE(WaitUntilExposed(f->window()));
        QTest::qWait(50);  // the console's own queued fitting
        QScrollArea* scroller = nullptr;
        if (b.placement == Placement::Separate) {
            // Its title bar and borders too, once the window manager has framed it and the
            // console has kept it inside.
            EXPECT_TRUE(WaitUntil([&] { return Placed(f); }, QStringLiteral("the window framed and placed")))
                << LastNotPlaced().toStdString();
            // Inside the work area: a panel at the top or left keeps its room.
            QWidget* w = f->frame();
            const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
            EXPECT_TRUE(Within(work, FrameGeometryOf(w))) << Describe(FrameGeometryOf(w)) << " in " << Describe(work);
            scroller = ScrollerOf(f);
        } else {
            auto* sub = qobject_cast<QMdiSubWindow*>(f->frame());
            ASSERT_TRUE(sub);
            // The whole frame, borders and title bar, inside the area; the area itself
            // never scrolls.
            EXPECT_TRUE(room.contains(sub->geometry())) << Describe(sub->geometry()) << " in " << Describe(room);
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
            EXPECT_FALSE(area->verticalScrollBar()->isVisible());
            scroller = ScrollerOf(f);
        }
        if (!screens.isEmpty())
            x11::Screenshot(screens + "/" + b.command + ".png");
        // Laid out for the room it has, nothing cut.
        const QStringList cut = CutControls(f);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();

        if (scroller) {
            QScrollBar* down = scroller->verticalScrollBar();
            QScrollBar* across = scroller->horizontalScrollBar();
            // Opens at its top left, its scroll bars saying so.
            EXPECT_EQ(down->value(), down->minimum());
            EXPECT_EQ(across->value(), across->minimum());
            EXPECT_EQ(f->pos(), QPoint(0, 0)) << "shown scrolled while the scroll bars are at their start";
            // By the mouse: the arrow clicked to the end, a click on the track, the thumb
            // dragged to the end and back. The content follows the thumb all the way.
            if (down->maximum() > 0) {
                // Each gesture goes through the X server: once the console has had its
                // button let go, the content is where the thumb says.
                Releases releases;
                int sent = releases.count;
                auto follows = [&] {
                    const bool arrived = WaitUntil([&] { return releases.count > sent; }, QStringLiteral("the gesture delivered"));
                    QApplication::processEvents();
                    sent = releases.count;
                    return arrived && -f->y() == down->value();
                };
                for (int i = 0; i < 40 && down->value() < down->maximum(); ++i) {
                    x11::ClickAgainAt(PartOf(down, QStyle::SC_ScrollBarAddLine));
                    EXPECT_TRUE(follows()) << "after " << i + 1 << " clicks on the arrow: " << down->value() << " and " << f->y();
                }
                EXPECT_EQ(down->value(), down->maximum()) << "the arrow does not reach the end";
                if (!screens.isEmpty())
                    x11::Screenshot(screens + "/" + b.command + " (scrolled to the end).png");
                x11::ClickAgainAt(PartOf(down, QStyle::SC_ScrollBarSubPage));
                EXPECT_TRUE(follows());
                EXPECT_LT(down->value(), down->maximum()) << "a click on the track does not scroll";
                x11::DragFromTo(PartOf(down, QStyle::SC_ScrollBarSlider), PartOf(down, QStyle::SC_ScrollBarAddLine));
                EXPECT_TRUE(follows());
                EXPECT_EQ(down->value(), down->maximum()) << "the thumb dragged to the bottom does not reach the end";
                x11::DragFromTo(PartOf(down, QStyle::SC_ScrollBarSlider), PartOf(down, QStyle::SC_ScrollBarSubLine));
                EXPECT_TRUE(follows());
                EXPECT_EQ(down->value(), down->minimum()) << "the thumb dragged to the top does not reach the start";
            }
            // A scroll bar moved moves the content as far, and back.
            for (QScrollBar* bar : {down, across}) {
                if (bar->maximum() <= bar->minimum())
                    continue;
                bar->setValue(bar->maximum());
                QApplication::processEvents();
                EXPECT_EQ(bar == down ? -f->y() : -f->x(), bar->maximum()) << "the thumb does not follow the content";
                const QRect shown = OnScreen(scroller->viewport());
                if (bar == down)
                    EXPECT_EQ(OnScreen(f).bottom(), shown.bottom()) << "the end of the window is not at the bottom";
                else
                    EXPECT_EQ(OnScreen(f).right(), shown.right()) << "the end of the window is not at the right";
                bar->setValue(bar->minimum());
                QApplication::processEvents();
                EXPECT_EQ(f->pos(), QPoint(0, 0));
            }
        }

        // Every command and status bar is in view, or is brought into view by the scroll
        // bars, whole.
        for (QWidget* w : MustShow(f)) {
            SCOPED_TRACE(Name(w).toStdString());
            QRect visible = Visible(f, scroller, b.placement == Placement::Child ? area : nullptr);
            if (!Shown(visible, OnScreen(w)) && scroller) {
                const QRect inForm(w->mapTo(f, QPoint(0, 0)), w->size());
                QScrollBar* down = scroller->verticalScrollBar();
                QScrollBar* across = scroller->horizontalScrollBar();
                const QSize view = scroller->viewport()->size();
                if (inForm.bottom() >= view.height() + down->value() || inForm.top() < down->value())
                    down->setValue(inForm.bottom() - view.height() + 1);
                if (inForm.right() >= view.width() + across->value() || inForm.left() < across->value())
                    across->setValue(inForm.width() > view.width() ? inForm.left() : inForm.right() - view.width() + 1);
                QApplication::processEvents();
                visible = Visible(f, scroller, area);
            }
            EXPECT_TRUE(Shown(visible, OnScreen(w))) << Describe(OnScreen(w)) << " outside " << Describe(visible);
            if (scroller) {
                scroller->verticalScrollBar()->setValue(0);
                scroller->horizontalScrollBar()->setValue(0);
                QApplication::processEvents();
            }
        }

        // Tab onto the last command brings it into view.
        const auto [last, before] = LastTabStop(f);
        if (last && before) {
            SCOPED_TRACE(Name(last).toStdString());
            before->setFocus(Qt::TabFocusReason);
            if (scroller) {
                scroller->verticalScrollBar()->setValue(0);
                scroller->horizontalScrollBar()->setValue(0);
            }
            QApplication::processEvents();
            if (QApplication::focusWidget() == before) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                // With the desktop's accessibility bus on, the key arrives once the bus answers.
                (void)WaitUntil([&] { return QApplication::focusWidget() != before; }, QStringLiteral("Tab handed on"));
                EXPECT_EQ(QApplication::focusWidget(), last);
                const QRect visible = Visible(f, scroller, b.placement == Placement::Child ? area : nullptr);
                EXPECT_TRUE(Within(visible, OnScreen(last))) << Describe(OnScreen(last)) << " outside " << Describe(visible);
            }
        }

        f->setProperty("closingWithoutQuestions", true);
        f->frame()->close();
        settle();
        QApplication::processEvents();
    }
}

namespace {

// Where a window may be: the main window's area for a child window, else the screen's
// work area.
QRect Room(QWidget* f)
{
    if (MDIForm1::exists() && f->window() == MDIForm1::instance())
        return OnScreen(MDIForm1::instance()->mdiArea()->viewport());
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Where the user sees the window's content: its scroll area's view, or the window, in its room.
QRect Seen(QWidget* f)
{
    QScrollArea* scroller = ScrollerOf(f);
    return (scroller ? OnScreen(scroller->viewport()) : OnScreen(f)) & Room(f).adjusted(-1, -1, 1, 1);
}

// Scrolls the window's content as the scroll bars would, so that w shows; false when the
// window does not scroll.
bool ScrollTo(QWidget* f, QWidget* w)
{
    QScrollArea* scroller = ScrollerOf(f);
    if (!scroller)
        return false;
    const QRect at(w->mapTo(scroller->widget(), QPoint(0, 0)), w->size());
    const QSize view = scroller->viewport()->size();
    QScrollBar* down = scroller->verticalScrollBar();
    QScrollBar* across = scroller->horizontalScrollBar();
    if (at.bottom() >= view.height() + down->value() || at.top() < down->value())
        down->setValue(at.height() > view.height() ? at.top() : at.bottom() - view.height() + 1);
    if (at.right() >= view.width() + across->value() || at.left() < across->value())
        across->setValue(at.width() > view.width() ? at.left() : at.right() - view.width() + 1);
    QApplication::processEvents();
    return true;
}

void ToStart(QWidget* f)
{
    if (QScrollArea* scroller = ScrollerOf(f)) {
        scroller->verticalScrollBar()->setValue(0);
        scroller->horizontalScrollBar()->setValue(0);
        QApplication::processEvents();
    }
}

// A grid, list or tree showing two or more empty rows below its last one.
bool ShowsEmptyRows(QAbstractItemView* v)
{
    QAbstractItemModel* model = v->model();
    if (!model || !v->isVisible())
        return false;
    const int rows = model->rowCount(v->rootIndex());
    const QRect last = rows > 0 ? v->visualRect(model->index(rows - 1, 0, v->rootIndex())) : QRect();
    const int used = rows > 0 ? last.bottom() + 1 : 0;
    const int rowHeight = rows > 0 ? qMax(1, last.height()) : v->fontMetrics().height();
    return v->viewport()->height() - used >= 2 * rowHeight;
}

// What is wrong with the window a state shows, at this scaling.
QStringList FitFaults(QWidget* f)
{
    QStringList faults;
    QScrollArea* scroller = ScrollerOf(f);
    QWidget* sub = nullptr;
    for (QWidget* p = f->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(p))
            sub = p;
    // The window whole in its room, title bar and borders too.
    const QRect room = Room(f);
    const QRect outer = sub ? OnScreen(sub) : FrameGeometryOf(f->window());
    if (!Within(room, outer))
        faults << QStringLiteral("the window is at %1, outside %2").arg(QString::fromStdString(Describe(outer)),
                                                                         QString::fromStdString(Describe(room)));
    // Larger than what shows of it, without a scroll bar to see the rest.
    const QRect seen = Seen(f);
    if (!scroller && (f->width() > seen.width() + 1 || f->height() > seen.height() + 1))
        faults << QStringLiteral("the window is %1×%2 in %3, without a scroll bar")
                      .arg(f->width())
                      .arg(f->height())
                      .arg(QString::fromStdString(Describe(seen)));
    // Every command and status bar shown whole, or brought into view by the scroll bars.
    QList<QWidget*> mustShow;
    for (QPushButton* b : f->findChildren<QPushButton*>())
        if (b->isVisible())
            mustShow << b;
    for (StatusBar* bar : f->findChildren<StatusBar*>())
        if (bar->isVisible())
            mustShow << bar;
    for (QWidget* w : std::as_const(mustShow)) {
        if (!Shown(Seen(f), OnScreen(w)))
            ScrollTo(f, w);
        if (!Shown(Seen(f), OnScreen(w)))
            faults << Name(w) + " at " + QString::fromStdString(Describe(OnScreen(w))) + " cannot be brought into " +
                          QString::fromStdString(Describe(Seen(f)));
        ToStart(f);
    }
    // It scrolls only once its grids, lists and trees have given up what they can.
    if (scroller && scroller->verticalScrollBar()->maximum() > 0 && HeightLeftToGive(f) > 0)
        for (auto* v : f->findChildren<QAbstractItemView*>())
            if (const int least = LeastHeight(v); least >= 0 && v->height() > least + 1 && ShowsEmptyRows(v))
                faults << Name(v) + QStringLiteral(" shows empty rows (%1 high, could be %2) in a window that scrolls")
                                        .arg(v->height())
                                        .arg(least);
    // The chosen row of a grid in sight, below its heading.
    for (FlexGrid* g : f->findChildren<FlexGrid*>()) {
        const int row = g->currentIndex().row();
        if (!g->isVisible() || row < g->FixedRows())
            continue;
        int heading = 0;
        for (int r = 0; r < g->FixedRows(); ++r)
            heading += g->rowHeight(r);
        const QRect cell = g->visualRect(g->model()->index(row, qMax(0, g->currentIndex().column())));
        if (cell.top() < heading - 1 || cell.bottom() > g->viewport()->height())
            faults << Name(g) + QStringLiteral(": the chosen row %1 is out of sight (%2, below a heading of %3)")
                                    .arg(row)
                                    .arg(QString::fromStdString(Describe(cell)))
                                    .arg(heading);
    }
    return faults;
}

}  // namespace

// Every window and panel the crawl reaches from the window (those its buttons, cells and
// labels open, a few levels deep), reached as a user reaches it: inside its room or
// scrolling there, every command reachable, its grids giving up rows before it scrolls,
// the chosen row in sight.
TEST_P(EveryWindow, EveryWindowAndPanelItOpensFits)
{
    const QString command = WindowTable().at(GetParam().index).command;
    SCOPED_TRACE(command.toStdString());
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    QElapsedTimer took;
    took.start();
    const QVector<CrawlState>& states = CrawlStates(command);
    const qint64 crawled = took.elapsed();
    const QString screens = qEnvironmentVariable("QUILLON_SCREENS");
    QStringList checked;
    for (const CrawlState& s : states) {
        if (s.mode != Mode::Shown || (!s.opened && s.openedBy.isEmpty()))
            continue;
        SCOPED_TRACE(s.name.toStdString());
        auto faults = std::make_shared<QStringList>();
        Keyboard k;
        Reach(k, s);
        // Shown, framed by the window manager and placed by the console, however long that
        // takes a loaded machine.
        k.waitFor("the window framed and placed", [] { return Placed(AwaitedWindow()); });
        Settle(k);
        k.check("where the window is", [faults, screens, name = s.name] {
            QWidget* w = AwaitedWindow();
            if (!w)
                return QStringLiteral("no window");
            if (!screens.isEmpty())
                x11::Screenshot(screens + "/" + QString(name).replace(QLatin1Char('/'), QLatin1Char('_')) + ".png");
            *faults = FitFaults(w);
            if (!screens.isEmpty()) {
                // Its size as drawn (the rows its grids gave up given back) against where it is.
                QScrollArea* scroller = ScrollerOf(w);
                const QSize shown = w->size();
                const QRect outer = FrameGeometryOf(w->window());
                const int given = -GiveUpHeight(w, -100000);
                std::printf("%s: drawn %d×%d; shown %d×%d (%s) in a frame %s, room %s\n", qUtf8Printable(name),
                            shown.width(), shown.height() + given, shown.width(), shown.height(),
                            scroller ? "scrolling" : "whole", Describe(outer).c_str(), Describe(Room(w)).c_str());
            }
            return QString();
        });
        CloseModalWindows(k);
        LastNotPlaced().clear();
        EXPECT_TRUE(k.run()) << k.failure().toStdString() << " " << LastNotPlaced().toStdString();
        CloseEveryWindow();
        QApplication::processEvents();
        for (const QString& f : std::as_const(*faults))
            ADD_FAILURE() << s.name.toStdString() << ": " << f.toStdString();
        checked << s.name;
    }
    std::printf("%s: crawled in %lld ms, %d states checked in %lld ms: %s\n", qUtf8Printable(command), crawled,
                int(checked.size()), took.elapsed() - crawled, qUtf8Printable(checked.join(" | ")));
}

// gtest names take ASCII letters, digits and '_' only: the command is the case's parameter.
INSTANTIATE_TEST_SUITE_P(Scaling, EveryWindow, ::testing::ValuesIn(MenuWindows()),
                         [](const ::testing::TestParamInfo<MenuWindow>& info) { return "W" + std::to_string(info.param.index); });

// The login's boxes are drawn whole (their bottom border too) and its post list, for a
// user with several posts, ends inside the window.
TEST_F(Scaling, TheLoginShowsItsBoxesAndPostsWhole)
{
    QPointer<frmLogin> login = start();
    ASSERT_TRUE(WaitUntilExposed(login));
    const QRect inside = login->rect();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(OnScreen(login)));
    QTest::qWait(100);
    const QImage shot = login->grab().toImage();
    const qreal s = shot.devicePixelRatio();
    for (QLineEdit* box : {login->TxtUser, login->txtPassword}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QRect g = box->geometry();
        EXPECT_TRUE(inside.contains(g.adjusted(-2, -2, 2, 2)));
        // The first pixel outside each edge is the frame's, darker than the picture under it.
        const QPoint centre = g.center();
        const int x = int(centre.x() * s), y = int(centre.y() * s);
        const QList<QPair<const char*, QPoint>> edges = {
            {"top", QPoint(x, int(std::floor(g.top() * s)) - 1)},
            {"bottom", QPoint(x, int(std::ceil((g.bottom() + 1) * s)))},
            {"left", QPoint(int(std::floor(g.left() * s)) - 1, y)},
            {"right", QPoint(int(std::ceil((g.right() + 1) * s)), y)},
        };
        for (const auto& [edge, at] : edges)
            EXPECT_LT(qGray(shot.pixel(at)), 200) << edge << " border missing at " << at.x() << "," << at.y();
    }
    Type(login->TxtUser, QStringLiteral("1001"));
    Type(login->txtPassword, QStringLiteral("1234"));
    Click(login->cmdOK);
    ASSERT_TRUE(WaitUntil([&] { return login && login->List1->isVisible(); }, QStringLiteral("the posts")));
    QListWidget* posts = login->List1;
    EXPECT_TRUE(inside.contains(posts->geometry())) << Describe(posts->geometry()) << " in " << Describe(inside);
    for (int i = 0; i < posts->count(); ++i) {
        const QRect item = posts->visualItemRect(posts->item(i));
        EXPECT_TRUE(posts->viewport()->rect().contains(item)) << "post " << i << " " << Describe(item);
    }
    QString screens = qEnvironmentVariable("QUILLON_SCREENS");
    QTest::qWait(100);
    if (!screens.isEmpty())
        x11::Screenshot(screens + "/login.png");
}

// The main window made smaller fits its child windows to what is left (their grids give
// up rows, then their content scrolls); made larger again, a window has its own size
// back and scrolls no more.
TEST_F(Scaling, ChildWindowsFitAgainWhenTheMainWindowChangesSize)
{
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    QMdiArea* area = m->mdiArea();
    m->RunCommand(QStringLiteral("合同类型设置"));
    Form* f = openedBy(QStringLiteral("合同类型设置"));
    ASSERT_TRUE(f);
    ASSERT_TRUE(WaitUntilExposed(f->window()));
    const QSize own = f->size();
    auto* sub = qobject_cast<QMdiSubWindow*>(f->frame());
    ASSERT_TRUE(sub);

    // Smaller than the window and than the area maximised (on a small screen the window
    // is larger than the area from the start), too small for what its grid can give.
    const QSize maximised = area->viewport()->size();
    // The window manager's word on the main window's state: Qt's own says what was asked,
    // and a request the manager has not yet answered makes the next one a no-op.
    const auto maximisedNow = [m] { return x11::Property(m->winId(), QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("MAXIMIZED")); };
    m->showNormal();
    ASSERT_TRUE(WaitUntil([&] { return !maximisedNow(); }, QStringLiteral("the main window no longer maximised")));
    const QSize small(qMin(own.width(), maximised.width()) * 3 / 4,
                      qMin(own.height(), maximised.height()) / 2 + (m->height() - area->viewport()->height()));
    m->resize(small);
    // Smaller, and its window fitted to what is left.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return area->viewport()->height() < own.height() && ScrollerOf(f) && area->viewport()->rect().contains(sub->geometry());
        },
        QStringLiteral("the main window made smaller and its window fitted")));
    QCoreApplication::processEvents();
    const QRect room = area->viewport()->rect();
    EXPECT_TRUE(room.contains(sub->geometry())) << Describe(sub->geometry()) << " in " << Describe(room);
    QScrollArea* scroller = ScrollerOf(f);
    ASSERT_TRUE(scroller) << "the window larger than the area does not scroll";
    // Its grid gave up rows first, what lies below it moved up with nothing cut; then its
    // content scrolls.
    EXPECT_EQ(f->width(), own.width());
    EXPECT_LE(f->height(), own.height());
    const QWidget* grid = f->findChild<QWidget*>(QStringLiteral("MSFlexGrid1"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->height(), grid->property(kGivesUpHeight).toInt()) << "scrolls before its grid gave up its rows";
    const QStringList cut = CutControls(f);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());

    m->showMaximized();
    ASSERT_TRUE(WaitUntil([&] { return maximisedNow() && area->viewport()->height() > room.height(); },
                          QStringLiteral("the main window maximised")));
    QCoreApplication::processEvents();
    const QSize natural = own + (sub->size() - sub->contentsRect().size());
    EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry()));
    // Where the screen has room for the whole window.
    if (area->viewport()->width() >= natural.width() && area->viewport()->height() >= natural.height()) {
        EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
        EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
        EXPECT_EQ(sub->size(), natural);
    }
    f->setProperty("closingWithoutQuestions", true);
    f->frame()->close();
    settle();
}

namespace {

// The panel openbox reserves (its margins, in the screen's pixels), changed as the program
// runs: the screen's work area changes as when a desktop's panel grows.
struct Panel {
    int top = 0, left = 0;
};
Panel PanelNow(const QString& rc)
{
    QFile f(rc);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString xml = QString::fromUtf8(f.readAll());
    const QRegularExpression top(QStringLiteral("<margins>[\\s\\S]*?<top>(\\d+)</top>"));
    const QRegularExpression left(QStringLiteral("<margins>[\\s\\S]*?<left>(\\d+)</left>"));
    return {top.match(xml).captured(1).toInt(), left.match(xml).captured(1).toInt()};
}
bool SetPanel(const QString& rc, Panel p)
{
    QFile f(rc);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString xml = QString::fromUtf8(f.readAll());
    f.close();
    const qsizetype from = xml.indexOf(QStringLiteral("<margins>")), to = xml.indexOf(QStringLiteral("</margins>"));
    if (from < 0 || to < from)
        return false;
    QString margins = xml.mid(from, to - from);
    margins.replace(QRegularExpression(QStringLiteral("<top>\\d+</top>")), QStringLiteral("<top>%1</top>").arg(p.top));
    margins.replace(QRegularExpression(QStringLiteral("<left>\\d+</left>")), QStringLiteral("<left>%1</left>").arg(p.left));
    xml.replace(from, to - from, margins);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(xml.toUtf8()) < 0)
        return false;
    f.close();
    x11::Run(QStringLiteral("openbox"), {QStringLiteral("--reconfigure")});
    return true;
}

}  // namespace

// 合同审批（会签）路径 and the modal 合同会签路径详细设置 over it fit again when the screen's
// work area changes (a panel at the top takes a third of the screen, then gives it back):
// each inside the work area, its commands (↑ ↓ 新增 保存 删除 …) reachable.
TEST_F(Scaling, WindowsOnTheirOwnFitAgainWhenTheWorkAreaChanges)
{
    const QString rc = qEnvironmentVariable("WM_OPENBOX_RC");
    if (rc.isEmpty())
        GTEST_SKIP() << "no openbox configuration to change (run under tests/wm/under-openbox.sh)";
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    QScreen* screen = QGuiApplication::primaryScreen();
    const Panel was = PanelNow(rc);
    struct Restore {
        QString rc;
        Panel was;
        ~Restore()
        {
            const Panel now = PanelNow(rc);
            if (now.top == was.top && now.left == was.left)
                return;
            const QRect before = QGuiApplication::primaryScreen()->availableGeometry();
            if (SetPanel(rc, was))
                (void)WaitUntil([&] { return QGuiApplication::primaryScreen()->availableGeometry() != before; });
        }
    };
    auto* paths = new frm合同审批会签路径;
    paths->setContractType(QStringLiteral("合同类型“设备维保合同”的审批（会签）路径"), QStringLiteral("01"));
    inModal<frm合同审批会签路径>(paths, [&](frm合同审批会签路径* paths) {
        auto* detail = new frm合同会签路径详细设置;
        detail->setPath(QStringLiteral("编辑“01-0001 路径”的详细路径"), QStringLiteral("01-0001"), false);
        inModal<frm合同会签路径详细设置>(detail, [&](frm合同会签路径详细设置* detail) {
            const QList<QPointer<QWidget>> windows{paths, detail};
            const auto placed = [&] {
                return std::all_of(windows.begin(), windows.end(), [](const QPointer<QWidget>& w) { return w && Placed(w); });
            };
            ASSERT_TRUE(WaitUntil(placed, QStringLiteral("both windows framed and placed")));
            Restore restore{rc, was};
            const int deviceHeight = qRound(screen->geometry().height() * screen->devicePixelRatio());
            for (const Panel panel : {Panel{was.top + deviceHeight / 3, was.left}, was}) {
                SCOPED_TRACE(QStringLiteral("a panel %1 high").arg(panel.top).toStdString());
                for (const QPointer<QWidget>& w : windows)
                    w->window()->setProperty(kPlacedOnScreen, QVariant());
                const QRect before = screen->availableGeometry();
                ASSERT_TRUE(SetPanel(rc, panel));
                ASSERT_TRUE(WaitUntil([&] { return screen->availableGeometry() != before; }, QStringLiteral("the work area changed")));
                ASSERT_TRUE(WaitUntil(placed, QStringLiteral("both windows fitted and placed again")));
                for (const QPointer<QWidget>& w : windows)
                    for (const QString& fault : FitFaults(w))
                        ADD_FAILURE() << w->objectName().toStdString() << ": " << fault.toStdString() << " (the work area "
                                      << Describe(screen->availableGeometry()) << ")";
            }
        });
    });
}
