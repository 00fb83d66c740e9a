// In a main window too small for them (a 1366×768 screen at 200 %), the windows' grids,
// lists and trees give up their rows before the window scrolls: controls standing beside a
// grid do not keep it at its full height while the window scrolls.
#include "support/DemoFixture.h"

#include "app/MDIForm1.h"
#include "documents/FrmXZ文件类型及名称设置.h"
#include "organisation/frm供应商设置.h"
#include "platform/widgets/Fitting.h"
#include "platform/widgets/Form.h"
#include "workflows/frm奖金类审批流程设置.h"
#include "workflows/frm报销审批路径设置.h"

#include <QAbstractItemView>
#include <QScrollBar>

using namespace testsupport;

namespace {

class GridsGiveUpRows : public DemoTest {};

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

}  // namespace

TEST_F(GridsGiveUpRows, DISABLED_BeforeTheirWindowScrolls)
{
    MDIForm1* main = MDIForm1::instance();
    main->show();
    QApplication::setActiveWindow(main);
    main->resize(683, 384);
    QApplication::processEvents();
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
        FittedContent* frame = FittedContentOf(w);
        ASSERT_NE(frame, nullptr) << "the window fits without scrolling";
        if (qEnvironmentVariableIsSet("QUILLON_SHOTS"))
            { frame->window()->grab().save(qEnvironmentVariable("QUILLON_SHOTS") + "/" + QString::fromUtf8(c.name) + ".png"); w->grab().save(qEnvironmentVariable("QUILLON_SHOTS") + "/" + QString::fromUtf8(c.name) + "-whole.png"); }
        if (frame->verticalScrollBar()->maximum() > 0)
            for (QWidget* list : w->findChildren<QWidget*>())
                if (OwnList(list, w)) {
                    const int least = LeastHeight(list);
                    EXPECT_LE(list->height(), least + 2)
                        << list->objectName().toStdString() << " keeps " << list->height() << " px (it gives up to " << least
                        << ") while the window scrolls " << frame->verticalScrollBar()->maximum() << " px";
                }
        w->Unload();
        QApplication::processEvents();
    }
}
