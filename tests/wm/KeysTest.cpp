// Keys through the X server, as a user's keyboard sends them, with the desktop's
// accessibility bus on or off (the runs wm and wm_a11y): with it on, Qt hands each key to the
// bus first and delivers it when the bus answers, after the keys that came behind it have
// been looked at. An Alt tap opens the menu and the keys after it stay there; Esc in an open
// drop-down list closes the list alone.
#include "wm/Session.h"
#include "support/Waits.h"
#include "support/Gestures.h"

#include "contracts/frm合同会签路径详细设置.h"
#include "documents/FrmXZ文件类型及名称设置.h"
#include "platform/dialogs/Messages.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

using namespace testsupport;

namespace {

class Keys : public WmTest {
protected:
    // Keys, then a wait for what they do, within a bound.
    static bool KeysThen(const QStringList& keys, const std::function<bool()>& done)
    {
        x11::Keys(keys);
        return WaitUntil(done);
    }
    // Where the keys go now, for failures.
    static std::string FocusName()
    {
        QWidget* f = QApplication::focusWidget();
        return f ? (f->objectName().isEmpty() ? f->metaObject()->className() : f->objectName().toStdString()) : "nothing";
    }
};

}  // namespace

// An Alt tap, then → ↓ Enter: the second menu's first command runs. The keys never reach
// the control that had them before the tap (保存 of a document name, which would store the
// name again without a word), however late the accessibility bus hands them over.
TEST_F(Keys, AnAltTapOpensTheMenuAndItsKeysStayThere)
{
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    QMenuBar* bar = m->menuBar();
    QList<QAction*> menus;
    for (QAction* a : bar->actions())
        if (a->menu() && a->isVisible())
            menus << a;
    ASSERT_GE(menus.size(), 2);
    QString command;
    for (QAction* a : menus[1]->menu()->actions())
        if (!a->isSeparator() && a->isVisible()) {
            command = a->objectName();
            break;
        }
    ASSERT_FALSE(command.isEmpty());

    m->RunCommand(QStringLiteral("文件类型及名称设置"));
    auto* w = dynamic_cast<FrmXZ文件类型及名称设置*>(openedBy(QStringLiteral("文件类型及名称设置")));
    ASSERT_TRUE(w);
    ASSERT_TRUE(WaitUntilActive(w->window()));
    ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "01"), 1);
    ClickCell(w->MSFlexGrid2, GridRowOf(w->MSFlexGrid2, 1, "XZ001"), 1);
    ASSERT_EQ(w->Text3->text(), "XZ001");
    const QString stamp = "select 设置日期 from XZ文件名称 where 文件编号 = 'XZ001'";
    const QVariant before = scalar(stamp);
    w->Command5->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil([&] { return w->Command5->hasFocus() && x11::FocusWindow() == m->winId(); }));

    // Three times over: the bus answers at its own pace.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(KeysThen({"alt"}, [&] { return bar->hasFocus(); })) << "the tap did not open the menu; the keys are on " << FocusName();
        // → moves to the second title: the bar still has the keys once the tap's keys are all in.
        ASSERT_TRUE(KeysThen({"Right"}, [&] { return bar->activeAction() == menus[1]; }))
            << "→ did not reach the menu; the keys are on " << FocusName();
        ASSERT_TRUE(KeysThen({"Escape"}, [&] { return !bar->hasFocus(); }));
        ASSERT_TRUE(WaitUntil([&] { return w->Command5->hasFocus(); })) << "the keys are on " << FocusName();
    }
    ASSERT_TRUE(KeysThen({"alt"}, [&] { return bar->hasFocus(); }));
    ASSERT_TRUE(KeysThen({"Right"}, [&] { return bar->activeAction() == menus[1]; }));
    ASSERT_TRUE(KeysThen({"Down"}, [&] { return QApplication::activePopupWidget() != nullptr; })) << "↓ opened no menu";
    ASSERT_TRUE(KeysThen({"Return"}, [&] { return openedBy(command) != nullptr; }))
        << command.toStdString() << " did not open; the keys are on " << FocusName();
    EXPECT_EQ(scalar(stamp), before) << "the document name was stored again";
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

// Esc in the open list of posts (an editable drop-down list) of a modal window closes the
// list alone: the window stays, with the department just picked and the post box as it was.
TEST_F(Keys, EscInAnOpenEditableListClosesTheListAlone)
{
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    auto* w = new frm合同会签路径详细设置;
    w->setPath("编辑“01-0001 路径”的详细路径", "01-0001", false);
    QPointer<frm合同会签路径详细设置> alive = w;
    inModal<frm合同会签路径详细设置>(w, [&](frm合同会签路径详细设置* w) {
        ASSERT_TRUE(WaitUntilActive(w->window()));
        Click(w->Command10);
        Node* n = w->TreeView1->NodeByKey("$3");
        ASSERT_NE(n, nullptr);
        w->TreeView1->setSelectedItem(n);
        DblClickNode(w->TreeView1, n);
        ASSERT_EQ(w->Text13->text(), "3 财务部");
        ASSERT_GT(w->Combo5->count(), 0);
        const QString post = w->Combo5->currentText();
        w->Combo5->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitUntil([&] { return w->Combo5->hasFocus() && x11::FocusWindow() == w->window()->winId(); }));
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(KeysThen({"F4"}, [] { return QApplication::activePopupWidget() != nullptr; })) << "F4 opened no list";
            ASSERT_TRUE(KeysThen({"Escape"}, [] { return !QApplication::activePopupWidget(); })) << "Esc left the list open";
            // Tab moves on in the same window once every key before it is in.
            ASSERT_TRUE(KeysThen({"Tab"}, [&] { return !alive || !w->isVisible() || !w->Combo5->hasFocus(); }));
            ASSERT_TRUE(alive && w->isVisible()) << "Esc closed the window";
            EXPECT_TRUE(w->isActiveWindow());
            EXPECT_EQ(w->Text13->text(), "3 财务部");
            EXPECT_EQ(w->Combo5->currentText(), post);
            EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
            w->Combo5->setFocus(Qt::BacktabFocusReason);
            ASSERT_TRUE(WaitUntil([&] { return w->Combo5->hasFocus(); }));
        }
        w->setProperty("closingWithoutQuestions", true);
        w->close();
    });
}

// 合同会签路径详细设置 with real message boxes, every key through the X server: a 保存 refused
// (新增 left blank), then a step chosen by a click and deleted by a click on 删除 (asked with
// 是 the default: the user brought the pointer there). The keys go on in the list, not on 删除;
// and 删除 pressed by Enter where the window put the keys asks with 否 the default, as it
// does with the accessibility bus off: Enter, Enter deletes nothing the user did not choose.
TEST_F(Keys, AfterARefusalADeleteLeavesTheKeysInTheListAndEnterDeletesNothingMore)
{
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    const MessageHandler scripted = SetMessageHandler([](const ShownMessage& s) { return ShowMessageBox(s); });
    struct Restore {
        MessageHandler h;
        ~Restore() { SetMessageHandler(std::move(h)); }
    } restore{scripted};
    const QString steps = QStringLiteral("select count(*) from 合同类型流转路径设置 where 路径编号 = '01-0001'");
    ASSERT_EQ(scalar(steps).toInt(), 3);
    auto* w = new frm合同会签路径详细设置;
    w->setPath("编辑“01-0001 路径”的详细路径", "01-0001", false);
    inModal<frm合同会签路径详细设置>(w, [&](frm合同会签路径详细设置* w) {
        // The keys on c, as the X server has them.
        const auto keysOn = [w](QWidget* c) {
            return [w, c] { return c->hasFocus() && x11::FocusWindow() == w->window()->winId(); };
        };
        // A message box up, with the keys.
        QPointer<QMessageBox> box;
        const auto boxUp = [&box] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box && box->isActiveWindow() && x11::FocusWindow() == box->winId();
        };
        const auto boxGone = [&box] { return !box || !box->isVisible(); };
        const auto focusOn = [](QWidget* c) { return [c] { c->setFocus(Qt::TabFocusReason); }; };
        const auto keys = [](const QStringList& k) { return [k] { x11::Keys(k); }; };
        const auto clickOn = [](const std::function<QPoint()>& at) { return [at] { x11::ClickAt(at()); }; };
        const QString stalled = PlayUserSteps({
            {"the window active", [w] { return w->window()->isActiveWindow(); }, focusOn(w->Command6)},
            {"the keys on 新增", keysOn(w->Command6), keys({"space"})},
            {"the keys on the new step's department", keysOn(w->Text13), focusOn(w->Command9)},
            // 保存 of a blank step: refused.
            {"the keys on 保存", keysOn(w->Command9), keys({"space"})},
            {"the refusal", boxUp,
             [&] {
                 EXPECT_EQ(box->text(), "请选择部门！");
                 x11::Keys({"Return"});
             }},
            {"the refusal answered", boxGone, [] {}},
            {"the keys back on the department", keysOn(w->Text13),
             // Step 1 chosen by a click, 删除 clicked.
             clickOn([w] {
                 const QModelIndex first = w->MSFlexGrid2->model()->index(1, 1);
                 return w->MSFlexGrid2->viewport()->mapToGlobal(w->MSFlexGrid2->visualRect(first).center());
             })},
            {"step 1 chosen", [w] { return w->Text13->text() == "4 工程部"; },
             clickOn([w] { return w->Command8->mapToGlobal(w->Command8->rect().center()); })},
            {"删除 asks", boxUp,
             [&] {
                 EXPECT_TRUE(box->text().contains("工程部")) << box->text().toStdString();
                 EXPECT_TRUE(box->defaultButton() && box->defaultButton()->text() == "是(&Y)") << "the user clicked 删除";
                 x11::Keys({"Return"});
             }},
            {"the question answered", boxGone, [] {}},
            {"step 1 deleted", [&] { return scalar(steps).toInt() == 2; }, [] {}},
            // The keys go on in the list, not on 删除.
            {"the keys in the list after the delete", keysOn(w->MSFlexGrid2), focusOn(w->Command8)},
            // 删除 given the keys by the window, Enter: 否 is the default.
            {"the keys on 删除", keysOn(w->Command8), keys({"Return"})},
            {"删除 asks again", boxUp,
             [&] {
                 EXPECT_TRUE(box->defaultButton() && box->defaultButton()->text() == "否(&N)") << box->text().toStdString();
                 x11::Keys({"Return"});
             }},
            {"the question answered again", boxGone, [] {}},
        });
        EXPECT_TRUE(stalled.isEmpty()) << "stalled at: " << stalled.toStdString() << "; the keys are on " << FocusName();
        EXPECT_EQ(scalar(steps).toInt(), 2) << "Enter, Enter deleted a step the user never chose";
        w->setProperty("closingWithoutQuestions", true);
        w->close();
    });
}
