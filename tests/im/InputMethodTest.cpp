// The console with a real input method: fcitx5 pinyin under openbox, keys and clicks through
// the X server, as a Chinese user types. While a composition is pending the input method
// keeps Enter, Esc, Tab and Space; whatever takes the focus makes it hand over its letters.
// The console's rule: whatever takes the focus from the composing box (a click elsewhere,
// another window, another program, a key the input method lets through) cancels the
// composition (the box keeps the text it had) and then does what it always does; a control
// that takes no typing takes no input-method text either.
#include "im/RealInputMethod.h"
#include "support/Waits.h"
#include "support/Keyboard.h"
#include "support/ShellFixture.h"

#include "accounting/frm会计科目类别设置.h"
#include "accounting/frm会计科目设置.h"
#include "accounting/frm收费项目设置.h"
#include "contracts/frm合同审批会签路径.h"
#include "documents/frm印章设置.h"
#include "documents/frm文件紧急程度及处理时限设置.h"
#include "invoicing/frm开票服务器及纳税人设置.h"
#include "invoicing/frm开票项目设置.h"
#include "invoicing/frm票据类型设置.h"
#include "organisation/frm供应商设置.h"
#include "organisation/frm房屋性质设置.h"
#include "organisation/frm管理处设置.h"
#include "permissions/frm专项权限设置.h"
#include "shell/frmToExcel.h"
#include "workflows/frm奖金类审批流程设置.h"
#include "workflows/frm签报流程设置.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionTitleBar>
#include <QLineEdit>
#include <QTabBar>

using namespace testsupport;
using namespace realim;

namespace {

class RealInputMethod : public ShellTest {
protected:
    void TearDown() override
    {
        for (Form* f : OpenForms()) {
            f->setProperty("closingWithoutQuestions", true);
            f->frame()->close();
        }
        settle();
        QApplication::processEvents();
        ShellTest::TearDown();
    }
    // The main window as the program shows it after the login, the input method at work in it.
    MDIForm1* main()
    {
        if (MDIForm1* m = mainWindow())
            return m;
        // The login window's input context first, so the main window's is told from it.
        const QStringList none = InputContexts();
        QPointer<frmLogin> login = start();
        EXPECT_TRUE(WaitUntilActive(login));
        EXPECT_TRUE(NewInputContext(none));
        const QStringList before = InputContexts();
        logIn(login, SuperUserName(), SuperUserPassword());
        MDIForm1* m = mainWindow();
        if (!m) {
            ADD_FAILURE() << "not logged in";
            return nullptr;
        }
        EXPECT_TRUE(WaitUntilActive(m));
        EXPECT_TRUE(NewInputContext(before));
        return m;
    }
    // Opens a window from the menu.
    template <class W>
    W* open(const QString& command)
    {
        MDIForm1* m = main();
        if (!m)
            return nullptr;
        m->RunCommand(command);
        W* w = nullptr;
        for (Form* f : OpenForms())
            if (f->property("openedByCommand").toString() == command && !f->isUnloaded())
                w = dynamic_cast<W*>(f);
        if (!w) {
            ADD_FAILURE() << "no window from " << command.toStdString();
            return nullptr;
        }
        EXPECT_TRUE(WaitUntilExposed(w->window()));
        EXPECT_TRUE(WaitUntilActive(w->window()));
        Forget();
        msgs->clear();
        return w;
    }
    static void close(Form* w)
    {
        w->setProperty("closingWithoutQuestions", true);
        w->frame()->close();
        settle();
        QApplication::processEvents();
    }
    QString stored(const QString& sql, const QVariantList& params = {})
    {
        const QVariant v = scalar(sql, params);
        return v.isNull() ? "<none>" : v.toString();
    }
    // No value stored since `before` holds the letters as spelled or shown, nor anything the
    // input method handed over (bar the text a case picks on purpose).
    void expectStoredNowhere(const QHash<QString, QStringList>& before, QStringList texts, const QString& picked = {})
    {
        for (const Sent& s : Received())
            if (!s.commit.isEmpty() && s.commit != picked)
                texts << s.commit;
        const QHash<QString, QStringList> now = storedTexts();
        for (auto it = now.begin(); it != now.end(); ++it) {
            QStringList fresh = it.value();
            for (const QString& v : before.value(it.key()))
                fresh.removeOne(v);
            for (const QString& v : fresh)
                for (const QString& t : texts)
                    EXPECT_FALSE(!t.trimmed().isEmpty() && v.contains(t))
                        << it.key().toStdString() << " now holds " << v.toStdString();
        }
    }

    // The countersign paths of the contract type 设备维保合同, shown over the main window with
    // their input context made; body acts inside them.
    void inCountersignPaths(const std::function<void(frm合同审批会签路径*)>& body)
    {
        const QStringList before = InputContexts();
        auto* w = new frm合同审批会签路径;
        w->setContractType("合同类型“设备维保合同”的审批（会签）路径", "01");
        inModal<frm合同审批会签路径>(w, [&](frm合同审批会签路径* w) {
            ASSERT_TRUE(WaitUntilActive(w->window()));
            ASSERT_TRUE(NewInputContext(before));
            body(w);
        });
    }
};

// A click through the X server on a grid's cell, a tree's node, a tab.
bool ClickCellOf(FlexGrid* g, int row, int col)
{
    const QModelIndex i = g->model()->index(row, col);
    g->scrollTo(i);
    return ClickOn(g->viewport(), g->visualRect(i).center());
}
bool ClickNodeOf(TreeView* t, Node* n)
{
    if (!n)
        return false;
    for (Node* up = n->parent(); up; up = up->parent())
        up->setExpanded(true);
    t->scrollToItem(n);
    return ClickOn(t->viewport(), t->visualItemRect(n).center());
}
bool ClickTab(QTabWidget* tabs, int page) { return ClickOn(tabs->tabBar(), tabs->tabBar()->tabRect(page).center()); }
// A click at the end of a box's text: the caret goes after it.
bool ClickAtEnd(QLineEdit* box) { return ClickOn(box, QPoint(box->width() - 4, box->height() / 2)); }
int RowOf(FlexGrid* g, int col, const QString& text)
{
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == text)
            return r;
    ADD_FAILURE() << "no row " << text.toStdString();
    return -1;
}
// Chooses an entry of a drop-down list with the keys, as a user does after a click on it.
bool ChooseInCombo(QComboBox* combo, const std::function<bool(const QString&)>& wanted)
{
    if (!ClickOn(combo) || !Press("Escape") || !Press("Home"))
        return false;
    for (int i = 0; i < combo->count() && !wanted(combo->currentText()); ++i)
        if (!Press("Down"))
            return false;
    return wanted(combo->currentText());
}
bool TypeDigits(QLineEdit* box, const QString& digits)
{
    QStringList keys;
    for (QChar c : digits)
        keys << QString(c);
    const QString expected = box->text() + digits;
    Keys(keys);
    if (WaitUntil([&] { return box->text() == expected; }))
        return true;
    ADD_FAILURE() << "typed " << digits.toStdString() << ", the box shows " << box->text().toStdString() << ", the focus is on "
                  << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    return false;
}

// 签报流程设置 with flow QB001 on show: its type chosen with the keys, its row clicked.
bool ShowFlowQB001(frm签报流程设置* w)
{
    FlexGrid* g = w->MSFlexGrid1;
    // The flows of a type are listed once the type is chosen: the first type that has any.
    if (!ChooseInCombo(w->Combo1, [g](const QString&) { return g->Rows() > 1; }))
        return false;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, 1).startsWith("QB001"))
            return ClickCellOf(g, r, 1) && w->Text1->text() == "QB001";
    return false;
}

// 会计科目设置's 新增, the code typed with the keys given, the name spelled "ce shi" and 测试 picked.
bool NewSubjectNamed测试(frm会计科目设置* w, const QStringList& codeKeys)
{
    if (!ClickOn(w->comAdd) || !ClickOn(w->Text1[0]))
        return false;
    // Key by key, as a user types: digits pass the input method by, "." comes as its commit
    // of 。 (sent at once, the commit may overtake the digits before it).
    for (const QString& key : codeKeys)
        if (!(key == "period" ? CommitWith(key, QString(QChar(0x3002))) : Press(key)))
            return false;
    return ClickOn(w->Text1[1]) && Spell("ceshi", "ce shi") && CommitWith("space", "测试");
}

}  // namespace

// A new subject: its code typed (digits pass the input method by; with Chinese punctuation
// on, "." comes as 。 and a code reads it as a full stop), its name spelled and picked with
// Space: both land in their boxes and are stored.
TEST_F(RealInputMethod, ACodeAndAPickedNameLandInTheirBoxesAndAreStored)
{
    struct Case {
        QStringList keys;
        QString code;
    };
    const Case cases[] = {{{"9", "9", "0", "4"}, "9904"}, {{"1", "0", "1", "3", "period", "5"}, "1013.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        auto* w = open<frm会计科目设置>("会计科目设置");
        ASSERT_TRUE(w);
        ASSERT_TRUE(NewSubjectNamed测试(w, c.keys));
        EXPECT_EQ(w->Text1[0]->text(), c.code);
        EXPECT_EQ(w->Text1[1]->text(), "测试");
        ASSERT_TRUE(ClickOn(w->comSave));
        EXPECT_EQ(stored("select 科目名称 from 财务科目 where 科目代号 = ?", {c.code}), "测试") << msgs->texts().join('|').toStdString();
        close(w);
    }
}

// 签报流程设置's 设置日期 typed through the input method over whatever part the click chose:
// the digits pass it by, "." comes as its commit of 。; the date is read from the year and
// stored as typed.
TEST_F(RealInputMethod, ADateTypedThroughTheInputMethodIsStoredAsTyped)
{
    auto* w = open<frm签报流程设置>("签报流程设置");
    ASSERT_TRUE(w);
    ASSERT_TRUE(ShowFlowQB001(w));
    ASSERT_TRUE(ClickOn(w->DTPicker1));
    for (const QString key : {"2", "0", "2", "1", "period", "3", "period", "4"})
        ASSERT_TRUE(key == "period" ? CommitWith(key, QString(QChar(0x3002))) : Press(key)) << key.toStdString();
    EXPECT_EQ(w->DTPicker1->date(), QDate(2021, 3, 4));
    ASSERT_TRUE(ClickOn(w->Command6));
    EXPECT_EQ(stored("select substr(设置日期, 1, 10) from 签报流程 where 流程代号 = 'QB001'"), "2021-03-04")
        << msgs->texts().join('|').toStdString();
    close(w);
}

// The login's 用户名 being spelled, then 登录 pressed, or another program's window comes up
// first: 登录 acts on the box as it was (empty), never on the letters; back in the box, the
// next word starts whole.
TEST_F(RealInputMethod, LoginActsOnTheUserNameAsItWasBeforeTheComposition)
{
    for (const bool anotherProgram : {false, true}) {
        SCOPED_TRACE(anotherProgram ? "another program's window" : "登录");
        const QStringList before = InputContexts();
        QPointer<frmLogin> login = start();
        ASSERT_TRUE(WaitUntilExposed(login));
        ASSERT_TRUE(WaitUntilActive(login));
        ASSERT_TRUE(NewInputContext(before));
        ASSERT_TRUE(ClickOn(login->TxtUser));
        ASSERT_TRUE(Spell("lvyou", "lv you"));
        if (anotherProgram) {
            AnotherProgram xmessage;
            EXPECT_TRUE(xmessage.hasFocus());
            EXPECT_EQ(login->TxtUser->text(), "");
        }
        msgs->clear();
        ASSERT_TRUE(ClickOn(login->cmdOK));
        EXPECT_EQ(msgs->texts(), QStringList{"用户名不能为空!"});
        EXPECT_EQ(login->TxtUser->text(), "");
        EXPECT_EQ(mainWindow(), nullptr);
        if (anotherProgram) {
            ASSERT_TRUE(ClickOn(login->TxtUser));
            ASSERT_TRUE(Spell("lvyou", "lv you"));
            ASSERT_TRUE(CommitWith("space", "旅游"));
            EXPECT_EQ(login->TxtUser->text(), "旅游");
        }
        delete login;
    }
}

// A box that refuses every key (the code of a record on show) takes nothing from the input
// method either: the screen keeps showing the stored value and a save stores nothing new.
TEST_F(RealInputMethod, ABoxThatTakesNoKeysTakesNoInputMethodText)
{
    struct Case {
        const char* command;
        std::function<QLineEdit*(Form*)> show;  // shows a stored record; the box that may not change
        std::function<QWidget*(Form*)> save;
    };
    const Case cases[] = {
        {"管理项目设置", [](Form* f) { return static_cast<QLineEdit*>(static_cast<frm管理处设置*>(f)->Text9[0]); },
         [](Form* f) -> QWidget* { return static_cast<frm管理处设置*>(f)->Command3D20; }},
        {"票据类型设置", [](Form* f) { return static_cast<frm票据类型设置*>(f)->Text1; },
         [](Form* f) -> QWidget* { return static_cast<frm票据类型设置*>(f)->Command2; }},
        {"供应商设置",
         [](Form* f) {
             auto* w = static_cast<frm供应商设置*>(f);
             EXPECT_TRUE(ClickCellOf(w->MSFlexGrid1, RowOf(w->MSFlexGrid1, 1, "GF003"), 1));
             EXPECT_TRUE(ClickTab(w->SSTab1, 1));
             return w->Text6;
         },
         [](Form* f) -> QWidget* { return static_cast<frm供应商设置*>(f)->Command5; }},
        {"签报流程设置",
         [](Form* f) {
             auto* w = static_cast<frm签报流程设置*>(f);
             EXPECT_TRUE(ShowFlowQB001(w));
             return w->Text1;
         },
         [](Form* f) -> QWidget* { return static_cast<frm签报流程设置*>(f)->Command6; }},
        {"印章设置",
         [](Form* f) {
             auto* w = static_cast<frm印章设置*>(f);
             EXPECT_TRUE(ClickCellOf(w->MSFlexGrid1, 1, 1));
             return w->Text2;
         },
         [](Form* f) -> QWidget* { return static_cast<frm印章设置*>(f)->Command6; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Form* w = open<Form>(c.command);
        ASSERT_TRUE(w);
        QLineEdit* box = c.show(w);
        const QString before = box->text();
        ASSERT_FALSE(before.isEmpty());
        ASSERT_TRUE(ClickAtEnd(box));
        ASSERT_EQ(QApplication::focusWidget(), box);
        const QImage shown = box->grab().toImage();
        const auto data = storedTexts();
        Forget();
        ASSERT_TRUE(PressEither({"End", "c", "e", "space"}, Qt::Key_Space));
        // Whatever came, the box shows what it showed.
        EXPECT_EQ(box->text(), before);
        EXPECT_TRUE(box->grab().toImage() == shown) << "the box shows something else";
        QWidget* save = c.save(w);
        if (save->isEnabled())
            ASSERT_TRUE(ClickOn(save));
        EXPECT_EQ(box->text(), before);
        expectStoredNowhere(data, {"c", "ce"});
        close(w);
    }
}

// Letters left pending, then whatever takes the focus from the box: a click elsewhere in the
// window or in another of the console's windows, another program, a key the input method lets
// through. The composition is cancelled, the box keeps what it had, and the road does what it
// always does. Nothing the user did not see is stored.
TEST_F(RealInputMethod, WhateverTakesTheFocusCancelsThePendingComposition)
{
    struct Case {
        const char* name;
        const char* command;
        std::function<QWidget*(Form*)> start;  // brings the window to the control the user spells in, and clicks it
        QString letters, preedit;
        std::function<void(Form*)> click;  // what ends the composition, and what the user does next
        std::function<QString(Form*)> shown;
        QString expectShown;
        QString storedSql;  // none: the whole database is checked only
        QString expectStored;
    };
    auto chart = [](Form* f) { return static_cast<frm会计科目设置*>(f); };
    auto supplier = [](Form* f) { return static_cast<frm供应商设置*>(f); };
    auto office = [](Form* f) { return static_cast<frm管理处设置*>(f); };
    // 660201 差旅费 on show, the caret after its name.
    auto travel = [chart](Form* f) {
        auto* w = chart(f);
        EXPECT_TRUE(ClickNodeOf(w->TreeView1, w->TreeView1->NodeByKey("$660201")));
        EXPECT_TRUE(ClickAtEnd(w->Text1[1]));
        return w->Text1[1];
    };
    // GF003 on show, on its company page, the caret after its Chinese name.
    auto company = [supplier](Form* f) {
        auto* w = supplier(f);
        EXPECT_TRUE(ClickCellOf(w->MSFlexGrid1, RowOf(w->MSFlexGrid1, 1, "GF003"), 1));
        EXPECT_TRUE(ClickTab(w->SSTab1, 1));
        EXPECT_TRUE(ClickAtEnd(w->Text8));
        return w->Text8;
    };
    // 翠湖苑 on show, the caret after its name.
    auto officeName = [office](Form* f) -> QWidget* {
        auto* box = static_cast<QLineEdit*>(office(f)->Text9[1]);
        EXPECT_TRUE(ClickAtEnd(box));
        return box;
    };
    auto invoicing = [](Form* f) { return static_cast<frm开票项目设置*>(f); };
    // 停车服务's 税控盘对应项目名称 open in its box.
    auto parkingItem = [invoicing](Form* f) -> QWidget* {
        auto* w = invoicing(f);
        EXPECT_TRUE(ChooseInCombo(w->Combo1, [](const QString& t) { return t.startsWith("01"); }));
        EXPECT_TRUE(ClickCellOf(w->MSFlexGrid1, RowOf(w->MSFlexGrid1, 5, "停车服务"), 5));
        return QApplication::focusWidget();
    };
    auto parkingShown = [invoicing](Form* f) {
        FlexGrid* g = invoicing(f)->MSFlexGrid1;
        const int row = RowOf(g, 5, "停车服务");
        return row > 0 && invoicing(f)->Text1->isVisible() ? invoicing(f)->Text1->text() : g->TextMatrix(row, 5);
    };
    auto saveItems = [invoicing](Form* f) { EXPECT_TRUE(ClickOn(invoicing(f)->Command1)); };
    auto xmessage = std::make_shared<std::unique_ptr<AnotherProgram>>();
    // Alt pressed and let go: the menu bar takes the keys; Esc gives them back.
    auto altTap = [this] {
        QMenuBar* bar = main()->menuBar();
        Keys({"alt"});
        EXPECT_TRUE(WaitUntil([bar] { return bar->hasFocus(); })) << "the menu bar did not take the keys";
        EXPECT_TRUE(Press("Escape"));
    };
    // F4 with the letters pending: the picker or list opens over the box as it was; Esc closes it.
    auto f4 = [](QWidget* box) {
        EXPECT_TRUE(PressEither({"F4"}, Qt::Key_F4));
        EXPECT_TRUE(WaitUntil([box] { return QApplication::focusWidget() != box; })) << "F4 opened nothing";
        EXPECT_TRUE(Press("Escape"));
    };
    // A click on the main window's background, then back at the end of the box.
    auto toTheMainWindowAndBack = [this](QLineEdit* box) {
        EXPECT_TRUE(ClickOnBackground(main()->mdiArea()->viewport()) || ClickOnBackground(main()->statusBar()));
        EXPECT_TRUE(WaitUntil([this] { return main()->isActiveWindow(); }));
        EXPECT_TRUE(ClickAtEnd(box));
    };
    const QString travelName = "select 科目名称 from 财务科目 where 科目代号 = '660201'";
    const QString companyName = "select 中文名称 from 供方单位基本信息 where 供应商编号 = 'GF003'";
    const Case cases[] = {
        {"a new subject's name, then 确定", "会计科目设置",
         [chart](Form* f) {
             auto* w = chart(f);
             EXPECT_TRUE(NewSubjectNamed测试(w, {"9", "9", "0", "4"}));
             return w->Text1[1];
         },
         "kemu", "ke mu", [chart](Form* f) { EXPECT_TRUE(ClickOn(chart(f)->comSave)); },
         [chart](Form* f) { return TreeView::NodeText(chart(f)->TreeView1->NodeByKey("$9904")); }, "9904 测试",
         "select 科目名称 from 财务科目 where 科目代号 = '9904'", "测试"},
        {"a subject's name, then another subject's tree node", "会计科目设置", travel, "ceshi", "ce shi",
         [chart](Form* f) {
             auto* w = chart(f);
             EXPECT_TRUE(ClickNodeOf(w->TreeView1, w->TreeView1->NodeByKey("$1001")));
             EXPECT_EQ(w->Text1[1]->text(), "库存现金");
             EXPECT_TRUE(ClickNodeOf(w->TreeView1, w->TreeView1->NodeByKey("$660201")));
         },
         [chart](Form* f) { return chart(f)->Text1[1]->text(); }, "差旅费", travelName, "差旅费"},
        {"a subject's name, then a check box, then 确定", "会计科目设置", travel, "ceshi", "ce shi",
         [chart](Form* f) {
             auto* w = chart(f);
             EXPECT_TRUE(ClickOn(w->Check6));
             EXPECT_TRUE(ClickOn(w->comSave));
         },
         [chart](Form* f) { return chart(f)->Text1[1]->text(); }, "差旅费", travelName, "差旅费"},
        {"a company's Chinese name, then another box, then 确定", "供应商设置", company, "ceshi", "ce shi",
         [supplier](Form* f) {
             auto* w = supplier(f);
             EXPECT_TRUE(ClickOn(w->Text13));
             EXPECT_TRUE(ClickOn(w->Command5));
         },
         [supplier](Form* f) { return supplier(f)->Text8->text(); }, "万家五金建材商行", companyName, "万家五金建材商行"},
        {"a company's Chinese name, then a tab page and back, then 确定", "供应商设置", company, "ceshi", "ce shi",
         [supplier](Form* f) {
             auto* w = supplier(f);
             EXPECT_TRUE(ClickTab(w->SSTab1, 0));
             EXPECT_TRUE(ClickTab(w->SSTab1, 1));
             EXPECT_TRUE(ClickOn(w->Command5));
         },
         [supplier](Form* f) { return supplier(f)->Text8->text(); }, "万家五金建材商行", companyName, "万家五金建材商行"},
        {"an office's address, then 确定", "管理项目设置",
         [office](Form* f) {
             auto* box = static_cast<QLineEdit*>(office(f)->Text9[2]);
             EXPECT_TRUE(ClickAtEnd(box));
             return box;
         },
         "dong", "dong", [office](Form* f) { EXPECT_TRUE(ClickOn(office(f)->Command3D20)); },
         [office](Form* f) { return office(f)->BoxText(2); }, "翠湖路88号",
         "select 办公地址 from 设置管理处 where GYD_DH = '01'", "翠湖路88号"},
        {"a subject's name, then the menu bar, then 确定", "会计科目设置", travel, "ceshi", "ce shi",
         [this, chart](Form* f) {
             QMenuBar* bar = main()->menuBar();
             EXPECT_TRUE(ClickOn(bar, bar->actionGeometry(bar->actions().first()).center()));
             // The menu bar takes no focus: the composition may still be pending, and Esc ends it first.
             for (int i = 0; i < 3 && (QApplication::activePopupWidget() || QApplication::focusWidget() != chart(f)->Text1[1]); ++i)
                 EXPECT_TRUE(PressEither({"Escape"}, Qt::Key_Escape, ""));
             EXPECT_TRUE(ClickOn(chart(f)->comSave));
         },
         [chart](Form* f) { return chart(f)->Text1[1]->text(); }, "差旅费", travelName, "差旅费"},
        {"a taxpayer's name, then the main window, then 保存", "开票服务器及纳税人设置",
         [](Form* f) -> QWidget* {
             QLineEdit* box = static_cast<frm开票服务器及纳税人设置*>(f)->Text1[3];
             EXPECT_TRUE(ClickAtEnd(box));
             return box;
         },
         "ceshi", "ce shi",
         [toTheMainWindowAndBack](Form* f) {
             auto* w = static_cast<frm开票服务器及纳税人设置*>(f);
             toTheMainWindowAndBack(w->Text1[3]);
             EXPECT_TRUE(ClickOn(w->Command1));
         },
         [](Form* f) { return static_cast<frm开票服务器及纳税人设置*>(f)->Text1[3]->text(); }, "华庭物业管理有限公司",
         "select 纳税人名称 from 开票服务器及纳税人设置 where ID = 1", "华庭物业管理有限公司"},
        {"an office's name, then the taxpayer window, then 确定", "管理项目设置", officeName, "ceshi", "ce shi",
         [this, office](Form* f) {
             // The taxpayer window, moved to the screen's corner, clear of the office's boxes.
             main()->RunCommand("开票服务器及纳税人设置");
             Form* taxpayer = nullptr;
             for (Form* open : OpenForms())
                 if (open->property("openedByCommand").toString() == "开票服务器及纳税人设置" && !open->isUnloaded())
                     taxpayer = open;
             ASSERT_TRUE(taxpayer);
             QWidget* top = taxpayer->window();
             top->move(top->screen()->geometry().bottomRight() - QPoint(260, 160));
             EXPECT_TRUE(WaitUntil([top] { return top->isActiveWindow(); }));
             EXPECT_TRUE(ClickOnBackground(top));
             EXPECT_TRUE(ClickAtEnd(static_cast<QLineEdit*>(office(f)->Text9[1])));
             EXPECT_TRUE(ClickOn(office(f)->Command3D20));
             close(taxpayer);
         },
         [office](Form* f) { return office(f)->BoxText(1); }, "翠湖苑", "select GYD_Name from 设置管理处 where GYD_DH = '01'",
         "翠湖苑"},
        {"a new special right, then the main window, then 确定", "专项权限设置",
         [](Form* f) -> QWidget* {
             auto* w = static_cast<frm专项权限设置*>(f);
             EXPECT_TRUE(ClickOn(w->Command1));
             EXPECT_TRUE(ClickOn(w->Combo1));
             return w->Combo1;
         },
         "tuikuan", "tui kuan",
         [toTheMainWindowAndBack](Form* f) {
             auto* w = static_cast<frm专项权限设置*>(f);
             toTheMainWindowAndBack(w->Combo1->lineEdit());
             EXPECT_TRUE(ClickOn(w->Command8));
         },
         [](Form* f) { return static_cast<frm专项权限设置*>(f)->Combo1->currentText(); }, "", "", ""},
        {"the export's sheet name, then the main window", "管理项目设置",
         [this, office](Form* f) -> QWidget* {
             EXPECT_TRUE(ClickOn(office(f)->Command3D8));
             frmToExcel* excel = frmToExcel::Instance();
             EXPECT_TRUE(WaitUntilActive(excel->window()));
             EXPECT_TRUE(ClickAtEnd(excel->Text1[2]));
             return excel->Text1[2];
         },
         "biao", "biao",
         [toTheMainWindowAndBack](Form*) {
             frmToExcel* excel = frmToExcel::Instance();
             toTheMainWindowAndBack(excel->Text1[2]);
             EXPECT_EQ(excel->Text1[1]->text(), "管理处信息列表");
             EXPECT_EQ(excel->Text1[2]->text(), "管理处信息列表");
             close(excel);
         },
         [office](Form* f) { return office(f)->BoxText(1); }, "翠湖苑", "", ""},
        {"an office's name, then another program, then 确定", "管理项目设置", officeName, "ceshi", "ce shi",
         [office](Form* f) {
             {
                 AnotherProgram xmessage;
                 EXPECT_TRUE(xmessage.hasFocus());
             }
             EXPECT_TRUE(ClickAtEnd(static_cast<QLineEdit*>(office(f)->Text9[1])));
             EXPECT_TRUE(ClickOn(office(f)->Command3D20));
         },
         [office](Form* f) { return office(f)->BoxText(1); }, "翠湖苑", "select GYD_Name from 设置管理处 where GYD_DH = '01'",
         "翠湖苑"},
        {"an item's name in its cell, then Alt+Tab to another program and back, then 保存", "增票开票项目设置",
         [xmessage, parkingItem](Form* f) {
             // Another program to go to; the clicks bring the console back over it.
             *xmessage = std::make_unique<AnotherProgram>();
             EXPECT_TRUE((*xmessage)->hasFocus());
             return parkingItem(f);
         },
         "ting", "ting",
         [xmessage, saveItems](Form* f) {
             QWidget* box = QApplication::focusWidget();
             Keys({"alt+Tab"});
             EXPECT_TRUE(WaitUntil([] { return !QGuiApplication::focusWindow(); })) << "Alt+Tab left the console";
             Keys({"alt+Tab"});
             EXPECT_TRUE(WaitUntil([] { return QGuiApplication::focusWindow() != nullptr; })) << "Alt+Tab came back";
             EXPECT_EQ(QApplication::focusWidget(), box);
             xmessage->reset();
             saveItems(f);
         },
         parkingShown, "停车服务", "select SKXM from 税控盘收费项目设置 where ID = 2", "停车服务"},
        {"a bill type's kind, then F4, then 确定", "票据类型设置",
         [](Form* f) -> QWidget* {
             auto* w = static_cast<frm票据类型设置*>(f);
             EXPECT_TRUE(ClickCellOf(w->MSFlexGrid1, RowOf(w->MSFlexGrid1, 1, "SJ01"), 1));
             EXPECT_TRUE(ClickAtEnd(w->Combo1->lineEdit()));
             return w->Combo1;
         },
         "piao", "piao",
         [f4](Form* f) {
             auto* w = static_cast<frm票据类型设置*>(f);
             f4(w->Combo1);
             EXPECT_EQ(w->Combo1->currentText(), "收据");
             EXPECT_TRUE(ClickOn(w->Command2));
         },
         [](Form* f) { return static_cast<frm票据类型设置*>(f)->Combo1->currentText(); }, "收据",
         "select 类别 from 票据类型 where 票据类型代号 = 'SJ01'", "收据"},
        {"a department, then F4 for its picker", "奖金类审批流程设置",
         [](Form* f) -> QWidget* {
             // Empty; its right end is under the ▼ button.
             QLineEdit* box = static_cast<frm奖金类审批流程设置*>(f)->Text1[0];
             EXPECT_TRUE(ClickOn(box, QPoint(20, box->height() / 2)));
             return box;
         },
         "caiwu", "cai wu", [f4](Form* f) { f4(static_cast<frm奖金类审批流程设置*>(f)->Text1[0]); },
         [](Form* f) { return static_cast<frm奖金类审批流程设置*>(f)->Text1[0]->text(); }, "", "", ""},
        {"an item's name in its cell, then F4, then 保存", "增票开票项目设置", parkingItem, "ting", "ting",
         [saveItems](Form* f) {
             EXPECT_TRUE(PressEither({"F4"}, Qt::Key_F4));
             saveItems(f);
         },
         parkingShown, "停车服务", "select SKXM from 税控盘收费项目设置 where ID = 2", "停车服务"},
        {"an office's name, then an Alt tap, then 确定", "管理项目设置", officeName, "ceshi", "ce shi",
         [altTap, office](Form* f) {
             altTap();
             EXPECT_EQ(office(f)->BoxText(1), "翠湖苑");
             EXPECT_TRUE(ClickOn(office(f)->Command3D20));
         },
         [office](Form* f) { return office(f)->BoxText(1); }, "翠湖苑", "select GYD_Name from 设置管理处 where GYD_DH = '01'",
         "翠湖苑"},
        {"an item's name in its cell, then an Alt tap, then 保存", "增票开票项目设置", parkingItem, "ting", "ting",
         [altTap, parkingShown, saveItems](Form* f) {
             altTap();
             EXPECT_EQ(parkingShown(f), "停车服务");
             saveItems(f);
         },
         parkingShown, "停车服务", "select SKXM from 税控盘收费项目设置 where ID = 2", "停车服务"},
        {"a subject's name, then the window's close button", "会计科目设置", travel, "ceshi", "ce shi",
         [](Form* f) {
             auto* sub = qobject_cast<QMdiSubWindow*>(f->frame());
             EXPECT_TRUE(sub);
             QStyleOptionTitleBar opt;
             opt.initFrom(sub);
             opt.subControls = QStyle::SC_TitleBarCloseButton;
             opt.titleBarFlags = sub->windowFlags();
             opt.titleBarState = sub->windowState();
             opt.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
             const QRect button = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, sub);
             // Closing frees the window: it is watched through guarded pointers.
             QPointer<Form> form(f);
             QPointer<QMdiSubWindow> frame(sub);
             EXPECT_TRUE(ClickOn(sub, button.center()));
             EXPECT_TRUE(WaitUntil([&] { return !form || form->isUnloaded() || !frame || !frame->isVisible(); }));
         },
         [](Form*) { return QString(); }, "", travelName, "差旅费"},
        {"a flow's name, then 存盘", "签报流程设置",
         [](Form* f) {
             auto* w = static_cast<frm签报流程设置*>(f);
             EXPECT_TRUE(ShowFlowQB001(w));
             EXPECT_TRUE(ClickAtEnd(w->Text2));
             return w->Text2;
         },
         "ceshi", "ce shi", [](Form* f) { EXPECT_TRUE(ClickOn(static_cast<frm签报流程设置*>(f)->Command6)); },
         [](Form* f) { return static_cast<frm签报流程设置*>(f)->Text2->text(); }, "管理处物业费减免",
         "select 流程名称 from 签报流程 where 流程代号 = 'QB001'", "管理处物业费减免"},
        {"a charge item's display name, then 确定", "收费项目设置",
         [](Form* f) {
             auto* w = static_cast<frm收费项目设置*>(f);
             EXPECT_TRUE(ClickCellOf(w->Grid1, RowOf(w->Grid1, 1, "3"), 2));
             EXPECT_TRUE(ClickAtEnd(w->Text3));
             return w->Text3;
         },
         "ceshi", "ce shi", [](Form* f) { EXPECT_TRUE(ClickOn(static_cast<frm收费项目设置*>(f)->Command1)); },
         // The list shows the item as stored (the boxes empty after a save).
         [](Form* f) {
             FlexGrid* g = static_cast<frm收费项目设置*>(f)->Grid1;
             return g->TextMatrix(RowOf(g, 1, "3"), 3);
         },
         "维修费",
         "select 显示名称 from SetupSFXM where DH = '3'", "维修费"},
        {"a new house type's name, then 确定", "房屋性质设置",
         [](Form* f) {
             auto* w = static_cast<frm房屋性质设置*>(f);
             EXPECT_TRUE(ClickOn(w->Command3D16));
             EXPECT_TRUE(ClickOn(w->Text7[0]));
             EXPECT_TRUE(TypeDigits(w->Text7[0], "77"));
             EXPECT_TRUE(ClickOn(w->Text7[1]));
             return w->Text7[1];
         },
         "bieshu", "bie shu", [](Form* f) { EXPECT_TRUE(ClickOn(static_cast<frm房屋性质设置*>(f)->SSCommand2)); },
         [](Form* f) { return static_cast<frm房屋性质设置*>(f)->Text7[1]->text(); }, "",
         "select count(*) from FWXZK where FWXZ_DH = '77'", "0"},
        {"a new urgency level's name, then 保存", "文件紧急程度及处理时限设置",
         [](Form* f) {
             auto* w = static_cast<frm文件紧急程度及处理时限设置*>(f);
             EXPECT_TRUE(ClickOn(w->Command3));
             EXPECT_TRUE(w->Text1->isVisible());
             EXPECT_TRUE(ClickOn(w->Text1));
             return w->Text1;
         },
         "changgui", "chang gui", [](Form* f) { EXPECT_TRUE(ClickOn(static_cast<frm文件紧急程度及处理时限设置*>(f)->Command4)); },
         [](Form* f) { return static_cast<frm文件紧急程度及处理时限设置*>(f)->Text1->text(); }, "",
         // The window refuses a level with no name, as it does with no composition.
         "select group_concat(x, '|') from (select coalesce(紧急程度, '-') x from XZ紧急程度 order by ID)",
         "特急|紧急|一般|普通"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form* w = open<Form>(c.command);
        ASSERT_TRUE(w);
        QWidget* box = c.start(w);
        ASSERT_TRUE(box);
        ASSERT_EQ(QApplication::focusWidget(), box) << ControlName(QApplication::focusWidget()).toStdString();
        const auto data = storedTexts();
        Forget();
        ASSERT_TRUE(Spell(c.letters, c.preedit));
        QPointer<Form> alive(w);
        c.click(w);
        if (alive && !alive->isUnloaded())
            EXPECT_EQ(c.shown(w), c.expectShown);
        if (!c.storedSql.isEmpty())
            EXPECT_EQ(stored(c.storedSql), c.expectStored) << msgs->texts().join('|').toStdString();
        expectStoredNowhere(data, {c.letters, c.preedit});
        if (alive && !alive->isUnloaded())
            close(w);
    }
}

// A grid's text cell spelled in, then a click on another row's cell: the letters land in no
// cell and no record, the other row keeps its text, and a save then stores it as it was.
TEST_F(RealInputMethod, AGridCellsPendingCompositionStaysOutOfOtherRows)
{
    struct Case {
        const char* command;
        std::function<FlexGrid*(Form*)> show;  // the grid, its rows on show
        std::function<int(FlexGrid*)> row;     // the row spelled in
        std::function<int(FlexGrid*)> other;   // the row clicked
        int col;
        std::function<void(Form*, FlexGrid*, int other)> save;
    };
    const Case cases[] = {
        {"会计科目类别设置", [](Form* f) { return static_cast<frm会计科目类别设置*>(f)->MSFlexGrid1; },
         [](FlexGrid* g) { return g->Rows() - 1; }, [](FlexGrid* g) { return RowOf(g, 1, "差旅费"); }, 1,
         [](Form*, FlexGrid* g, int other) { EXPECT_TRUE(ClickCellOf(g, other, 4)); }},
        {"增票开票项目设置",
         [](Form* f) {
             auto* w = static_cast<frm开票项目设置*>(f);
             EXPECT_TRUE(ChooseInCombo(w->Combo1, [](const QString& t) { return t.startsWith("01"); }));
             return w->MSFlexGrid1;
         },
         [](FlexGrid* g) { return RowOf(g, 5, "停车服务"); }, [](FlexGrid* g) { return RowOf(g, 5, "物业管理服务"); }, 5,
         [](Form* f, FlexGrid*, int) { EXPECT_TRUE(ClickOn(static_cast<frm开票项目设置*>(f)->Command1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Form* w = open<Form>(c.command);
        ASSERT_TRUE(w);
        FlexGrid* g = c.show(w);
        const int row = c.row(g), other = c.other(g);
        ASSERT_GT(row, 0);
        ASSERT_GT(other, 0);
        const QString rowText = g->TextMatrix(row, c.col), otherText = g->TextMatrix(other, c.col);
        const auto data = storedTexts();
        ASSERT_TRUE(ClickCellOf(g, row, c.col));
        ASSERT_TRUE(Spell("ting", "ting"));
        ASSERT_TRUE(ClickCellOf(g, other, c.col));
        EXPECT_EQ(g->TextMatrix(other, c.col), otherText);
        EXPECT_EQ(g->TextMatrix(row, c.col), rowText);
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            EXPECT_EQ(editor->text(), otherText);
        c.save(w, g, other);
        EXPECT_EQ(g->TextMatrix(other, c.col), otherText);
        expectStoredNowhere(data, {"ting"});
        close(w);
    }
}

// The new category's 保存 pressed while its name is being spelled saves the cell as it was
// (empty: the window says so); back on the cell, the next composition starts whole.
TEST_F(RealInputMethod, AGridsCommandCellActsOnTheCellAsItWas)
{
    auto* w = open<frm会计科目类别设置>("会计科目类别设置");
    ASSERT_TRUE(w);
    FlexGrid* g = w->MSFlexGrid1;
    const int blank = g->Rows() - 1;
    const int before = count("科目类别");
    const auto data = storedTexts();
    ASSERT_TRUE(ClickCellOf(g, blank, 1));
    ASSERT_TRUE(Spell("ting", "ting"));
    ASSERT_TRUE(ClickCellOf(g, blank, 4));
    EXPECT_EQ(msgs->texts(), QStringList{"请输入类别"});
    EXPECT_EQ(g->TextMatrix(blank, 1), "");
    EXPECT_EQ(count("科目类别"), before);
    expectStoredNowhere(data, {"ting"});

    ASSERT_TRUE(Press("Left"));
    ASSERT_TRUE(Press("Left"));
    ASSERT_TRUE(Press("Left"));
    ASSERT_EQ(g->Col(), 1);
    Keys({"l", "v", "y", "o", "u"});
    ASSERT_TRUE(CommitWith("space", "旅游"));
    ASSERT_TRUE(ClickCellOf(g, blank, 4));
    EXPECT_EQ(count("科目类别", "类别 = '旅游'"), 1) << msgs->texts().join('|').toStdString();
}

// A countersign path's 相关说明 spelled in, then the row's 保存 cell: the path is stored with
// the note it had.
TEST_F(RealInputMethod, TheRowsSaveCellStoresTheNoteAsItWas)
{
    main();
    const QString note = "select 路径说明 from 合同会签路径设置 where 路径编号 = '01-0001'";
    const QString was = stored(note);
    const auto data = storedTexts();
    inCountersignPaths([&](frm合同审批会签路径* w) {
        FlexGrid* g = w->MSFlexGrid1;
        const int row = RowOf(g, 1, "01-0001");
        ASSERT_GT(row, 0);
        ASSERT_TRUE(ClickCellOf(g, row, 5));
        ASSERT_TRUE(w->Text1->isVisible());
        ASSERT_TRUE(ClickAtEnd(w->Text1));
        ASSERT_TRUE(Spell("shuoming", "shuo ming"));
        ASSERT_TRUE(ClickCellOf(g, row, 6));
        EXPECT_EQ(g->TextMatrix(row, 5), was == "<none>" ? "" : was);
    });
    EXPECT_EQ(stored(note), was) << msgs->texts().join('|').toStdString();
    expectStoredNowhere(data, {"shuo ming", "shuoming"});
}

// A choice cell (主管审批: 不, 要) takes no input-method text: its value stays.
TEST_F(RealInputMethod, AChoiceCellKeepsItsValue)
{
    main();
    inCountersignPaths([&](frm合同审批会签路径* w) {
        FlexGrid* g = w->MSFlexGrid1;
        ASSERT_GT(g->Rows(), 2);
        const QString was = g->TextMatrix(1, 4);
        ASSERT_FALSE(was.isEmpty());
        ASSERT_TRUE(ClickCellOf(g, 1, 4));
        ASSERT_TRUE(Press("F2"));
        Forget();
        ASSERT_TRUE(PressEither({"a"}, Qt::Key_A, "a"));
        EXPECT_EQ(g->TextMatrix(1, 4), was);
        if (w->Text1->isVisible())
            EXPECT_EQ(w->Text1->text(), was);
        // Esc cancels whatever is pending (the input method's composition, else the cell's edit).
        ASSERT_TRUE(PressEither({"Escape"}, Qt::Key_Escape, ""));
        EXPECT_EQ(g->TextMatrix(1, 4), was);
        if (w->Text1->isVisible())
            EXPECT_EQ(w->Text1->text(), was);
    });
}
