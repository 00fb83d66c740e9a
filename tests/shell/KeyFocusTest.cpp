// A window that scrolls in the main window's area moves only for the keys: a click on a
// control its edge cuts, and the focus a window moves in answer to a click (a refusal's
// list), leave it where it is; the first key the control gets, and Tab, bring the whole
// control into view.
#include "support/ShellFixture.h"

#include "organisation/frm供应商设置.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace testsupport;

namespace {

class KeyFocus : public ShellTest {
protected:
    // 供应商设置 in a main window too small for it, its grid given up its rows: it scrolls.
    frm供应商设置* openScrolling()
    {
        auto login = start();
        logIn(login, SuperUserName(), SuperUserPassword());
        settle();
        MDIForm1* m = mainWindow();
        if (!m)
            return nullptr;
        m->showNormal();
        m->resize(700, 400);
        QApplication::setActiveWindow(m);
        QApplication::processEvents();
        m->RunCommand(QStringLiteral("供应商设置"));
        auto* f = dynamic_cast<frm供应商设置*>(OpenInstance(frm供应商设置::ClassName()));
        QApplication::processEvents();
        if (f)
            for (QWidget* p = f->parentWidget(); p && !scroller; p = p->parentWidget())
                scroller = qobject_cast<QScrollArea*>(p);
        return f;
    }
    QPoint scrolled() const { return {scroller->horizontalScrollBar()->value(), scroller->verticalScrollBar()->value()}; }
    // Whole inside what the scroll area shows.
    bool inView(QWidget* w) const
    {
        return QRect(scroller->viewport()->mapToGlobal(QPoint()), scroller->viewport()->size())
            .contains(QRect(w->mapToGlobal(QPoint()), w->size()));
    }
    // A point of w that the scroll area shows.
    QPoint shownPoint(QWidget* w) const
    {
        const QRect view(w->mapFromGlobal(scroller->viewport()->mapToGlobal(QPoint())), scroller->viewport()->size());
        return (view & w->rect()).center();
    }
    QScrollArea* scroller = nullptr;
};

}  // namespace

TEST_F(KeyFocus, AClickMovesNothingTheKeysBringTheControlIntoView)
{
    frm供应商设置* f = openScrolling();
    ASSERT_TRUE(f);
    ASSERT_TRUE(scroller);
    QScrollBar* down = scroller->verticalScrollBar();
    ASSERT_GT(down->maximum(), 0);

    // 确定 at the bottom, the list at the top cut: with no supplier chosen the refusal gives the
    // keys to the list, and the window stays where the click was.
    down->setValue(down->maximum());
    QApplication::processEvents();
    ASSERT_FALSE(inView(f->MSFlexGrid1));
    ASSERT_TRUE(inView(f->Command3));
    ASSERT_LT(f->MSFlexGrid1->height(), scroller->viewport()->height());
    const QPoint atEnd = scrolled();
    QTest::mouseClick(f->Command3, Qt::LeftButton, {}, f->Command3->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(msgs->last(), QStringLiteral("请先在列表中选择供应商！"));
    EXPECT_EQ(QApplication::focusWidget(), f->MSFlexGrid1);
    EXPECT_EQ(scrolled(), atEnd) << "the window moved after the refusal";
    // The first key the list gets brings it into view.
    QTest::keyClick(f->MSFlexGrid1, Qt::Key_Home);
    EXPECT_TRUE(inView(f->MSFlexGrid1));

    // A box cut by the bottom edge, clicked where it shows: the keys are in it, nothing moved.
    QWidget* box = f->Text5;
    down->setValue(box->mapTo(f, QPoint()).y() + box->height() / 2 - scroller->viewport()->height());
    QApplication::processEvents();
    ASSERT_FALSE(inView(box));
    const QPoint atStart = scrolled();
    QTest::mouseClick(box, Qt::LeftButton, {}, shownPoint(box));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(scrolled(), atStart) << "the click moved the window";
    QTest::keyClick(box, Qt::Key_End);
    EXPECT_TRUE(inView(box)) << "a key did not bring the box into view";

    // Tab onto a control out of sight brings all of it into view.
    down->setValue(down->minimum());
    QApplication::processEvents();
    ASSERT_FALSE(inView(f->Command1));
    f->Text5->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(f->Text5, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->Command1);
    EXPECT_TRUE(inView(f->Command1));
    f->setProperty("closingWithoutQuestions", true);
    f->frame()->close();
    settle();
}
