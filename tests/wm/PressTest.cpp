// A press never moves what lies under the pointer, at the scalings users set, with the
// real mouse through the X server: in every window of the menu that scrolls, a press on a
// control the window's edge cuts lands on it and scrolls nothing, a click on a grid row
// chooses that row and nothing jumps, and after a message box closes the window is where
// it was, so the next click does what the user aimed it at. The keys still bring what
// they reach into view.
#include "wm/Session.h"
#include "support/CaseWatchdog.h"
#include "support/Waits.h"

#include "app/WindowTable.h"
#include "organisation/frm供应商设置.h"
#include "platform/widgets/FlexGrid.h"
#include "support/Layout.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QWindow>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QTimer>

#include <optional>

using namespace testsupport;

namespace {




// The scroll area the window's content scrolls in, if it has one and it scrolls.
QScrollArea* ScrollerOf(Form* f)
{
    for (QWidget* p = f->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            return area->verticalScrollBar()->maximum() > 0 || area->horizontalScrollBar()->maximum() > 0 ? area : nullptr;
    return nullptr;
}

// What a press reaches: buttons, boxes, lists and grids (a box inside a drop-down box is the box's).
bool Control(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

bool Inside(const QWidget* outer, const QWidget* w) { return w && (w == outer || outer->isAncestorOf(w)); }

// Where a control is seen on the screen: the part its holders, the scroll area, the main
// window's area and the screen leave of it.
QRect SeenPart(QWidget* w)
{
    const QRect shown = w->visibleRegion().boundingRect();
    return QRect(w->mapToGlobal(shown.topLeft()), shown.size()) & QGuiApplication::primaryScreen()->geometry();
}

// Whole inside the scroll area's viewport.
bool InView(QWidget* w, QScrollArea* scroller) { return OnScreen(scroller->viewport()).contains(OnScreen(w)); }

// The controls of the window a press is aimed at: those the window's edge cuts (a part of
// them out of sight in the scroll area) and every list or grid.
QList<QPointer<QWidget>> Pressable(Form* f, QScrollArea* scroller)
{
    QList<QPointer<QWidget>> out;
    for (QWidget* w : f->findChildren<QWidget*>()) {
        if (!Control(w) || !w->isVisible() || !w->isEnabled() || w->window() != f->window())
            continue;
        bool inner = false;
        for (QWidget* p = w->parentWidget(); p && p != f; p = p->parentWidget())
            inner = inner || Control(p);
        if (!inner && (qobject_cast<QAbstractItemView*>(w) || !InView(w, scroller)))
            out.append(w);
    }
    return out;
}

// Where a press on the control lands, as the window is now: inside what is seen of it, on
// a row of a list (not its heading nor the empty stretch below the rows; the last row seen
// when fromBottom), on a check box's box and caption rather than the room beside them.
std::optional<QPoint> AimAt(QWidget* w, bool fromBottom)
{
    if (!w || !w->isVisible() || !w->isEnabled())
        return std::nullopt;
    const QRect seen = SeenPart(w);
    if (seen.width() < 8 || seen.height() < 8)
        return std::nullopt;
    QPoint at = seen.center();
    if (auto* box = qobject_cast<QAbstractButton*>(w); box && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
        QStyleOptionButton opt;
        opt.initFrom(box);
        opt.text = box->text();
        const QRect hit = box->style()->subElementRect(
            qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &opt, box);
        const QRect target = QRect(box->mapToGlobal(hit.topLeft()), hit.size()) & seen;
        if (target.width() < 4 || target.height() < 4)
            return std::nullopt;
        at = target.center();
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        const QRect inView = seen.translated(-view->viewport()->mapToGlobal(QPoint(0, 0))) & view->viewport()->rect();
        QModelIndex row;
        for (int i = 2; i < inView.height() - 2 && !row.isValid(); i += 4) {
            const QModelIndex at = view->indexAt(QPoint(inView.center().x(), fromBottom ? inView.bottom() - i : inView.top() + i));
            if (at.isValid() && (at.flags() & Qt::ItemIsSelectable) && !(at.flags() & Qt::ItemIsEditable))
                if (auto* grid = qobject_cast<FlexGrid*>(view); !grid || (at.row() >= grid->FixedRows() && at.column() >= grid->FixedCols()))
                    row = at;
        }
        if (!row.isValid())
            return std::nullopt;
        const QRect cell = view->visualRect(row) & inView;
        if (cell.height() < 4)
            return std::nullopt;
        at = view->viewport()->mapToGlobal(cell.center());
    }
    if (!Inside(w, QApplication::widgetAt(at)))
        return std::nullopt;  // covered by something over it
    return at;
}

// Sees the presses and releases the X server sends the console.
class Presses : public QObject {
public:
    Presses() { qApp->installEventFilter(this); }
    QPointer<QWidget> pressed, released;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o->isWidgetType() && e->spontaneous()) {
            if (e->type() == QEvent::MouseButtonPress)
                pressed = static_cast<QWidget*>(o);
            else if (e->type() == QEvent::MouseButtonRelease)
                released = static_cast<QWidget*>(o);
        }
        return false;
    }
};

// Where the window's content is: its scroll bars and where a control of it is on the screen.
struct Place {
    int down, across;
    QPoint at;
    bool operator==(const Place&) const = default;
};
Place PlaceOf(QScrollArea* scroller, QWidget* w)
{
    return {scroller->verticalScrollBar()->value(), scroller->horizontalScrollBar()->value(), w->mapToGlobal(QPoint(0, 0))};
}
std::string DescribePlace(const Place& p)
{
    return QStringLiteral("scrolled %1 down, %2 across, the control at %3,%4")
        .arg(p.down)
        .arg(p.across)
        .arg(p.at.x())
        .arg(p.at.y())
        .toStdString();
}

// Closes whatever a press opened over the window: a drop-down list or picker.
void ClosePopups()
{
    for (int i = 0; i < 5 && QApplication::activePopupWidget(); ++i) {
        x11::Keys({QStringLiteral("Escape")});
        (void)WaitUntil([] { return !QApplication::activePopupWidget(); });
    }
}

// A point of the screen away from every window of the console but the main window's
// frame, where a press let go of ends on no control.
QPoint Away(MDIForm1* m) { return m->menuBar()->mapToGlobal(QPoint(m->menuBar()->width() - 2, 2)); }

// The main window made normal and resized, once the window manager has given it that size.
void ResizeMain(MDIForm1* m, QSize size)
{
    m->showNormal();
    size = size.expandedTo(m->minimumSize()).boundedTo(m->maximumSize());
    m->resize(size);
    const qreal ratio = m->devicePixelRatioF();
    const QSize device(qRound(size.width() * ratio), qRound(size.height() * ratio));
    EXPECT_TRUE(WaitUntil([&] { return !m->isMaximized() && x11::ClientSize(m->winId()) == device && m->size() == size; },
                          QStringLiteral("the main window resized")));
    QApplication::processEvents();
}

// Answers a real message box by a click on its button, once it is up: the user's mouse.
// A box the window manager has not made active is asked to be once it is shown on the
// screen, and clicked once it is active, as a user clicks a box in sight.
class ClickWhenShown : public QObject {
public:
    ClickWhenShown()
    {
        qApp->installEventFilter(this);
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || refused_ || !box->isVisible())
                return;
            // The box runs its own event loop, which holds the case: one that takes no click
            // (the window manager placed it after the button was read, or never gave it the
            // pointer) is clicked again where its button is now, once the click before has
            // reached the console; after a few, or once the case makes no progress, it is
            // closed, failing the case.
            if (clicks_ > 0 && releases_ <= releasesBefore_) {
                // xdotool has the X server play the click before it ends: after a round
                // trip every event it made for the console has come. Where none has, the
                // click fell beside the box (moved meanwhile) and is aimed again.
                const QPointer<QMessageBox> still(box);
                QGuiApplication::sync();
                if (!still || QApplication::activeModalWidget() != still || !still->isVisible())
                    return;
                missed_ = releases_ <= releasesBefore_;
            }
            if (clicks_ == 4) {
                refuse(box, "took none of 4 clicks");
                return;
            }
            if (watchdog::Stalled()) {
                refuse(box, "was never clicked");
                return;
            }
            if (x11::ActiveWindow() != box->winId()) {
                if (!asked_ && box->windowHandle() && box->windowHandle()->isExposed()) {
                    asked_ = true;
                    box->activateWindow();
                }
                return;
            }
            QAbstractButton* ok = box->buttons().value(0);
            if (!ok)
                return;
            // The click before still on its way through the X server.
            if (clicks_ > 0 && releases_ <= releasesBefore_ && !missed_)
                return;
            missed_ = false;
            if (clicks_ > 0)
                std::printf("the message box took no click after %d: clicked again\n", clicks_);
            text_ = box->text();
            ++clicks_;
            releasesBefore_ = releases_;
            x11::ClickAt(Device(OnScreen(ok).center()));
        });
        timer_.start();
    }
    ~ClickWhenShown() override { qApp->removeEventFilter(this); }
    bool closed()
    {
        const bool done = WaitUntil([&] { return clicks_ > 0 && !QApplication::activeModalWidget(); },
                                    QStringLiteral("the message box clicked and closed"));
        timer_.stop();
        return done && !refused_;
    }
    QString text() const { return text_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && watched->isWindowType())
            ++releases_;
        return false;
    }

private:
    void refuse(QMessageBox* box, const char* why)
    {
        refused_ = true;
        ADD_FAILURE() << "the message box \"" << box->text().toStdString() << "\" " << why << " (" << clicks_
                      << " clicks; the active window 0x" << std::hex << x11::ActiveWindow() << ", the box 0x" << box->winId()
                      << std::dec << ")";
        box->done(QMessageBox::Ok);
    }

    QTimer timer_;
    int clicks_ = 0;
    bool missed_ = false;
    int releases_ = 0;        // the mouse releases the console's windows got
    int releasesBefore_ = 0;  // as the last click was sent
    bool asked_ = false;
    bool refused_ = false;
    QString text_;
};

}  // namespace

// In every window of the menu that scrolls, opened and scrolled to its end: a press on a
// control the edge cuts reaches that control and moves nothing (a button is down under
// the pointer, let go elsewhere it does nothing; a box has the keys), and a click on a row
// of a list or grid chooses that row with nothing moved. The window's 退出 or 关闭, half
// shown or not, closes it with one click.
TEST_F(Scaling, APressMovesNothingUnderThePointer)
{
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    msgs->declineQuestions(true);
    const QString screens = qEnvironmentVariable("QUILLON_SCREENS");
    int scrolling = 0, pressedCut = 0, rowsClicked = 0, exits = 0, keyed = 0;
    QPoint lastRelease;
    QElapsedTimer sinceRelease;
    sinceRelease.start();
    const auto run = [&] {
        for (const WindowBinding& b : WindowTable()) {
            SCOPED_TRACE(b.command.toStdString());
            m->RunCommand(b.command);
            QPointer<Form> f = openedBy(b.command);
            ASSERT_TRUE(f);
            ASSERT_TRUE(WaitUntilExposed(f->window()));
            QTest::qWait(50);
            QScrollArea* scroller = ScrollerOf(f);
            if (!scroller) {
                f->setProperty("closingWithoutQuestions", true);
                f->frame()->close();
                settle();
                continue;
            }
            ++scrolling;
            for (const bool atEnd : {false, true}) {
                SCOPED_TRACE(atEnd ? "scrolled to its end" : "as it opens");
                for (QScrollBar* bar : {scroller->verticalScrollBar(), scroller->horizontalScrollBar()})
                    bar->setValue(atEnd ? bar->maximum() : bar->minimum());
                QTest::qWait(30);
                for (const QPointer<QWidget>& control : Pressable(f, scroller)) {
                    // Aimed as the window is now: what the last press did may have moved it
                    // (a grid's cell box follows the cell chosen).
                    const std::optional<QPoint> aim = f ? AimAt(control, atEnd) : std::nullopt;
                    if (!aim)
                        continue;
                    QWidget* w = control;
                    const QPoint at = *aim;
                    SCOPED_TRACE(LayoutName(w).toStdString());
                    auto* view = qobject_cast<QAbstractItemView*>(w);
                    const QModelIndex aimed = view ? view->indexAt(view->viewport()->mapFromGlobal(at)) : QModelIndex();
                    const Place before = PlaceOf(scroller, w);
                    // Another press where the last one was let go would be a double click.
                    if ((at - lastRelease).manhattanLength() < 16)
                        QTest::qWait(qMax(0, QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50 - int(sinceRelease.elapsed())));
                    Presses presses;
                    x11::PressAt(Device(at));
                    EXPECT_TRUE(WaitUntil([&] { return Inside(w, presses.pressed); }))
                        << "the press at " << at.x() << "," << at.y() << " did not reach the control but "
                        << (presses.pressed ? LayoutName(presses.pressed).toStdString() : std::string("nothing"));
                    QTest::qWait(30);
                    EXPECT_EQ(PlaceOf(scroller, w), before) << "the press moved the window from " << DescribePlace(before)
                                                            << " to " << DescribePlace(PlaceOf(scroller, w));
                    if (auto* combo = qobject_cast<QComboBox*>(w))
                        EXPECT_TRUE(QApplication::activePopupWidget() || Inside(combo, QApplication::focusWidget()))
                            << "its list did not open, nor did it take the keys";
                    else
                        EXPECT_TRUE(Inside(w, QApplication::widgetAt(at))) << "no longer under the pointer";
                    if (auto* button = qobject_cast<QAbstractButton*>(w))
                        EXPECT_TRUE(button->isDown()) << "not pressed";
                    else if (!qobject_cast<QComboBox*>(w) && (w->focusPolicy() & Qt::ClickFocus))
                        EXPECT_TRUE(Inside(w, QApplication::focusWidget()))
                            << "the keys are on " << LayoutName(QApplication::focusWidget()).toStdString();
                    // A list or grid is clicked; any other control let go of elsewhere, so
                    // that its command does not run.
                    lastRelease = view ? at : Away(m);
                    x11::ReleaseAt(Device(lastRelease));
                    sinceRelease.start();
                    (void)WaitUntil([&] { return presses.released; });
                    QTest::qWait(30);
                    ClosePopups();
                    if (!f || !w->isVisible())
                        continue;
                    EXPECT_EQ(PlaceOf(scroller, w), before) << "the click moved the window from " << DescribePlace(before)
                                                            << " to " << DescribePlace(PlaceOf(scroller, w));
                    if (view) {
                        ++rowsClicked;
                        EXPECT_EQ(view->currentIndex().row(), aimed.row()) << "another row was chosen";
                    } else {
                        ++pressedCut;
                    }
                    // The first key the box gets brings it into view.
                    if (qobject_cast<QLineEdit*>(w) && QApplication::focusWidget() == w && !InView(w, scroller) &&
                        f->rect().contains(QRect(w->mapTo(f, QPoint(0, 0)), w->size())) &&
                        w->width() <= scroller->viewport()->width() && w->height() <= scroller->viewport()->height()) {
                        ++keyed;
                        x11::Keys({QStringLiteral("End")});
                        EXPECT_TRUE(WaitUntil([&] { return InView(w, scroller); }))
                            << "a key did not bring the box into view: " << Describe(OnScreen(w)) << " in "
                            << Describe(OnScreen(scroller->viewport()));
                    }
                    // Whatever moved, the next control is pressed where the window is now.
                    scroller->verticalScrollBar()->setValue(before.down);
                    scroller->horizontalScrollBar()->setValue(before.across);
                }
                if (!f)
                    break;
            }
            if (!f)
                continue;
            if (!screens.isEmpty())
                x11::Screenshot(screens + "/" + b.command + " (pressed).png");
            // Its own 退出 or 关闭 closes it, at one click where the window shows it.
            QPushButton* exit = nullptr;
            for (QPushButton* p : f->findChildren<QPushButton*>())
                if ((p->text() == QStringLiteral("退出") || p->text() == QStringLiteral("关闭")) && p->isVisible() &&
                    p->isEnabled() && p->window() == f->window())
                    exit = p;
            QRect seen;
            if (exit) {
                seen = SeenPart(exit);
                if (seen.width() < 8 || seen.height() < 8) {
                    for (QScrollBar* bar : {scroller->verticalScrollBar(), scroller->horizontalScrollBar()})
                        bar->setValue(bar->minimum());
                    QTest::qWait(30);
                    seen = SeenPart(exit);
                }
            }
            if (exit && seen.width() >= 8 && seen.height() >= 8 && Inside(exit, QApplication::widgetAt(seen.center()))) {
                SCOPED_TRACE(LayoutName(exit).toStdString());
                ++exits;
                x11::ClickAt(Device(seen.center()));
                EXPECT_TRUE(WaitUntil([&] { return !f || f->isUnloaded() || !f->isVisible(); }))
                    << "one click on it did not close the window";
            }
            if (f && !f->isUnloaded()) {
                f->setProperty("closingWithoutQuestions", true);
                f->frame()->close();
            }
            settle();
            QApplication::processEvents();
        }
    };
    run();
    // Where every window fits this screen, in a main window made smaller, so the check runs.
    if (pressedCut == 0) {
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        ResizeMain(m, QSize(screen.width() * 3 / 5, screen.height() * 3 / 5));
        run();
    }
    std::printf("presses: %d windows scroll; %d controls cut by the edge pressed, %d rows clicked, %d exits clicked, "
                "%d boxes brought into view by a key\n",
                scrolling, pressedCut, rowsClicked, exits, keyed);
    EXPECT_GT(scrolling, 0);
    EXPECT_GT(pressedCut, 0) << "no control cut by a window's edge was pressed";
    EXPECT_GT(rowsClicked, 0);
}

// 供应商设置 scrolled so that its list is cut and its buttons shown: 确定 with no supplier
// chosen says so in a real message box; once the box is answered with the mouse the window
// is where it was, and the next click, on 新增, begins a new supplier instead of choosing
// the supplier that scrolled under the pointer.
TEST_F(Scaling, AfterAMessageTheNextClickLandsWhereItWasAimed)
{
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    const MessageHandler scripted = SetMessageHandler([](const ShownMessage& s) { return ShowMessageBox(s); });
    struct Restore {
        MessageHandler h;
        ~Restore() { SetMessageHandler(std::move(h)); }
    } restore{scripted};
    const auto open = [&]() -> frm供应商设置* {
        m->RunCommand(QStringLiteral("供应商设置"));
        auto* f = dynamic_cast<frm供应商设置*>(openedBy(QStringLiteral("供应商设置")));
        if (f)
            (void)WaitUntilExposed(f->window());
        QTest::qWait(50);
        return f;
    };
    frm供应商设置* f = open();
    ASSERT_TRUE(f);
    QScrollArea* scroller = ScrollerOf(f);
    if (!scroller) {
        // This screen has room for it: a main window made smaller has not.
        const QSize whole = f->size(); // the window is deleted once closed
        f->setProperty("closingWithoutQuestions", true);
        f->frame()->close();
        settle();
        ResizeMain(m, QSize(whole.width() * 4 / 5, whole.height() * 3 / 4));
        f = open();
        ASSERT_TRUE(f);
        scroller = ScrollerOf(f);
    }
    ASSERT_TRUE(scroller) << "供应商设置 does not scroll";
    const auto toEnd = [&] {
        QScrollBar* down = scroller->verticalScrollBar();
        down->setValue(down->maximum());
        QTest::qWait(30);
    };
    toEnd();
    // The list gives up its rows before the window scrolls: where it then fits whole, a
    // smaller main window leaves it cut.
    for (int i = 0; i < 6 && InView(f->MSFlexGrid1, scroller); ++i) {
        f->setProperty("closingWithoutQuestions", true);
        f->frame()->close();
        settle();
        ResizeMain(m, QSize(m->width(), m->height() * 5 / 6));
        f = open();
        ASSERT_TRUE(f);
        scroller = ScrollerOf(f);
        ASSERT_TRUE(scroller) << "供应商设置 does not scroll";
        toEnd();
    }
    FlexGrid* list = f->MSFlexGrid1;
    ASSERT_GT(list->Rows(), list->FixedRows()) << "no supplier listed";
    ASSERT_FALSE(InView(list, scroller)) << "the list is not cut at the end";
    const int chosen = list->Row();
    const Place before = PlaceOf(scroller, f->Command1);
    const QRect add = SeenPart(f->Command1);
    const QRect confirm = SeenPart(f->Command3);
    ASSERT_TRUE(InView(f->Command1, scroller)) << "新增 is not shown whole";
    ASSERT_TRUE(InView(f->Command3, scroller)) << "确定 is not shown whole";

    ClickWhenShown answer;
    x11::ClickAt(Device(confirm.center()));  // 确定
    ASSERT_TRUE(answer.closed()) << "no message box came and went";
    EXPECT_EQ(answer.text(), QStringLiteral("请先在列表中选择供应商！"));
    QTest::qWait(200);  // whatever the window manager and the console do after the box has gone
    EXPECT_EQ(PlaceOf(scroller, f->Command1), before)
        << "the window jumped after the message: from " << DescribePlace(before) << " to " << DescribePlace(PlaceOf(scroller, f->Command1));
    x11::ClickAt(Device(add.center()));  // 新增
    EXPECT_TRUE(WaitUntil([&] { return f->Text1->isEnabled() && !f->Text1->isReadOnly() && f->Text1->text().isEmpty(); }))
        << "新增 did not begin a new supplier";
    EXPECT_EQ(list->Row(), chosen) << "the click chose the supplier " << list->TextMatrix(list->Row(), 1).toStdString();
    f->setProperty("closingWithoutQuestions", true);
    f->frame()->close();
    settle();
}
