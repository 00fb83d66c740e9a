// In a main window too small for them (a 1366×768 screen at 200 %), the windows' grids,
// lists and trees give up their rows before the window scrolls: controls standing beside a
// grid do not keep it at its full height while the window scrolls, nor do the pages of a
// tab behind the one shown; each page shown is fitted for itself.
#include "support/DemoFixture.h"
#include "support/Layout.h"

#include "app/MDIForm1.h"
#include "app/WindowTable.h"
#include "documents/FrmXZ文件类型及名称设置.h"
#include "organisation/frm供应商设置.h"
#include "platform/widgets/Fitting.h"
#include "platform/widgets/Form.h"
#include "workflows/frm奖金类审批流程设置.h"
#include "workflows/frm报销审批路径设置.h"

#include <QAbstractItemView>
#include <QStatusBar>
#include <QScrollBar>

using namespace testsupport;

namespace {

class GridsGiveUpRows : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        MDIForm1* main = MDIForm1::instance();
        main->show();
        QApplication::setActiveWindow(main);
        main->resize(683, 384);
        QApplication::processEvents();
    }
};

// A list view of the window's own (not a cell's box, not a panel's) that shows.
bool OwnList(const QWidget* w, const QWidget* window)
{
    if (!qobject_cast<const QAbstractItemView*>(w) || !w->isVisibleTo(window))
        return false;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || !p->isVisibleTo(window))
            return false;
    return true;
}

// Where each control of the window is, in the window's order of controls.
QList<QRect> Places(const QList<QWidget*>& controls)
{
    QList<QRect> out;
    for (QWidget* c : controls)
        out.append(c->geometry());
    return out;
}

// Two controls one above the other, as fitted, keep the gap they were drawn with where it is
// small (boxes and buttons never touch), and a larger one no less than a small one.
// (Controls hidden in `within` aside.)
// What a grid, list or scroll area lays out inside itself is its own.
bool InsideAScrollArea(const QWidget* w, const QWidget* within)
{
    for (const QWidget* p = w->parentWidget(); p && p != within; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

void ExpectGapsKept(QWidget* within, const QList<QRect>& fitted)
{
    const QList<QWidget*> controls = within->findChildren<QWidget*>();
    const QList<QRect> drawn = Places(controls);
    const int kept = 8;  // 120 twips
    for (int i = 0; i < controls.size(); ++i)
        for (int j = 0; j < controls.size(); ++j) {
            QWidget* above = controls[i];
            QWidget* below = controls[j];
            if (i == j || above->parentWidget() != below->parentWidget() || !above->isVisibleTo(within) ||
                !below->isVisibleTo(within) || InsideAScrollArea(above, within) || qobject_cast<QStatusBar*>(above) || qobject_cast<QStatusBar*>(below))
                continue;
            const QRect a = drawn[i], c = drawn[j];
            const int gap = c.top() - a.bottom() - 1;
            if (a.right() < c.left() || c.right() < a.left() || gap < 0)
                continue;
            const int now = fitted[j].top() - fitted[i].bottom() - 1;
            EXPECT_GE(now, qMin(gap, kept)) << LayoutName(above).toStdString() << " above " << LayoutName(below).toStdString()
                                            << ": drawn " << gap << " px apart, " << now << " px fitted";
        }
}

// The window's lists that keep rows to give while it scrolls.
void ExpectListsGaveUpTheirRows(Form* w)
{
    FittedContent* frame = FittedContentOf(w);
    ASSERT_NE(frame, nullptr) << "the window fits without scrolling";
    if (frame->verticalScrollBar()->maximum() > 0)
        for (QWidget* list : w->findChildren<QWidget*>())
            if (OwnList(list, w)) {
                const int least = LeastHeight(list);
                EXPECT_LE(list->height(), least + 2)
                    << list->objectName().toStdString() << " keeps " << list->height() << " px (it gives up to " << least
                    << ") while the window scrolls " << frame->verticalScrollBar()->maximum() << " px";
            }
}

}  // namespace

TEST_F(GridsGiveUpRows, BeforeTheirWindowScrolls)
{
    const struct {
        const char* name;
        std::function<Form*()> open;
    } windows[] = {
        {"供应商设置", [] { return OpenWindow<frm供应商设置>(); }},
        {"文件类型及名称设置", [] { return OpenWindow<FrmXZ文件类型及名称设置>(); }},
        {"奖金类审批流程设置", [] { return OpenWindow<frm奖金类审批流程设置>(); }},
        {"报销审批路径设置", [] { return OpenWindow<frm报销审批路径设置>(); }},
    };
    for (const auto& c : windows) {
        SCOPED_TRACE(c.name);
        Form* w = c.open();
        QApplication::processEvents();
        if (qEnvironmentVariableIsSet("QUILLON_SHOTS"))
            w->grab().save(qEnvironmentVariable("QUILLON_SHOTS") + "/" + QString::fromUtf8(c.name) + ".png");
        ExpectListsGaveUpTheirRows(w);
        EXPECT_TRUE(CutControls(w).isEmpty()) << CutControls(w).join(", ").toStdString();
        w->Unload();
        QApplication::processEvents();
    }
}

// 供应商设置's pages by its 下一步 and 上一步 buttons: each page shown whole (nothing cut by the
// height the page before gave up), its own lists giving up their rows while it scrolls; back
// on the first page, its grid gives up its rows again.
TEST_F(GridsGiveUpRows, EachPageIsFittedForItselfAsItShows)
{
    auto* w = OpenWindow<frm供应商设置>();
    QApplication::processEvents();
    const int first = w->MSFlexGrid1->height();
    ExpectListsGaveUpTheirRows(w);
    const std::pair<QPushButton*, int> steps[] = {{w->Command6, 1}, {w->Command2, 2}, {w->Command7, 3},
                                                  {w->Command13, 2}, {w->Command11, 1}, {w->Command39, 0}};
    QMap<int, QList<QRect>> fitted;
    for (const auto& [button, page] : steps) {
        SCOPED_TRACE(button->text().toStdString() + " to page " + std::to_string(page));
        Click(button);
        ASSERT_EQ(w->SSTab1->currentIndex(), page);
        const QStringList cut = CutControls(w);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
        ExpectListsGaveUpTheirRows(w);
        fitted[page] = Places(w->SSTab1->widget(page)->findChildren<QWidget*>());
    }
    EXPECT_EQ(w->MSFlexGrid1->height(), first);
    // The gaps of each page as it showed, against the page drawn in a large main window.
    MDIForm1::instance()->resize(1400, 1000);
    QApplication::processEvents();
    for (auto it = fitted.cbegin(); it != fitted.cend(); ++it) {
        SCOPED_TRACE("page " + std::to_string(it.key()));
        ExpectGapsKept(w->SSTab1->widget(it.key()), it.value());
    }
    w->Unload();
}

// Every window of the menu fitted into the small main window, then drawn again in a large one:
// no gap between its controls was squeezed.
TEST_F(GridsGiveUpRows, NoBandMakesControlsTouch)
{
    for (const WindowBinding& b : WindowTable()) {
        if (b.placement != Placement::Child)
            continue;
        SCOPED_TRACE(b.command.toStdString());
        MDIForm1::instance()->resize(683, 384);
        QApplication::processEvents();
        Form* f = b.open();
        ASSERT_TRUE(f);
        QApplication::processEvents();
        const QList<QRect> fitted = Places(f->findChildren<QWidget*>());
        MDIForm1::instance()->resize(1400, 1000);
        QApplication::processEvents();
        if (FittedContent* frame = FittedContentOf(f))
            ASSERT_EQ(frame->verticalScrollBar()->maximum(), 0) << "still scrolls in the large main window";
        ExpectGapsKept(f, fitted);
        f->setProperty("closingWithoutQuestions", true);
        f->frame()->close();
        QApplication::processEvents();
    }
}
