// A long grid keeps its headings: however its rows are scrolled (the scroll bar, the
// keys, a window opening on its last row), the fixed row stays at the top and the fixed
// column at the left, drawn as they were, and a click on them chooses no record. The
// row-number column grows to the widest number.
#include "support/Fixture.h"

#include "platform/widgets/FlexGrid.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A window holding a list grid: a row-number column, a code, a name, an address and a
// remark, each as wide as asked (together wider than the window from 1800 twips on).
struct ListWindow {
    QWidget window;
    FlexGrid* grid = nullptr;

    explicit ListWindow(int records, double columnTwips = 1200)
    {
        auto* layout = new QVBoxLayout(&window);
        grid = new FlexGrid(&window);
        grid->setObjectName(QStringLiteral("MSFlexGrid1"));
        layout->addWidget(grid);
        grid->setSelectionByRow(true);
        grid->setFormatString(QStringLiteral("<序 |<代号|<名称|<地址|<备注|"));
        for (int c = 1; c < 5; ++c)
            grid->setColWidth(c, columnTwips);
        grid->setRows(records + 1);
        for (int r = 1; r <= records; ++r)
            grid->setRowTexts(r, {QString::number(r), QStringLiteral("C%1").arg(r, 5, 10, QLatin1Char('0')),
                                  QStringLiteral("供应商%1").arg(r), QStringLiteral("地址%1").arg(r), QString()});
        window.resize(420, 260);
    }
    bool show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        grid->setFocus();
        QApplication::processEvents();
        return grid->hasFocus();
    }
    QRect cell(int row, int col) const { return grid->visualRect(grid->model()->index(row, col)); }
    // What the user sees of the grid's area (the strips drawn over it included).
    QImage shown(const QRect& part) const
    {
        QApplication::processEvents();
        const QPoint at = grid->viewport()->mapTo(grid, part.topLeft());
        return grid->grab(QRect(at, part.size())).toImage();
    }
};

}  // namespace

TEST(GridHeadings, StayInViewAndChooseNothingWhereverTheRowsAreScrolled)
{
    struct Case {
        const char* how;
        std::function<void(ListWindow&)> scroll;
        bool movesTheRow = true;
    };
    const Case cases[] = {
        {"the scroll bar dragged to its end",
         [](ListWindow& w) { w.grid->verticalScrollBar()->setValue(w.grid->verticalScrollBar()->maximum()); }, false},
        {"Ctrl+End", [](ListWindow& w) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier); }},
        {"PgDn to the last rows",
         [](ListWindow&) {
             for (int i = 0; i < 80; ++i)
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
         }},
        {"the window's own choice of its last row", [](ListWindow& w) { w.grid->setRow(w.grid->Rows() - 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ListWindow w(500);
        ASSERT_TRUE(w.show());
        const int headingHeight = w.grid->rowHeight(0);
        const QRect heading(0, 0, w.grid->viewport()->width(), headingHeight);
        const QImage before = w.shown(heading);
        w.grid->setRow(3);

        c.scroll(w);
        QApplication::processEvents();
        ASSERT_GT(w.grid->verticalScrollBar()->value(), 0) << "the grid did not scroll";
        EXPECT_EQ(w.shown(heading), before) << "the heading row is not shown as it was";
        EXPECT_EQ(w.grid->indexAt(QPoint(w.cell(0, 2).center().x(), headingHeight / 2)).row(), 0);
        // The row the keys or the window moved to is shown whole, below the headings.
        const int current = w.grid->Row();
        if (c.movesTheRow) {
            EXPECT_GT(current, 300);
            EXPECT_GE(w.cell(current, 1).top(), headingHeight) << "row " << current << " is under the headings";
            EXPECT_LE(w.cell(current, 1).bottom(), w.grid->viewport()->height());
        }
        EXPECT_EQ(w.grid->TopRow(), w.grid->rowAt(headingHeight));

        // A click on the heading leaves the chosen record chosen.
        QSignalSpy changes(w.grid, &FlexGrid::RowColChange);
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, QPoint(w.cell(0, 2).center().x(), headingHeight / 2));
        EXPECT_EQ(w.grid->Row(), current);
        EXPECT_EQ(w.grid->MouseRow(), 0);
        EXPECT_EQ(changes.count(), 0);
        // A record below the headings is chosen by a click on it.
        const int middle = w.grid->rowAt(w.grid->viewport()->height() / 2);
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.cell(middle, 2).center());
        EXPECT_EQ(w.grid->Row(), middle);
    }
}

TEST(GridHeadings, TheKeysNeverLeaveTheChosenRowUnderTheHeadings)
{
    ListWindow w(500);
    ASSERT_TRUE(w.show());
    const int headingHeight = w.grid->rowHeight(0);
    w.grid->setRow(400);
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        EXPECT_GE(w.cell(w.grid->Row(), 1).top(), headingHeight) << "row " << w.grid->Row();
    }
    EXPECT_EQ(w.grid->Row(), 394);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    EXPECT_GE(w.cell(w.grid->Row(), 1).top(), headingHeight) << "row " << w.grid->Row();
    w.grid->setTopRow(250);
    EXPECT_EQ(w.grid->TopRow(), 250);
    EXPECT_GE(w.cell(250, 1).top(), headingHeight);
}

// Sideways the row-number column stays at the left, as drawn before, and a click on it
// chooses nothing.
TEST(GridHeadings, TheFixedColumnStaysWhenTheColumnsScroll)
{
    ListWindow w(40, 1800);
    ASSERT_TRUE(w.show());
    ASSERT_GT(w.grid->horizontalScrollBar()->maximum(), 0) << "the columns fit: nothing to scroll";
    const int width = w.grid->columnWidth(0);
    const QRect numbers(0, 0, width, w.grid->viewport()->height());
    const QImage before = w.shown(numbers);
    w.grid->setRow(1);
    w.grid->setCol(1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QApplication::processEvents();
    ASSERT_GT(w.grid->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(w.grid->Col(), 5);
    EXPECT_EQ(w.shown(numbers), before) << "the row numbers are not shown as they were";
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, QPoint(width / 2, w.cell(3, 0).center().y()));
    EXPECT_EQ(w.grid->Row(), 1);
    EXPECT_EQ(w.grid->MouseCol(), 0);
    // Home brings the first column back beside the numbers, not under them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_EQ(w.grid->Col(), 1);
    EXPECT_GE(w.cell(1, 1).left(), width);
}

// Row numbers of a long list are shown whole, in the grid's own font.
TEST(GridHeadings, TheRowNumberColumnFitsTheWidestNumber)
{
    for (const int records : {9, 99999}) {
        SCOPED_TRACE(records);
        ListWindow w(records);
        ASSERT_TRUE(w.show());
        QApplication::processEvents();
        const QString widest = QString::number(records);
        const int margin = w.grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w.grid) + 1;
        EXPECT_GE(w.grid->columnWidth(0), QFontMetrics(w.grid->font()).horizontalAdvance(widest) + 2 * margin)
            << widest.toStdString() << " is cut";
        // A short list keeps the width its heading gives.
        if (records == 9) {
            FlexGrid designed;
            designed.setFormatString(QStringLiteral("<序 |"));
            EXPECT_LE(w.grid->columnWidth(0), designed.columnWidth(0));
        }
    }
}
