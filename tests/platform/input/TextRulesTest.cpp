#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/InputMethod.h"
#include "support/Roads.h"

#include "platform/input/ColumnLimit.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/GridCellEditor.h"
#include "platform/input/Input.h"
#include "platform/input/KeyFilter.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Values.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>

using namespace testsupport;

namespace {

using Way = Road;
const Road (&AllWays)[5] = AllRoads;
const char* WayName(Road w) { return RoadName(w); }

class TextRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout = new QVBoxLayout(&window);
        window.resize(400, 300);
    }
    void show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void empty(QWidget* control)
    {
        control->setFocus();
        QApplication::processEvents();
        LineBox(control)->clear();
    }

    QWidget window;
    QVBoxLayout* layout = nullptr;
    MessageScript msgs;
};

// Digits only, as the console's digit filters: a full-width digit is the digit meant,
// anything else is refused with a message.
int Digits(int key)
{
    const int k = key == 8 || key == 13 ? key : HalfWidth(QChar(char16_t(key))).unicode();
    if ((k >= '0' && k <= '9') || k == 8 || k == 13)
        return k;
    MsgBox("只能输入数字");
    return 0;
}

}  // namespace

// A key rule judges every way text comes in as it judges keys: refused characters left
// out (the rule's message once for the piece), full-width digits taken as the digits.
TEST_F(TextRules, KeyRuleJudgesInputMethodPasteAndDropAsKeys)
{
    auto* box = new QLineEdit;
    box->setObjectName("digits");
    layout->addWidget(box);
    OnKeyPress(box, Digits);
    show();

    struct Case {
        QString text;
        QString stored;
        int messages;  // by one piece of text (keys show one per refused key)
        int keyMessages;
    };
    const Case cases[] = {
        {"银行", "", 1, 2},
        {QString::fromUtf8("１００９"), "1009", 0, 0},
        {"1a2", "12", 1, 1},
        {QString::fromUtf8("７x8"), "78", 1, 1},
        {"2009", "2009", 0, 0},
    };
    for (const Case& c : cases)
        for (Way way : AllWays) {
            SCOPED_TRACE(QString("%1 by %2").arg(c.text, WayName(way)).toStdString());
            empty(box);
            msgs.clear();
            ASSERT_EQ(Enter(way, c.text), "");
            EXPECT_EQ(box->text(), c.stored);
            EXPECT_EQ(msgs.texts(), QStringList(way == Way::Keys ? c.keyMessages : c.messages, "只能输入数字"));
        }

    // A composition is shown, never taken, until its commit.
    empty(box);
    msgs.clear();
    ASSERT_EQ(StartComposing({"y", "yin"}), "");
    EXPECT_EQ(box->text(), "");
    ASSERT_EQ(Compose("1"), "");
    EXPECT_EQ(box->text(), "1");
    EXPECT_TRUE(msgs.texts().isEmpty());
}

// A rule that refuses everything (a list box that takes no typing) refuses a commit whole.
TEST_F(TextRules, CommitIntoAClosedBoxStoresNothing)
{
    auto* combo = new QComboBox;
    MakeEditableCombo(combo);
    combo->addItems({"甲", "乙"});
    layout->addWidget(combo);
    bool open = false;
    OnKeyPress(combo, [&open](int key) { return open ? key : 0; });
    show();
    for (Way way : AllWays) {
        SCOPED_TRACE(WayName(way));
        combo->setCurrentIndex(0);
        combo->setFocus();
        combo->lineEdit()->end(false);
        ASSERT_EQ(Enter(way, "丙丁"), "");
        EXPECT_EQ(combo->currentText(), "甲");
    }
    open = true;
    combo->setFocus();
    combo->lineEdit()->end(false);
    ASSERT_EQ(Enter(Way::InputMethod, "丙"), "");
    EXPECT_EQ(combo->currentText(), "甲丙");
}

// An editable combo box holds its column's width however the text comes: the focus and
// the keys are on the combo itself, which hands them to its line box.
TEST_F(TextRules, EditableComboHoldsItsColumnByEveryWay)
{
    auto* combo = new QComboBox;
    combo->setObjectName("combo");
    MakeEditableCombo(combo);
    layout->addWidget(combo);
    LimitToColumn(combo, "票据类型", "类别");
    const int width = ColumnWidth("票据类型", "类别");
    ASSERT_EQ(width, 20);
    show();
    const QString name = QString(25, QChar(0x7968));  // 票 x 25
    for (Way way : AllWays) {
        SCOPED_TRACE(WayName(way));
        empty(combo);
        ASSERT_EQ(QApplication::focusWidget(), combo);
        if (way == Way::InputMethod)
            ASSERT_TRUE(AcceptsInputMethod(combo));
        ASSERT_EQ(Enter(way, name), "");
        EXPECT_EQ(combo->currentText(), name.left(width));
        // Full: one more character by the same way adds nothing.
        ASSERT_EQ(Enter(way, "x"), "");
        EXPECT_EQ(combo->currentText().size(), width);
    }
    // Over a selection the commit takes the selection's room.
    combo->lineEdit()->setSelection(0, 5);
    ASSERT_EQ(Compose("甲乙丙丁戊己"), "");
    EXPECT_EQ(combo->currentText(), "甲乙丙丁戊" + name.left(15));
}

// A grid cell's box: the window's key rule judges committed, pasted and dropped text, and
// a code or number cell takes full-width digits as the digits; there, text in one piece that
// holds a character its keys refuse is refused whole, with the cell's message.
TEST_F(TextRules, GridCellBoxJudgesEveryWayByTheWindowsKeyRule)
{
    auto* grid = new FlexGrid;
    layout->addWidget(grid);
    grid->setFormatString("序|<名称        |>时限      ");
    grid->setRows(3);
    auto* cellBox = new QLineEdit(&window);
    auto* editor = new GridCellEditor(grid, cellBox);
    // The limit column takes digits only; the name takes anything.
    editor->setKeyRule([editor](QKeyEvent* k) {
        if (editor->col() != 2 || !TypesText(k))
            return false;
        const QChar c = k->text().at(0);
        return !(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
    editor->setCodeCells([](int, int col) { return col == 2; });
    editor->setCellRefusal([](int, int) { return QStringLiteral("时限只能是数字"); });
    show();

    struct Case {
        int col;
        QString text;
        QString cell;
        QString byKeys;  // what keys leave, one at a time
    };
    const Case cases[] = {
        {2, "银行", "", ""},
        {2, QString::fromUtf8("１２"), "12", "12"},
        {2, "3天", "", "3"},
        {1, QString::fromUtf8("特急１"), QString::fromUtf8("特急１"), QString::fromUtf8("特急１")},
    };
    for (const Case& c : cases)
        for (Way way : AllWays) {
            SCOPED_TRACE(QString("col %1, %2 by %3").arg(c.col).arg(c.text, WayName(way)).toStdString());
            grid->setTextMatrix(1, c.col, QString());
            editor->edit(1, c.col);
            ASSERT_EQ(QApplication::focusWidget(), cellBox);
            msgs.clear();
            ASSERT_EQ(Enter(way, c.text), "");
            QApplication::processEvents();
            EXPECT_EQ(grid->TextMatrix(1, c.col), way == Way::Keys ? c.byKeys : c.cell);
            const bool refusedWhole = way != Way::Keys && c.cell.isEmpty();
            EXPECT_EQ(msgs.texts(), refusedWhole ? QStringList{"时限只能是数字"} : QStringList());
            editor->hide();
        }
}

// Text in one piece into a box of a number, a code or an identifier: taken whole, or refused
// whole with the box's message, the box as it was (its selection too); never cut by the
// box's length or stripped of the characters refused.
TEST_F(TextRules, ValueBoxesTakeTextInOnePieceWholeOrNotAtAll)
{
    auto* copies = new QLineEdit;
    auto* code = new QLineEdit;
    auto* key = new QLineEdit;
    for (QLineEdit* b : {copies, code, key})
        layout->addWidget(b);
    TakesNumber(copies, {1, 99999, 0, "份数只能是整数"});
    copies->setMaxLength(5);
    TakesValue(code, ValueKind::Code);
    TakesValue(key, ValueKind::Identifier, "只能是字母和数字");
    show();

    struct Case {
        QLineEdit* box;
        QString text;
        QString held;     // after, from "98" with its "8" selected
        QString message;  // empty: taken
    };
    const Case cases[] = {
        {copies, "12.5", "98", "份数只能是整数"},
        {copies, QString::fromUtf8("１２．５"), "98", "份数只能是整数"},
        {copies, "12345", "98", "份数只能是整数"},  // more than the box holds
        {copies, QString::fromUtf8("３４"), "934", ""},
        {code, QString::fromUtf8("1　7"), "98", "代号中间不能有空格，请重新输入"},
        {code, "A-1", "9A-1", ""},
        {key, QString::fromUtf8("测试"), "98", "只能是字母和数字"},
        {key, QString::fromUtf8("ＡＢ"), "9AB", ""},
    };
    for (const Case& c : cases)
        for (Way way : AllWays) {
            if (way == Way::Keys)
                continue;
            SCOPED_TRACE(QString("%1 into %2 by %3").arg(c.text).arg(c.box == copies ? "copies" : c.box == code ? "code" : "key",
                                                            WayName(way)).toStdString());
            empty(c.box);
            c.box->setText("98");
            c.box->setSelection(1, 1);
            msgs.clear();
            ASSERT_EQ(Enter(way, c.text), "");
            QApplication::processEvents();
            // A drop lands where it is dropped, after the text; a composition took the
            // selection's place as it began, before its commit came.
            QString held = way == Way::Drop && c.message.isEmpty() ? "98" + c.held.mid(1) : c.held;
            if (way == Way::InputMethod && !c.message.isEmpty())
                held = "9";
            EXPECT_EQ(c.box->text(), held);
            EXPECT_EQ(msgs.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
            if (!c.message.isEmpty() && (way == Way::Paste || way == Way::MenuPaste))
                EXPECT_EQ(c.box->selectedText(), "8");
        }
}

// A code box takes no blank before the code, of either width, by any way: it is left out,
// said nothing about (it was no part of the code); a code and the name a picker writes
// beside it alike. Text in one piece loses the blanks that would trail the code too.
TEST_F(TextRules, ACodeBoxTakesNoBlankBeforeTheCode)
{
    auto* code = new QLineEdit;
    auto* codeName = new QLineEdit;
    layout->addWidget(code);
    layout->addWidget(codeName);
    TakesValue(code, ValueKind::Code);
    TakesValue(codeName, ValueKind::CodeAndName);
    show();
    struct Case {
        QLineEdit* box;
        QString text, held;
    };
    const Case cases[] = {
        {code, QString::fromUtf8(" Ａ１２"), "A12"},
        {code, QString::fromUtf8("　A12"), "A12"},
        {code, QString::fromUtf8(" 　A12"), "A12"},
        {codeName, QString::fromUtf8("　６００１０１ 物业费"), "600101 物业费"},
        {codeName, QString::fromUtf8(" 600101 物业费"), "600101 物业费"},
    };
    for (const Case& c : cases)
        for (Way way : AllWays) {
            SCOPED_TRACE(QString("%1 by %2").arg(c.text, WayName(way)).toStdString());
            empty(c.box);
            msgs.clear();
            ASSERT_EQ(Enter(way, c.text), "");
            QApplication::processEvents();
            EXPECT_EQ(c.box->text(), c.held);
            EXPECT_EQ(msgs.texts(), QStringList());
        }
    // A blank typed before a code already there, or pasted after it, goes nowhere.
    for (QLineEdit* box : {code, codeName}) {
        empty(box);
        box->setText("A12");
        box->setCursorPosition(0);
        QTest::keyClick(box, Qt::Key_Space);
        QTest::keyClick(box, Qt::Key_Space, Qt::NoModifier);
        EXPECT_EQ(box->text(), "A12");
    }
    empty(code);
    code->setText("A1");
    code->setCursorPosition(2);
    QApplication::clipboard()->setText(QString::fromUtf8("2　"));
    QTest::keyClick(code, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(code->text(), "A12");
    EXPECT_EQ(msgs.texts(), QStringList());
}
