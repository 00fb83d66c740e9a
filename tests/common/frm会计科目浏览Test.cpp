/*
 * Checks the subject picker window. Picker::Open returns one shared instance that lists every
 * subject, terminated ones included, collapsed. SetCaller gives it a mode string and a callback
 * that receives the chosen code and name. Command1 hands the two boxes over and closes the window,
 * while Command2 and the close box just close it. Callers call Open, then optionally PreFill, then
 * SetCaller, then ShowModally or ShowModeless. Closing deletes the window later, so tests call
 * settle() before checking a QPointer for null.
 */
#include "support/Gestures.h"
#include "support/ShellFixture.h"

#include "common/frm会计科目浏览.h"
#include "shell/WindowHost.h"

#include <QPointer>

using namespace testsupport;

namespace {
using Picker = frm会计科目浏览;

// A caller as the contract-type window is one: its "…" splits the subject box and
// shows the picker modally in its mode.
class ContractTypeStandIn : public QWidget {
public:
    ContractTypeStandIn()
    {
        Text3 = new QLineEdit(this);
        Text3->setReadOnly(true);
    }
    void Command5_Click()
    {
        // ShowModally blocks. Each test therefore queues its checks with modal->then before
        // calling Command5_Click, and those checks run while the picker is shown.
        auto* picker = Picker::Open();
        picker->PreFill(Text3->text());
        picker->SetCaller(Picker::ContractType, this,
                          [this](const QString& code, const QString& name) { Text3->setText(code + " " + name); });
        picker->ShowModally();
    }
    QLineEdit* Text3;
};

class PickerTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
    static void choose(Picker* p, const QString& code)
    {
        ClickNode(p->TreeView1, p->TreeView1->NodeByKey("$" + code));
    }
    // Opens the picker with a mode whose choice is recorded in *written.
    Picker* openWith(const QString& mode, QObject* caller, QStringList* written)
    {
        Picker* p = Picker::Open();
        // The callback appends the code and then the name, so an empty list proves nothing was
        // handed over.
        p->SetCaller(mode, caller, [written](const QString& code, const QString& name) { *written << code << name; });
        p->ShowModeless();
        return p;
    }
    // Windows closed with deleteLater are destroyed only when posted DeferredDelete events are
    // processed. Until then, a QPointer to them is still set.
    static void settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
}  // namespace

TEST_F(PickerTest, OpensAsOneFreeStandingWindowWithEverySubjectCollapsed)
{
    Picker* p = Picker::Open();
    // A second Open returns the same window rather than building another.
    EXPECT_EQ(Picker::Open(), p);
    EXPECT_EQ(p->objectName(), "frm会计科目浏览");
    EXPECT_EQ(p->Caption(), "会计科目浏览");
    EXPECT_TRUE(p->isWindow());
    EXPECT_TRUE(p->windowFlags() & Qt::Tool);  // no button in the task bar
    EXPECT_TRUE(p->Tag.isEmpty());
    EXPECT_TRUE(Find<QLineEdit>(p, "Text1(0)")->isReadOnly());
    EXPECT_TRUE(Find<QLineEdit>(p, "Text1(1)")->isReadOnly());
    // Terminated subjects are listed too.
    EXPECT_EQ(p->TreeView1->Count(), count("财务科目"));
    EXPECT_TRUE(p->TreeView1->HasKey("$660209"));
    EXPECT_FALSE(p->TreeView1->NodeByKey("$2221")->isExpanded());
    EXPECT_EQ(TreeView::Key(p->TreeView1->NodeByKey("$22210101")->parent()), "$222101");
}

TEST_F(PickerTest, ModesAreComparedExactlyAndEachHandsTheBoxesToItsCaller)
{
    struct Case {
        QString tag;
        bool handed;
    };
    // Modes must match exactly. A leading or trailing blank, full-width parentheses, an empty
    // string or an unknown mode hands nothing over, though the picker still closes without a
    // message.
    const QVector<Case> cases = {
        {"会计科目转换", true},      {"年月性质", true},          {"合同类型设置", true},
        {"科目类别设置", true},      {"科目类别设置(税额)", true}, {"年月性质 ", false},
        {" 会计科目转换", false},    {"科目类别设置（税额）", false}, {"", false},
        {"预算", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag.toStdString());
        QObject caller;
        QStringList written;
        QPointer<Picker> p = openWith(c.tag, &caller, &written);
        choose(p, "660301");
        EXPECT_EQ(p->Text1[0]->text(), "660301");
        EXPECT_EQ(p->Text1[1]->text(), "手续费");
        Click(p->Command1);
        settle();
        EXPECT_TRUE(p.isNull()) << "选择 closes the picker in every case";
        EXPECT_EQ(written, c.handed ? QStringList({"660301", "手续费"}) : QStringList());
        EXPECT_TRUE(msgs->shown().isEmpty());
    }
}

TEST_F(PickerTest, SelectWithoutANodeStaysOpenAndCancelOrCloseBoxWriteNothing)
{
    QObject caller;
    QStringList written;
    QPointer<Picker> p = openWith(Picker::PeriodNature, &caller, &written);
    // Pressing Select with no node chosen leaves the window open and shows no message.
    Click(p->Command1);  // nothing selected
    settle();
    ASSERT_FALSE(p.isNull());
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(msgs->shown().isEmpty());

    choose(p, "1001");
    Click(p->Command2);
    settle();
    EXPECT_TRUE(p.isNull());

    p = openWith(Picker::PeriodNature, &caller, &written);
    choose(p, "1002");
    p->close();  // the close box
    settle();
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(written, QStringList());
}

TEST_F(PickerTest, ExpandingANodeChoosesNothingAndANameWithBlanksIsHandedOverWhole)
{
    exec("UPDATE 财务科目 SET 科目名称 = '利息 支出 净额' WHERE 科目代号 = '660302'");
    QObject caller;
    QStringList written;
    Picker* p = openWith(Picker::InvoiceConversion, &caller, &written);
    choose(p, "660302");
    EXPECT_EQ(p->Text1[1]->text(), "利息 支出 净额");
    // Collapsing and then expanding another node must leave both the selection and the boxes on
    // 660302.
    Node* other = p->TreeView1->NodeByKey("$2221");
    other->setExpanded(false);
    other->setExpanded(true);  // the arrow of another node
    EXPECT_EQ(p->Text1[0]->text(), "660302");
    EXPECT_EQ(TreeView::Key(p->TreeView1->SelectedItem()), "$660302");
    Click(p->Command1);
    EXPECT_EQ(written, QStringList({"660302", "利息 支出 净额"}));
}

TEST_F(PickerTest, ContractCallerPreSelectsItsSubjectAndGetsItBackUnchanged)
{
    ContractTypeStandIn caller;
    caller.Text3->setText("22210101 进项税额");
    modal->then([](QWidget* w) {
        auto* p = dynamic_cast<Picker*>(w);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->isModal());
        Node* n = p->TreeView1->SelectedItem();
        ASSERT_TRUE(n);
        EXPECT_EQ(TreeView::Key(n), "$22210101");
        // Pre-selecting a node also expands its ancestors, so the node is visible.
        EXPECT_TRUE(n->parent()->isExpanded() && n->parent()->parent()->isExpanded());
        // The boxes keep what the caller put there.
        EXPECT_EQ(p->Text1[0]->text(), "22210101");
        EXPECT_EQ(p->Text1[1]->text(), "进项税额");
        Click(p->Command1);
    });
    caller.Command5_Click();
    EXPECT_EQ(modal->shownCount(), 1);
    // Selecting with unchanged boxes writes the same "code name" text back to the caller.
    EXPECT_EQ(caller.Text3->text(), "22210101 进项税额");

    // An empty box pre-selects nothing; a choice replaces the text.
    caller.Text3->clear();
    modal->then([](QWidget* w) {
        auto* p = dynamic_cast<Picker*>(w);
        // An empty caller box selects no node and leaves both boxes empty.
        EXPECT_EQ(p->TreeView1->SelectedItem(), nullptr);
        EXPECT_EQ(p->Text1[0]->text(), "");
        EXPECT_EQ(p->Text1[1]->text(), "");
        ClickNode(p->TreeView1, p->TreeView1->NodeByKey("$660201"));
        Click(p->Command1);
    });
    caller.Command5_Click();
    EXPECT_EQ(caller.Text3->text(), "660201 差旅费");

    // A code alone fills only the code box; the picker cancelled writes nothing.
    caller.Text3->setText("6603");
    modal->then([](QWidget* w) {
        auto* p = dynamic_cast<Picker*>(w);
        // With no blank in the text, the whole text is taken as the code, and the name box stays
        // empty.
        EXPECT_EQ(p->Text1[1]->text(), "");
        EXPECT_EQ(TreeView::Key(p->TreeView1->SelectedItem()), "$6603");
        Click(p->Command2);
    });
    caller.Command5_Click();
    EXPECT_EQ(caller.Text3->text(), "6603");

    // A name with a blank is pre-filled whole.
    exec("UPDATE 财务科目 SET 科目名称 = '银行 存款' WHERE 科目代号 = '660201'");
    // PreFill splits at the first blank only. Here "660201" goes to the code box and "银行 存款" to
    // the name box.
    caller.Text3->setText("660201 银行 存款");
    modal->then([](QWidget* w) {
        auto* p = dynamic_cast<Picker*>(w);
        EXPECT_EQ(p->Text1[1]->text(), "银行 存款");
        Click(p->Command1);
    });
    caller.Command5_Click();
    EXPECT_EQ(caller.Text3->text(), "660201 银行 存款");
}

TEST_F(PickerTest, ACallerClosedMeanwhileReceivesNothingAndThePickerSaysSo)
{
    QStringList written;
    auto* caller = new QObject;
    QPointer<Picker> p = openWith(Picker::InvoiceConversion, caller, &written);
    choose(p, "1001");
    // The caller is deleted after the choice but before Select. The callback must not run, yet the
    // picker still closes.
    delete caller;
    Click(p->Command1);
    settle();
    EXPECT_EQ(written, QStringList());
    // Instead of the callback, one information box appears showing CallerGone under the title
    // 系统提示.
    EXPECT_EQ(msgs->texts(), QStringList({Picker::CallerGone}));
    EXPECT_EQ(msgs->shown().first().title, "系统提示");
    EXPECT_EQ(msgs->shown().first().icon(), vb::vbInformation);
    EXPECT_TRUE(p.isNull());
}

TEST_F(PickerTest, ASecondModelessCallerReusesThePickerWithItsOwnMode)
{
    QObject first, second;
    QStringList toFirst, toSecond;
    Picker* p = openWith(Picker::InvoiceConversion, &first, &toFirst);
    choose(p, "100201");
    // A second modeless caller gets the same window. The boxes and selection are kept, but the
    // mode and callback are replaced, so only the second caller receives the choice.
    Picker* again = openWith(Picker::CategorySubjects, &second, &toSecond);
    EXPECT_EQ(again, p);
    EXPECT_EQ(p->Text1[0]->text(), "100201");  // not reloaded, boxes kept
    Click(p->Command1);
    EXPECT_EQ(toFirst, QStringList());
    EXPECT_EQ(toSecond, QStringList({"100201", "工商银行"}));
}

namespace {
class PickerShellTest : public ShellTest {};
}

TEST_F(PickerShellTest, SwitchingTheUserClosesAnOpenPicker)
{
    auto login = start();
    logIn(login, "1002", "1234");
    settle();
    ASSERT_TRUE(mainWindow());
    QObject caller;
    QPointer<Picker> p = Picker::Open();
    p->SetCaller(Picker::InvoiceConversion, &caller, [](const QString&, const QString&) {});
    p->ShowModeless();
    // Logging out shows the login dialog modally. This handler logs the same user back in, so the
    // test can check that the picker was closed and deleted.
    modal->then([](QWidget* w) { logIn(static_cast<frmLogin*>(w), "1002", "1234"); });
    QAction* logout = mainWindow()->MenuItem("注销");
    ASSERT_TRUE(logout);
    logout->trigger();
    settle();
    EXPECT_TRUE(p.isNull());
}
