// The console under a real window manager (openbox) on a 1024×768 screen: what the
// window manager reads from the windows, and what a user then sees.
#include "wm/Session.h"
#include "support/Waits.h"

#include "app/WindowTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/Fitting.h"
#include "support/CaseWatchdog.h"
#include "support/Keyboard.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace testsupport;

namespace {

class WindowManager : public WmTest {};

// Answers a modal window once the window manager has given it the keys, as a user waits
// for it. The modal window runs its own event loop, which holds the case until it closes:
// one the window manager never makes active, or one still open after its keys (they went
// to another window), is refused once the case has made no progress for its limit, and the
// case fails, naming what it waited for and where the keys were.
class AnswerWhenActive {
public:
    AnswerWhenActive(const char* what, std::function<void(QWidget*)> answer) : what_(what)
    {
        timer_.setInterval(100);
        QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || refused_)
                return;
            shown_ = true;
            if (answered_) {
                if (watchdog::Stalled())
                    refuse(modal, "was still open after its keys");
                return;
            }
            // Active for the window manager, and the keys go there: the window manager sets the
            // first before the X server moves the second.
            if (x11::ActiveWindow() == modal->winId() && x11::FocusWindow() == modal->winId()) {
                answered_ = true;
                answer(modal);
            } else if (watchdog::Stalled()) {
                refuse(modal, "never became the active window");
            }
        });
        timer_.start();
    }

    // Whether it opened, was answered and closed; the failure says which not.
    ::testing::AssertionResult waitUntilClosed()
    {
        const bool closed = WaitUntil([&] { return (answered_ || refused_) && !QApplication::activeModalWidget(); },
                                      QString::fromUtf8(what_) + " answered and closed");
        timer_.stop();
        if (closed && !refused_)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "waited for " << what_ << " to open, take the keys and close: "
                                             << (refused_ ? "refused (above)" : !shown_ ? "it never opened" : "it did not close");
    }

private:
    void refuse(QWidget* modal, const char* why)
    {
        refused_ = true;
        ADD_FAILURE() << what_ << " " << why << " (the active window 0x" << std::hex << x11::ActiveWindow()
                      << ", the X focus 0x" << x11::FocusWindow() << ", " << what_ << " 0x" << modal->winId() << std::dec << ")";
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
    }

    const char* what_;
    QTimer timer_;
    bool shown_ = false;
    bool answered_ = false;
    bool refused_ = false;
};

}  // namespace

// The separate windows belong to the main window: the window manager keeps them above
// it when the main window is activated (Alt+Tab, a task bar) or clicked.
TEST_F(WindowManager, SeparateWindowsStayAboveTheMainWindow)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    const unsigned long main = m->winId();
    QList<QPair<QString, unsigned long>> separate;
    for (const WindowBinding& b : WindowTable()) {
        if (b.placement != Placement::Separate)
            continue;
        m->RunCommand(b.command);
        Form* f = openedBy(b.command);
        ASSERT_TRUE(f) << b.command.toStdString();
        ASSERT_TRUE(WaitUntilExposed(f)) << b.command.toStdString();
        const unsigned long id = f->winId();
        separate.append({b.command, id});
        EXPECT_EQ(x11::WindowOf(id, QStringLiteral("WM_TRANSIENT_FOR")), main) << b.command.toStdString();
        // Still closed by its close button.
        EXPECT_TRUE(x11::Property(id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")).contains(QStringLiteral("_NET_WM_ACTION_CLOSE")))
            << b.command.toStdString();
    }
    ASSERT_EQ(separate.size(), 3);

    auto expectAbove = [&](const char* after) {
        ASSERT_TRUE(WaitUntil([&] { return x11::ActiveWindow() == main; })) << after;
        // The window manager restacks as it activates: once the stacking has the separate
        // windows above the main window (or the case makes no progress), it is judged.
        const auto above = [&] {
            const QList<unsigned long> stacking = x11::Stacking();
            return std::all_of(separate.begin(), separate.end(),
                               [&](const auto& s) { return stacking.indexOf(s.second) > stacking.indexOf(main); });
        };
        (void)WaitUntil(above, QStringLiteral("the separate windows above the main window"));
        const QList<unsigned long> stacking = x11::Stacking();
        ASSERT_TRUE(stacking.contains(main)) << after;
        for (const auto& [command, id] : separate)
            EXPECT_GT(stacking.indexOf(id), stacking.indexOf(main)) << command.toStdString() << " after " << after;
    };
    x11::Activate(main);
    expectAbove("activating the main window");

    // A click on the main window's client area where no separate window covers it.
    const QWidget* area = m->mdiArea()->viewport();
    QPoint spot = area->mapToGlobal(QPoint(4, area->height() - 4));
    for (const auto& [command, id] : separate)
        ASSERT_FALSE(x11::FrameOnScreen(id).contains(spot)) << command.toStdString();
    x11::Activate(separate.first().second);
    ASSERT_TRUE(WaitUntil([&] { return x11::ActiveWindow() == separate.first().second; }));
    x11::ClickAt(spot);
    expectAbove("a click on the main window");
}

// At 1024×768 every window of the menu fits: a child window inside the main window's
// area (its content scrolls where the window is larger), with no scroll bar on the
// main window; a separate window on the screen. So every border and close button is
// on the screen. QUILLON_SCREENS=folder keeps a picture of each window.
TEST_F(WindowManager, EveryWindowOfTheMenuFitsTheScreen)
{
    const QRect screen(0, 0, 1024, 768);
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), screen);
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    EXPECT_TRUE(screen.contains(x11::FrameOnScreen(m->winId()))) << "the main window";
    QMdiArea* area = m->mdiArea();
    const QRect room = area->viewport()->rect();
    ASSERT_TRUE(screen.contains(QRect(area->viewport()->mapToGlobal(QPoint()), room.size())));
    const QString screens = qEnvironmentVariable("QUILLON_SCREENS");
    for (const WindowBinding& b : WindowTable()) {
        SCOPED_TRACE(b.command.toStdString());
        m->RunCommand(b.command);
        Form* f = openedBy(b.command);
        ASSERT_TRUE(f);
        ASSERT_TRUE(WaitUntilExposed(f->window()));
        if (b.placement == Placement::Separate) {
            // Framed by the window manager and kept inside the screen by the console.
            EXPECT_TRUE(WaitUntil([f] { return f->window()->property(kPlacedOnScreen).toBool(); },
                                  QStringLiteral("the window framed and placed")));
            const QRect r = x11::FrameOnScreen(f->winId());
            EXPECT_TRUE(screen.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "×" << r.height();
        } else {
            auto* sub = qobject_cast<QMdiSubWindow*>(f->frame());
            ASSERT_TRUE(sub);
            const QRect r = sub->geometry();
            EXPECT_TRUE(room.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "×" << r.height() << " in "
                                          << room.width() << "×" << room.height();
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
            EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        }
        if (!screens.isEmpty())
            x11::Screenshot(screens + "/" + b.command + ".png");
        f->setProperty("closingWithoutQuestions", true);
        f->frame()->close();
        settle();
        QApplication::processEvents();
    }
}

// A failed export under a window manager: the message, answered by Enter, gives the keys
// back to the export window (over 管理项目设置), on the path box, so Esc still closes it.
TEST_F(WindowManager, TheExportWindowKeepsTheKeysAfterAFailedExport)
{
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    // Real boxes, as the program shows them.
    const MessageHandler scripted = SetMessageHandler([](const ShownMessage& s) { return ShowMessageBox(s); });
    struct Restore {
        MessageHandler h;
        ~Restore() { SetMessageHandler(std::move(h)); }
    } restore{scripted};

    m->RunCommand(QStringLiteral("管理项目设置"));
    Form* offices = openedBy(QStringLiteral("管理项目设置"));
    ASSERT_TRUE(offices);
    auto* exportButton = offices->findChild<QPushButton*>(QStringLiteral("Command3D8"));
    ASSERT_TRUE(exportButton);
    exportButton->click();
    QPointer<QWidget> excel;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmToExcel") && w->isVisible())
            excel = w;
    ASSERT_TRUE(excel);
    ASSERT_TRUE(WaitUntil([&] { return x11::ActiveWindow() == excel->winId(); }));
    auto* path = excel->findChild<QLineEdit*>(QStringLiteral("Text1(0)"));
    ASSERT_TRUE(path);
    path->setText(QStringLiteral("/no-such-folder-for-quillon/offices.xlsx"));
    excel->findChild<QPushButton*>(QStringLiteral("Command2"))->setFocus();

    // Enter for the message once the window manager has given it the keys.
    QString message;
    AnswerWhenActive answer("the message box", [&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            message = box->text();
        x11::Keys({QStringLiteral("Return")});
    });
    x11::Keys({QStringLiteral("space")});  // 确定
    ASSERT_TRUE(answer.waitUntilClosed());
    EXPECT_TRUE(message.startsWith(QStringLiteral("输出到Excel失败"))) << message.toStdString();

    EXPECT_TRUE(WaitUntil([&] { return x11::ActiveWindow() == excel->winId(); }));
    QTest::qWait(300);  // whatever the window manager does after the box has gone
    EXPECT_EQ(x11::ActiveWindow(), excel->winId());
    EXPECT_EQ(QApplication::focusWidget(), path);
    x11::Keys({QStringLiteral("Escape")});
    EXPECT_TRUE(WaitUntil([&] { return !excel || !excel->isVisible(); })) << "Esc did not close the export window";
}

// The export window's own file dialog under a window manager, closed by Esc and by a name
// and Enter: the keys are back on its … in the export window, not on the window behind it
// (管理项目设置, whose buttons Enter would press).
TEST_F(WindowManager, TheExportWindowKeepsTheKeysAfterItsFileDialog)
{
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    SetFileDialogHandler({});
    m->RunCommand(QStringLiteral("管理项目设置"));
    Form* offices = openedBy(QStringLiteral("管理项目设置"));
    ASSERT_TRUE(offices);
    auto* exportButton = offices->findChild<QPushButton*>(QStringLiteral("Command3D8"));
    ASSERT_TRUE(exportButton);
    exportButton->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == exportButton; }));
    x11::Keys({QStringLiteral("space")});  // 输出至Excel
    ASSERT_TRUE(WaitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmToExcel") && w->isVisible())
                return true;
        return false;
    }));
    QPointer<QWidget> excel;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmToExcel") && w->isVisible())
            excel = w;
    ASSERT_TRUE(excel);
    ASSERT_TRUE(WaitUntil([&] { return x11::ActiveWindow() == excel->winId(); }));
    auto* browse = excel->findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_TRUE(browse);
    QTemporaryDir dir;

    for (const bool byName : {false, true}) {
        SCOPED_TRACE(byName ? "a name and Enter" : "Esc");
        browse->setFocus();
        // The keys for the dialog once the window manager has given it the keys.
        AnswerWhenActive answer("the file dialog", [&](QWidget* dialog) {
            if (byName) {
                // The name box has the caret once the dialog has settled; before that, on a
                // loaded machine, the focus was still on the folder box above it.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                EXPECT_TRUE(name && WaitUntil([name] { return QApplication::focusWidget() == name; }))
                    << "the file dialog's name box never took the keys";
                if (name)
                    name->setText(dir.filePath(QStringLiteral("offices.xlsx")));
                // Return takes the name once the dialog's accept button is enabled: the
                // dialog reads the folder in a thread of its own, and a user waits for the
                // button too (on a loaded machine it came late and Return did nothing).
                if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                    for (QAbstractButton* b : buttons->buttons())
                        if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                            EXPECT_TRUE(WaitUntil([b] { return b->isEnabled(); })) << "the file dialog's "
                                                                                              << b->text().toStdString()
                                                                                              << " stayed disabled";
                x11::Keys({QStringLiteral("Return")});
            } else {
                x11::Keys({QStringLiteral("Escape")});
            }
        });
        x11::Keys({QStringLiteral("space")});  // …
        ASSERT_TRUE(answer.waitUntilClosed());
        EXPECT_TRUE(WaitUntil([&] { return x11::ActiveWindow() == excel->winId(); }));
        QTest::qWait(300);  // whatever the window manager does after the dialog has gone
        EXPECT_EQ(x11::ActiveWindow(), excel->winId());
        EXPECT_EQ(QApplication::focusWidget(), browse);
    }
    x11::Keys({QStringLiteral("Escape")});
    EXPECT_TRUE(WaitUntil([&] { return !excel || !excel->isVisible(); })) << "Esc did not close the export window";
    // Closed, the export window gives the keys back to the button that opened it.
    EXPECT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == exportButton; }))
        << "the keys are on " << ControlName(QApplication::focusWidget()).toStdString();
    EXPECT_EQ(x11::ActiveWindow(), exportButton->window()->winId());
}
