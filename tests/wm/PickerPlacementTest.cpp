// Where a picker opens, at the scalings users set, with the real mouse through the X
// server: 合同事务处理人对应合同类型设置, reached as a user reaches it (合同事务处理人设置, the
// 合同类型 cell of a handler), its contract types' tree opened by 添加 and ▼, leaves the
// window's title bar and its heading as they were drawn, and the list's caption whole or
// covered whole, with the main window maximised and not. QUILLON_SCREENS=folder keeps a picture of each.
#include "wm/Session.h"
#include "support/Gestures.h"
#include "support/Waits.h"

#include "common/DepartmentScopeWindow.h"
#include "contracts/frm合同事务处理人设置.h"
#include "permissions/frm专项权限设置.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/Fitting.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/TreeView.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

using namespace testsupport;

namespace {

// The screen as the X server shows it now, and where a rectangle of it (in the console's
// coordinates) is in the picture.
struct Shot {
    QImage image;
    qreal scale = 1;
    static Shot Take()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QApplication::processEvents();
        Shot s;
        s.image = screen->grabWindow(0).toImage();
        s.scale = qreal(s.image.width()) / screen->geometry().width();
        return s;
    }
    QImage part(const QRect& r) const
    {
        const QRect device(qRound(r.x() * scale), qRound(r.y() * scale), qRound(r.width() * scale), qRound(r.height() * scale));
        return image.copy(device & image.rect());
    }
};

// The pixels of the heading's orange text in a picture.
int OrangePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.blue() < 140 && c.red() - c.blue() > 100 && c.green() < c.red() - 40;
        }
    return n;
}

// The title bar the window manager draws over the window: its frame above the window.
QRect TitleBar(QWidget* window)
{
    const QRect frame = FrameGeometryOf(window);
    return QRect(frame.left(), frame.top(), frame.width(), window->geometry().top() - frame.top());
}

bool PlacedOnScreen(QWidget* w)
{
    QWidget* top = w->window();
    return top->isVisible() && top->windowHandle() && top->windowHandle()->isExposed() &&
           (top->property(kPlacedOnScreen).toBool() || top->isMaximized());
}

QPoint Middle(const QWidget* w) { return Device(w->mapToGlobal(w->rect().center())); }

}  // namespace

TEST_F(Scaling, TheContractTypesPickerLeavesTheTitleAndTheHeadingWhole)
{
    // A post whose name wraps the heading to a second line that reaches under the captions
    // over the tree (确定 stands a quarter of the way across).
    exec(QStringLiteral("UPDATE 岗位信息new SET 岗位名称 = ? WHERE 岗位代号 = '21'"), {QStringLiteral("综合管理部行政人事及后勤保障经理")});
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    const QString screens = qEnvironmentVariable("QUILLON_SCREENS");
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const auto maximisedNow = [m] {
        return x11::Property(m->winId(), QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("MAXIMIZED"));
    };
    for (const bool maximised : {true, false}) {
        const std::string how = maximised ? "the main window maximised" : "the main window smaller, at the bottom right";
        SCOPED_TRACE(how);
        if (!maximised) {
            m->showNormal();
            ASSERT_TRUE(WaitUntil([&] { return !maximisedNow(); }, QStringLiteral("the main window no longer maximised")));
            m->resize(work.width() * 2 / 3, work.height() * 2 / 3);
            m->move(work.right() - FrameGeometryOf(m).width() + 1, work.bottom() - FrameGeometryOf(m).height() + 1);
            ASSERT_TRUE(WaitUntil([&] { return m->width() < work.width() * 3 / 4; }, QStringLiteral("the main window smaller")));
        }
        m->RunCommand(QStringLiteral("合同事务处理人设置"));
        auto* handlers = static_cast<frm合同事务处理人设置*>(openedBy(QStringLiteral("合同事务处理人设置")));
        ASSERT_TRUE(handlers);
        ASSERT_TRUE(WaitUntilExposed(handlers->window()));
        ASSERT_GE(handlers->MSFlexGrid1->Rows(), 2) << "no handler listed";
        bool ran = false;
        modal->then([&](QWidget* child) {
            ran = true;
            auto* w = static_cast<DepartmentScopeWindow*>(child);
            ASSERT_TRUE(WaitUntil([w] { return PlacedOnScreen(w); }, QStringLiteral("the window framed and placed")));
            ASSERT_TRUE(WaitUntilActive(w));
            QWidget* window = w->window();
            const Shot before = Shot::Take();
            const QRect heading = OnScreen(w->Label1);
            const int orange = OrangePixels(before.part(heading));
            ASSERT_GT(orange, 0) << "no heading drawn at " << Describe(heading);
            // The list's caption, which the tree covers whole where it stands as designed.
            const QRect listCaption = OnScreen(w->Label2);
            const QRect title = TitleBar(window);
            ASSERT_GT(title.height(), 0) << "no title bar";

            x11::ClickAt(Middle(w->Command1));
            ASSERT_TRUE(WaitUntil([w] { return w->Command5->isVisible(); }, QStringLiteral("the row added, its ▼ shown")));
            x11::ClickAt(Middle(w->Command5));
            ASSERT_TRUE(WaitUntil([w] { return w->TreeView1->isVisible(); }, QStringLiteral("the picker open")));
            const Shot after = Shot::Take();
            if (!screens.isEmpty() && QDir().mkpath(screens))
                after.image.save(QStringLiteral("%1/合同类型 picker, %2.png").arg(screens, QString::fromStdString(how)));

            EXPECT_EQ(OrangePixels(after.part(heading)), orange)
                << "the heading at " << Describe(heading) << " is covered by the picker at " << Describe(OnScreen(w->TreeView1))
                << ", its captions from " << Describe(OnScreen(w->Label3.first()));
            EXPECT_TRUE(after.part(listCaption) == before.part(listCaption) || OnScreen(w->TreeView1).contains(listCaption))
                << "the list's caption at " << Describe(listCaption) << " is cut by the tree at " << Describe(OnScreen(w->TreeView1));
            EXPECT_TRUE(after.part(title) == before.part(title)) << "the title bar at " << Describe(title) << " changed";
            // The whole picker in what the window shows, on the work area.
            QRect shown = OnScreen(window) & work;
            if (FittedContent* content = FittedContentOf(w))
                shown &= OnScreen(content->viewport());
            for (QWidget* part : QList<QWidget*>{w->TreeView1, w->Label3.first(), w->Label3.last()})
                EXPECT_TRUE(shown.adjusted(-1, -1, 1, 1).contains(OnScreen(part)))
                    << part->objectName().toStdString() << " at " << Describe(OnScreen(part)) << " outside " << Describe(shown);

            x11::Keys({QStringLiteral("Escape")});
            ASSERT_TRUE(WaitUntil([w] { return !w->TreeView1->isVisible(); }, QStringLiteral("the picker closed")));
            w->close();
        });
        ClickCell(handlers->MSFlexGrid1, 1, 9);
        ASSERT_TRUE(WaitUntil([&] { return ran; }, QStringLiteral("the contract types window")));
        handlers->setProperty("closingWithoutQuestions", true);
        handlers->frame()->close();
        settle();
        QApplication::processEvents();
    }
}

// 专项权限设置, a window on its own, dragged half below a main window that is not maximised:
// the department tree opened from a row's ▼ stands under that row at its own height, as it
// does anywhere else; what the main window covers of the screen is nothing to it.
TEST_F(Scaling, ASeparateWindowsPickerIsFittedToThatWindow)
{
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    m->showNormal();
    ASSERT_TRUE(WaitUntil([m] { return !x11::Property(m->winId(), QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("MAXIMIZED")); },
                          QStringLiteral("the main window no longer maximised")));
    m->resize(work.width() / 2, work.height() / 2);
    m->move(work.topLeft());
    ASSERT_TRUE(WaitUntil([&] { return m->width() < work.width() * 3 / 4; }, QStringLiteral("the main window smaller")));
    m->RunCommand(QStringLiteral("专项权限设置"));
    auto* w = static_cast<frm专项权限设置*>(openedBy(QStringLiteral("专项权限设置")));
    ASSERT_TRUE(w);
    ASSERT_TRUE(WaitUntil([w] { return PlacedOnScreen(w); }, QStringLiteral("the window framed and placed")));
    QWidget* window = w->window();
    // Its top third over the main window, the rest below it, as far as the work area allows.
    const QRect frame = FrameGeometryOf(window);
    const int top = qMin(FrameGeometryOf(m).bottom() - frame.height() / 3, work.bottom() - frame.height() + 1);
    window->move(frame.left(), top);
    ASSERT_TRUE(WaitUntil([&] { return FrameGeometryOf(window).top() == top; }, QStringLiteral("the window moved")));
    const int i = w->Combo1->findText(QStringLiteral("大额费用审批"));
    ASSERT_GE(i, 0);
    w->Combo1->setCurrentIndex(i);
    emit w->Combo1->activated(i);
    ASSERT_GE(w->MSFlexGrid1->Rows(), 3);
    ClickCell(w->MSFlexGrid1, 2, frm专项权限设置::colDept);
    ASSERT_TRUE(WaitUntil([w] { return w->Command5->isVisible(); }, QStringLiteral("the row's ▼")));
    const int own = w->TreeView1->height();
    x11::ClickAt(Middle(w->Command5));
    ASSERT_TRUE(WaitUntil([w] { return w->TreeView1->isVisible(); }, QStringLiteral("the tree open")));
    QApplication::processEvents();
    if (const QString screens = qEnvironmentVariable("QUILLON_SCREENS"); !screens.isEmpty())
        x11::Screenshot(screens + "/专项权限设置 tree, below the main window.png");
    const QRect cell = w->MSFlexGrid1->visualRect(w->MSFlexGrid1->model()->index(2, frm专项权限设置::colDept));
    const QRect cellOnScreen(w->MSFlexGrid1->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    const QRect tree = OnScreen(w->TreeView1);
    const QRect seen = OnScreen(w) & work;
    if (seen.bottom() >= cellOnScreen.bottom() + own) {
        EXPECT_EQ(w->TreeView1->height(), own) << "the tree at " << Describe(tree);
        EXPECT_FALSE(tree.intersects(cellOnScreen)) << "the tree at " << Describe(tree) << " covers its cell at " << Describe(cellOnScreen);
    }
    EXPECT_TRUE(seen.adjusted(-1, -1, 1, 1).contains(tree)) << Describe(tree) << " outside " << Describe(seen);
    w->TreeView1->hide();
    w->setProperty("closingWithoutQuestions", true);
    w->frame()->close();
    settle();
}
