// What closing leaves behind. A panel, picker or window opened over a window and closed
// again (by Esc or by its own button) gives the focus back to the control that opened it
// and changes nothing it covered: the current row and cell of every grid, the ticks, the
// boxes' texts. Every panel, picker and opened window of the menu's windows, by keys sent
// only to the focused widget.
#include "journeys/Crawler.h"
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/TreeView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

using namespace testsupport;

namespace {

class Closing : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

// What a window shows that closing must not change: every grid's current cell, every
// tick, every box's text, every list's current entry and every combo box's value.
QString Shown(QWidget* window)
{
    QStringList out;
    if (!window)
        return QStringLiteral("no window");
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const QString name = ControlName(w);
        if (auto* g = qobject_cast<FlexGrid*>(w))
            out << QStringLiteral("%1 on (%2, %3)").arg(name).arg(g->currentRow()).arg(g->currentColumn());
        else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
            out << name + (b->isChecked() ? " ticked" : " not ticked");
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            out << name + ": " + e->text();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            out << name + " = " + c->currentText();
        else if (auto* l = qobject_cast<QListWidget*>(w))
            out << QStringLiteral("%1 on %2").arg(name).arg(l->currentRow());
        else if (auto* t = qobject_cast<TreeView*>(w))
            out << name + " on " + (t->currentItem() ? TreeView::Key(t->currentItem()) : QString());
    }
    out.sort();
    return out.join('\n');
}

// A panel, picker or window and how it is reached: the keys to its opener (a control
// with this objectName), the keys that open it from there, and its own closing button.
struct Opened {
    const char* name;
    const char* command;
    std::function<void(Keyboard&)> toOpener;
    const char* opener;
    std::function<void(Keyboard&)> open;
    // The button of the panel or window that closes it without taking anything; null
    // where Esc is its only way out.
    const char* closeButton = nullptr;
};

void PrintTo(const Opened& c, std::ostream* os) { *os << c.name; }

std::function<void(Keyboard&)> Keys(Qt::Key key, int count = 1, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return [key, count, mods](Keyboard& k) { k.press(key, count, mods); };
}

std::function<void(Keyboard&)> To(const char* control, std::function<void(Keyboard&)> then = {})
{
    return [control, then](Keyboard& k) {
        k.tabTo(control);
        if (then)
            then(k);
    };
}

// The path window of 合同类型 01, on its first path's cell in column col.
std::function<void(Keyboard&)> PathCell(int col)
{
    return [col](Keyboard& k) {
        k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).tabTo("Command6").press(Qt::Key_Space)
            .waitFor("the path window", [] { return QApplication::activeModalWidget() != nullptr; })
            .tabTo("MSFlexGrid1").press(Qt::Key_Up).press(Qt::Key_Home).press(Qt::Key_Right, col - 1)
            .check("on the first path's cell", OnCell(1, col));
    };
}

const QVector<Opened> kOpened = {
    {"印章设置 作废原因", "印章设置", To("MSFlexGrid1", Keys(Qt::Key_Down, 2)), "Command7",
     [](Keyboard& k) { k.press(Qt::Key_Space).expectMessage("是否要停止使用").press(Qt::Key_Y).expectFocus("Text11"); },
     "Command14"},
    {"印章设置 部门选择", "印章设置", {}, "Command9",
     [](Keyboard& k) { k.press(Qt::Key_Space).expectFocus("TreeView1"); }, "Command11"},
    {"印章设置 管理部门 of a seal", "印章设置", To("MSFlexGrid1", Keys(Qt::Key_Down, 2)), "Command1",
     [](Keyboard& k) { k.press(Qt::Key_Space).expectFocus("TreeView1"); }},
    {"印章设置 岗位 of a seal", "印章设置", To("MSFlexGrid1", Keys(Qt::Key_Down, 2)), "Text6",
     [](Keyboard& k) { k.press(Qt::Key_F4).expectFocus("List1"); }},
    {"授权处理项目设置 员工", "授权处理项目设置", {}, "Command4",
     [](Keyboard& k) { k.press(Qt::Key_Space).expectFocus("TreeView1"); }, "Command6"},
    {"奖金类审批流程设置 部门", "奖金类审批流程设置", To("MSFlexGrid1", Keys(Qt::Key_Down)), "Command7",
     [](Keyboard& k) { k.press(Qt::Key_Space).expectFocus("TreeView2"); }},
    {"文件紧急程度及处理时限设置 岗位", "文件紧急程度及处理时限设置",
     To("MSFlexGrid1", [](Keyboard& k) { k.press(Qt::Key_Down).press(Qt::Key_Right, 2).press(Qt::Key_Return); }), "Text1",
     [](Keyboard& k) { k.press(Qt::Key_F4).expectFocus("TreeView1"); }},
    {"会计科目设置 对应费用类别", "会计科目设置",
     [](Keyboard& k) {
         k.tabTo("TreeView1");
         PauseBeforeSearch(k).type("6602").press(Qt::Key_Asterisk);
         PauseBeforeSearch(k).type("660201");
     },
     "Text3(0)", [](Keyboard& k) { k.press(Qt::Key_F4).waitFor("the list", [] { return qobject_cast<QListWidget*>(QApplication::focusWidget()); }); }},
    {"合同事务处理人设置 holder", "合同事务处理人设置", {}, "Command1",
     [](Keyboard& k) { k.press(Qt::Key_Space).expectFocus("TreeView1"); }},
    {"合同审批（会签）路径 window", "合同类型设置", To("MSFlexGrid1", Keys(Qt::Key_Home, 1, Qt::ControlModifier)), "Command6",
     [](Keyboard& k) {
         k.press(Qt::Key_Space).waitFor("the path window", [] { return QApplication::activeModalWidget() != nullptr; });
     }},
    {"合同审批（会签）路径 覆盖范围", "合同类型设置", PathCell(8), "MSFlexGrid1",
     [](Keyboard& k) {
         k.press(Qt::Key_Return).waitFor("the 覆盖范围 window", [] {
             QWidget* m = QApplication::activeModalWidget();
             return m && m->findChild<QWidget*>("Command5") != nullptr;
         });
     },
     "Command4"},
    {"合同审批（会签）路径 文件名称", "合同类型设置", PathCell(11), "MSFlexGrid1",
     [](Keyboard& k) { k.press(Qt::Key_Return).expectFocus("List1"); }, "Command1"},
    {"合同审批（会签）路径 路径详细", "合同类型设置", PathCell(9), "MSFlexGrid1",
     [](Keyboard& k) {
         k.press(Qt::Key_Return).waitFor("the 路径详细 window", [] {
             QWidget* m = QApplication::activeModalWidget();
             return m && m->findChild<QWidget*>("Combo5") != nullptr;
         });
     }},
};

enum class By { Esc, Button };

class Closes : public Closing, public ::testing::WithParamInterface<std::tuple<Opened, By>> {};

}  // namespace

TEST_P(Closes, BackOnTheOpenerWithNothingChanged)
{
    const auto& [c, by] = GetParam();
    if (by == By::Button && !c.closeButton)
        GTEST_SKIP() << "Esc is its only way out";
    auto before = std::make_shared<QString>();
    auto window = std::make_shared<QPointer<QWidget>>();
    Keyboard k;
    OpenByMenu(k, QString::fromUtf8(c.command));
    if (c.toOpener)
        c.toOpener(k);
    k.tabTo(c.opener).check("what the window shows", [before, window] {
        *window = QApplication::focusWidget()->window();
        *before = Shown(*window);
        return QString();
    });
    c.open(k);
    if (by == By::Esc)
        k.press(Qt::Key_Escape);
    else
        k.tabTo(c.closeButton).press(Qt::Key_Space);
    k.expectFocus(c.opener).check("the window as it was", [before, window] {
        if (!*window || QApplication::focusWidget()->window() != *window)
            return QStringLiteral("the focus is in another window");
        const QString now = Shown(*window);
        return now == *before ? QString() : "before:\n" + *before + "\nafter:\n" + now;
    });
    CloseModalWindows(k);
    EXPECT_TRUE(k.run()) << k.failure().toStdString();
    CloseEveryWindow();
}

INSTANTIATE_TEST_SUITE_P(EveryPanelPickerAndWindow, Closes,
                         ::testing::Combine(::testing::ValuesIn(kOpened), ::testing::Values(By::Esc, By::Button)),
                         [](const ::testing::TestParamInfo<std::tuple<Opened, By>>& info) {
                             return "C" + std::to_string(info.index / 2) + (std::get<1>(info.param) == By::Esc ? "_Esc" : "_Button");
                         });

// Closed by the button that takes what was chosen (确定, Enter on the entry): the keys are
// back on the control that opened it, a grid on the same cell, though what it took was
// stored and the list read again.
TEST_F(Closing, AfterATakeTheKeysAreBackOnTheOpenersCell)
{
    struct Take {
        const char* name;
        const char* command;
        std::function<void(Keyboard&)> toOpener;
        const char* opener;
        std::function<void(Keyboard&)> openAndTake;
        std::function<std::string()> taken;
    };
    const QVector<Take> takes = {
        // 无 (the first entry) clears the path's document, the last entry gives it one again.
        {"合同审批（会签）路径 文件名称, 确定", "合同类型设置", PathCell(11), "MSFlexGrid1",
         [](Keyboard& k) { k.press(Qt::Key_Return).expectFocus("List1").press(Qt::Key_Home).tabTo("Command2").press(Qt::Key_Space); },
         [] { return StoredRows("select count(*) from 合同会签路径设置 where 路径编号 = '01-0001' and 对应行政文件编号 is null"); }},
        {"合同审批（会签）路径 文件名称, Enter", "合同类型设置", PathCell(11), "MSFlexGrid1",
         [](Keyboard& k) { k.press(Qt::Key_Return).expectFocus("List1").press(Qt::Key_End).press(Qt::Key_Return); },
         [] { return StoredRows("select count(*) from 合同会签路径设置 where 路径编号 = '01-0001' and 对应行政文件编号 is not null"); }},
    };
    for (const Take& c : takes) {
        SCOPED_TRACE(c.name);
        auto cell = std::make_shared<QString>();
        Keyboard k;
        OpenByMenu(k, QString::fromUtf8(c.command));
        if (c.toOpener)
            c.toOpener(k);
        k.tabTo(c.opener).check("the opener's cell", [cell] {
            if (auto* g = qobject_cast<FlexGrid*>(QApplication::focusWidget()))
                *cell = QStringLiteral("(%1, %2)").arg(g->currentRow()).arg(g->currentColumn());
            return QString();
        });
        c.openAndTake(k);
        k.expectFocus(c.opener).check("on the cell that opened it", [cell] {
            auto* g = qobject_cast<FlexGrid*>(QApplication::focusWidget());
            if (!g)
                return QString();
            const QString now = QStringLiteral("(%1, %2)").arg(g->currentRow()).arg(g->currentColumn());
            return now == *cell ? QString() : "on " + now + ", opened from " + *cell;
        });
        CloseModalWindows(k);
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        EXPECT_EQ(c.taken(), "1") << "nothing was taken";
        CloseEveryWindow();
    }
}

// Every window that stands on its own (a separate window of the menu) closes with Esc,
// pressed wherever the keys are when it opens, as its close button closes it; and Esc
// pressed in a box of it closes it too, once no panel or cell is open.
TEST_F(Closing, EverySeparateWindowClosesWithEsc)
{
    QStringList swept;
    for (const WindowBinding& b : WindowTable()) {
        if (b.placement != Placement::Separate)
            continue;
        SCOPED_TRACE(b.command.toStdString());
        auto window = std::make_shared<QPointer<QWidget>>();
        Keyboard k;
        OpenByMenu(k, b.command);
        k.check("the window has the keys", [window] {
            QWidget* f = QApplication::focusWidget();
            if (!f)
                return QStringLiteral("nothing has the focus");
            *window = f->window();
            return QString();
        });
        k.press(Qt::Key_Escape).waitFor("Esc closed the window", [window] { return !*window || !(*window)->isVisible(); });
        EXPECT_TRUE(k.run()) << k.failure().toStdString() << "; messages: " << k.messageTexts().join(" / ").toStdString();
        CloseEveryWindow();
        swept << b.command;
    }
    EXPECT_TRUE(swept.contains(QStringLiteral("专项权限设置")) && swept.contains(QStringLiteral("开票服务器及纳税人设置")) &&
                swept.contains(QStringLiteral("管理处对应税控钥匙设置")))
        << swept.join(", ").toStdString();
}

// Every window a button or a cell opens (as the crawl meets them) closes with Esc pressed
// where the keys are when it opens, alone: the windows below stay, showing what they
// showed, and the keys go on in the window below: on a control the user can use, not on a
// button that closes that window or deletes.
static void EveryOpenedWindowClosesWithEscBackInTheWindowBelow(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("EscCloses");
    sweep.skip = [](const CrawlState& s) { return s.opened && s.mode == Mode::Shown ? QString() : QStringLiteral("-"); };
    sweep.applies = WhereItHas({QStringLiteral("opened")});
    sweep.body = [](Keyboard& k, const CrawlState&, std::shared_ptr<QStringList> faults, std::shared_ptr<QString>) {
        auto window = std::make_shared<QPointer<QWidget>>();
        // The windows below it, with what each shows: Esc closes the top one alone.
        auto below = std::make_shared<QList<std::pair<QPointer<Form>, QStringList>>>();
        k.check("the window opened", [window, below] {
            *window = StateWindow();
            for (QWidget* top : QApplication::topLevelWidgets()) {
                QList<Form*> forms = top->findChildren<Form*>();
                if (auto* f = qobject_cast<Form*>(top))
                    forms << f;
                for (Form* f : forms)
                    if (f->isVisible() && f != *window && !f->isAncestorOf(*window) && f->objectName() != QLatin1String("MDIForm1"))
                        *below << std::make_pair(QPointer<Form>(f), ShownValues(f, true));
            }
            Judged(*window);
            return QString();
        });
        k.press(Qt::Key_Escape);
        auto turns = std::make_shared<int>(0);
        k.waitFor("Esc handled", [turns] { return ++*turns > 8; });
        k.check("closed, the keys in the window below", [window, faults, below] {
            if (*window && (*window)->isVisible()) {
                *faults << "Esc did not close " + (*window)->objectName();
                return QString();
            }
            for (const auto& [form, shown] : *below) {
                if (!form || !form->isVisible()) {
                    *faults << "Esc closed the window below as well";
                    return QString();
                }
                if (const QStringList now = ShownValues(form, true); now != shown) {
                    QStringList was, is;
                    for (const QString& v : shown)
                        if (!now.contains(v))
                            was << v;
                    for (const QString& v : now)
                        if (!shown.contains(v))
                            is << v;
                    *faults << "Esc changed " + form->objectName() + " below: {" + was.join(", ") + "} to {" + is.join(", ") + "}";
                }
            }
            QWidget* f = QApplication::focusWidget();
            if (!f || !WindowOf(f))
                *faults << "the keys are in no window (on " + ControlName(f) + ")";
            else if (!f->isEnabled())
                *faults << "the focus is on " + ControlName(f) + ", which is disabled";
            else if (ClosesTheWindow(f))
                *faults << "the focus is on " + ControlName(f) + ": the next Enter closes the window below";
            else if (auto* b = qobject_cast<QAbstractButton*>(f); b && IsDeleteButton(b))
                *faults << "the focus is on " + ControlName(f) + ": the next Enter deletes";
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredEveryOpenedWindowClosesWithEscBackInTheWindowBelow =
    RegisterCrawlSweep("EveryOpenedWindowClosesWithEscBackInTheWindowBelow", EveryOpenedWindowClosesWithEscBackInTheWindowBelow);

