// The keys the README names, in the program's own windows: Alt for the menu, Ctrl+W to
// close a window, Enter on the focused button, Esc in a window shown over the others;
// the focused login button shows it; run.sh's settings for the demo database.
#include "support/ShellFixture.h"

#include "contracts/frm合同类型设置.h"
#include "permissions/frm专项权限设置.h"
#include "support/Gestures.h"
#include "support/Keyboard.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/FrameStyle.h"
#include "shell/frmToExcel.h"
#include "shell/WindowHost.h"
#include "TestPaths.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QProcess>
#include <QSettings>
#include <QPushButton>
#include <QShortcut>
#include <QStyleFactory>
#include <QWindow>

using namespace testsupport;

namespace {
class ProgramKeys : public ShellTest {
protected:
    MDIForm1* shownMainWindow()
    {
        MDIForm1* m = MDIForm1::instance();
        m->show();
        QApplication::setActiveWindow(m);
        m->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m));
        return m;
    }
};
}  // namespace

TEST_F(ProgramKeys, AltAloneOpensTheMenuToTheKeys)
{
    QApplication::setStyle(new FrameStyle);
    MDIForm1* m = shownMainWindow();
    m->setFocus();
    QTest::keyPress(m, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(m, Qt::Key_Alt, Qt::NoModifier);
    QMenuBar* bar = m->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->activeAction(), nullptr);
    QTest::keyClick(bar, Qt::Key_Escape);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

// While Alt and ← → move along the menu bar, the title the keys are on is highlighted
// and the others are not.
TEST_F(ProgramKeys, TheMenuTitleTheKeysAreOnIsHighlighted)
{
    QApplication::setStyle(new FrameStyle);
    MDIForm1* m = shownMainWindow();
    m->setFocus();
    QMenuBar* bar = m->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // The share of a title's pixels in the highlight colour.
    auto highlighted = [bar](QAction* title) {
        const QImage shot = bar->grab().toImage();
        const QRect r = bar->actionGeometry(title);
        const QRgb mark = bar->palette().color(QPalette::Active, QPalette::Highlight).rgb();
        int hits = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                hits += (shot.pixel(x * shot.width() / bar->width(), y * shot.height() / bar->height()) & 0xffffff) ==
                        (mark & 0xffffff);
        return double(hits) / double(r.width() * r.height());
    };
    QTest::keyPress(m, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(m, Qt::Key_Alt, Qt::NoModifier);
    QAction* first = bar->activeAction();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(highlighted(first), 0.3);
    QTest::keyClick(bar, Qt::Key_Right);
    QAction* second = bar->activeAction();
    ASSERT_NE(second, first);
    EXPECT_GT(highlighted(second), 0.3);
    EXPECT_LT(highlighted(first), 0.05);
    QTest::keyClick(bar, Qt::Key_Escape);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

// In an open menu of the main window, End goes to its last command and Home back to its
// first, whichever command the keys are on, and Enter then runs that one; ↑ on the first
// command goes round to the last, as Qt's menus do.
TEST_F(ProgramKeys, HomeAndEndInAnOpenMenu)
{
    MDIForm1* m = shownMainWindow();
    m->setFocus();
    QMenuBar* bar = m->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const auto reachable = [](QMenu* menu) {
        QList<QAction*> out;
        for (QAction* a : menu->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator())
                out << a;
        return out;
    };
    const auto key = [](Qt::Key k) { QTest::keyClick(Keyboard::KeyTarget(), k); };
    int menus = 0;
    for (QAction* title : bar->actions()) {
        if (!title->menu() || !title->isVisible() || !title->isEnabled() || reachable(title->menu()).size() < 3)
            continue;
        SCOPED_TRACE(title->text().toStdString());
        ++menus;
        QMenu* menu = title->menu();
        const QList<QAction*> items = reachable(menu);
        bar->setActiveAction(title);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, 2000));
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        ASSERT_EQ(menu->activeAction(), items[1]);
        key(Qt::Key_End);
        EXPECT_EQ(menu->activeAction(), items.last()) << "End";
        key(Qt::Key_Home);
        EXPECT_EQ(menu->activeAction(), items.first()) << "Home";
        key(Qt::Key_Up);
        EXPECT_EQ(menu->activeAction(), items.last()) << "↑ on the first";
        key(Qt::Key_Escape);
        key(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }, 2000));
    }
    EXPECT_GE(menus, 3);
    // Enter runs the command Home went to.
    for (QAction* title : bar->actions())
        if (title->menu() && title->menu()->objectName() == QStringLiteral("关于")) {
            bar->setActiveAction(title);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == title->menu(); }, 2000));
            key(Qt::Key_End);
            key(Qt::Key_Home);
            QAction* first = title->menu()->activeAction();
            ASSERT_TRUE(first);
            EXPECT_EQ(first->objectName(), "关于软件");
            QSignalSpy ran(first, &QAction::triggered);
            key(Qt::Key_Return);
            EXPECT_EQ(ran.count(), 1);
            if (Form* about = OpenInstance("frmAbout"))
                about->close();
        }
}

// Ctrl+W closes the child window with the focus, and a separate window; Ctrl+Tab goes
// to the next child window.
TEST_F(ProgramKeys, CtrlWClosesTheWindowWithTheFocus)
{
    MDIForm1* m = shownMainWindow();
    m->MenuItem("房屋性质设置")->trigger();
    m->MenuItem("收费方式设置")->trigger();
    QApplication::processEvents();
    Form* kinds = OpenInstance("frm房屋性质设置");
    Form* methods = OpenInstance("frm收费方式设置");
    ASSERT_TRUE(kinds && methods);
    EXPECT_EQ(m->mdiArea()->activeSubWindow()->widget(), methods);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(m->mdiArea()->activeSubWindow()->widget(), kinds);

    QWidget* inside = QApplication::focusWidget();
    ASSERT_TRUE(kinds->isAncestorOf(inside) || inside == kinds);
    QTest::keyClick(inside, Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_EQ(OpenInstance("frm房屋性质设置"), nullptr);
    EXPECT_NE(OpenInstance("frm收费方式设置"), nullptr);

    m->MenuItem("专项权限设置")->trigger();
    QApplication::processEvents();
    Form* grants = OpenInstance(frm专项权限设置::ClassName());
    ASSERT_TRUE(grants);
    // A separate window belongs to the main window (above it, minimised with it).
    EXPECT_EQ(grants->parentWidget(), m);
    ASSERT_TRUE(grants->windowHandle());
    EXPECT_EQ(grants->windowHandle()->transientParent(), m->windowHandle());
    Activate(grants);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_EQ(OpenInstance(frm专项权限设置::ClassName()), nullptr);
}

// Ctrl+W and Ctrl+F4 close the maximised child windows without a control box, and a
// window shown modally from a child window.
TEST_F(ProgramKeys, CtrlWAndCtrlF4CloseMaximisedAndModalWindows)
{
    MDIForm1* m = shownMainWindow();
    const QList<QPair<QString, QString>> maximised = {{"印章设置", "frm印章设置"}, {"组策略", "frmRole"}};
    for (const auto& [command, name] : maximised)
        for (Qt::Key key : {Qt::Key_W, Qt::Key_F4}) {
            SCOPED_TRACE(command.toStdString() + (key == Qt::Key_W ? " Ctrl+W" : " Ctrl+F4"));
            m->MenuItem(command)->trigger();
            QApplication::processEvents();
            Form* f = OpenInstance(name);
            ASSERT_TRUE(f);
            EXPECT_TRUE(f->frame()->isMaximized());
            QWidget* inside = QApplication::focusWidget();
            ASSERT_TRUE(inside && f->isAncestorOf(inside));
            QTest::keyClick(inside, key, Qt::ControlModifier);
            settle();
            EXPECT_EQ(OpenInstance(name), nullptr);
        }

    m->MenuItem("合同类型设置")->trigger();
    auto* types = static_cast<frm合同类型设置*>(OpenInstance("frm合同类型设置"));
    ASSERT_TRUE(types);
    ClickCell(types->MSFlexGrid1, 2, 1);
    ASSERT_TRUE(types->Command6->isEnabled());
    for (Qt::Key key : {Qt::Key_W, Qt::Key_F4}) {
        bool ran = false, closed = false;
        modal->then([&](QWidget* path) {
            ran = true;
            QApplication::setActiveWindow(path);
            ASSERT_TRUE(QTest::qWaitForWindowActive(path));
            QWidget* inside = QApplication::focusWidget();
            ASSERT_TRUE(inside && path->isAncestorOf(inside));
            QTest::keyClick(inside, key, Qt::ControlModifier);
            closed = !path->isVisible();
        });
        Click(types->Command6);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(closed) << (key == Qt::Key_W ? "Ctrl+W" : "Ctrl+F4");
    }
}

// Enter presses the focused button in any window, not only in a dialog; Esc closes a
// window shown modally.
TEST_F(ProgramKeys, EnterPressesTheFocusedButtonAndEscClosesAModalWindow)
{
    int pressed = 0;
    QPointer<Form> w = new Form;
    auto* button = new QPushButton("确定", w);
    auto* other = new QPushButton("取消", w);
    other->move(0, 40);
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    bool ran = false;
    modal->then([&](QWidget* shown) {
        ran = true;
        Activate(w);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter);
        EXPECT_EQ(pressed, 2);
        QTest::keyClick(button, Qt::Key_Escape);
        EXPECT_FALSE(shown->isVisible());
    });
    ShowModal(w);
    EXPECT_TRUE(ran);
    settle();
    EXPECT_TRUE(w.isNull());
}

// The export window has no title bar: Esc is its 退出; Space marks a column and takes
// the mark away again, as a click and a double-click do.
TEST_F(ProgramKeys, TheExportWindowClosesByEscAndMarksColumnsBySpace)
{
    FlexGrid source;
    source.setCols(3);
    source.setRows(2);
    auto* x = frmToExcel::Instance();
    x->Config(&source, "表", "标题");
    x->ShowWindow();
    Activate(x);
    x->Grid1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(x->Grid1, Qt::Key_Right);
    const int col = x->Grid1->Col();
    const QString before = x->Grid1->TextMatrix(1, col);
    QTest::keyClick(x->Grid1, Qt::Key_Space);
    EXPECT_NE(x->Grid1->TextMatrix(1, col), before);
    QTest::keyClick(x->Grid1, Qt::Key_Space);
    EXPECT_EQ(x->Grid1->TextMatrix(1, col), before);

    QPointer<frmToExcel> open(x);
    QTest::keyClick(x->Grid1, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(open.isNull() || !open->isVisible());
    EXPECT_EQ(OpenInstance(frmToExcel::ClassName()), nullptr);
}

// The login window's picture buttons draw no focus of their own: the focused one shows a ring.
TEST_F(ProgramKeys, TheFocusedLoginButtonShowsIt)
{
    QPointer<frmLogin> w = start();
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    for (QPushButton* b : {w->cmdOK, w->cmdCancel}) {
        QPushButton* other = b == w->cmdOK ? w->cmdCancel : w->cmdOK;
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage without = w->grab(b->geometry()).toImage();
        b->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage with = w->grab(b->geometry()).toImage();
        EXPECT_NE(with, without) << b->objectName().toStdString();
    }
    delete w;
}

// The login box with the focus shows it by its frame, not only by its caret.
TEST_F(ProgramKeys, TheFocusedLoginBoxShowsIt)
{
    QPointer<frmLogin> w = start();
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The frame around a box: what lies just outside it, never its caret.
    auto frame = [&](QLineEdit* box) {
        const QImage shot = w->grab().toImage();
        const qreal s = shot.devicePixelRatio();
        QList<QRgb> ring;
        const QRect r = box->geometry().adjusted(-2, -2, 1, 1);
        for (int x = r.left(); x <= r.right(); ++x)
            ring << shot.pixel(int(x * s), int(r.top() * s)) << shot.pixel(int(x * s), int(r.bottom() * s));
        for (int y = r.top(); y <= r.bottom(); ++y)
            ring << shot.pixel(int(r.left() * s), int(y * s)) << shot.pixel(int(r.right() * s), int(y * s));
        return ring;
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(w->txtPassword->hasFocus());
    const auto userWithout = frame(w->TxtUser), passwordWith = frame(w->txtPassword);
    QTest::keyClick(w->txtPassword, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(w->TxtUser->hasFocus());
    EXPECT_NE(frame(w->TxtUser), userWithout);
    EXPECT_NE(frame(w->txtPassword), passwordWith);
    delete w;
}

// run.sh points the settings at its demo database where they name none, or name an
// SQLite file that is gone; a server or an SQLite file that is there is left alone, and
// the file's other sections stay.
TEST_F(ProgramKeys, RunPointsTheSettingsAtTheDemoDatabaseOnlyWhereTheirsIsGone)
{
    const QString dir = tempPath("settings");
    QDir().mkpath(dir);
    const QString ini = dir + "/Ortavo2011.ini";
    const QString demo = tempPath("demo.db");
    const QString there = tempPath("there.db");
    QFile(there).open(QIODevice::WriteOnly);
    auto run = [&](const QByteArray& content) {
        QFile::remove(ini);
        if (!content.isNull()) {
            QFile f(ini);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUILLON_SETTINGS_DIR", dir);
        p.setProcessEnvironment(env);
        p.start("bash", {QUILLON_SOURCE_DIR "/scripts/demo-settings.sh", demo});
        EXPECT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QSettings s(ini, QSettings::IniFormat);
        return QStringList{s.value("DBConfig/Provider").toString(), s.value("DBConfig/Svr").toString(),
                           s.value("Quillon/SuperUserName").toString()};
    };
    EXPECT_EQ(run(QByteArray()), QStringList({"SQLite", demo, ""}));
    EXPECT_EQ(run("[Quillon]\nSuperUserName=root\n\n[DBConfig]\nProvider=SQLite\nSvr=\"" +
                  tempPath("gone \"x\".db").toUtf8().replace("\"", "\\\"") + "\"\nDBname=ortavo\n"),
              QStringList({"SQLite", demo, "root"}));
    EXPECT_EQ(run("[DBConfig]\nProvider=sqlite\nSvr=" + there.toUtf8() + "\n"), QStringList({"sqlite", there, ""}));
    EXPECT_EQ(run("[DBConfig]\nSvr=dbserver\nUID=sa\n[Quillon]\nSuperUserName=root\n"),
              QStringList({"", "dbserver", "root"}));
}
