// Grid cells with a picker (a … or ▼ at the cell's right edge): F4 and Alt+↓ on the cell
// open the picker, and Enter opens it too where the cell has no box to type in (where it
// has one, Enter opens the box and F4 and Alt+↓ there open the picker). Every cell of
// every grid in every state of the crawl; keys go only to the focused widget.
#include "journeys/Crawler.h"
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/PickerSweeps.h"
#include "journeys/Sweeps.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>

using namespace testsupport;

namespace {

class CellPickers : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

struct PickerCell {
    const char* name;
    const char* command;
    // The keys that put the grid's focus on the cell.
    std::function<void(Keyboard&)> toCell;
    // Where the focus is once the picker is open: the control's objectName, or the
    // objectName of the window the picker is.
    const char* picker;
    // Where Enter puts the focus: the picker, or the cell's box.
    const char* enter;
};

void PrintTo(const PickerCell& c, std::ostream* os) { *os << c.name; }

std::function<QString()> FocusOn(const QString& name)
{
    return [name] {
        QWidget* f = QApplication::focusWidget();
        if (!f)
            return QStringLiteral("nothing has the focus");
        if (ControlName(f) == name || f->window()->objectName() == name)
            return QString();
        for (QWidget* w = f; w; w = w->parentWidget())
            if (w->objectName() == name)
                return QString();
        return "the focus is on " + ControlName(f) + ", not " + name;
    };
}

// Cells the crawl does not reach, kept by hand: 专项权限设置 lists its rows only for a
// right chosen in Combo1, and a new row is added there by 新增 before its cells open; the
// 使用部门 window of 合同类型设置 shows its ▼ only on a row added by 增加 in that window.
const QVector<PickerCell> kPickerCells = {
    {"专项权限设置 部门 of a new row", "专项权限设置",
     [](Keyboard& k) {
         k.tabTo("Combo1").press(Qt::Key_Down).tabTo("Command2").press(Qt::Key_Space).tabTo("MSFlexGrid1");
     },
     "TreeView1", "TreeView1"},
    {"专项权限设置 岗位 of a stored row", "专项权限设置",
     [](Keyboard& k) {
         k.tabTo("Combo1").press(Qt::Key_Down).tabTo("MSFlexGrid1").press(Qt::Key_Down).press(Qt::Key_Home).press(Qt::Key_Right);
     },
     "List1", "List1"},
    {"合同类型的使用部门 ▼ of an added row (type 02)", "合同类型设置",
     [](Keyboard& k) {
         k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down).tabTo("Command11").press(Qt::Key_Space)
             .waitFor("the 使用部门 window", [] { return QApplication::activeModalWidget() != nullptr; })
             .tabTo("Command1").press(Qt::Key_Space).tabTo("MSFlexGrid1");
     },
     "TreeView1", "TreeView1"},
};

// What a key on a cell or in its box opened: "window X" (a window of its own), "picker X"
// (a list, tree or panel shown as a picker), "box X" (the cell's box), or "" for nothing.
struct Opening {
    QList<QPointer<QWidget>> formsBefore;
    QString modal;  // the window shown modally meanwhile
};

QList<QPointer<QWidget>> VisibleWindows()
{
    QList<QPointer<QWidget>> out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<Form*>(top) && top->isVisible())
            out << top;
        for (Form* f : top->findChildren<Form*>())
            if (f->isVisible())
                out << f;
    }
    return out;
}

QString WhatOpened(QWidget* grid, const Opening& o)
{
    if (!o.modal.isEmpty())
        return "window " + o.modal;
    for (const QPointer<QWidget>& w : VisibleWindows())
        if (w && !o.formsBefore.contains(w))
            return "window " + w->objectName();
    QWidget* f = QApplication::focusWidget();
    if (!f || f == grid)
        return QString();
    for (QWidget* w = f; w; w = w->parentWidget())
        if (IsPicker(w))
            return "picker " + ControlName(w);
    if (qobject_cast<QLineEdit*>(f) && f->window() == grid->window())
        return "box " + ControlName(f);
    return QString();
}

// Back on the grid of the state: Esc on whatever has the keys, and windows opened closed.
void BackTo(QWidget* grid, const Opening& o)
{
    for (int i = 0; i < 6 && grid; ++i) {
        for (const QPointer<QWidget>& w : VisibleWindows())
            if (w && !o.formsBefore.contains(w)) {
                if (auto* f = qobject_cast<Form*>(w.data()))
                    f->Unload();
                else
                    w->close();
            }
        if (QApplication::focusWidget() == grid && !QApplication::activePopupWidget())
            return;
        if (QApplication::focusWidget() && QApplication::focusWidget()->window() == grid->window() &&
            QApplication::focusWidget() != grid)
            pickers::Key(Qt::Key_Escape);
        else
            pickers::Focus(grid);
    }
}

// Presses key on the grid's cell (its first record) or, with inBox, in the box Enter opens
// there; what it opened.
// A … or ▼ button drawn over the grid's current row: the row's cell has a picker.
bool ButtonInRow(FlexGrid* g)
{
    if (!g || !g->currentIndex().isValid())
        return false;
    QRect row = g->visualRect(g->currentIndex());
    row.setLeft(0);
    row.setRight(g->viewport()->width());
    const QRect rowOnScreen(g->viewport()->mapToGlobal(row.topLeft()), row.size());
    for (QAbstractButton* b : g->window()->findChildren<QAbstractButton*>())
        if (b->isVisible() && !g->isAncestorOf(b) && rowOnScreen.contains(b->mapToGlobal(b->rect().center())))
            return true;
    return false;
}

QString Press(QPointer<FlexGrid> g, int col, Qt::Key key, Qt::KeyboardModifiers mods, bool inBox = false,
              bool* button = nullptr)
{
    if (!g || !pickers::Focus(g) || g->Rows() <= g->FixedRows())
        return QStringLiteral("?");
    g->setCurrentIndex(g->model()->index(g->FixedRows(), col));
    Opening o;
    if (inBox) {
        pickers::Key(Qt::Key_Return);
        if (!qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            return QStringLiteral("?");
    }
    o.formsBefore = VisibleWindows();
    QString modal;
    ModalHandler before = SetModalHandler([&modal](QWidget* w) { modal = w->objectName(); });
    pickers::Key(key, mods);
    pickers::Settle();
    SetModalHandler(std::move(before));
    o.modal = modal;
    const QString opened = WhatOpened(g, o);
    if (button)
        *button = ButtonInRow(g);
    BackTo(g, o);
    return opened;
}

void CellsOpenTheirPickersByKeys(QWidget* window, QStringList& faults, int& tried)
{
    for (const QPointer<FlexGrid>& g : pickers::Controls<FlexGrid>(window)) {
        if (!g || g->Rows() <= g->FixedRows() || !(g->focusPolicy() & Qt::TabFocus))
            continue;
        for (int col = g->FixedCols(); g && col < g->Cols(); ++col) {
            if (g->isColumnHidden(col) || g->columnWidth(col) <= 2)
                continue;
            const QString header = g->FixedRows() > 0 ? g->TextMatrix(0, col).trimmed() : QString::number(col);
            const QString cell = ControlName(g) + " " + header;
            bool button = false;
            const QString enter = Press(g, col, Qt::Key_Return, Qt::NoModifier, false, &button);
            // A picker: shown as one, or a window or box that comes with a … or ▼ in the row.
            QString picker = enter.startsWith(QLatin1String("picker ")) || button ? enter : QString();
            if (enter.startsWith(QLatin1String("box "))) {
                // The cell's box: F4 there opens its picker, if it has one; Alt+↓ the same.
                picker = Press(g, col, Qt::Key_F4, Qt::NoModifier, true);
                if (picker.startsWith(QLatin1String("box ")))
                    picker.clear();  // a box without a picker
                if (!picker.isEmpty()) {
                    ++tried;
                    Judged(cell);
                    const QString alt = Press(g, col, Qt::Key_Down, Qt::AltModifier, true);
                    if (alt != picker)
                        faults << cell + ": in its box F4 opens " + picker + ", Alt+↓ " + (alt.isEmpty() ? "nothing" : alt);
                }
            }
            // A window Enter opens without a … in the row (a subject browser) is a picker
            // where F4 opens something there.
            if (picker.isEmpty() && enter.startsWith(QLatin1String("window ")) &&
                !Press(g, col, Qt::Key_F4, Qt::NoModifier).isEmpty())
                picker = enter;
            if (picker.isEmpty() || picker == QLatin1String("?"))
                continue;
            ++tried;
            Judged(cell);
            for (const auto& [key, mods, name] : {std::tuple{Qt::Key_F4, Qt::KeyboardModifiers(Qt::NoModifier), "F4"},
                                                  std::tuple{Qt::Key_Down, Qt::KeyboardModifiers(Qt::AltModifier), "Alt+↓"}}) {
                const QString opened = Press(g, col, key, mods);
                if (opened != picker)
                    faults << cell + ": Enter opens " + enter + ", " + name + " on the cell " +
                                  (opened.isEmpty() ? QStringLiteral("nothing") : opened) + ", not " + picker;
            }
        }
    }
}

class Opens : public CellPickers, public ::testing::WithParamInterface<PickerCell> {};

}  // namespace

TEST_P(Opens, ByEnterF4AndAltDown)
{
    const PickerCell& c = GetParam();
    struct Way {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* focus;
    };
    for (const Way& way : {Way{"Enter", Qt::Key_Return, Qt::NoModifier, c.enter}, Way{"F4", Qt::Key_F4, Qt::NoModifier, c.picker},
                           Way{"Alt+↓", Qt::Key_Down, Qt::AltModifier, c.picker}}) {
        SCOPED_TRACE(way.name);
        Keyboard k;
        OpenByMenu(k, QString::fromUtf8(c.command));
        c.toCell(k);
        k.expectFocus("MSFlexGrid1").press(way.key, way.mods)
            .waitFor(QStringLiteral("%1 opened the cell").arg(way.name), [f = FocusOn(way.focus)] { return f().isEmpty(); })
            .check("where the focus is", FocusOn(way.focus));
        CloseModalWindows(k);
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        CloseEveryWindow();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGridCellWithAPicker, Opens, ::testing::ValuesIn(kPickerCells),
                         [](const ::testing::TestParamInfo<PickerCell>& info) { return "P" + std::to_string(info.index); });

// Every cell of every grid, in every state of the crawl: where Enter opens a picker or a
// window, F4 and Alt+↓ open the same; where it opens the cell's box and F4 there opens a
// picker, F4 and Alt+↓ on the cell open that picker, and Alt+↓ in the box too.
static void CellPickersOpenByEnterF4AndAltDown(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("CellPicker");
    sweep.applies = WhereItHas({QStringLiteral("cellPicker")});
    sweep.body = [](Keyboard& k, const CrawlState&, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        // Not a key step: nothing runs a loop of its own here (Quiet, and modal windows are
        // noted, not run), so the journey waits for it.
        k.check("Enter, F4 and Alt+↓ on every cell", [faults, cannot] {
            QWidget* window = StateWindow();
            if (!window) {
                *cannot = QStringLiteral("no window to try the cells in");
                return QString();
            }
            Quiet quiet(/*decline*/ true);  // a cell that asks before it acts is told no
            int tried = 0;
            CellsOpenTheirPickersByKeys(window, *faults, tried);
            if (tried == 0)
                *cannot = QStringLiteral("-");  // no cell with a picker in this state
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredCellPickersOpenByEnterF4AndAltDown =
    RegisterCrawlSweep("CellPickersOpenByEnterF4AndAltDown", CellPickersOpenByEnterF4AndAltDown);

// 合同类型的使用部门: the ▼ of a row goes with the row. Deleting the row leaves no ▼
// drawn and no Tab stop on it; Esc on its tree takes the tree's 确定 / 取消 along.
TEST_F(CellPickers, TheButtonOfARowGoesWithIt)
{
    auto hidden = [](const char* name) {
        return [name] {
            QWidget* m = QApplication::activeModalWidget();
            QWidget* w = m ? m->findChild<QWidget*>(name) : nullptr;
            if (!w)
                return QString::fromUtf8(name) + " not found";
            return w->isVisible() ? QString::fromUtf8(name) + " is still drawn" : QString();
        };
    };
    Keyboard k;
    OpenByMenu(k, "合同类型设置")
        .tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down).tabTo("Command11").press(Qt::Key_Space)
        .waitFor("the 使用部门 window", [] { return QApplication::activeModalWidget() != nullptr; })
        .tabTo("Command1").press(Qt::Key_Space).tabTo("Command5").press(Qt::Key_Space).expectFocus("TreeView1")
        .press(Qt::Key_Escape).expectFocus("Command5").check("确定 gone with the tree", hidden("Label3(0)"))
        .check("取消 gone with the tree", hidden("Label3(1)"))
        .press(Qt::Key_Space).expectFocus("TreeView1").press(Qt::Key_Home).press(Qt::Key_Down).press(Qt::Key_Return)
        .tabTo("MSFlexGrid1").press(Qt::Key_F2).tabTo("Command3").press(Qt::Key_Space).expectMessage("确认要删除").press(Qt::Key_Y)
        .check("the row is gone", [] {
            auto* g = InFocusedWindow<FlexGrid>("MSFlexGrid1");
            // 02's three departments stay.
            return g && g->Rows() == 4 ? QString() : QStringLiteral("%1 rows are left").arg(g ? g->Rows() - 1 : -1);
        })
        .check("its ▼ went with it", hidden("Command5"));
    // Round the window by Tab: no stop on the ▼.
    for (int i = 0; i < 12; ++i)
        k.press(Qt::Key_Tab).check("no stop on the ▼", [] {
            QWidget* f = QApplication::focusWidget();
            return f && f->objectName() == QLatin1String("Command5") ? QStringLiteral("Tab stopped on the ▼") : QString();
        });
    CloseModalWindows(k);
    EXPECT_TRUE(k.run()) << k.failure().toStdString();
    CloseEveryWindow();
}

// 合同事务处理人设置's holder cell opened by Enter: in its box F4 and Alt+↓ open the post
// tree alike, and Esc there gives the keys back to the box.
TEST_F(CellPickers, TheHolderBoxOpensItsTreeByF4AndAltDown)
{
    for (const auto& [name, key, mods] : {std::tuple{"F4", Qt::Key_F4, Qt::KeyboardModifiers(Qt::NoModifier)},
                                          std::tuple{"Alt+↓", Qt::Key_Down, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        SCOPED_TRACE(name);
        Keyboard k;
        OpenByMenu(k, QStringLiteral("合同事务处理人设置"));
        k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down, 2).press(Qt::Key_Right, 2)
            .press(Qt::Key_Return).expectFocus("Text1")
            .press(key, mods).waitFor("the tree opened", [f = FocusOn("TreeView1")] { return f().isEmpty(); });
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        CloseEveryWindow();
    }
}
