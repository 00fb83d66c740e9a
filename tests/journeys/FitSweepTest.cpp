// Every window of the menu fits a 1024×768 screen: shown in the main window as it is
// maximised there, no window is wider or taller than the main window's area, nothing
// scrolls, and no control is cut at the edge of the window or of the frame holding it,
// on every tab page.
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/MDIForm1.h"
#include "app/WindowTable.h"
#include "platform/Form.h"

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

// The controls cut by the edge of what holds them (the window, a frame, a page); what a
// grid or list scrolls inside itself is its own.
QStringList CutControls(QWidget* holder)
{
    QStringList cut;
    if (qobject_cast<QAbstractScrollArea*>(holder))
        return cut;
    for (QObject* o : holder->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        if (!holder->rect().contains(w->geometry()))
            cut << QStringLiteral("%1 (%2,%3 %4×%5 in %6's %7×%8)")
                       .arg(Name(w))
                       .arg(w->x())
                       .arg(w->y())
                       .arg(w->width())
                       .arg(w->height())
                       .arg(Name(holder))
                       .arg(holder->width())
                       .arg(holder->height());
        cut += CutControls(w);
    }
    return cut;
}

// Why the window does not fit the main window's area; empty when it does.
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
        CloseEveryWindow();
    }
    EXPECT_TRUE(checked.contains(QStringLiteral("报销审批路径设置"))) << checked.join(", ").toStdString();
}
