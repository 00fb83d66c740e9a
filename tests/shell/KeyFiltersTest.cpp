#include "support/DemoFixture.h"
#include "support/Gestures.h"

#include "accounting/frm会计科目设置.h"
#include "budget/Frm预算计划体系设置.h"
#include "documents/frm文件紧急程度及处理时限设置.h"
#include "documents/frm紧急程度时间段设置.h"
#include "invoicing/frm开票项目设置.h"
#include "invoicing/frm票据类型设置.h"
#include "platform/program/Shell.h"
#include "app/MDIForm1.h"
#include "app/WindowTable.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabWidget>

using namespace testsupport;

namespace {

class KeyFilters : public DemoTest {
protected:
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
};

struct Box {
    const char* name;
    // Opens the window, brings the box into editing and returns it.
    std::function<QLineEdit*()> open;
    bool digitMessage;    // the shared digit filter says "只能输入数字" on a refused character
    bool backtabReturns;  // Shift+Tab from the next control comes back (a grid editor closes on leaving)
    bool whole = false;   // a box of a code or a number: a paste is taken whole or refused whole, said once
    bool keyTold = false;  // a refused key is told with the box's own message, once a key
};

}  // namespace

// Every box with a digit or key filter refuses what it must and lets the keys that
// move and edit pass: Tab leaves, Shift+Tab comes back, Home/End/arrows/Backspace/Delete
// edit, Ctrl+A/C/X/V work and a paste is refused where typing is (whole, in a box of a
// code or a number).
TEST_F(KeyFilters, RefuseOnlyCharactersAndLetNavigationAndEditingKeysPass)
{
    const std::vector<Box> boxes = {
        {"票据类型设置 面值",
         [] {
             auto* w = dynamic_cast<frm票据类型设置*>(FindWindowBinding("票据类型设置")->open());
             Activate(w);
             Click(w->Command1);
             if (!w->Check1->isChecked())
                 Click(w->Check1);
             return w->Text3;
         },
         false, true, true, true},
        {"会计科目设置 code after 新增下级科目",
         [] {
             auto* w = OpenForm<frm会计科目设置>();
             Activate(w);
             ClickNode(w->TreeView1, static_cast<Node*>(w->TreeView1->topLevelItem(0)));
             Click(w->Check1);
             Click(w->comAdd);
             return w->Text1[0];
         },
         false, true, true},
        {"增票开票项目设置 编号字",
         [this] {
             SetAppPath(tempPath(QString()));
             auto* w = dynamic_cast<frm开票项目设置*>(FindWindowBinding("增票开票项目设置")->open());
             Activate(w);
             w->Picture4->show();
             return w->Text5[0];
         },
         false, true},
        {"增票开票项目设置 grid 税控编号",
         [] {
             auto* w = OpenForm<frm开票项目设置>();
             Activate(w);
             const int i = w->Combo1->findData("01");
             w->Combo1->setCurrentIndex(i);
             emit w->Combo1->activated(i);
             ClickCell(w->MSFlexGrid1, 1, 4);
             return w->Text1;
         },
         false, false, true},
        {"预算计划体系设置 row box",
         [] {
             MDIForm1* main = MDIForm1::instance();
             main->resize(1280, 960);
             main->show();
             auto* w = OpenForm<Frm预算计划体系设置>(Placement::Child);
             Activate(w);
             w->SSTab1->setCurrentIndex(2);
             QApplication::processEvents();
             return w->Text9;
         },
         true, true},
        {"紧急程度时间段设置 时间长度",
         [] {
             MDIForm1::instance()->show();
             MDIForm1::instance()->Show紧急程度时间段设置();
             auto* w = dynamic_cast<frm紧急程度时间段设置*>(OpenInstance(frm紧急程度时间段设置::ClassName()));
             Activate(w);
             return w->Text1;
         },
         true, true},
        {"文件紧急程度及处理时限设置 时限",
         [] {
             auto* w = OpenForm<frm文件紧急程度及处理时限设置>();
             Activate(w);
             ClickCell(w->MSFlexGrid1, 2, 2);
             return w->Text1;
         },
         false, false, true, true},
    };
    QClipboard* clip = QApplication::clipboard();
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        msgs->clear();
        QLineEdit* box = b.open();
        ASSERT_TRUE(box && box->isVisible() && box->isEnabled());
        box->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), box);
        const int refusals = b.digitMessage ? 1 : 0;

        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        EXPECT_EQ(box->text(), "");
        TypeKeys(box, "5x");
        EXPECT_EQ(box->text(), "5");
        key(Qt::Key_Home);
        TypeKeys(box, "1");
        key(Qt::Key_End);
        TypeKeys(box, "2");
        key(Qt::Key_Left);
        key(Qt::Key_Backspace);
        EXPECT_EQ(box->text(), "12");

        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clip->text(), "12");
        key(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(box->text(), "");
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), "12");
        // A paste goes in as typed: what typing would refuse is left out; a code or a number
        // is taken whole or refused whole, said once.
        clip->setText("z3");
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), b.whole ? "12" : "123");
        const int told = b.keyTold ? 1 : 0;  // the x typed
        if (b.whole)
            EXPECT_EQ(msgs->texts().size(), 1 + told);
        else
            EXPECT_EQ(msgs->texts(), QStringList(2 * refusals, "只能输入数字"));
        // 粘贴 from the box's context menu is judged as the keys' paste is.
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        clip->setText("5y6");
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(box, &menuEvent);
        QApplication::processEvents();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* pasteAction = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().contains("Paste") || a->text().contains("粘贴"))
                pasteAction = a;
        ASSERT_NE(pasteAction, nullptr);
        pasteAction->trigger();
        menu->close();
        QApplication::processEvents();
        EXPECT_EQ(box->text(), b.whole ? "" : "56");
        box->setFocus();
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        TypeKeys(box, "123");
        if (b.whole)
            EXPECT_EQ(msgs->texts().size(), 2 + told);
        else
            EXPECT_EQ(msgs->texts(), QStringList(3 * refusals, "只能输入数字"));

        msgs->clear();
        key(Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text(), "123");
        if (b.backtabReturns) {
            key(Qt::Key_Backtab, Qt::ShiftModifier);
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), box);
        }
        EXPECT_TRUE(msgs->texts().isEmpty());
        box->window()->close();
        QApplication::processEvents();
    }
}
