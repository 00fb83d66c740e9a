#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/InputMethod.h"

#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/GridCellEditor.h"
#include "platform/widgets/Twips.h"

#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>

using namespace testsupport;

namespace {

// A window with a grid of 30 rows, a box and a button over it, shown and active.
class EditorTest : public ::testing::Test {
protected:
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
        editor = new GridCellEditor(grid, box, button);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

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
    QSignalSpy copied(editor, &GridCellEditor::copied);

    TypeKeys(box, QStringLiteral("甲"));
    EXPECT_EQ(grid->TextMatrix(3, 1), QStringLiteral("类别3甲"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(grid->TextMatrix(3, 1), QStringLiteral("类别"));
    EXPECT_EQ(copied.count(), 3);
    EXPECT_EQ(grid->TextMatrix(4, 1), QStringLiteral("类别4"));  // no other cell touched

    // Filling the box from the next cell writes nothing back.
    grid->setCurrentCell(5, 1);
    editor->edit(5, 1);
    EXPECT_EQ(copied.count(), 3);
    EXPECT_EQ(editor->row(), 5);
}

TEST_F(EditorTest, ButtonSitsAtTheCellsRightEdgeAndNamesItsCell)
{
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
    EXPECT_EQ(clicked[0][0].toInt(), 7);
    EXPECT_EQ(clicked[0][1].toInt(), 2);

    // With the box: the box leaves the button's width free.
    grid->setCurrentCell(8, 2);
    editor->edit(8, 2, true);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(box->geometry().right() + 1, button->geometry().left());
    EXPECT_EQ(editor->buttonRow(), 8);
}

TEST_F(EditorTest, LeavingTheCellHidesTheBoxAndTheButton)
{
    struct Case {
        const char* name;
        std::function<void(FlexGrid*)> leave;
    };
    const Case cases[] = {
        {"another cell clicked", [](FlexGrid* g) { ClickCell(g, 2, 2); }},
        {"current cell moved by the window", [](FlexGrid* g) { g->setCurrentCell(2, 1); }},
        {"grid scrolled", [](FlexGrid* g) { g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->verticalScrollBar()->setValue(0);
        grid->setCurrentCell(4, 1);
        editor->edit(4, 1, true);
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
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(editor->editing());
}

TEST_F(EditorTest, CopyOnLeaveWritesOnlyWhenTheCellIsLeft)
{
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
    editor->hide();
    EXPECT_EQ(grid->TextMatrix(3, 1), QStringLiteral("类别3"));
}

TEST_F(EditorTest, KeyRuleSeesEnterAndTabAndMaySwallowKeys)
{
    QStringList seen;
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
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(editor->editing());

    editor->setLeaveOnFocusOut(true);
    editor->edit(2, 1);
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(editor->editing());
}


// The grid opens its cells on a click as a window does: column 1 in the box, column 2
// in the box with the button, column 3 only with the button.
class KeyedEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        QObject::connect(grid, &FlexGrid::Click, grid, [this] {
            ++clicks;
            if (grid->ClickByKeys())
                return;
            if (grid->Col() == 3)
                editor->showButton(grid->Row(), 3);
            else
                editor->edit(grid->Row(), grid->Col(), grid->Col() == 2);
        });
        QObject::connect(editor, &GridCellEditor::buttonClicked, grid, [this](int r, int c) { pressed << QPoint(c, r); });
    }
    // Keys go where the focus is, as from a keyboard.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // While letters are pending, the input method has the keys it handles.
        if (InputMethodTakesKey(Qt::Key(k), mods, QString()))
            return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
    }
    int clicks = 0;
    QList<QPoint> pressed;
};

TEST_F(KeyedEditorTest, EnterF2AndSpaceOpenTheCellAClickOpens)
{
    for (int k : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_F2), int(Qt::Key_Space)}) {
        SCOPED_TRACE(k);
        editor->hide();
        grid->setFocus();
        grid->setCurrentCell(3, 1);
        key(Qt::Key_Down);  // the keys move the row: no editor yet
        EXPECT_FALSE(editor->editing());
        key(k);
        ASSERT_TRUE(editor->editing());
        EXPECT_EQ(editor->row(), 4);
        EXPECT_EQ(editor->col(), 1);
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->text(), QStringLiteral("类别4"));
    }
    // No cell current: Enter opens nothing.
    editor->hide();
    grid->setCurrentCell(-1, -1);
    grid->setFocus();
    const int before = clicks;
    key(Qt::Key_Return);
    EXPECT_EQ(clicks, before);
    EXPECT_FALSE(editor->editing());
}

TEST_F(KeyedEditorTest, TypingOverACellStartsEditingItWithThatCharacter)
{
    grid->setFocus();
    grid->setCurrentCell(5, 1);
    key(Qt::Key_A);
    ASSERT_TRUE(editor->editing());
    EXPECT_EQ(box->text(), QStringLiteral("a"));
    key(Qt::Key_B);
    EXPECT_EQ(grid->TextMatrix(5, 1), QStringLiteral("ab"));

    // The window's rule sees the first character too; cells left out open on no typing.
    editor->setKeyRule([](QKeyEvent* k) { return k->text() == QStringLiteral("x"); });
    editor->setTypingOpens([](int, int c) { return c != 3; });
    for (const auto& [col, typed, shown] : {std::tuple{1, Qt::Key_X, true}, std::tuple{3, Qt::Key_Y, false}}) {
        editor->hide();
        grid->setFocus();
        grid->setCurrentCell(6, col);
        const int before = clicks;
        key(typed);
        EXPECT_EQ(clicks - before, shown ? 1 : 0) << col;
        if (shown)
            EXPECT_EQ(box->text(), QStringLiteral("类别6")) << "x is refused, the cell's text stays";
    }
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(KeyedEditorTest, TheButtonIsReachedAndPressedByKeys)
{
    // From the box: Tab to the button, Enter or Space presses it; F4 and Alt+Down in the box too.
    grid->setFocus();
    grid->setCurrentCell(2, 2);
    key(Qt::Key_F2);
    ASSERT_TRUE(box->hasFocus());
    key(Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    key(Qt::Key_Return);
    key(Qt::Key_Space);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(box->hasFocus());
    key(Qt::Key_F4);
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(pressed, QList<QPoint>(4, QPoint(2, 2)));

    // Esc in the box goes back to the grid, on the same cell, even where Esc closes the
    // window; in the grid it is the window's again.
    int closes = 0;
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), &window, nullptr, nullptr, Qt::WindowShortcut);
    QObject::connect(esc, &QShortcut::activated, &window, [&] { ++closes; });
    key(Qt::Key_Escape);
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_FALSE(editor->editing());
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(closes, 0);
    key(Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    delete esc;

    // A button without the box follows the grid: F2 shows it, Tab reaches it.
    pressed.clear();
    grid->setCurrentCell(7, 3);
    key(Qt::Key_F2);
    ASSERT_TRUE(editor->buttonShown());
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_TRUE(pressed.isEmpty());
    key(Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    key(Qt::Key_Space);
    EXPECT_EQ(pressed, QList<QPoint>{QPoint(3, 7)});

    // On the cell, Enter (no box to open), F4 and Alt+Down press it, shown or not yet.
    for (auto [k, mods] : {std::pair{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}}) {
        editor->hide();
        grid->setFocus();
        grid->setCurrentCell(7, 3);
        pressed.clear();
        key(k, mods);
        EXPECT_EQ(pressed, QList<QPoint>{QPoint(3, 7)}) << k;
    }
}

// Esc throws the edit away, Enter takes it; both go back to the grid on the same cell.
TEST_F(KeyedEditorTest, EscThrowsTheEditAwayAndEnterTakesIt)
{
    struct Case {
        const char* name;
        GridCellEditor::Copy copy;
        Qt::Key key;
        const char* stays;
    };
    const Case cases[] = {
        {"each change, Esc", GridCellEditor::Copy::EachChange, Qt::Key_Escape, "类别4"},
        {"each change, Enter", GridCellEditor::Copy::EachChange, Qt::Key_Return, "类别4甲乙"},
        {"on leaving, Esc", GridCellEditor::Copy::OnLeave, Qt::Key_Escape, "类别4"},
        {"on leaving, Enter", GridCellEditor::Copy::OnLeave, Qt::Key_Enter, "类别4甲乙"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setTextMatrix(4, 1, QStringLiteral("类别4"));
        editor->setCopy(c.copy);
        grid->setFocus();
        grid->setCurrentCell(4, 1);
        key(Qt::Key_F2);
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClick(box, Qt::Key_End);
        TypeKeys(box, QStringLiteral("甲乙"));
        key(c.key);
        EXPECT_EQ(grid->TextMatrix(4, 1), QString::fromUtf8(c.stays));
        EXPECT_FALSE(editor->editing());
        EXPECT_TRUE(grid->hasFocus());
        EXPECT_EQ(grid->currentRow(), 4);
    }
    // A box that takes no typing leaves the cell as the window wrote it.
    editor->setCopy(GridCellEditor::Copy::EachChange);
    grid->setCurrentCell(5, 1);
    key(Qt::Key_F2);
    box->setReadOnly(true);
    box->setText(QStringLiteral("选中的"));
    key(Qt::Key_Escape);
    EXPECT_EQ(grid->TextMatrix(5, 1), QStringLiteral("选中的"));
    box->setReadOnly(false);
}

TEST_F(KeyedEditorTest, TheGridTakesInputMethodsOnTheCellsTypingOpens)
{
    grid->setFocus();
    EXPECT_FALSE(AcceptsInputMethod(grid)) << "no cell current";
    grid->setCurrentCell(3, 1);
    EXPECT_TRUE(AcceptsInputMethod(grid));
    grid->setCurrentCell(3, 0);
    EXPECT_FALSE(AcceptsInputMethod(grid)) << "a fixed cell";
    editor->setTypingOpens([](int, int c) { return c != 3; });
    grid->setCurrentCell(3, 3);
    EXPECT_FALSE(AcceptsInputMethod(grid)) << "a cell typing does not open";
    grid->setCurrentCell(3, 2);
    EXPECT_TRUE(AcceptsInputMethod(grid));
    // Coming back by Tab keeps it.
    other->setFocus(Qt::TabFocusReason);
    grid->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(AcceptsInputMethod(grid));

    // A grid whose cells have only a button opens nothing by typing.
    auto* buttonsOnly = new FlexGrid(&window);
    buttonsOnly->setGeometry(120, 250, 200, 40);
    buttonsOnly->setRows(3);
    new GridCellEditor(buttonsOnly, nullptr, new QPushButton(&window));
    buttonsOnly->show();
    buttonsOnly->setFocus();
    buttonsOnly->setCurrentCell(1, 1);
    EXPECT_FALSE(AcceptsInputMethod(buttonsOnly));
    delete buttonsOnly;
}

TEST_F(KeyedEditorTest, ACompositionOnTheGridOpensTheCellAndLandsWhole)
{
    grid->setFocus();
    grid->setCurrentCell(5, 1);
    ASSERT_EQ(StartComposing({QStringLiteral("bei"), QStringLiteral("bei'jing")}), QString());
    ASSERT_TRUE(editor->editing());
    EXPECT_EQ(editor->row(), 5);
    // The keys stay in the grid while the user spells; the box shows the spelling.
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_TRUE(AcceptsInputMethod(grid));
    EXPECT_TRUE(box->geometry().contains(
        grid->mapTo(&window, grid->inputMethodQuery(Qt::ImCursorRectangle).toRect().center())));
    EXPECT_FALSE(grid->TextMatrix(5, 1).contains(QStringLiteral("bei")));
    ASSERT_EQ(Compose(QStringLiteral("北京"), {QStringLiteral("bei'jing")}), QString());
    EXPECT_EQ(grid->TextMatrix(5, 1), QStringLiteral("北京"));
    EXPECT_TRUE(box->hasFocus());
    ASSERT_EQ(Compose(QStringLiteral("市")), QString());
    EXPECT_EQ(grid->TextMatrix(5, 1), QStringLiteral("北京市"));
    EXPECT_EQ(clicks, 1);

    // A commit with no composition before it (a symbol, a full-width form) does the same.
    key(Qt::Key_Escape);
    grid->setCurrentCell(6, 1);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("上海"));
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
    EXPECT_EQ(grid->TextMatrix(6, 1), QStringLiteral("上海"));
    EXPECT_TRUE(box->hasFocus());

    // Given up (Esc: the input method clears its spelling): the cell's text is back in the box.
    key(Qt::Key_Escape);
    grid->setCurrentCell(7, 1);
    ASSERT_EQ(StartComposing({QStringLiteral("nan")}), QString());
    key(Qt::Key_Escape);
    EXPECT_EQ(grid->TextMatrix(7, 1), QStringLiteral("类别7"));
    EXPECT_EQ(box->text(), QStringLiteral("类别7"));
    EXPECT_TRUE(box->hasFocus());
}

// While letters are pending the input method has Esc, Enter and Tab: Esc throws the
// letters away, Enter puts them in as typed text, Tab works the candidates. None of them
// reaches the grid or the window.
TEST_F(KeyedEditorTest, EnterTabAndEscWithACompositionPendingAreTheInputMethods)
{
    int closes = 0;
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), &window, nullptr, nullptr, Qt::WindowShortcut);
    QObject::connect(esc, &QShortcut::activated, &window, [&] { ++closes; });
    const struct {
        Qt::Key key;
        const char* cell;
        bool pending;
    } cases[] = {
        {Qt::Key_Escape, "类别8", false},
        {Qt::Key_Return, "shang", false},
        {Qt::Key_Tab, "类别8", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        editor->hide();
        grid->setTextMatrix(8, 1, QStringLiteral("类别8"));
        grid->setFocus();
        grid->setCurrentCell(8, 1);
        ASSERT_EQ(StartComposing({QStringLiteral("shang")}), QString());
        ASSERT_TRUE(editor->editing());
        key(c.key);
        EXPECT_EQ(Composing(), c.pending);
        EXPECT_TRUE(editor->editing());
        // Pending letters show in the box over the cell, never in the cell.
        if (c.pending)
            EXPECT_FALSE(grid->TextMatrix(8, 1).contains(QStringLiteral("shang")));
        else
            EXPECT_EQ(grid->TextMatrix(8, 1), QString::fromUtf8(c.cell));
        EXPECT_TRUE(grid->hasFocus() || box->hasFocus());
        // Once nothing is pending, Esc is the box's again: the cell gets its text back.
        if (c.pending)
            key(Qt::Key_Escape);
        key(Qt::Key_Escape);
        EXPECT_FALSE(editor->editing());
        EXPECT_EQ(grid->TextMatrix(8, 1), QStringLiteral("类别8"));
    }
    EXPECT_EQ(closes, 0);
    delete esc;
}

// A click anywhere but in the box ends a pending composition without its letters: a click
// on another cell of the grid leaves both cells as they were, however the input method
// hands the letters over (at once, or to the box it still thinks current after the move).
TEST_F(KeyedEditorTest, AClickElsewhereDropsThePendingLetters)
{
    for (const bool inBox : {false, true}) {
        SCOPED_TRACE(inBox);
        editor->hide();
        grid->setTextMatrix(2, 1, QStringLiteral("类别2"));
        grid->setTextMatrix(8, 1, QStringLiteral("类别8"));
        grid->setFocus();
        grid->setCurrentCell(8, 1);
        if (inBox) {
            // The cell is open and the composition goes on in its box.
            key(Qt::Key_Return);
            ASSERT_TRUE(box->hasFocus());
        }
        ASSERT_EQ(StartComposing({QStringLiteral("lv")}), QString());
        ASSERT_TRUE(editor->editing());
        const QRect other = grid->visualRect(grid->model()->index(2, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, other.center());
        EXPECT_FALSE(Composing());
        EXPECT_EQ(grid->TextMatrix(8, 1), QStringLiteral("类别8"));
        EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("类别2"));
        EXPECT_FALSE(box->text().contains(QStringLiteral("lv")));
        // The next letters start a composition of their own, whole.
        if (editor->editing() && box->hasFocus()) {
            ASSERT_EQ(Compose(QStringLiteral("旅游"), {QStringLiteral("lv"), QStringLiteral("lv you")}), QString());
            EXPECT_TRUE(box->text().endsWith(QStringLiteral("旅游")));
        }
    }
}

// Two editors on one grid, a box for each column: typing on either column starts that
// column's box with the character.
TEST(GridEditorsTest, TypingStartsTheBoxTheCellOpens)
{
    QWidget window;
    window.resize(400, 200);
    auto* grid = new FlexGrid(&window);
    grid->setGeometry(10, 10, 380, 150);
    grid->setFormatString(QStringLiteral("序|<编号    |<名称      "));
    grid->setRows(3);
    auto* code = new QLineEdit(&window);
    auto* name = new QLineEdit(&window);
    auto* codes = new GridCellEditor(grid, code);
    auto* names = new GridCellEditor(grid, name);
    QObject::connect(grid, &FlexGrid::Click, grid, [&] {
        (grid->Col() == 1 ? codes : names)->edit(grid->Row(), grid->Col());
    });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (int col : {1, 2}) {
        SCOPED_TRACE(col);
        grid->setFocus();
        grid->setCurrentCell(1, col);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
        EXPECT_EQ(grid->TextMatrix(1, col), QStringLiteral("ab"));
    }
}

TEST(GridKeysTest, EnterInAGridThatOpensNothingIsTheDialogs)
{
    QDialog dialog;
    auto* grid = new FlexGrid(&dialog);
    grid->setGeometry(10, 10, 300, 150);
    grid->setFormatString(QStringLiteral("序|<名称"));
    grid->setRows(3);
    auto* ok = new QPushButton(QStringLiteral("确定"), &dialog);
    ok->move(10, 170);
    ok->setDefault(true);
    int accepted = 0;
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] { ++accepted; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(accepted, 1);
}

}  // namespace
