// Pickers by keys alone: a panel or a drop-down list opens with the focus inside, Tab never
// stops on what it covers, Esc and Tab close it and the focus goes back to its opener.
#include "support/Fixture.h"
#include "support/Gestures.h"

#include "platform/widgets/DropDown.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/TreeView.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

// A window with an opener, two boxes a picker covers when shown, and a button clear of it.
struct PickerWindow {
    QWidget window;
    QPushButton* opener = new QPushButton("…", &window);
    QLineEdit* covered1 = new QLineEdit(&window);
    QLineEdit* covered2 = new QLineEdit(&window);
    QPushButton* clear = new QPushButton("clear", &window);

    PickerWindow()
    {
        window.resize(400, 300);
        opener->setGeometry(10, 10, 40, 24);
        covered1->setGeometry(10, 60, 100, 24);
        covered2->setGeometry(10, 100, 100, 24);
        clear->setGeometry(300, 250, 80, 24);
        opener->setObjectName("opener");
        covered1->setObjectName("covered1");
        covered2->setObjectName("covered2");
        clear->setObjectName("clear");
    }
    void show(QWidget* picker)
    {
        picker->setGeometry(0, 50, 250, 100);
        picker->hide();
        QObject::connect(opener, &QPushButton::clicked, picker, [picker] {
            picker->show();
            picker->raise();
        });
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        opener->setFocus(Qt::TabFocusReason);
    }
};

// The key goes where the focus is, as a user's keyboard sends it.
void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, mods);
}

QString Focus()
{
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QStringLiteral("(none)");
}

}  // namespace

TEST(PickerPanel, OpensWithTheFocusInsideTabGoesRoundItAndEscGivesTheFocusBack)
{
    PickerWindow w;
    auto* panel = new QFrame(&w.window);
    auto* tree = new TreeView(panel);
    tree->setObjectName("tree");
    tree->Add(QString(), TreeView::tvwLast, "$1", "1 总公司");
    tree->setGeometry(5, 5, 150, 90);
    auto* ok = new QPushButton("确定", panel);
    ok->setObjectName("ok");
    ok->setGeometry(160, 5, 80, 24);
    auto* close = new QPushButton("关闭", panel);
    close->setObjectName("close");
    close->setGeometry(160, 40, 80, 24);
    bool closedByEsc = false;
    SetDropDownPanel(panel, [&] {
        closedByEsc = true;
        panel->hide();
    });
    w.show(panel);

    Press(Qt::Key_Space);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(Focus(), "tree");
    QStringList visited;
    for (int i = 0; i < 3; ++i) {
        Press(Qt::Key_Tab);
        visited << Focus();
    }
    EXPECT_EQ(visited, QStringList({"ok", "close", "tree"}));
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), "close");

    Press(Qt::Key_Escape);
    EXPECT_TRUE(closedByEsc);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(Focus(), "opener");

    // Open again, the focus put back on the opener (a click there): Tab passes over the
    // boxes the panel covers, both ways.
    Press(Qt::Key_Space);
    w.opener->setFocus(Qt::MouseFocusReason);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), "clear");
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), "opener");
}

TEST(PickerPanel, TabInADropDownListClosesItAndGoesOnFromItsOpener)
{
    PickerWindow w;
    auto* list = new ListBox(&w.window);
    list->setObjectName("list");
    list->addItems({"甲", "乙"});
    SetDropDown(list, DropDown::TakesOnClick);
    w.show(list);

    Press(Qt::Key_Space);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(Focus(), "list");
    Press(Qt::Key_Tab);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(Focus(), "covered1");  // no longer covered: the list is closed

    w.opener->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Space);
    ASSERT_TRUE(list->isVisible());
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(Focus(), "clear");
}

// Coming in by Tab makes nothing current; End then goes to the last entry, not the first.
TEST(PickerPanel, EndWithNothingCurrentGoesToTheLastEntry)
{
    QWidget window;
    auto* list = new ListBox(&window);
    list->addItems({"甲", "乙", "丙"});
    list->setGeometry(0, 0, 100, 100);
    auto* tree = new TreeView(&window);
    tree->setGeometry(120, 0, 150, 100);
    tree->Add(QString(), TreeView::tvwLast, "$1", "1");
    tree->Add("$1", TreeView::tvwChild, "$2", "2");
    tree->Add(QString(), TreeView::tvwLast, "$3", "3");
    tree->Add("$3", TreeView::tvwChild, "$4", "4");
    tree->NodeByKey("$3")->setExpanded(true);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    list->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(list->currentRow(), -1);
    Press(Qt::Key_End);
    EXPECT_EQ(list->currentRow(), 2);

    tree->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(tree->currentItem(), nullptr);
    Press(Qt::Key_End);
    EXPECT_EQ(TreeView::Key(tree->currentItem()), "$4");
}

TEST(PickerRegistry, HoldsOnlyThePickersOfWindowsStillOpen)
{
    // Windows opened and closed all day long, each with a list and a panel.
    auto live = std::make_unique<PickerWindow>();
    auto* keep = new ListBox(&live->window);
    SetDropDown(keep, DropDown::TakesOnClick);
    const qsizetype before = RegisteredPickers();
    for (int i = 0; i < 50; ++i) {
        auto w = std::make_unique<QWidget>();
        SetDropDown(new ListBox(w.get()), DropDown::TakesOnClick);
        SetDropDownPanel(new QFrame(w.get()));
    }
    // The next window's picker finds the dead ones gone.
    QWidget next;
    SetDropDown(new ListBox(&next), DropDown::TakesOnDouble);
    EXPECT_EQ(RegisteredPickers(), before + 1);
}

// A list or tree closed with the keys in it (Esc, the window hiding it after a pick) gives
// them straight back to its opener: a screen reader announces every control the focus
// lands on, so it lands once, never first on the box after the list.
TEST(PickerPanel, ClosedWithTheKeysTheFocusMovesOnceToTheOpener)
{
    struct Case {
        const char* name;
        bool tree;
        Qt::Key key;  // Qt::Key_unknown: the window hides it, as after a pick
    };
    const Case cases[] = {
        {"list, Esc", false, Qt::Key_Escape},
        {"list, hidden by its window", false, Qt::Key_unknown},
        {"tree, Esc", true, Qt::Key_Escape},
        {"tree, hidden by its window", true, Qt::Key_unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickerWindow w;
        QWidget* picker = nullptr;
        if (c.tree) {
            auto* tree = new TreeView(&w.window);
            tree->Add(QString(), TreeView::tvwLast, "$1", "1 总公司");
            SetDropDown(tree, DropDown::TakesOnDouble);
            picker = tree;
        } else {
            auto* list = new ListBox(&w.window);
            list->addItems({"甲", "乙"});
            SetDropDown(list, DropDown::TakesOnClick);
            picker = list;
        }
        picker->setObjectName("picker");
        // In a window the list stands before other boxes: hidden with the keys, it hands them on.
        QWidget::setTabOrder(picker, w.covered1);
        w.show(picker);
        Press(Qt::Key_Space);
        ASSERT_EQ(Focus(), "picker");
        QStringList trail;
        const auto watch = QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
            trail << (now ? now->objectName() : QStringLiteral("(none)"));
        });
        if (c.key == Qt::Key_unknown)
            picker->hide();
        else
            Press(c.key);
        QApplication::processEvents();
        QObject::disconnect(watch);
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(trail, QStringList({"opener"}));
    }
}

// A pick by double-click in a drop-down tree of a window that scrolls sideways: the keys go
// back to the button that opened it and the window stays where it is. (Hidden with the keys,
// the tree would pass them down the Tab chain first, to a box at the window's left edge, and
// the frame would scroll there, under the pointer.)
TEST(PickerPanel, APickByDoubleClickKeepsTheWindowWhereItIs)
{
    QScrollArea frame;
    frame.resize(400, 300);
    auto* inner = new QWidget;
    inner->resize(1200, 280);
    auto* opener = new QPushButton("…", inner);
    opener->setObjectName("opener");
    opener->setGeometry(1100, 10, 40, 24);
    auto* tree = new TreeView(inner);
    tree->setObjectName("tree");
    tree->setGeometry(950, 40, 200, 200);
    Node* a = tree->Add(QString(), 0, "$a", "甲");
    tree->Add(QString(), 0, "$b", "乙");
    auto* left = new QLineEdit(inner);  // after the tree in the Tab chain, at the left edge
    left->setObjectName("left");
    left->setGeometry(10, 10, 100, 24);
    SetDropDown(tree, DropDown::TakesOnDouble);
    tree->hide();
    frame.setWidget(inner);
    QObject::connect(opener, &QPushButton::clicked, tree, [tree] { tree->show(); });
    QObject::connect(tree, &TreeView::NodeDblClick, tree, [tree] { tree->hide(); });
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    frame.horizontalScrollBar()->setValue(frame.horizontalScrollBar()->maximum());
    const int scrolled = frame.horizontalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(tree->isVisible());
    testsupport::DblClickNode(tree, a);
    EXPECT_FALSE(tree->isVisible());
    EXPECT_EQ(Focus(), "opener");
    EXPECT_EQ(frame.horizontalScrollBar()->value(), scrolled) << "the window was thrown sideways";
}
