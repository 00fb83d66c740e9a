/*
 * Tests for GridCellEditor, which places a line edit, a button or both over one cell of a FlexGrid
 * and reports what happens there through its copied, buttonClicked and left signals. The fixture
 * builds one window holding a grid of 30 rows and four columns, the editor's box and button, and a
 * separate line edit that can take the focus away. Each test makes a cell current with
 * setCurrentCell before it calls edit or showButton on that cell. The tests then check where the
 * widgets sit, when typed text reaches the cell, which ways of leaving the cell hide the widgets,
 * and how the key rule and the focus-out option change what the editor does.
 */
#include "support/Fixture.h"
#include "support/Gestures.h"

#include "platform/FlexGrid.h"
#include "platform/GridCellEditor.h"
#include "platform/Twips.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

using namespace testsupport;

namespace {

// A window with a grid of 30 rows, a box and a button over it, shown and active.
class EditorTest : public ::testing::Test {
protected:
    // Row 0 is never filled. Rows 1 to 29 hold their own number in column 0 and "类别r" in column 1,
    // and columns 2 and 3 stay empty. The expected cell texts below are built from these values.
    void SetUp() override
    {
        window.resize(500, 300);
        grid = new FlexGrid(&window);
        grid->setGeometry(10, 20, 460, 200);
        grid->setFormatString(QStringLiteral("序|<名称          |<科目            |^处理"));
        grid->setRows(30);
        for (int r = 1; r < 30; ++r) {
            grid->setTextMatrix(r, 0, QString::number(r));
            grid->setTextMatrix(r, 1, QStringLiteral("类别%1").arg(r));
        }
        box = new QLineEdit(&window);
        button = new QPushButton(QStringLiteral("…"), &window);
        other = new QLineEdit(&window);
        other->setGeometry(10, 250, 100, 24);
        // The editor is built only after the grid, the box and the button exist, because it is
        // given all three.
        editor = new GridCellEditor(grid, box, button);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // The focus checks in the tests need an active window, so SetUp stops the test if the
        // window never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Maps the cell's rectangle from the viewport to the window. The window is the parent of the
    // box and the button, so the result can be compared with their geometry() directly.
    QRect cellInWindow(int row, int col) const
    {
        const QRect vr = grid->visualRect(grid->model()->index(row, col));
        return QRect(grid->viewport()->mapTo(&window, vr.topLeft()), vr.size());
    }

    QWidget window;
    FlexGrid* grid = nullptr;
    QLineEdit* box = nullptr;
    QPushButton* button = nullptr;
    QLineEdit* other = nullptr;
    GridCellEditor* editor = nullptr;
};

TEST_F(EditorTest, BoxLiesOverTheCellAndCopiesEachChangeIntoIt)
{
    grid->setCurrentCell(3, 1);
    editor->edit(3, 1);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->geometry(), cellInWindow(3, 1));
    EXPECT_EQ(box->text(), QStringLiteral("类别3"));
    // The spy is created after edit(3, 1), so the filling of the box with "类别3" is not counted as
    // a copy.
    QSignalSpy copied(editor, &GridCellEditor::copied);

    TypeKeys(box, QStringLiteral("甲"));
    EXPECT_EQ(grid->TextMatrix(3, 1), QStringLiteral("类别3甲"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(grid->TextMatrix(3, 1), QStringLiteral("类别"));
    // Each change is copied on its own, three in all: "类别3甲" from the typed character, then "类别3"
    // and "类别" from the two backspaces.
    EXPECT_EQ(copied.count(), 3);
    EXPECT_EQ(grid->TextMatrix(4, 1), QStringLiteral("类别4"));  // no other cell touched

    // Filling the box from the next cell writes nothing back.
    grid->setCurrentCell(5, 1);
    // Filling the box from cell (5, 1) moves the editor's row to 5 but emits no copied signal, so
    // row 3 keeps "类别".
    editor->edit(5, 1);
    EXPECT_EQ(copied.count(), 3);
    EXPECT_EQ(editor->row(), 5);
}

TEST_F(EditorTest, ButtonSitsAtTheCellsRightEdgeAndNamesItsCell)
{
    // The width is given in twips, and the check below expects it converted with twips::toPx.
    editor->setButtonWidth(255);
    grid->setCurrentCell(7, 2);
    editor->showButton(7, 2);
    const QRect cell = cellInWindow(7, 2);
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(button->geometry().right(), cell.right());
    EXPECT_EQ(button->geometry().top(), cell.top());
    EXPECT_EQ(button->width(), twips::toPx(255));

    QSignalSpy clicked(editor, &GridCellEditor::buttonClicked);
    Click(button);
    ASSERT_EQ(clicked.count(), 1);
    // Each buttonClicked signal carries the row and then the column of the cell the button was
    // shown on.
    EXPECT_EQ(clicked[0][0].toInt(), 7);
    EXPECT_EQ(clicked[0][1].toInt(), 2);

    // With the box: the box leaves the button's width free.
    grid->setCurrentCell(8, 2);
    // The third argument shows the button next to the box. buttonRow then follows the new cell,
    // which is 8.
    editor->edit(8, 2, true);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(button->isVisible());
    // QRect::right() is left + width - 1, so adding one gives the first pixel column after the
    // box, which must be the button's left edge.
    EXPECT_EQ(box->geometry().right() + 1, button->geometry().left());
    EXPECT_EQ(editor->buttonRow(), 8);
}

TEST_F(EditorTest, LeavingTheCellHidesTheBoxAndTheButton)
{
    struct Case {
        const char* name;
        std::function<void(FlexGrid*)> leave;
    };
    // The three ways of leaving the cell are a click on another cell, a move of the current cell
    // from code, and a scroll to the bottom.
    const Case cases[] = {
        {"another cell clicked", [](FlexGrid* g) { ClickCell(g, 2, 2); }},
        {"current cell moved by the window", [](FlexGrid* g) { g->setCurrentCell(2, 1); }},
        {"grid scrolled", [](FlexGrid* g) { g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the top of the grid with the box and the button shown on (4, 1),
        // so earlier cases do not change where it starts.
        grid->verticalScrollBar()->setValue(0);
        grid->setCurrentCell(4, 1);
        editor->edit(4, 1, true);
        // A new spy is made for each case, so the count of 1 belongs to that case alone, and the
        // signal's argument must be the row that was left.
        QSignalSpy left(editor, &GridCellEditor::left);
        c.leave(grid);
        EXPECT_FALSE(box->isVisible());
        EXPECT_FALSE(button->isVisible());
        EXPECT_FALSE(editor->editing());
        ASSERT_EQ(left.count(), 1);
        EXPECT_EQ(left[0][0].toInt(), 4);
    }
    // Clicking inside the box keeps it where it is.
    grid->verticalScrollBar()->setValue(0);
    grid->setCurrentCell(4, 1);
    editor->edit(4, 1);
    // A click inside the box itself is not a way of leaving, so editing goes on.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(editor->editing());
}

TEST_F(EditorTest, CopyOnLeaveWritesOnlyWhenTheCellIsLeft)
{
    // In OnLeave mode, typed text stays in the box until the current cell moves. Only then does
    // "乙" reach cell (2, 1).
    editor->setCopy(GridCellEditor::Copy::OnLeave);
    grid->setCurrentCell(2, 1);
    editor->edit(2, 1);
    TypeKeys(box, QStringLiteral("乙"));
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("类别2"));
    grid->setCurrentCell(3, 1);
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("类别2乙"));

    // hide() drops what was typed.
    editor->edit(3, 1);
    TypeKeys(box, QStringLiteral("丙"));
    // hide() ends the editing without a copy, so cell (3, 1) keeps its text without "丙".
    editor->hide();
    EXPECT_EQ(grid->TextMatrix(3, 1), QStringLiteral("类别3"));
}

TEST_F(EditorTest, KeyRuleSeesEnterAndTabAndMaySwallowKeys)
{
    QStringList seen;
    // Returning true swallows the key. Enter and Tab are recorded and swallowed, and so is "x".
    // The "a" and "b" reach the box and, in the default copy mode, the cell, which makes it
    // "类别2ab".
    editor->setKeyRule([&](QKeyEvent* k) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Tab) {
            seen << (k->key() == Qt::Key_Tab ? QStringLiteral("Tab") : QStringLiteral("Enter"));
            return true;
        }
        return k->text() == QStringLiteral("x");  // the window's own refusal
    });
    grid->setCurrentCell(2, 1);
    editor->edit(2, 1);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Tab);
    TypeKeys(box, QStringLiteral("axb"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("Enter"), QStringLiteral("Tab")}));
    EXPECT_TRUE(box->hasFocus());  // Tab was the window's, not a move of the focus
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("类别2ab"));
}

TEST_F(EditorTest, FocusToAnotherControlLeavesOnlyWhenAsked)
{
    grid->setCurrentCell(2, 1);
    editor->edit(2, 1);
    // By default, moving the focus to another control does not end the editing.
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(editor->editing());

    // edit is called again after the option is set, so the box holds the focus before it moves.
    // With the option on, the move ends the editing.
    editor->setLeaveOnFocusOut(true);
    editor->edit(2, 1);
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(editor->editing());
}

}  // namespace
