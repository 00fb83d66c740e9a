// Windows and panels brought into the room they have: grids, lists and trees give up rows
// where a band across the window cuts nothing else, what is below moves up; a window on its
// own still too large for its screen scrolls in a frame of its own, with its title, owner
// and modality, its keys and its closing as before.
#include "support/Fixture.h"
#include "support/Layout.h"

#include "platform/widgets/DropDown.h"
#include "platform/widgets/Fitting.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/StatusBar.h"

#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>

using namespace testsupport;

namespace {

const int kLeast = 120;  // what a list that declares nothing keeps (1800 twips)

// A window of one column: a grid, then a row of buttons, laid out by hand.
struct Column {
    Form* window = new Form;
    FlexGrid* grid = new FlexGrid(window);
    QPushButton* save = new QPushButton(QStringLiteral("保存"), window);
    Column(int gridHeight)
    {
        window->resize(400, gridHeight + 60);
        grid->setGeometry(10, 10, 380, gridHeight);
        save->setGeometry(10, gridHeight + 20, 80, 30);
    }
};

}  // namespace

// What a band may take, in a table of layouts: a grid alone; two grids side by side that
// shrink together; a button beside a grid, which the grid's own column passes; a frame
// holding a list beside the grid, cut through its own gap; a hidden cell box over the grid
// left alone; a column beside the grid with nothing to give and lower than it, which keeps
// the window's height while the grid's column still gives its rows (a status bar across
// the bottom keeps to its edge); a stack beside the grid whose page behind holds buttons
// down its height, which count for nothing. In a window that cannot fit, every list gives
// all its spare rows and what is below it in its column moves up as far.
TEST(FittingTest, GridsGiveUpRowsWhereABandCutsNothingElse)
{
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget* window)> beside;  // what stands beside the grid (may be null)
        int expectGiven;  // of the window's height
    };
    const auto buttonsDown = [](QWidget* holder, int height) {
        for (int y = 0; y + 30 <= height; y += 36)
            (new QPushButton(QStringLiteral("设置"), holder))->setGeometry(5, y, 80, 30);
    };
    const Case cases[] = {
        {"alone", [](QWidget*) { return nullptr; }, 400 - kLeast},
        {"a grid beside",
         [](QWidget* w) {
             auto* g = new FlexGrid(w);
             g->setGeometry(200, 10, 190, 400);
             return g;
         },
         400 - kLeast},
        {"a button beside, low down",
         [](QWidget* w) {
             auto* b = new QPushButton(QStringLiteral("设置"), w);
             b->setGeometry(200, 300, 80, 30);
             return b;
         },
         400 - kLeast},
        {"a frame beside with a list in it",
         [](QWidget* w) {
             auto* frame = new QFrame(w);
             frame->setGeometry(200, 10, 190, 400);
             auto* list = new ListBox(frame);
             list->setGeometry(5, 5, 180, 390);
             return frame;
         },
         400 - kLeast},
        {"a hidden cell box over the grid",
         [](QWidget* w) {
             auto* box = new QPushButton(w);
             box->setGeometry(20, 200, 60, 20);
             box->hide();
             return box;
         },
         400 - kLeast},
        {"a lower column of buttons beside, a status bar below",
         [&](QWidget* w) {
             auto* frame = new QFrame(w);
             frame->setGeometry(200, 10, 190, 440);
             buttonsDown(frame, 440);
             new StatusBar(w);
             return frame;
         },
         0},
        {"a stack beside, buttons on its page behind",
         [&](QWidget* w) {
             auto* pages = new QStackedWidget(w);
             pages->setGeometry(200, 10, 190, 400);
             auto* shown = new QWidget;
             (new ListBox(shown))->setGeometry(5, 5, 180, 390);
             auto* behind = new QWidget;
             behind->resize(190, 400);
             buttonsDown(behind, 400);
             pages->addWidget(shown);
             pages->addWidget(behind);
             return pages;
         },
         400 - kLeast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Column col(400);
        col.grid->resize(180, 400);
        QWidget* beside = c.beside(col.window);
        col.window->show();
        const int saveAt = col.save->y();
        const QSize besideWas = beside ? beside->size() : QSize();
        const int given = GiveUpHeight(col.window, 1000);
        EXPECT_EQ(given, c.expectGiven);
        EXPECT_EQ(col.grid->height(), kLeast);
        EXPECT_EQ(col.save->y(), saveAt - (400 - kLeast)) << "what is below in its column moves up as far";
        if (auto* g = qobject_cast<FlexGrid*>(beside))
            EXPECT_EQ(g->height(), kLeast);
        if (beside && !beside->isVisibleTo(col.window))
            EXPECT_EQ(beside->y(), 200) << "a hidden box over the grid stays where its cell is";
        if (c.expectGiven == 0)
            EXPECT_EQ(beside->geometry(), QRect(QPoint(200, 10), besideWas)) << "a column with nothing to give stays";
        for (QListWidget* list : col.window->findChildren<QListWidget*>())
            if (list->isVisibleTo(col.window))
                EXPECT_EQ(list->height(), kLeast);
        EXPECT_EQ(HeightLeftToGive(col.window), 0);
        const QStringList cut = CutControls(col.window);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
        // Given back whole as the room grows again.
        GiveUpHeight(col.window, -1000);
        EXPECT_EQ(col.grid->height(), 400);
        EXPECT_EQ(col.save->y(), saveAt);
        if (beside)
            EXPECT_EQ(beside->size(), besideWas);
        delete col.window;
    }
}

// A modal window taller than its screen: its grid gives up rows first; still taller, it
// scrolls in a frame of its own, inside the screen, modal and titled as it was; the keys
// stay in it and Tab brings a command out of sight into view; closing the frame closes it.
TEST(FittingTest, AWindowOnItsOwnFitsItsScreenThenScrolls)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool scrolls : {false, true}) {
        SCOPED_TRACE(scrolls ? "its grid gives up nothing" : "fitted by its grid");
        const int grid = work.height();
        auto* w = new Form;
        w->setCaption(QStringLiteral("详细设置"));
        auto* g = new FlexGrid(w);
        g->setGeometry(10, 10, 300, grid);
        if (scrolls)
            g->setProperty(kGivesUpHeight, grid);
        auto* first = new QPushButton(QStringLiteral("新增"), w);
        first->setGeometry(320, 10, 80, 30);
        auto* last = new QPushButton(QStringLiteral("删除"), w);
        last->setGeometry(10, grid + 20, 80, 30);
        w->setFixedSize(410, grid + 60);
        QPointer<Form> alive(w);
        QPointer<QWidget> frame;
        auto before = SetModalHandler([&](QWidget* shown) {
            ASSERT_EQ(shown, w);
            frame = w->window();
            QWidget* outer = w->frame();
            EXPECT_TRUE(work.contains(outer->frameGeometry())) << outer->frameGeometry().height() << " in " << work.height();
            if (scrolls) {
                FittedContent* content = FittedContentOf(w);
                ASSERT_TRUE(content) << "no scroll frame";
                EXPECT_EQ(outer, content);
                EXPECT_TRUE(content->isWindow());
                EXPECT_EQ(content->windowTitle(), QStringLiteral("详细设置"));
                EXPECT_EQ(content->windowModality(), Qt::ApplicationModal);
                EXPECT_GT(content->verticalScrollBar()->maximum(), 0);
                EXPECT_EQ(w->pos(), QPoint(0, 0)) << "opens at its top";
                // Tab onto the last command scrolls it into view.
                ASSERT_TRUE(QTest::qWaitForWindowActive(content));
                first->setFocus(Qt::TabFocusReason);
                QTest::keyClick(first, Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), last);
                QApplication::processEvents();
                const QRect at(last->mapTo(content->viewport(), QPoint(0, 0)), last->size());
                EXPECT_TRUE(content->viewport()->rect().contains(at)) << at.y() << " in " << content->viewport()->height();
                content->close();
            } else {
                EXPECT_FALSE(FittedContentOf(w));
                EXPECT_EQ(g->height(), grid - (grid + 60 - w->height())) << "the grid gave what the window did";
                EXPECT_LT(g->height(), grid);
                w->close();
            }
        });
        ShowModal(w);
        SetModalHandler(before);
        for (int i = 0; i < 2; ++i)
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(alive) << "closing its frame closes the window";
        EXPECT_FALSE(frame) << "the frame goes with it";
    }
}

// A panel shown over a window is no higher than what the window shows, its lists giving up
// rows, and it is moved inside.
TEST(FittingTest, APanelFitsWhatItsWindowShows)
{
    Form window;
    window.resize(500, 300);
    auto* panel = new QFrame(&window);
    panel->setGeometry(100, 150, 300, 400);  // past the bottom, taller than the window
    auto* list = new ListBox(panel);
    list->setGeometry(5, 5, 290, 340);
    auto* ok = new QPushButton(QStringLiteral("确定"), panel);
    ok->setGeometry(5, 360, 80, 30);
    panel->hide();
    SetDropDownPanel(panel);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    panel->show();
    EXPECT_TRUE(window.rect().contains(panel->geometry())) << panel->y() << "+" << panel->height();
    EXPECT_TRUE(panel->rect().contains(ok->geometry()));
    EXPECT_EQ(list->height(), 340 - (400 - 300));
}
