#include "support/Fixture.h"

#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/TreeView.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>

using namespace testsupport;

TEST(FlexGridTest, FormatStringSetsColumnsHeadersAndAlignment)
{
    FlexGrid g;
    g.setFormatString("<部门|^岗位|>金额");
    EXPECT_EQ(g.Cols(), 3);
    EXPECT_EQ(g.TextMatrix(0, 1), "岗位");
    EXPECT_EQ(g.ColAlignment(0), FlexGrid::flexAlignLeftCenter);
    EXPECT_EQ(g.ColAlignment(1), FlexGrid::flexAlignCenterCenter);
    EXPECT_EQ(g.ColAlignment(2), FlexGrid::flexAlignRightCenter);
    g.setColWidth(2, 1500);
    EXPECT_EQ(g.ColWidth(2), 1500);
    g.setColWidth(1, 0);
    EXPECT_EQ(g.ColWidth(1), 0);
    EXPECT_THROW(g.TextMatrix(5, 0), std::out_of_range);
}

// Headers padded with blanks set the widths; the texts the windows put under them
// must fit whole in the grid's own font.
TEST(FlexGridTest, FormatStringBlanksCountHalfAChineseCharacter)
{
    struct Case {
        const char* format;
        int col;
        const char* text;
    };
    const Case cases[] = {
        {"^序  |<部门                              |岗位                                                  |||", 1,
         "1 华庭物业管理有限公司"},
        {"^序  |<部门                              |岗位                                                  |||", 2,
         "1 华庭物业管理有限公司 总经理 陈建国"},
        {"<序 |<编号          |<提交部门                                                    |", 2,
         "1 华庭物业管理有限公司"},
        {"序 |<部门                          |<岗位                               |<审批人    |", 1,
         "1 华庭物业管理有限公司"},
        {"序 |<部门                          |<岗位                               |<审批人    |", 3, "陈建国"},
        {"^序 |<工号          |<姓名            |<部门                        ", 3, "华庭物业管理有限公司"},
        {"^序 |<工号              |<姓名            |<岗位                  ", 1, "E0000001"},
    };
    for (const Case& c : cases) {
        FlexGrid g;
        g.setFormatString(QString::fromUtf8(c.format));
        const QFontMetrics fm(g.font());
        EXPECT_GE(g.columnWidth(c.col), fm.horizontalAdvance(QString::fromUtf8(c.text)))
            << c.format << " / " << c.text;
    }
    // Twenty blanks are as wide as ten Chinese characters.
    FlexGrid g;
    g.setFormatString(QStringLiteral("<                    |<中中中中中中中中中中"));
    EXPECT_NEAR(g.columnWidth(0), g.columnWidth(1), 1);
}

// A fill adds rows one by one; the merges come once, after it.
TEST(FlexGridTest, FitColumnsBringsEveryColumnIntoViewFromTheYieldingOnes)
{
    QWidget w;
    FlexGrid g(&w);
    g.resize(600, 300);
    g.setFormatString(QStringLiteral("序 |<名称") + QString(80, QLatin1Char(' ')) + QStringLiteral("|<科目") +
                      QString(80, QLatin1Char(' ')) + QStringLiteral("|^处理"));
    const int first = g.columnWidth(0), last = g.columnWidth(3);
    g.FitColumns({1, 2});
    int total = 0;
    for (int c = 0; c < g.Cols(); ++c)
        total += g.columnWidth(c);
    EXPECT_LE(total, 600 - 2 * g.frameWidth());
    EXPECT_EQ(g.columnWidth(0), first);
    EXPECT_EQ(g.columnWidth(3), last);
    EXPECT_NEAR(g.columnWidth(1), g.columnWidth(2), 2);
    // Columns that fit already are left alone.
    const int fitted = g.columnWidth(1);
    g.FitColumns({1, 2});
    EXPECT_EQ(g.columnWidth(1), fitted);
}

TEST(FlexGridTest, PaddedColumnsMakeRoomWhenTheGridIsFirstShown)
{
    QWidget w;
    w.resize(420, 300);
    FlexGrid g(&w);
    g.resize(400, 300);
    g.setFormatString(QStringLiteral("序 |<名称") + QString(60, QLatin1Char(' ')) + QStringLiteral("|科目|审批文件"));
    EXPECT_EQ(g.PaddedColumns(), QList<int>({0, 1}));
    const int fixedWidth = g.columnWidth(3);
    w.show();
    QApplication::processEvents();
    int total = 0;
    for (int c = 0; c < g.Cols(); ++c)
        total += g.columnWidth(c);
    EXPECT_LE(total, 400 - 2 * g.frameWidth());
    EXPECT_EQ(g.columnWidth(3), fixedWidth);
}

TEST(FlexGridTest, FitColumnsNeverCutsAValue)
{
    QWidget w;
    FlexGrid g(&w);
    g.resize(400, 300);
    g.setFormatString(QStringLiteral("序 |<名称") + QString(80, QLatin1Char(' ')) + QStringLiteral("|<科目") +
                      QString(80, QLatin1Char(' ')));
    g.setRows(2);
    const QString longName = QString(20, QChar(0x4E2D));
    g.setTextMatrix(1, 1, longName);
    const int before = g.columnWidth(2);
    g.FitColumns({1, 2});
    EXPECT_GT(g.columnWidth(1), QFontMetrics(g.font()).horizontalAdvance(longName));
    // The other column gave the rest.
    EXPECT_LT(g.columnWidth(2), before);
}

TEST(StatusBarTest, KeepsToTheBottomEdgeOfItsParent)
{
    QWidget w;
    w.resize(400, 300);
    StatusBar bar(&w);
    bar.setGeometry(0, 100, 50, 10);  // placed as a design might place it
    bar.setPanels({600, 0});
    w.show();
    EXPECT_EQ(bar.geometry().bottom(), w.height() - 1);
    EXPECT_EQ(bar.width(), 400);
    w.resize(500, 380);
    QApplication::processEvents();
    EXPECT_EQ(bar.geometry().bottom(), 379);
    EXPECT_EQ(bar.width(), 500);
}

// A row's texts set at once read back as if written cell by cell; the cells the call
// leaves out are empty, texts beyond the last column are dropped, and the merges follow.
TEST(FlexGridTest, RowTextsSetAtOnceReadBackCellByCell)
{
    FlexGrid g;
    g.setCols(3);
    g.setRows(5);
    g.setMergeCells(FlexGrid::flexMergeFree);
    g.setMergeCol(1, true);
    for (int c = 0; c < 3; ++c)
        g.setTextMatrix(3, c, "旧");
    const QList<QVector<QString>> rows = {{"1", "甲", "x"}, {"2", "甲"}, {"3", "乙", "z", "多余"}, {}};
    for (int i = 0; i < rows.size(); ++i)
        g.setRowTexts(i + 1, rows[i]);
    const QStringList expected[] = {{"1", "甲", "x"}, {"2", "甲", ""}, {"3", "乙", "z"}, {"", "", ""}};
    for (int r = 1; r <= 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(g.TextMatrix(r, c), expected[r - 1][c]) << r << "," << c;
    EXPECT_EQ(g.Cols(), 3);
    QApplication::processEvents();
    EXPECT_EQ(g.rowSpan(1, 1), 2);
    // A later cell write changes that cell alone.
    g.setTextMatrix(2, 2, "y");
    EXPECT_EQ(g.TextMatrix(2, 1), "甲");
    EXPECT_EQ(g.TextMatrix(2, 2), "y");
    EXPECT_THROW(g.setRowTexts(5, {"5"}), std::out_of_range);
    EXPECT_THROW(g.setRowTexts(-1, {"5"}), std::out_of_range);
}

TEST(FlexGridTest, MergesFollowAFillOnceTheEventLoopRuns)
{
    FlexGrid g;
    g.setCols(2);
    g.setRows(1);
    g.setMergeCells(FlexGrid::flexMergeFree);
    g.setMergeCol(0, true);
    const char* a[] = {"甲", "甲", "甲", "乙"};
    for (const char* t : a) {
        const int r = g.Rows();
        g.setRows(r + 1);
        g.setTextMatrix(r, 0, QString::fromUtf8(t));
    }
    QApplication::processEvents();
    EXPECT_EQ(g.rowSpan(1, 0), 3);
    EXPECT_EQ(g.rowSpan(4, 0), 1);
    // Rows taken away and the texts changed: the merges follow again.
    g.setRows(3);
    g.setTextMatrix(2, 0, QStringLiteral("乙"));
    QApplication::processEvents();
    EXPECT_EQ(g.rowSpan(1, 0), 1);
    g.Refresh();
    EXPECT_EQ(g.rowSpan(1, 0), 1);
}

TEST(FlexGridTest, MergesEqualNeighboursInMergeableColumns)
{
    FlexGrid g;
    g.setRows(5);
    g.setCols(2);
    const char* a[] = {"", "甲", "甲", "乙", "乙"};
    const char* b[] = {"", "x", "x", "x", "y"};
    for (int r = 0; r < 5; ++r) {
        g.setTextMatrix(r, 0, a[r]);
        g.setTextMatrix(r, 1, b[r]);
    }
    g.setMergeCol(0, true);
    g.setMergeCol(1, true);
    g.setMergeCells(FlexGrid::flexMergeRestrictColumns);
    EXPECT_EQ(g.rowSpan(1, 0), 2);
    EXPECT_EQ(g.rowSpan(3, 0), 2);
    EXPECT_EQ(g.rowSpan(1, 1), 2);  // rows 1-2 share "甲" to the left
    EXPECT_EQ(g.rowSpan(3, 1), 1);  // row 3 starts a new "乙" run on the left
}

TEST(FlexGridTest, ClickOnHeaderKeepsTheCurrentRow)
{
    FlexGrid g;
    g.setRows(4);
    g.setCols(3);
    g.resize(400, 200);
    g.show();
    g.setRow(2);
    QSignalSpy clicks(&g, &FlexGrid::Click);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(0, 1)).center());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.MouseRow(), 0);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(3, 2)).center());
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Col(), 2);
}

// Only the left button chooses: a right or middle press, click or double-click on
// another row of a grid, a list or a tree moves no highlight and raises no click, so the
// record shown stays the highlighted one. A left press dragged onto another item of a
// list or a tree shows the item it ends on.
TEST(ChoosingTest, OnlyTheLeftButtonChoosesAndADragShowsWhereItEnds)
{
    FlexGrid g;
    g.setRows(4);
    g.setCols(3);
    g.resize(400, 200);
    g.show();
    g.setRow(1);
    QSignalSpy gridClicks(&g, &FlexGrid::Click);
    QSignalSpy gridDouble(&g, &FlexGrid::DblClick);
    ListBox l;
    l.addItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    l.resize(200, 200);
    l.show();
    l.setCurrentRow(0);
    QSignalSpy listClicks(&l, &QListWidget::itemClicked);
    QSignalSpy listDouble(&l, &QListWidget::itemDoubleClicked);
    TreeView t;
    for (const char* key : {"$1", "$2", "$3"})
        t.Add(QString(), 0, QString::fromLatin1(key), QString::fromLatin1(key));
    t.resize(200, 200);
    t.show();
    t.setCurrentItem(t.topLevelItem(0));
    QSignalSpy nodeClicks(&t, &TreeView::NodeClick);
    QSignalSpy nodeDouble(&t, &TreeView::NodeDblClick);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g) && QTest::qWaitForWindowExposed(&l) && QTest::qWaitForWindowExposed(&t));

    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(int(b));
        QTest::mouseClick(g.viewport(), b, {}, g.visualRect(g.model()->index(3, 1)).center());
        QTest::mouseDClick(g.viewport(), b, {}, g.visualRect(g.model()->index(2, 1)).center());
        QTest::mouseClick(l.viewport(), b, {}, l.visualItemRect(l.item(2)).center());
        QTest::mouseDClick(l.viewport(), b, {}, l.visualItemRect(l.item(1)).center());
        QTest::mouseClick(t.viewport(), b, {}, t.visualItemRect(t.topLevelItem(2)).center());
        QTest::mouseDClick(t.viewport(), b, {}, t.visualItemRect(t.topLevelItem(1)).center());
        EXPECT_EQ(g.Row(), 1);
        EXPECT_EQ(l.currentRow(), 0);
        EXPECT_EQ(t.currentItem(), t.topLevelItem(0));
        EXPECT_EQ(gridClicks.count() + gridDouble.count() + listClicks.count() + listDouble.count() + nodeClicks.count() +
                      nodeDouble.count(),
                  0);
    }

    QTest::mousePress(l.viewport(), Qt::LeftButton, {}, l.visualItemRect(l.item(0)).center());
    QTest::mouseMove(l.viewport(), l.visualItemRect(l.item(2)).center());
    QTest::mouseRelease(l.viewport(), Qt::LeftButton, {}, l.visualItemRect(l.item(2)).center());
    if (l.currentRow() != 0) {
        ASSERT_EQ(listClicks.count(), 1);
        EXPECT_EQ(listClicks.first().first().value<QListWidgetItem*>(), l.currentItem());
    }
}

// A drop-down list is a list: a right or middle press on an entry neither chooses it nor
// moves the highlight, in a box that takes typing or not; the left button and Enter do.
TEST(ChoosingTest, OnlyTheLeftButtonOrEnterChoosesFromADropDownList)
{
    QWidget host;
    auto* plain = new QComboBox(&host);
    auto* editable = new QComboBox(&host);
    MakeEditableCombo(editable);
    editable->move(0, 40);
    host.resize(300, 200);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    for (QComboBox* c : {plain, editable}) {
        SCOPED_TRACE(c->isEditable() ? "editable" : "plain");
        c->addItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")});
        c->setCurrentIndex(0);
        QSignalSpy chosen(c, &QComboBox::activated);
        QAbstractItemView* v = c->view();
        const auto at = [&](int row) { return v->visualRect(c->model()->index(row, 0)).center(); };
        c->showPopup();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(v->window()));
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QModelIndex highlighted = v->currentIndex();
        for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
            SCOPED_TRACE(int(b));
            QTest::mouseClick(v->viewport(), b, {}, at(2));
            QTest::mouseDClick(v->viewport(), b, {}, at(3));
            EXPECT_EQ(c->currentIndex(), 0);
            EXPECT_EQ(v->currentIndex(), highlighted);
            EXPECT_EQ(chosen.count(), 0);
        }
        if (!v->isVisible())
            c->showPopup();
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at(2));
        EXPECT_EQ(c->currentIndex(), 2);
        EXPECT_EQ(chosen.count(), 1);

        c->showPopup();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(v->window()));
        QTest::keyClick(v, Qt::Key_Down);
        QTest::keyClick(v, Qt::Key_Return);
        EXPECT_EQ(c->currentIndex(), 3);
        EXPECT_EQ(chosen.count(), 2);
    }
}

// A filled grid with no row chosen names no record: Row is -1, not the first row, so a
// command reading it falls on nothing. Text and setCol still start at the first row, as a
// fill expects.
TEST(FlexGridTest, NoRowChosenIsNoRow)
{
    FlexGrid g;
    g.setRows(3);
    g.setCols(3);
    g.setTextMatrix(1, 1, QStringLiteral("甲"));
    g.setTextMatrix(2, 1, QStringLiteral("乙"));
    EXPECT_EQ(g.Row(), -1);
    EXPECT_EQ(g.RowSel(), -1);
    g.setCol(1);
    EXPECT_EQ(g.Text(), QStringLiteral("甲"));
    g.setRow(2);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Text(), QStringLiteral("乙"));
    g.setCurrentCell(-1, -1);
    EXPECT_EQ(g.Row(), -1);
}

TEST(TreeViewTest, KeysRelationshipsAndChecks)
{
    TreeView t;
    t.setCheckboxes(true);
    t.Add("", TreeView::tvwLast, "$1", "1 总公司");
    t.Add("$1", TreeView::tvwChild, "$2", "2 财务部");
    t.Add("$2", TreeView::tvwPrevious, "$3", "3 工程部");
    EXPECT_EQ(t.NodeByKey("$1")->child(0), t.NodeByKey("$3"));
    EXPECT_EQ(TreeView::Key(t.NodeByKey("$2")), "$2");
    try {
        t.Add("$1", TreeView::tvwChild, "$2", "again");
        ADD_FAILURE() << "duplicate key accepted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 35602);
    }
    EXPECT_THROW(t.Add("$9", TreeView::tvwChild, "$10", "x"), AppError);
    QSignalSpy checks(&t, &TreeView::NodeCheck);
    t.setChecked(t.NodeByKey("$2"), true);
    EXPECT_EQ(checks.count(), 0);
    EXPECT_TRUE(TreeView::Checked(t.NodeByKey("$2")));
    t.NodeByKey("$3")->setCheckState(0, Qt::Checked);  // as the user's click does
    EXPECT_EQ(checks.count(), 1);
    t.Remove(t.NodeByKey("$1"));
    EXPECT_EQ(t.Count(), 0);
    EXPECT_FALSE(t.HasKey("$3"));
}

// Renaming a node or changing its picture is no tick: windows write rights on NodeCheck.
TEST(TreeViewTest, OnlyATickRaisesNodeCheck)
{
    TreeView t;
    t.setCheckboxes(true);
    Node* a = t.Add("", TreeView::tvwLast, "$1", "1 总公司");
    Node* b = t.Add("$1", TreeView::tvwChild, "$2", "2 财务部");
    t.setChecked(b, true);
    QSignalSpy checks(&t, &TreeView::NodeCheck);
    t.setNodeText(a, "1 集团");
    b->setText(0, "2 财务中心");
    b->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_DirIcon));
    a->setData(0, Qt::UserRole, "tag");
    EXPECT_EQ(checks.count(), 0);
    a->setCheckState(0, Qt::Checked);  // as the user's click does
    b->setCheckState(0, Qt::Unchecked);
    ASSERT_EQ(checks.count(), 2);
    EXPECT_EQ(checks[0][0].value<Node*>(), a);
    EXPECT_EQ(checks[1][0].value<Node*>(), b);
}

TEST(TwipsTest, FifteenTwipsAPixel)
{
    EXPECT_EQ(twips::toPx(5115), 341);
    EXPECT_EQ(twips::fromPx(20), 300);
}

TEST(GuardTest, ReportsInTheChosenWording)
{
    MessageScript msgs;
    EXPECT_FALSE(Guard([] { throw AppError(3021, "BOF 或 EOF 中有一个是“真”"); }));
    EXPECT_FALSE(Guard([] { throw AppError(13, "类型不匹配"); }, ErrorWording::NumberSpaceText));
    EXPECT_TRUE(Guard([] {}));
    ASSERT_EQ(msgs.shown().size(), 2);
    EXPECT_EQ(msgs.shown()[0].text, "错误号：3021\r\n错误描述：BOF 或 EOF 中有一个是“真”");
    EXPECT_EQ(msgs.shown()[0].title, "提示");
    EXPECT_EQ(msgs.shown()[0].icon(), vb::vbInformation);
    EXPECT_EQ(msgs.shown()[1].text, "13 类型不匹配");
    EXPECT_EQ(msgs.shown()[1].title, "Quillon");
}

// A window's size is its outer size: its own area is what a frame leaves inside it.
TEST(FormTest, TwipsSizeIsTheOuterSize)
{
    Form bare;
    bare.setTwipsSize(6000, 4500);
    EXPECT_EQ(bare.width(), twips::toPx(6000 - Form::kFrameWidthTwips));
    EXPECT_EQ(bare.height(), twips::toPx(4500 - Form::kFrameHeightTwips));

    QMdiArea area;
    area.resize(1000, 800);
    auto* framed = new Form;
    framed->setTwipsSize(6000, 4500);
    QMdiSubWindow* sub = area.addSubWindow(framed);
    sub->resize(framed->size() + (sub->size() - sub->contentsRect().size()));
    area.show();
    // Framed, it comes out at about the size given (the frame's own sizes differ by a few pixels).
    EXPECT_NEAR(framed->Width(), 6000, 10 * twips::kPerPixel);
    EXPECT_NEAR(framed->Height(), 4500, 10 * twips::kPerPixel);
    // Sizing a framed window sets its frame.
    framed->setTwipsSize(7500, 6000);
    EXPECT_EQ(sub->width(), twips::toPx(7500));
    EXPECT_EQ(sub->height(), twips::toPx(6000));
}

// The ring is known by what it is, not by being the control's first child: a control that
// holds a child widget already (a sub-window's system menu, a caption) gets it as any
// other does as it takes the focus, and only once.
TEST(FocusRingTest, AControlWithChildrenGetsItsRingOnce)
{
    Form window;
    window.resize(300, 200);
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> child;
    };
    const Case cases[] = {
        {"none", [](QWidget*) { return nullptr; }},
        {"a menu", [](QWidget* c) { return new QMenu(c); }},
        {"a caption", [](QWidget* c) { return new QLabel(QStringLiteral("说明"), c); }},
    };
    auto* other = new QPushButton(QStringLiteral("其它"), &window);
    other->move(200, 150);
    Activate(&window);
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A picture button: its style marks the focus faintly.
        auto* picture = new QPushButton(&window);
        picture->setIcon(window.style()->standardIcon(QStyle::SP_ArrowDown));
        picture->setGeometry(x, 0, 40, 30);
        x += 50;
        c.child(picture);
        picture->show();
        for (int i = 0; i < 2; ++i) {
            picture->setFocus(Qt::TabFocusReason);
            other->setFocus(Qt::TabFocusReason);
        }
        const QList<QWidget*> rings = picture->findChildren<QWidget*>(QStringLiteral("focusRing"), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(rings.size(), 1);
        EXPECT_EQ(rings[0]->geometry(), picture->rect());
    }
}

// A coloured button (its look from a style sheet) and a picture in a scroll area show the
// focus by the ring, as a picture button does; a list and a captioned button keep the
// style's own mark.
TEST(FocusRingTest, ColouredButtonsAndPicturePanesGetTheRing)
{
    Form window;
    window.resize(400, 300);
    auto* coloured = new QPushButton(QStringLiteral("确定"), &window);
    coloured->setStyleSheet(QStringLiteral("background-color: #FDD880;"));
    coloured->setGeometry(0, 0, 80, 30);
    auto* picture = new QScrollArea(&window);
    picture->setWidget(new QLabel(QStringLiteral("印")));
    picture->setGeometry(100, 0, 100, 100);
    auto* plain = new QPushButton(QStringLiteral("关闭"), &window);
    plain->setGeometry(0, 200, 80, 30);
    auto* list = new ListBox(&window);
    list->setGeometry(220, 0, 100, 100);
    Activate(&window);
    auto rings = [](QWidget* w) { return w->findChildren<QWidget*>(QStringLiteral("focusRing"), Qt::FindDirectChildrenOnly).size(); };
    for (QWidget* w : std::initializer_list<QWidget*>{coloured, picture, plain, list}) {
        w->setFocusPolicy(Qt::StrongFocus);
        w->setFocus(Qt::TabFocusReason);
    }
    EXPECT_EQ(rings(coloured), 1);
    EXPECT_EQ(rings(picture), 1);
    EXPECT_EQ(rings(plain), 0);
    EXPECT_EQ(rings(list), 0);
}

// A node whose name is longer than the tree is wide shows whole: the tree scrolls sideways
// to it instead of cutting it short.
TEST(TreeViewTest, ALongNameScrollsSidewaysInsteadOfBeingCut)
{
    TreeView tree;
    tree.resize(150, 120);
    Node* root = tree.Add(nullptr, TreeView::tvwLast, QStringLiteral("$1"), QStringLiteral("1 华庭物业管理有限公司"));
    Node* deep = tree.Add(root, TreeView::tvwChild, QStringLiteral("$11"), QStringLiteral("11 华庭物业管理有限公司第一分公司工程维修部"));
    root->setExpanded(true);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    const QRect cell = tree.visualItemRect(deep);
    const int text = tree.fontMetrics().horizontalAdvance(deep->text(0));
    EXPECT_GE(cell.width(), text) << "the name is cut";
    EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0);
    // A short tree's column still fills the view.
    TreeView narrow;
    narrow.resize(300, 120);
    narrow.Add(nullptr, TreeView::tvwLast, QStringLiteral("$2"), QStringLiteral("2 综合管理部"));
    narrow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&narrow));
    EXPECT_GE(narrow.columnWidth(0), narrow.viewport()->width());
}
