// Dragging selected text out of a multi-line box with the mouse, through the X server as a
// user's hand does it (xdotool): the text lands where it is let go, and the console goes on
// answering keys and clicks. A drag runs its own event loop inside the console; one that
// outlived its button would hold every key and click from then on.
#include "support/ShellFixture.h"
#include "support/Waits.h"

#include "app/WindowTable.h"
#include "organisation/frm管理处设置.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/GridCellEditor.h"
#include "platform/widgets/RichTextBox.h"
#include "platform/widgets/Values.h"
#include "wm/X11.h"

#include <QDrag>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTextBlock>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

using namespace testsupport;

namespace {


// The screen point over the middle of characters [from, from + length) of a multi-line box.
QPoint OverText(QAbstractScrollArea* box, const QTextCursor& start, const QTextCursor& end)
{
    QRect first, last;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        first = plain->cursorRect(start);
        last = plain->cursorRect(end);
    } else {
        auto* rich = static_cast<QTextEdit*>(box);
        first = rich->cursorRect(start);
        last = rich->cursorRect(end);
    }
    return box->viewport()->mapToGlobal(QPoint((first.left() + last.left()) / 2, first.center().y()));
}

// Selects [from, from + length) of the box by keys through the X server (Ctrl+Home, then
// Shift+→ for each character), as a user does, and returns the point over the selection.
QPoint SelectByKeys(QAbstractScrollArea* box, int from, int length)
{
    x11::ClickAt(box->viewport()->mapToGlobal(QPoint(8, 8)));
    EXPECT_TRUE(WaitUntil([box] { return box->hasFocus(); })) << "the box did not take the focus";
    QStringList keys{QStringLiteral("key"), QStringLiteral("ctrl+Home")};
    for (int i = 0; i < from; ++i)
        keys << QStringLiteral("Right");
    for (int i = 0; i < length; ++i)
        keys << QStringLiteral("shift+Right");
    x11::Run(QStringLiteral("xdotool"), keys);
    QTextDocument* doc = nullptr;
    std::function<QTextCursor()> cursor;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        doc = plain->document();
        cursor = [plain] { return plain->textCursor(); };
    } else {
        auto* rich = static_cast<QTextEdit*>(box);
        doc = rich->document();
        cursor = [rich] { return rich->textCursor(); };
    }
    EXPECT_TRUE(WaitUntil([&] { return cursor().selectionEnd() - cursor().selectionStart() == length; }))
        << "the keys selected " << cursor().selectedText().toStdString();
    QTextCursor start(doc), end(doc);
    start.setPosition(from);
    end.setPosition(from + length);
    return OverText(box, start, end);
}

// How the hand moves: a quick drag, or one that holds the button still over the selection
// about half a second before it moves, then goes in steps of 0.2 s.
enum class Hand { Quick, Pausing };

// Watches for a drag of the console that runs (its own event loop) with no button held for
// three seconds: it would hold every key and click from then on. It is cancelled and
// counted, so a test tells what it found instead of waiting for ever.
class DragWatch {
public:
    DragWatch()
    {
        // The tests run no event loop of their own: an event loop running is a drag's.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QThread::currentThread()->loopLevel() == 0 || QGuiApplication::mouseButtons() != Qt::NoButton) {
                overdue_ = 0;
                return;
            }
            if (++overdue_ >= 30) {
                overdue_ = 0;
                ++outlived_;
                QDrag::cancel();
            }
        });
        timer_.start(100);
    }
    int outlived() const { return outlived_; }

private:
    QTimer timer_;
    int overdue_ = 0;
    int outlived_ = 0;
};

// Drags with the left button from one point of the screen to another, through the X server,
// while the console runs its events, then waits until no drag runs. Returns false when a
// drag outlived the button.
bool DragThroughX(const DragWatch& watch, QPoint from, QPoint to, Hand hand)
{
    QStringList args{QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(from.x()),
                     QString::number(from.y()), QStringLiteral("mousedown"), QStringLiteral("1")};
    const bool pausing = hand == Hand::Pausing;
    if (pausing)
        args << QStringLiteral("sleep") << QStringLiteral("0.6");
    const int steps = 5;
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        args << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y()) << QStringLiteral("sleep")
             << (pausing ? QStringLiteral("0.2") : QStringLiteral("0.05"));
    }
    // A last small move over the target, so that it has been told where the text goes.
    args << QStringLiteral("mousemove") << QString::number(to.x() + 1) << QString::number(to.y())
         << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("mouseup") << QStringLiteral("1");

    const int before = watch.outlived();
    QProcess hand_;
    hand_.start(QStringLiteral("xdotool"), args);
    EXPECT_TRUE(hand_.waitForStarted(-1));
    EXPECT_TRUE(WaitUntil([&] { return hand_.state() == QProcess::NotRunning; }));
    // The console settles: no drag left running, none starting again.
    QTest::qWait(800);
    EXPECT_TRUE(WaitUntil([] { return QThread::currentThread()->loopLevel() == 0; }));
    return watch.outlived() == before;
}

// Types the keys through the X server into whatever has the focus and waits until the box
// shows the text: the console answers keys.
bool TypesInto(QLineEdit* box, const QString& keys, const QString& shows)
{
    x11::ClickAt(box->mapToGlobal(box->rect().center()));
    if (!WaitUntil([box] { return box->hasFocus(); }))
        return false;
    x11::Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("End"), keys});
    return WaitUntil([&] { return box->text().endsWith(shows); });
}

class Drags : public ShellTest {
protected:
    DragWatch watch;

    // Logs in as the program starts and opens a window of the menu.
    Form* open(const QString& command)
    {
        QPointer<frmLogin> login = start();
        EXPECT_TRUE(WaitUntilExposed(login));
        logIn(login, SuperUserName(), SuperUserPassword());
        MDIForm1* m = mainWindow();
        if (!m)
            return nullptr;
        EXPECT_TRUE(WaitUntilActive(m));
        m->RunCommand(command);
        for (Form* f : OpenForms())
            if (f->property("openedByCommand").toString() == command && !f->isUnloaded()) {
                EXPECT_TRUE(WaitUntilExposed(f->window()));
                EXPECT_TRUE(WaitUntil([f] { return f->window()->isActiveWindow(); }));
                return f;
            }
        ADD_FAILURE() << "no window for " << command.toStdString();
        return nullptr;
    }
};

}  // namespace

// 管理项目设置, office 01: 住宅小区, the start of its 基本情况, dragged into 结帐差额基数 with
// the button held still first. The number box refuses the text whole with its message (it
// would be no number), the console answers keys afterwards, and a save stores what the
// boxes show.
TEST_F(Drags, FromTheDescriptionIntoABoxWithAPause)
{
    auto* w = static_cast<frm管理处设置*>(open(QStringLiteral("管理项目设置")));
    ASSERT_TRUE(w);
    FlexGrid* grid = w->Grid6;
    int row = -1;
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 1) == QStringLiteral("01"))
            row = r;
    ASSERT_GT(row, 0);
    grid->scrollTo(grid->model()->index(row, 2));
    x11::ClickAt(grid->viewport()->mapToGlobal(grid->visualRect(grid->model()->index(row, 2)).center()));
    auto* description = static_cast<QPlainTextEdit*>(w->Text9[10]);
    auto* base = static_cast<QLineEdit*>(w->Text9[13]);
    ASSERT_TRUE(WaitUntil([&] { return description->toPlainText().startsWith(QStringLiteral("住宅小区")); }));
    const QString baseBefore = base->text();

    const QPoint from = SelectByKeys(description, 0, 4);
    ASSERT_EQ(description->textCursor().selectedText(), QStringLiteral("住宅小区"));
    msgs->clear();
    ASSERT_TRUE(DragThroughX(watch, from, base->mapToGlobal(QPoint(base->width() - 6, base->height() / 2)), Hand::Pausing))
        << "a drag was still running after the button came up";
    ASSERT_TRUE(WaitUntil([&] { return !msgs->shown().isEmpty(); })) << "the drop was not refused";
    EXPECT_EQ(msgs->texts(), QStringList{RefusalOf(base)});
    EXPECT_EQ(base->text(), baseBefore);

    // The console answers keys: a click in 名称 and a character typed there.
    auto* name = static_cast<QLineEdit*>(w->Text9[1]);
    EXPECT_TRUE(TypesInto(name, QStringLiteral("x"), QStringLiteral("x"))) << "the console took no key after the drag";

    // A save stores what the boxes show, or refuses and stores nothing.
    const auto stored = [this] {
        const QVector<Db::Row> r = rows("select 管理处基本情况, 结帐差额基数, GYD_Name from 设置管理处 where GYD_DH = '01'");
        return r.isEmpty() ? QStringList()
                           : QStringList{Db::Text(r[0], QStringLiteral("管理处基本情况")), Db::Text(r[0], QStringLiteral("结帐差额基数")),
                                         Db::Text(r[0], QStringLiteral("GYD_Name"))};
    };
    const QStringList before = stored();
    msgs->clear();
    x11::ClickAt(w->Command3D20->mapToGlobal(w->Command3D20->rect().center()));
    ASSERT_TRUE(WaitUntil([&] { return !msgs->shown().isEmpty() || stored() != before; }));
    const QStringList after = stored();
    if (after == before)
        EXPECT_FALSE(msgs->shown().isEmpty());
    else
        EXPECT_EQ(after, (QStringList{description->toPlainText(), base->text(), name->text()}));
}

// Each kind of multi-line box (plain and rich), into a line box and into a grid cell's box,
// quickly and with the button held still first: the text lands where the button came up,
// once, and the keys go on reaching the console.
TEST_F(Drags, FromEachKindOfMultiLineBoxIntoABoxAndACell)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("drags"));
    window.resize(620, 360);
    // Narrow boxes: the first step of the hand already leaves the box, as it leaves the
    // short 基本情况 box upwards.
    auto* plain = new QPlainTextEdit(&window);
    plain->setGeometry(10, 10, 110, 60);
    plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* rich = new RichTextBox(&window);
    rich->setGeometry(10, 90, 110, 60);
    auto* line = new QLineEdit(&window);
    line->setGeometry(360, 10, 240, 28);
    auto* grid = new FlexGrid(&window);
    grid->setGeometry(330, 170, 280, 170);
    grid->setRows(4);
    grid->setCols(3);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    auto* cellBox = new QLineEdit(&window);
    auto* editor = new GridCellEditor(grid, cellBox);
    auto* other = new QLineEdit(&window);
    other->setGeometry(10, 300, 200, 28);
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(WaitUntilExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(WaitUntilActive(&window));

    struct Case {
        const char* name;
        QAbstractScrollArea* source;
        bool intoCell;
        Hand hand;
    };
    const Case cases[] = {
        {"plain into a box, quick", plain, false, Hand::Quick},
        {"plain into a box, pausing", plain, false, Hand::Pausing},
        {"plain into a cell, quick", plain, true, Hand::Quick},
        {"plain into a cell, pausing", plain, true, Hand::Pausing},
        {"rich into a box, quick", rich, false, Hand::Quick},
        {"rich into a box, pausing", rich, false, Hand::Pausing},
        {"rich into a cell, quick", rich, true, Hand::Quick},
        {"rich into a cell, pausing", rich, true, Hand::Pausing},
    };
    int typed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("住宅小区，总建筑面积。");
        plain->setPlainText(text);
        rich->setPlainText(text);
        line->clear();
        grid->setTextMatrix(2, 1, QString());
        QWidget* target = line;
        if (c.intoCell) {
            editor->edit(2, 1);
            target = cellBox;
        }
        ASSERT_TRUE(target->isVisible());
        const QPoint from = SelectByKeys(c.source, 0, 4);
        ASSERT_TRUE(DragThroughX(watch, from, target->mapToGlobal(QPoint(target->width() - 6, target->height() / 2)), c.hand))
            << "a drag was still running after the button came up";
        if (c.intoCell)
            EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("住宅小区"));
        else
            EXPECT_EQ(line->text(), QStringLiteral("住宅小区"));
        // Moved or copied, the source shows the rest of its text once.
        const QString left = c.source == plain ? plain->toPlainText() : rich->toPlainText();
        EXPECT_TRUE(left == text || left == text.mid(4)) << left.toStdString();
        editor->leave();
        const QString key = QString(QChar('a' + typed++));
        EXPECT_TRUE(TypesInto(other, key, key)) << "the console took no key after the drag";
    }
}
