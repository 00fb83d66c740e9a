/*
 * Tests the main MDI window end to end. Each test starts the program through the ShellTest
 * fixture, logs in, and then drives menu commands by name. It then inspects the menu state, the
 * child windows, the recorded message boxes and the count of program ends. The tables at the top
 * give the menu as designed, the items left out of rights control, and the pointer and placement
 * rule for each window command; tests compare these with MDIForm1's menu and with WindowTable. The
 * fixture helpers log in, switch user through 注销 by queuing a response for the modal login window,
 * seed the two rights tables and reapply the rights of a post. A last test checks the column
 * layout of BannerStrip by giving each picture column its own colour.
 */
#include "support/ShellFixture.h"

#include "platform/program/Shell.h"
#include "platform/widgets/StatusBar.h"
#include "shell/Banner.h"
#include "shell/ProgramEnd.h"
#include "app/WindowTable.h"
#include "app/frmAbout.h"

#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>

using namespace testsupport;

namespace {
// The menu as designed: level, name, and whether the item is a separator.
struct Designed {
    // 1 for an entry on the menu bar, 2 for a command in the drop-down under the nearest level 1
    // entry above it.
    int level;
    QString name;
    // Separators keep an object name such as H7, so they can be found like any other item.
    bool separator = false;
};
// The order must match MDIForm1::MenuItems() index for index, because the first test walks both
// lists in step.
const QList<Designed> kMenu = {
    {1, "基础信息设置"}, {2, "票据类型设置"}, {2, "合同类型设置"}, {2, "合同事务处理人设置"}, {2, "文件类型及名称设置"},
    {2, "印章设置"}, {2, "H7", true}, {2, "会计科目类别设置"}, {2, "会计科目设置"}, {2, "收费项目设置"},
    {2, "收费方式设置"}, {2, "收费年月性质对应科目设置"}, {2, "增票开票项目设置"}, {2, "H8", true},
    {2, "管理项目设置"}, {2, "房屋性质设置"}, {2, "H69", true}, {2, "文件紧急程度及处理时限设置"},
    {2, "H201706", true}, {2, "扫码支付接口设置"}, {2, "电子发票接口设置"}, {2, "H22", true},
    {2, "开票服务器及纳税人设置"}, {2, "管理处对应税控钥匙设置"}, {2, "H201905", true}, {2, "供应商设置"},
    {2, "hb201912", true}, {2, "押金项目设置"}, {2, "授权处理项目设置"}, {1, "流程设置"}, {2, "报销审批路径设置"},
    {2, "签报流程设置"}, {2, "奖金类审批流程设置"}, {1, "系统权限设置"}, {2, "组策略"}, {2, "专项权限设置"},
    {2, "非本部门制单人设置"}, {1, "其它模块"}, {1, "退出系统"}, {2, "退出"}, {2, "注销"}, {1, "关于"},
    {2, "关于软件"}, {2, "联系我们"},
};
// controlledEnabled ignores these items. With no rights rows for a post they all stay enabled, but
// a grant row can still disable one, as 退出 shows in the rights test.
const QStringList kExempt = {"注销", "关于", "关于软件", "联系我们", "退出", "退出系统", "其它模块"};
// Every controlled item: neither exempt nor a separator.
const int kControlled = 30;

// Takes the list by value and sorts that copy, so comparisons do not depend on menu order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// How each window command treats the pointer and where its window lives.
enum class Pointer { Hourglass, None, MainWindow };
// The binding check only asks whether pointer is None: Hourglass and MainWindow both expect
// busyPointer to be set. Placement defaults to Child; Separate marks the windows that WindowTable
// places outside the MDI area.
struct CommandRule {
    Pointer pointer;
    Placement placement = Placement::Child;
};
// Every WindowTable command must have an entry here, and the second test triggers every key after
// logging in.
const QMap<QString, CommandRule> kRules = {
    {"票据类型设置", {Pointer::Hourglass}}, {"合同类型设置", {Pointer::Hourglass}},
    {"合同事务处理人设置", {Pointer::None}}, {"文件类型及名称设置", {Pointer::Hourglass}},
    {"印章设置", {Pointer::None}}, {"会计科目类别设置", {Pointer::None}}, {"会计科目设置", {Pointer::Hourglass}},
    {"收费项目设置", {Pointer::Hourglass}}, {"收费方式设置", {Pointer::Hourglass}},
    {"收费年月性质对应科目设置", {Pointer::Hourglass}}, {"增票开票项目设置", {Pointer::None}},
    {"管理项目设置", {Pointer::Hourglass}}, {"房屋性质设置", {Pointer::Hourglass}},
    {"文件紧急程度及处理时限设置", {Pointer::Hourglass}}, {"扫码支付接口设置", {Pointer::None}},
    {"电子发票接口设置", {Pointer::None}}, {"开票服务器及纳税人设置", {Pointer::None, Placement::Separate}},
    {"管理处对应税控钥匙设置", {Pointer::None, Placement::Separate}}, {"供应商设置", {Pointer::Hourglass}},
    {"押金项目设置", {Pointer::MainWindow}}, {"授权处理项目设置", {Pointer::Hourglass}},
    {"报销审批路径设置", {Pointer::Hourglass}}, {"签报流程设置", {Pointer::Hourglass}},
    {"奖金类审批流程设置", {Pointer::None}}, {"组策略", {Pointer::Hourglass}},
    {"专项权限设置", {Pointer::Hourglass, Placement::Separate}}, {"非本部门制单人设置", {Pointer::Hourglass}},
    {"关于软件", {Pointer::None}},
};

// A settings window that would ask before closing, and one that is a separate window.
class frmAsking : public Form {
    QUILLON_FORM(frmAsking)
public:
    frmAsking() { setTwipsSize(4000, 3000); }
    // Cancels the unload only when the answer is No, so this window would stay open if it were
    // asked. Tests open it to show that exit and a user switch close windows without asking at
    // all.
    void Form_QueryUnload(bool& cancel) override
    {
        cancel = MsgBox("保存修改吗？", vb::vbYesNo) == vb::vbNo;
    }
};
// Opened with Placement::Separate in the switching test, to show that a separate window survives
// when the child windows close.
class frmSeparate : public Form {
    QUILLON_FORM(frmSeparate)
public:
    frmSeparate() { setTwipsSize(4000, 3000); }
};

// Fixture for the main-window tests. Its helpers go through MDIForm1::instance(), so they act on
// whichever main window the latest login made.
class MainWindow : public ShellTest {
protected:
    // Logs in at start-up as the program does and returns the main window.
    MDIForm1* loggedIn(const QString& user, const QString& password, int postRow = -1)
    {
        auto w = start();
        logIn(w, user, password);
        // With the default of -1 no post is chosen. Otherwise the row is selected and Return
        // pressed, as a user picks one of several posts.
        if (postRow >= 0) {
            w->List1->setCurrentRow(postRow);
            QTest::keyClick(w->List1, Qt::Key_Return);
        }
        // Lets queued events run so the main window exists before mainWindow() is asked for it.
        settle();
        return mainWindow();
    }
    // Items are looked up by object name, the same name kMenu holds.
    void trigger(const QString& name) { MDIForm1::instance()->MenuItem(name)->trigger(); }
    // Switches user through 注销, acting in the login window as the user would.
    void switchTo(const QString& user, const QString& password)
    {
        // The login window opens modally inside the trigger call, so the response must be queued
        // first. It then runs when the dialog shows.
        modal->then([=](QWidget* w) { logIn(static_cast<frmLogin*>(w), user, password); });
        trigger("注销");
        settle();
    }
    // Returns the enabled items that are neither separators nor exempt, sorted so tests can
    // compare them with a sorted expected list.
    QStringList controlledEnabled()
    {
        QStringList out;
        for (QAction* a : MDIForm1::instance()->MenuItems())
            if (!a->isSeparator() && !kExempt.contains(a->objectName()) && a->isEnabled())
                out << a->objectName();
        return sorted(out);
    }
    // Writes two rows: one links the post to the group in 岗位权限设置, and one gives the group a
    // Popedom value for a form name. Per the rights test, authorised 0 makes the link not in
    // force, and memo picks the program a row belongs to.
    void grant(const QString& group, const QString& post, const QString& formName, const QVariant& popedom,
               const QString& memo = "Quillon", int authorised = 1)
    {
        exec("insert into 岗位权限设置 (组代号, 岗位代号, 授权) values (?, ?, ?)", {group, post, authorised});
        exec("insert into GroupPrivilege (GroupID, FormName, Memo, Popedom) values (?, ?, ?, ?)",
             {group, formName, memo, popedom});
    }
    // Sets the post and a user code, then reruns the rights pass for the program memo. The menu
    // then reflects only the rows seeded for that post.
    void applyRightsOf(const QString& post)
    {
        CurrentUser.PostCode = post;
        CurrentUser.UserCode = "1099";
        MDIForm1::instance()->权限设置("Quillon");
    }
};
}  // namespace

TEST_F(MainWindow, CaptionAndTheMenuAsDesigned)
{
    MDIForm1* m = loggedIn(SuperUserName(), SuperUserPassword());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->windowTitle(), " Quillon");
    EXPECT_TRUE(m->isMaximized());
    const QList<QAction*>& items = m->MenuItems();
    // The sizes must match before the loop below indexes both lists with the same i.
    ASSERT_EQ(items.size(), kMenu.size());
    QStringList bar;
    for (QAction* a : m->menuBar()->actions())
        bar << a->objectName();
    EXPECT_EQ(bar, QStringList({"基础信息设置", "流程设置", "系统权限设置", "其它模块", "退出系统", "关于"}));
    for (int i = 0; i < kMenu.size(); ++i) {
        QAction* a = items[i];
        const Designed& d = kMenu[i];
        EXPECT_EQ(a->objectName(), d.name);
        EXPECT_EQ(a->isSeparator(), d.separator) << d.name.toStdString();
        if (!d.separator)
            EXPECT_EQ(a->text(), d.name);
        // Of all items, only H69 is hidden.
        EXPECT_EQ(a->isVisible(), d.name != "H69") << d.name.toStdString();
        // findChild by name returns this same action, so no two items share an object name.
        EXPECT_EQ(m->findChild<QAction*>(d.name), a);
        if (d.level == 2 && !d.separator) {
            // The command sits in the drop-down of the level 1 item above it.
            int up = i;
            // Walks back to the nearest level 1 entry. The loop always stops because kMenu starts
            // with a level 1 entry.
            while (kMenu[up].level != 1)
                --up;
            EXPECT_TRUE(items[up]->menu()->actions().contains(a)) << d.name.toStdString();
        }
    }
}

TEST_F(MainWindow, BoundCommandsFollowTheirPointerAndPlacement)
{
    QStringList commands;
    for (const Designed& d : kMenu)
        commands << d.name;
    for (const WindowBinding& b : WindowTable()) {
        // ASSERT stops the test at the first command that has no rule, before kRules[b.command]
        // would add a default one.
        ASSERT_TRUE(kRules.contains(b.command)) << b.command.toStdString();
        EXPECT_TRUE(commands.contains(b.command));
        const CommandRule rule = kRules[b.command];
        EXPECT_EQ(b.placement, rule.placement) << b.command.toStdString();
        EXPECT_EQ(b.busyPointer, rule.pointer != Pointer::None) << b.command.toStdString();
    }
    // Every opening command puts the pointer back.
    MDIForm1* m = loggedIn(SuperUserName(), SuperUserPassword());
    for (const QString& command : kRules.keys())
        m->MenuItem(command)->trigger();
    // After every command has opened its window, no override cursor is left and the main window
    // has no cursor of its own set. This covers both the Hourglass and the MainWindow kinds.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(m->testAttribute(Qt::WA_SetCursor));
}

TEST_F(MainWindow, TheAboutBoxIsOneChildWindow)
{
    MDIForm1* m = loggedIn("1002", "1234");
    trigger("关于软件");
    auto* about = static_cast<frmAbout*>(OpenInstance("frmAbout"));
    ASSERT_TRUE(about);
    // The about box lives in the MDI area as the only sub window.
    EXPECT_EQ(m->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(about->Caption(), "关于Ortavo系统2011版");
    EXPECT_EQ(about->lblTitle->text(), "Ortavo系统2011版的一部分");
    EXPECT_EQ(about->Label7->text(), "系统信息设置系统1.0.0");
    EXPECT_EQ(about->lblVersion->text(), "版本");
    EXPECT_FALSE(about->lblDisclaimer->text().isEmpty());
    // Its frame has no close button, so cmdOK is the way out.
    EXPECT_FALSE(about->frame()->windowFlags() & Qt::WindowCloseButtonHint);
    // Chosen again: the same window comes forward.
    trigger("关于软件");
    EXPECT_EQ(OpenInstance("frmAbout"), about);
    EXPECT_EQ(m->mdiArea()->subWindowList().size(), 1);
    // The QPointer becomes null only if the form is deleted, so the check below shows that OK
    // destroys the window rather than hiding it.
    QPointer<frmAbout> alive(about);
    Click(about->cmdOK);
    settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(m->mdiArea()->subWindowList().isEmpty());
}

// 组策略 opens maximised; a fixed-border window opened after it keeps its own size,
// inside the area, and bringing either forward leaves both whole.
TEST_F(MainWindow, AMaximisedChildMaximisesNoOtherAndEveryWindowStaysInside)
{
    MDIForm1* m = loggedIn(SuperUserName(), SuperUserPassword());
    // Shown at a known size so the viewport has real geometry before its rect is captured as the
    // area to stay inside.
    m->resize(1400, 900);
    m->show();
    QApplication::processEvents();
    QMdiArea* area = m->mdiArea();
    const QRect inside = area->viewport()->rect();
    trigger("组策略");
    auto* role = qobject_cast<QMdiSubWindow*>(OpenInstance("frmRole")->frame());
    ASSERT_TRUE(role);
    EXPECT_TRUE(role->isMaximized());

    trigger("授权处理项目设置");
    auto* fixed = qobject_cast<QMdiSubWindow*>(OpenInstance("frm授权处理项目设置")->frame());
    ASSERT_TRUE(fixed);
    QApplication::processEvents();
    EXPECT_FALSE(fixed->isMaximized());
    // A fixed border means its size equals both its minimum and its maximum.
    EXPECT_EQ(fixed->size(), fixed->minimumSize());
    EXPECT_EQ(fixed->size(), fixed->maximumSize());
    EXPECT_TRUE(inside.contains(fixed->geometry())) << fixed->geometry().x() << "," << fixed->geometry().y();
    EXPECT_TRUE(role->isMaximized());
    EXPECT_EQ(area->activeSubWindow(), fixed);

    // Pushed partly out of the area, then 组策略 brought forward and the fixed window again.
    fixed->move(inside.width() - 100, inside.height() - 50);
    trigger("组策略");
    QApplication::processEvents();
    EXPECT_EQ(area->activeSubWindow(), role);
    EXPECT_TRUE(role->isMaximized());
    EXPECT_EQ(role->geometry(), inside);
    EXPECT_TRUE(inside.contains(fixed->geometry()));
    trigger("授权处理项目设置");
    QApplication::processEvents();
    EXPECT_FALSE(fixed->isMaximized());
    EXPECT_TRUE(role->isMaximized());
    EXPECT_TRUE(inside.contains(fixed->geometry()));
    // The status bar sits at the bottom of the fixed window, not in the middle of a grey area.
    auto* form = OpenInstance("frm授权处理项目设置");
    auto* status = form->findChild<QStatusBar*>("StatusBar1");
    ASSERT_TRUE(status);
    // The status bar's bottom edge meets the form's own bottom edge.
    EXPECT_EQ(status->geometry().bottom(), form->rect().bottom());
}

// A maximised window fills the area and lays itself out for it; in an area smaller than
// it can be laid out in (the main window made small, a large scaling) its content scrolls
// instead of being cut, the area itself still, and made large again the window fills the
// area once more, no scroll bar left.
TEST_F(MainWindow, AMaximisedWindowScrollsInAnAreaTooSmallForItAndFillsItAgain)
{
    MDIForm1* m = loggedIn(SuperUserName(), SuperUserPassword());
    m->resize(1400, 900);
    m->show();
    QApplication::processEvents();
    QMdiArea* area = m->mdiArea();
    // Walks up from the form to its frame, but not including the frame. It returns the scroll area
    // placed between them, or null when the form sits in the frame directly.
    const auto scrollerOf = [](Form* f) -> QScrollArea* {
        for (QWidget* p = f->parentWidget(); p && p != f->frame(); p = p->parentWidget())
            if (auto* scroller = qobject_cast<QScrollArea*>(p))
                return scroller;
        return nullptr;
    };
    const std::pair<QString, QString> windows[] = {{"组策略", "frmRole"}, {"印章设置", "frm印章设置"}};
    for (const auto& [command, name] : windows) {
        SCOPED_TRACE(command.toStdString());
        trigger(command);
        Form* f = OpenInstance(name);
        ASSERT_TRUE(f);
        auto* sub = qobject_cast<QMdiSubWindow*>(f->frame());
        ASSERT_TRUE(sub);
        QApplication::processEvents();
        EXPECT_TRUE(sub->isMaximized());
        EXPECT_EQ(scrollerOf(f), nullptr) << "scrolls in an area it fits";

        // Small enough that neither window fits, so the window must scroll rather than be cut.
        m->resize(560, 330);
        QApplication::processEvents();
        QScrollArea* scroller = scrollerOf(f);
        ASSERT_TRUE(scroller) << "cut instead of scrolling";
        EXPECT_EQ(sub->geometry(), area->viewport()->rect());
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        // The form keeps at least its minimum size and grows to fill the scroller's viewport when
        // that is larger.
        EXPECT_EQ(f->size(), f->minimumSize().expandedTo(scroller->viewport()->size()));
        // Its far corner within the scroll bars' reach.
        EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), f->width() - scroller->viewport()->width());
        EXPECT_EQ(scroller->verticalScrollBar()->maximum(), f->height() - scroller->viewport()->height());
        EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);

        m->resize(1400, 900);
        QApplication::processEvents();
        EXPECT_EQ(sub->geometry(), area->viewport()->rect());
        // The scroller is kept after the area grows, but the form now matches its viewport
        // exactly, so no scroll bar shows.
        EXPECT_EQ(f->size(), scroller->viewport()->size());
        EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
        // Marks the form so closing it asks nothing. settle then lets the close finish before the
        // next window is opened.
        f->setProperty("closingWithoutQuestions", true);
        f->frame()->close();
        settle();
    }
}

// Under any locale the windows show today's date in one form.
TEST_F(MainWindow, StatusBarsShowDatesInOneFormUnderAnyLocale)
{
    // A default-constructed QLocale copies the current default, which is restored at the end.
    const QLocale before;
    // Under this locale a date in the locale's own short or long form would differ from
    // yyyy-MM-dd.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    loggedIn(SuperUserName(), SuperUserPassword());
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // Panel numbers are 1-based. For example, panel 7 of 授权处理项目设置 must read today's date as
    // yyyy-MM-dd.
    const QMap<QString, int> datePanel = {{"授权处理项目设置", 7}, {"组策略", 5}};
    for (const WindowBinding& b : WindowTable()) {
        Form* w = b.open();
        ASSERT_TRUE(w) << b.command.toStdString();
        QApplication::processEvents();
        for (auto* bar : w->findChildren<StatusBar*>()) {
            for (int p = 1; p <= bar->PanelCount(); ++p) {
                const QString text = bar->PanelText(p);
                // No panel may hold text that parses as a locale date, or that contains the
                // locale's short month name.
                EXPECT_FALSE(QLocale().toDate(text, QLocale::ShortFormat).isValid()) << text.toStdString();
                EXPECT_FALSE(QLocale().toDate(text, QLocale::LongFormat).isValid()) << text.toStdString();
                EXPECT_FALSE(text.contains(QLocale().monthName(QDate::currentDate().month(), QLocale::ShortFormat)))
                    << text.toStdString();
            }
            if (datePanel.contains(b.command))
                EXPECT_EQ(bar->PanelText(datePanel[b.command]), today) << b.command.toStdString();
        }
    }
    QLocale::setDefault(before);
}

TEST_F(MainWindow, SystemInformationComesFromTheMachineSettings)
{
    QStringList started;
    // Programs are recorded instead of started, and the handler reports success.
    SetStartProgramHandler([&](const QString& program, const QStringList&) {
        started << program;
        return true;
    });
    const QString ini = tempPath("machine.ini");
    // Points the machine settings at a temporary ini file that starts empty.
    qputenv("QUILLON_MACHINE_SETTINGS", ini.toUtf8());
    loggedIn("1002", "1234");
    trigger("关于软件");
    auto* about = static_cast<frmAbout*>(OpenInstance("frmAbout"));
    ASSERT_TRUE(about);

    Click(about->cmdSysInfo);
    // With no setting at all, a single OK-only message says system information is unavailable.
    EXPECT_EQ(msgs->texts(), QStringList({"此时系统信息不可用"}));
    EXPECT_EQ(msgs->shown()[0].style, vb::vbOKOnly);

    // The location of the tools counts only when the program is there.
    const QString folder = tempPath("tools");
    QDir().mkpath(folder);
    {
        QSettings s(ini, QSettings::IniFormat);
        // The location alone is not enough while the program file is absent, so the next click
        // adds a second message.
        s.setValue("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Shared Tools Location/MSINFO", folder);
    }
    Click(about->cmdSysInfo);
    EXPECT_EQ(msgs->shown().size(), 2);
    // Creating the file makes the location count, and the click starts that program.
    QFile(folder + "/MSINFO32.EXE").open(QIODevice::WriteOnly);
    Click(about->cmdSysInfo);
    EXPECT_EQ(started, QStringList({folder + "/MSINFO32.EXE"}));
    {
        QSettings s(ini, QSettings::IniFormat);
        // With the PATH key set, it takes precedence over the location. No further message is
        // shown, so the count stays at 2.
        s.setValue("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Shared Tools/MSINFO/PATH", "/opt/tools/msinfo");
    }
    Click(about->cmdSysInfo);
    EXPECT_EQ(started.last(), "/opt/tools/msinfo");
    EXPECT_EQ(msgs->shown().size(), 2);
    // Resets the environment and the handler so later tests start without them.
    qunsetenv("QUILLON_MACHINE_SETTINGS");
    SetStartProgramHandler({});
}

TEST_F(MainWindow, OtherModulesAndContactUs)
{
    QStringList opened;
    bool opens = true;
    // Records each address and answers with opens, so the test can simulate a missing browser.
    SetShellOpenHandler([&](const QString& what, const QStringList&) {
        opened << what;
        return opens;
    });
    MDIForm1* m = loggedIn("1002", "1234");
    trigger("其它模块");
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->last(), "对不起，您不属于多模块系统。");
    EXPECT_EQ(msgs->shown()[0].style, vb::vbOKOnly);
    EXPECT_EQ(msgs->shown()[0].title, "Quillon");
    EXPECT_TRUE(m->mdiArea()->subWindowList().isEmpty());

    msgs->clear();
    SaveSetting("Ortavo2011", "Quillon", "ContactAddress", "https://www.example.com/lianxi.html");
    trigger("联系我们");
    EXPECT_EQ(opened, QStringList({"https://www.example.com/lianxi.html"}));
    EXPECT_TRUE(msgs->shown().isEmpty());
    // No browser: a message, not a failure.
    opens = false;
    trigger("联系我们");
    EXPECT_EQ(msgs->texts(), QStringList({"无法打开联系我们网页：https://www.example.com/lianxi.html"}));
    // The setting opens web pages only, never a program or a file.
    opened.clear();
    msgs->clear();
    // None of the four addresses is a web page, the empty one included. Each gives a message, and
    // none reaches the handler.
    for (const QString& address : {"/usr/bin/xterm", "file:///etc/passwd", "calc.exe", ""}) {
        SaveSetting("Ortavo2011", "Quillon", "ContactAddress", address);
        trigger("联系我们");
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(msgs->shown().size(), 4);
    SetShellOpenHandler({});
}

TEST_F(MainWindow, ClosingAsksAndNoKeepsEverything)
{
    MDIForm1* m = loggedIn(SuperUserName(), SuperUserPassword());
    trigger("关于软件");
    // Queues No as the answer to the exit question.
    msgs->answer(vb::vbNo);
    m->close();
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->last(), "确认要退出系统吗？");
    EXPECT_EQ(msgs->shown()[0].buttons(), vb::vbYesNo);
    EXPECT_EQ(msgs->shown()[0].icon(), vb::vbInformation);
    EXPECT_EQ(msgs->shown()[0].title, "Quillon");
    // After answering No, the main window, the open about box and the program all remain.
    settle();
    ASSERT_TRUE(mainWindow());
    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(OpenInstance("frmAbout"));
    EXPECT_EQ(programEnds, 0);

    msgs->answer(vb::vbYes);
    m->close();
    EXPECT_EQ(programEnds, 1);
}

TEST_F(MainWindow, ExitEndsAtOnceWithoutAQuestion)
{
    loggedIn(SuperUserName(), SuperUserPassword());
    trigger("关于软件");
    // This window would ask before closing, yet exit ends the program with no message at all.
    OpenWindow<frmAsking>();
    trigger("退出");
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(MainWindow, RightsGrantWinsAndLevelOneMenusAreControlled)
{
    MDIForm1* m = loggedIn(SuperUserName(), SuperUserPassword());
    // A post without rows: only the exempt items stay usable.
    applyRightsOf("999");
    EXPECT_TRUE(controlledEnabled().isEmpty());
    for (const QString& name : kExempt)
        EXPECT_TRUE(m->MenuItem(name)->isEnabled()) << name.toStdString();

    grant("T1", "900", "会计科目设置", 1);
    grant("T2", "900", "会计科目设置", 0);
    grant("T2", "900", "基础信息设置", 1);
    grant("T3", "900", "流程设置", 1, "Quillon", 0);         // a link not in force
    grant("T4", "900", "系统权限设置", 1, "Zhangwu");       // another program's row
    grant("T4", "900", "没有这个菜单", 1);                   // no such item
    grant("T4", "900", "组策略", 1);                         // under a menu that stays closed
    grant("T4", "900", "退出", 0);                           // exempt from the first step only
    applyRightsOf("900");
    EXPECT_TRUE(msgs->shown().isEmpty());
    // 会计科目设置 is granted 1 by T1 and 0 by T2, and the grant wins. 基础信息设置 comes from T2. 流程设置 is off
    // because its link is not in force, and 系统权限设置 is off because its row belongs to another
    // program. 组策略 is enabled although its menu stays disabled. The unknown name adds nothing and
    // raises no error.
    EXPECT_EQ(controlledEnabled(), sorted({"基础信息设置", "组策略", "会计科目设置"}));
    EXPECT_FALSE(m->MenuItem("系统权限设置")->isEnabled());
    // The 0 row disables 退出 even though it is exempt, while 注销, which has no row, stays enabled.
    EXPECT_FALSE(m->MenuItem("退出")->isEnabled());
    EXPECT_TRUE(m->MenuItem("注销")->isEnabled());
}

TEST_F(MainWindow, ARightsErrorIsReportedAndLeavesTheMenuClosed)
{
    MDIForm1* m = loggedIn(SuperUserName(), SuperUserPassword());
    grant("T1", "900", "会计科目设置", 1);
    // A Null Popedom makes the rights pass fail with a message.
    grant("T1", "900", "收费项目设置", QVariant());
    applyRightsOf("900");
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->last(), "错误号：94\r\n错误描述：无效使用 Null");
    EXPECT_EQ(msgs->shown()[0].title, "提示");
    EXPECT_EQ(msgs->shown()[0].icon(), vb::vbInformation);
    // After the failure no controlled item is enabled, not even 会计科目设置, which had a valid grant.
    EXPECT_TRUE(controlledEnabled().isEmpty());

    msgs->clear();
    // With the table gone the pass fails again. It reports the error and the program keeps
    // running.
    exec("drop table GroupPrivilege");
    applyRightsOf("900");
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().startsWith("错误号："));
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(programEnds, 0);
}

TEST_F(MainWindow, SwitchingUserClosesChildWindowsAndAppliesTheNewPost)
{
    // Started with a hand-over of 1002's post: its rights apply, and a switch never takes
    // the hand-over again.
    SetCommand(QStringList({"1002", "李娜", "3", "财务部", "32", "会计", "02", "职能部门", "02", "专业技术岗"}).join("{}") +
               "【】Provider=SQLite;Data Source=" + dbPath() + "【】0");
    start();
    settle();
    MDIForm1* m = mainWindow();
    ASSERT_TRUE(m);
    const QStringList finance = sorted({"基础信息设置", "收费项目设置", "会计科目类别设置", "会计科目设置"});
    // The post 32 given in the command grants these four items.
    EXPECT_EQ(controlledEnabled(), finance);
    trigger("关于软件");
    OpenWindow<frmAsking>();
    frmSeparate* separate = OpenWindow<frmSeparate>(Placement::Separate);
    // The about box and frmAsking are in the area; frmSeparate is outside it.
    ASSERT_EQ(m->mdiArea()->subWindowList().size(), 2);

    // 1001 takes the main post: the system group has every command.
    modal->then([&](QWidget* w) {
        auto* login = static_cast<frmLogin*>(w);
        EXPECT_EQ(login->Tag, "切换");
        logIn(login, "1001", "1234");
        ASSERT_TRUE(login->List1->isVisible());
        // The two posts are listed in either order, so the row is chosen by its text.
        const QStringList listed = {login->List1->item(0)->text(), login->List1->item(1)->text()};
        login->List1->setCurrentRow(listed.indexOf("综合管理部 信息系统管理员(主要)"));
        QTest::keyClick(login->List1, Qt::Key_Return);
    });
    trigger("注销");
    settle();
    // A single login was shown. Child windows closed without asking, frmSeparate stayed open, and
    // post 22 enables all 30 controlled items.
    EXPECT_EQ(modal->shownCount(), 1);
    EXPECT_TRUE(msgs->shown().isEmpty());  // child windows close without questions
    EXPECT_TRUE(m->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(OpenInstance("frmSeparate"), separate);
    EXPECT_TRUE(separate->isVisible());
    EXPECT_EQ(CurrentUser.UserCode, "1001");
    EXPECT_EQ(CurrentUser.PostCode, "22");
    EXPECT_EQ(controlledEnabled().size(), kControlled);

    switchTo("1002", "1234");
    EXPECT_EQ(CurrentUser.PostCode, "32");
    EXPECT_EQ(controlledEnabled(), finance);
    switchTo(SuperUserName(), SuperUserPassword());
    EXPECT_EQ(CurrentUser.UserCode, "超级用户");
    EXPECT_EQ(controlledEnabled().size(), kControlled);
    // Three switches, three login windows, and no program end.
    EXPECT_EQ(modal->shownCount(), 3);
    EXPECT_EQ(programEnds, 0);
}

TEST_F(MainWindow, CancelOrClosingTheLoginInASwitchEndsTheProgram)
{
    MDIForm1* m = loggedIn("1002", "1234");
    const QStringList before = controlledEnabled();
    modal->then([](QWidget* w) { Click(static_cast<frmLogin*>(w)->cmdCancel); });
    trigger("注销");
    // Cancelling ends the program, and the menu keeps the rights it had.
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(controlledEnabled(), before);

    // The handler only counts, so the main window stays up and can be checked after the second
    // end.
    SetEndProgramHandler([this] { ++programEnds; });
    modal->then([](QWidget* w) { w->close(); });
    trigger("注销");
    EXPECT_EQ(programEnds, 2);
    EXPECT_TRUE(m->isVisible());
}

TEST_F(MainWindow, TheBackgroundIsMdiBmpStretched)
{
    QImage picture(40, 20, QImage::Format_RGB888);
    picture.fill(QColor(200, 30, 30));
    const QString folder = tempPath("app");
    QDir().mkpath(folder);
    // A 40 by 20 picture in one colour, written as MDI.BMP in the folder given as the application
    // path.
    ASSERT_TRUE(picture.save(folder + "/MDI.BMP", "BMP"));
    SetAppPath(folder);
    MDIForm1* m = loggedIn("1002", "1234");
    m->resize(900, 700);
    QApplication::processEvents();
    const QBrush brush = m->mdiArea()->background();
    ASSERT_FALSE(brush.texture().isNull());
    // The texture is stretched to the viewport's size, and a sampled pixel shows the picture's
    // colour.
    EXPECT_EQ(brush.texture().size(), m->mdiArea()->viewport()->size());
    EXPECT_EQ(brush.texture().toImage().pixelColor(5, 5), QColor(200, 30, 30));

    QFile::remove(folder + "/MDI.BMP");
    m->resize(800, 600);
    QApplication::processEvents();
    // Once the file is gone, the next resize drops the texture without showing a message.
    EXPECT_TRUE(m->mdiArea()->background().texture().isNull());
    EXPECT_TRUE(msgs->shown().isEmpty());
    SetAppPath(QString());
}

TEST(BannerTest, TheStripRepeatsItsSliceAndClosesWithTheRightEnd)
{
    // Each column of the picture has its own colour, so the copies can be traced.
    QImage img(857, 54, QImage::Format_RGB32);
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            img.setPixelColor(x, y, QColor(x % 256, x / 256, 7));
    BannerStrip strip(QPixmap::fromImage(img), true);
    auto column = [](const QImage& shown, int x) {
        const QColor c = shown.pixelColor(x, 10);
        return c.red() + 256 * c.green();
    };
    strip.resize(1400, strip.height());
    QImage wide = strip.render().toImage();
    EXPECT_EQ(column(wide, 100), 100);           // the left side stays
    EXPECT_EQ(column(wide, 700), 600);           // a repeated slice: 690 + j shows 590 + j
    // The right end is 267 pixels wide and shows picture columns 590 to 856, which is 856 - 590 +
    // 1 = 267, flush with the right edge.
    EXPECT_EQ(column(wide, 1400 - 267), 590);   // the right end
    EXPECT_EQ(column(wide, 1399), 856);
    // Narrower than 9150 + 4000 twips: no slices, only the right end over the banner.
    strip.resize(800, strip.height());
    QImage narrow = strip.render().toImage();
    // The left part of the picture still shows its own columns.
    EXPECT_EQ(column(narrow, 500), 500);
    // The right end is still drawn flush right, so the pixel 3 columns into it shows picture
    // column 593.
    EXPECT_EQ(column(narrow, 800 - 267 + 3), 593);
}
