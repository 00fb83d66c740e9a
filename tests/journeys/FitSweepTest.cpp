// Every window of the menu fits a 1024×768 screen: shown in the main window as it is
// maximised there, no window is wider or taller than the main window's area, a window of
// its own or a dialog lies on the screen, not only fits its size, nothing
// scrolls, and no control is cut at the edge of the window or of the frame holding it,
// on every tab page and panel, and in every state the crawl reaches (each page, panel and
// window a button or a cell opens). And every status bar shows the user, not a placeholder.
#include "support/Layout.h"
#include "journeys/Crawler.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/MDIForm1.h"
#include "app/WindowTable.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"
#include "shell/CurrentUser.h"

#include "documents/frm紧急程度时间段设置.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTabWidget>

using namespace testsupport;

namespace {

// The main window's size when maximised on a 1024×768 screen under a window manager
// (its caption takes the rest).
constexpr QSize kMaximised(1024, 749);

class FitSweep : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
        MDIForm1::instance()->resize(kMaximised);
        QApplication::processEvents();
    }
};

QString Name(const QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    return name;
}

// The 1024×768 screen the sweep stands for: the one the main window fills when maximised,
// from its frame's top left (the offscreen screen has a size of its own, and draws a frame
// of its own around the main window): a window of its own lies inside it.
QRect Screen()
{
    const QRect main = MDIForm1::instance()->frameGeometry();
    return QRect(main.topLeft(), main.size().expandedTo(QSize(1024, 768)));
}

// Why a window of its own (a dialog, a window shown over the main window) does not lie on
// the screen; empty when it does.
QString OffTheScreen(const QWidget* w)
{
    const QRect r = w->frameGeometry();
    const QRect screen = Screen();
    if (screen.contains(r))
        return QString();
    return QStringLiteral("%1 lies at %2,%3 (%4×%5), outside the %6×%7 screen at %8,%9")
        .arg(Name(w))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(screen.width())
        .arg(screen.height())
        .arg(screen.x())
        .arg(screen.y());
}

// Why the window does not fit the main window's area, or the screen where it is a window
// of its own; empty when it does.
QString DoesNotFit(Form* f)
{
    QMdiArea* area = MDIForm1::instance()->mdiArea();
    const QRect room = area->viewport()->rect();
    QStringList why;
    QWidget* frame = f->frame();
    const QRect r = frame == f ? f->frameGeometry() : frame->geometry();
    const bool fits = frame == f ? r.width() <= room.width() && r.height() <= room.height() : room.contains(r);
    if (!fits)
        why << QStringLiteral("the window is %1×%2 at %3,%4 in an area of %5×%6")
                   .arg(r.width())
                   .arg(r.height())
                   .arg(r.x())
                   .arg(r.y())
                   .arg(room.width())
                   .arg(room.height());
    if (frame == f)
        if (const QString off = OffTheScreen(f); !off.isEmpty())
            why << off;
    for (QWidget* w = f->parentWidget(); w && w != frame; w = w->parentWidget())
        if (w->property(kFittedContent).toBool())
            why << QStringLiteral("its content scrolls (%1×%2)").arg(f->width()).arg(f->height());
    if (area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible())
        why << QStringLiteral("the main window scrolls");
    const QStringList cut = CutControls(f);
    if (!cut.isEmpty())
        why << "cut: " + cut.join(", ");
    return why.join("; ");
}

}  // namespace

TEST_F(FitSweep, EveryWindowAndPageFitsTheMainWindowsAreaAt1024x768)
{
    QStringList checked;
    for (const WindowBinding& b : WindowTable()) {
        SCOPED_TRACE(b.command.toStdString());
        Form* f = b.open();
        ASSERT_NE(f, nullptr);
        QApplication::processEvents();
        const QString why = DoesNotFit(f);
        EXPECT_TRUE(why.isEmpty()) << b.command.toStdString() << ": " << why.toStdString();
        checked << b.command;
        for (QTabWidget* tabs : f->findChildren<QTabWidget*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabEnabled(i))
                    continue;
                tabs->setCurrentIndex(i);
                QApplication::processEvents();
                const QString onPage = DoesNotFit(f);
                EXPECT_TRUE(onPage.isEmpty()) << b.command.toStdString() << " / " << tabs->tabText(i).toStdString()
                                              << ": " << onPage.toStdString();
                checked << b.command + "/" + tabs->tabText(i);
            }
        }
        // The panels the window shows over itself (a subject panel, a picker's tree).
        for (QWidget* panel : f->findChildren<QWidget*>()) {
            if (panel->isWindow() || panel->isVisible() || !panel->parentWidget()->isVisible() ||
                panel->findChildren<QWidget*>().isEmpty() || qobject_cast<QAbstractScrollArea*>(panel->parentWidget()))
                continue;
            panel->show();
            QApplication::processEvents();
            QStringList cut = CutControls(panel);
            if (!panel->parentWidget()->rect().contains(panel->geometry()))
                cut << Name(panel) + " itself";
            EXPECT_TRUE(cut.isEmpty()) << b.command.toStdString() << " / " << Name(panel).toStdString() << ": "
                                       << cut.join(", ").toStdString();
            panel->hide();
            checked << b.command + "/" + Name(panel);
        }
        CloseEveryWindow();
    }
    EXPECT_TRUE(checked.contains(QStringLiteral("报销审批路径设置"))) << checked.join(", ").toStdString();
}

// Every state the crawl reaches (each page, each panel and window a button or a cell
// opens, as the user opens them) fits the main window's area as it is maximised.
static void EveryPagePanelAndWindowOpenedFits(const QString& command)
{
    MDIForm1* main = MDIForm1::instance();
    const QSize was = main->size();
    main->resize(kMaximised);
    QApplication::processEvents();
    CrawlSweep sweep;
    sweep.name = QStringLiteral("Fits");
    sweep.skip = [](const CrawlState& s) { return s.mode == Mode::Shown ? QString() : QStringLiteral("-"); };
    sweep.applies = WhereItHas({QStringLiteral("window")});
    sweep.body = [](Keyboard& k, const CrawlState&, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        k.check("the window fits", [faults, cannot] {
            auto* f = qobject_cast<Form*>(StateWindow());
            if (!f) {
                *cannot = QStringLiteral("-");
                return QString();
            }
            Judged(f);
            if (const QString why = DoesNotFit(f); !why.isEmpty())
                *faults << f->objectName() + ": " + why;
            // Every other window the state shows (the windows below, a dialog over them)
            // lies on the screen as well.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w == f || w == MDIForm1::instance() || !w->isVisible() || w->windowType() == Qt::Popup ||
                    w->windowType() == Qt::ToolTip)
                    continue;
                if (const QString off = OffTheScreen(w); !off.isEmpty())
                    *faults << off;
            }
            return QString();
        });
    };
    RunSweep(sweep, command);
    main->resize(was);
    QApplication::processEvents();
}
static const bool registeredEveryPagePanelAndWindowOpenedFits =
    RegisterCrawlSweep("EveryPagePanelAndWindowOpenedFits", EveryPagePanelAndWindowOpenedFits);

// The window no state of the crawl reaches (the main window's procedure shows it), shown
// over the main window as that procedure shows it.
TEST_F(FitSweep, TheWindowNoCommandOpensFitsToo)
{
    Form* f = new frm紧急程度时间段设置;
    f->setParent(MDIForm1::instance(), Qt::Dialog);
    f->show();
    QApplication::processEvents();
    const QString why = DoesNotFit(f);
    EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    f->setProperty("closingWithoutQuestions", true);
    f->Unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Where a status bar names the department and the post, the panel after each name shows
// the user's own, never the placeholder the window was drawn with.
TEST_F(FitSweep, EveryStatusBarShowsTheUsersDepartmentAndPost)
{
    const std::pair<QString, QString> shown[] = {{QStringLiteral("部门"), CurrentUser.DeptName},
                                                 {QStringLiteral("岗位"), CurrentUser.PostName}};
    QStringList checked;
    for (const WindowBinding& b : WindowTable()) {
        Form* f = b.open();
        ASSERT_NE(f, nullptr);
        QApplication::processEvents();
        for (StatusBar* bar : f->findChildren<StatusBar*>()) {
            for (int i = 1; i < bar->PanelCount(); ++i)
                for (const auto& [name, value] : shown)
                    if (bar->PanelText(i).trimmed() == name) {
                        EXPECT_EQ(bar->PanelText(i + 1).trimmed().toStdString(), value.toStdString())
                            << b.command.toStdString() << "/" << bar->objectName().toStdString() << " panel " << i + 1;
                        checked << b.command;
                    }
        }
        CloseEveryWindow();
    }
    EXPECT_TRUE(checked.contains(QStringLiteral("会计科目类别设置"))) << checked.join(", ").toStdString();
}
