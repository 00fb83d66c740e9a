// Letters pending in a window's box when something takes the focus from it: another window
// of the console, another program, a key the input method lets through. The input method
// hands the letters over as it lets go; the box keeps what it had and nothing is stored.
#include "support/DemoFixture.h"
#include "support/Gestures.h"
#include "support/InputMethod.h"
#include "support/Keyboard.h"

#include "app/MDIForm1.h"
#include "app/frmLogin.h"
#include "invoicing/frm开票服务器及纳税人设置.h"
#include "invoicing/frm开票项目设置.h"
#include "invoicing/frm票据类型设置.h"
#include "organisation/frm管理处设置.h"
#include "permissions/frm专项权限设置.h"
#include "shell/frmToExcel.h"
#include "workflows/frm奖金类审批流程设置.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>

using namespace testsupport;

namespace {

class PendingLetters : public DemoTest {
protected:
    // Every text stored, to find the letters in afterwards.
    QString everything()
    {
        QStringList out;
        for (const Db::Row& t : rows("select name from sqlite_master where type = 'table'"))
            for (const Db::Row& c : rows("select name from pragma_table_info(?)", {t.value(0)}))
                for (const Db::Row& v : rows("select \"" + c.value(0).toString() + "\" from \"" + t.value(0).toString() + "\""))
                    out << v.value(0).toString();
        return out.join('\n');
    }
    static void activate(QWidget* top)
    {
        // Sets both the application's and the window's active state, then waits until the platform
        // reports the window active, so the focus has really moved before the case goes on.
        QApplication::setActiveWindow(top);
        top->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(top));
    }
};

QString Shown(QWidget* box)
{
    // A combo gives its current text; any other box is cast to a line edit, so only those two
    // kinds of box may be passed.
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    return static_cast<QLineEdit*>(box)->text();
}

}  // namespace

TEST_F(PendingLetters, WhateverTakesTheFocusThrowsThemAway)
{
    QWidget stranger;  // another program's window, or another of the console's
    stranger.resize(200, 100);
    auto toAnotherWindowAndBack = [&stranger](Form* f) {
        // The other window is shown and activated, then hidden, and the form's top window is
        // activated again. The focus leaves the box and comes back.
        stranger.show();
        activate(&stranger);
        stranger.hide();
        activate(f->frame()->window());
    };
    auto altTap = [] {
        // Tapping Alt must move the focus into the menu bar; Escape then leaves the menu.
        PressKey(Qt::Key_Alt, Qt::AltModifier);
        EXPECT_TRUE(qobject_cast<QMenuBar*>(QApplication::focusWidget())) << "the menu bar took no keys";
        PressKey(Qt::Key_Escape);
    };
    auto f4 = [](QWidget* box) {
        // F4 must take the focus off the box, which means something opened; Escape closes it
        // again.
        PressKey(Qt::Key_F4);
        EXPECT_NE(QApplication::focusWidget(), box) << "F4 opened nothing";
        PressKey(Qt::Key_Escape);
    };
    // 停车服务's 税控盘对应项目名称, open in its box.
    auto parkingItem = [](Form* f) -> QWidget* {
        auto* w = static_cast<frm开票项目设置*>(f);
        w->Combo1->setFocus();
        // Home, then Down until an entry starting with "01" is current. The loop stops at the
        // entry count, so a missing entry cannot loop forever.
        PressKey(Qt::Key_Home);
        for (int i = 0; i < w->Combo1->count() && !w->Combo1->currentText().startsWith("01"); ++i)
            PressKey(Qt::Key_Down);
        // The row is found by the text in column 5, so it does not depend on the row order.
        ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 5, "停车服务"), 5);
        // F2 opens the cell's box only when the click did not already put the focus there.
        if (QApplication::focusWidget() != w->Text1)
            PressKey(Qt::Key_F2);
        return w->Text1;
    };
    // road names the case in the trace. shown is what the box must show both before the letters
    // and after the focus has moved.
    const struct {
        const char* road;
        std::function<Form*()> open;
        std::function<QWidget*(Form*)> box;  // where the user spells, with the focus
        std::function<void(Form*, QWidget* box)> go;
        QString shown;
    } cases[] = {
        {"开票服务器及纳税人设置 (a window of its own), the main window", [] { return OpenWindow<frm开票服务器及纳税人设置>(Placement::Separate); },
         [](Form* f) { return static_cast<frm开票服务器及纳税人设置*>(f)->Text1[3]; },
         [&](Form* f, QWidget*) {
             toAnotherWindowAndBack(f);
             Click(static_cast<frm开票服务器及纳税人设置*>(f)->Command1);
         },
         "华庭物业管理有限公司"},
        {"专项权限设置 新增专项, another window", [] { return OpenWindow<frm专项权限设置>(Placement::Separate); },
         [](Form* f) {
             auto* w = static_cast<frm专项权限设置*>(f);
             Click(w->Command1);
             w->Combo1->setFocus();
             return w->Combo1;
         },
         [&](Form* f, QWidget*) {
             toAnotherWindowAndBack(f);
             Click(static_cast<frm专项权限设置*>(f)->Command8);
         },
         ""},
        {"the export window's sheet name, the main window", [] { return OpenWindow<frm管理处设置>(); },
         [](Form* f) {
             Click(static_cast<frm管理处设置*>(f)->Command3D8);
             frmToExcel* excel = frmToExcel::Instance();
             activate(excel->frame()->window());
             excel->Text1[2]->setFocus();
             return excel->Text1[2];
         },
         [&](Form*, QWidget*) { toAnotherWindowAndBack(frmToExcel::Instance()); }, "管理处信息列表"},
        {"管理项目设置 名称, another program, then 确定", [] { return OpenWindow<frm管理处设置>(); },
         [](Form* f) { return static_cast<frm管理处设置*>(f)->Text9[1]; },
         [&](Form* f, QWidget*) {
             QApplication::setActiveWindow(nullptr);
             activate(f->frame()->window());
             Click(static_cast<frm管理处设置*>(f)->Command3D20);
         },
         "翠湖苑"},
        {"票据类型设置 票据种类, F4", [] { return OpenWindow<frm票据类型设置>(); },
         [](Form* f) {
             auto* w = static_cast<frm票据类型设置*>(f);
             ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "SJ01"), 1);
             w->Combo1->setFocus();
             return w->Combo1;
         },
         [&](Form* f, QWidget* box) {
             f4(box);
             Click(static_cast<frm票据类型设置*>(f)->Command2);
         },
         "收据"},
        {"奖金类审批流程设置 部门, F4 for its picker", [] { return OpenWindow<frm奖金类审批流程设置>(); },
         [](Form* f) { return static_cast<frm奖金类审批流程设置*>(f)->Text1[0]; }, [&](Form*, QWidget* box) { f4(box); }, ""},
        {"增票开票项目设置 a cell's box, F4", [] { return OpenWindow<frm开票项目设置>(); }, parkingItem,
         [](Form* f, QWidget*) {
             PressKey(Qt::Key_F4);
             Click(static_cast<frm开票项目设置*>(f)->Command1);
         },
         "停车服务"},
        {"管理项目设置 名称, an Alt tap", [] { return OpenWindow<frm管理处设置>(); },
         [](Form* f) { return static_cast<frm管理处设置*>(f)->Text9[1]; },
         [&](Form* f, QWidget*) {
             altTap();
             Click(static_cast<frm管理处设置*>(f)->Command3D20);
         },
         "翠湖苑"},
        {"增票开票项目设置 a cell's box, an Alt tap", [] { return OpenWindow<frm开票项目设置>(); }, parkingItem,
         [&](Form*, QWidget*) { altTap(); }, "停车服务"},
    };
    MDIForm1::instance()->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        Form* w = c.open();
        ASSERT_TRUE(w);
        QWidget* box = c.box(w);
        ASSERT_TRUE(box);
        // The box gets the focus if the case did not already give it. In a line edit the cursor
        // moves to the end, so the letters are spelled after the existing text.
        if (QApplication::focusWidget() != box)
            box->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->end(false);
        // The starting text is checked first, so the later equality means the box kept it rather
        // than only ending up with it.
        ASSERT_EQ(Shown(box), c.shown);
        const QString before = everything();
        // The letters are spelled step by step, ending on the candidate 测试; the call must return
        // empty before the case goes on.
        ASSERT_EQ(StartComposing({"c", "ce", "ce shi"}, "测试"), "");
        c.go(w, box);
        // Once the focus has been taken, no composition may be left running.
        EXPECT_FALSE(Composing());
        EXPECT_EQ(Shown(box), c.shown);
        const QString after = everything();
        // Counts are compared rather than absence, so letters already present in the data before
        // the case do not fail it.
        EXPECT_EQ(after.count("ce shi"), before.count("ce shi")) << "the letters were stored";
        // Every open window is closed and destroyed between cases, so each case opens its window
        // fresh.
        for (Form* f : OpenForms()) {
            f->setProperty("closingWithoutQuestions", true);
            f->frame()->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The login's 用户名 spelled while another window comes up and takes the focus: 登录 acts
// on the box as it was.
TEST_F(PendingLetters, TheLoginTriesNoLettersAsAUserName)
{
    auto* login = new frmLogin;
    login->Load();
    activate(login);
    login->TxtUser->setFocus();
    // The user-name box is spelling when another window appears and takes the focus.
    ASSERT_EQ(StartComposing({"lv", "lv you"}, "旅游"), "");
    QWidget appeared;
    appeared.show();
    activate(&appeared);
    // The letters must not enter the box when the focus leaves the login window.
    EXPECT_EQ(login->TxtUser->text(), "");
    appeared.hide();
    activate(login);
    Click(login->cmdOK);
    // 登录 must raise only the empty user-name box, so the letters were never tried as a user name.
    EXPECT_EQ(msgs->texts(), QStringList{"用户名不能为空!"});
    EXPECT_EQ(login->TxtUser->text(), "");
    delete login;
}
