// Choosing a record is one gesture whatever does it. In every grid, list and tree of every
// window of the menu, a right or middle press on a row either changes nothing or shows
// that row as a left click shows it: the highlight and the boxes never part, and 删除
// then acts on the row shown; in a drop-down list it chooses nothing. And 新增 starts from
// the same blank form whichever record was shown before it.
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
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <map>

using namespace testsupport;

namespace {

class GestureSweep : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};


// Views whose right press is a command of its own, on the node already chosen (the
// groups' module tree: its right click adds or deletes a module, tested with its window).
const QStringList& OwnRightClick()
{
    static const QStringList names = {QStringLiteral("组策略/TreeView1")};
    return names;
}

// The rows a press can reach, in the order shown: a grid's data rows, a list's items, a
// tree's nodes as far as they are open.
QList<QTreeWidgetItem*> ShownNodes(TreeView* t)
{
    QList<QTreeWidgetItem*> out;
    for (QTreeWidgetItem* it = t->topLevelItem(0); it; it = t->itemBelow(it))
        out << it;
    return out;
}

int RowCount(QWidget* view)
{
    if (auto* g = qobject_cast<FlexGrid*>(view))
        return g->Rows() - g->FixedRows();
    if (auto* l = qobject_cast<QListWidget*>(view))
        return l->count();
    if (auto* t = qobject_cast<TreeView*>(view))
        return int(ShownNodes(t).size());
    return 0;
}

// Presses the button on the row (0 = the first data row), at its first column shown.
bool PressRow(QWidget* view, int row, Qt::MouseButton button)
{
    QRect rect;
    QWidget* port = nullptr;
    if (auto* g = qobject_cast<FlexGrid*>(view)) {
        int col = g->FixedCols();
        while (col < g->Cols() && (g->isColumnHidden(col) || g->columnWidth(col) <= 2))
            ++col;
        if (col >= g->Cols())
            return false;
        const QModelIndex at = g->model()->index(row + g->FixedRows(), col);
        g->scrollTo(at);
        rect = g->visualRect(at);
        port = g->viewport();
    } else if (auto* l = qobject_cast<QListWidget*>(view)) {
        l->scrollToItem(l->item(row));
        rect = l->visualItemRect(l->item(row));
        port = l->viewport();
    } else if (auto* t = qobject_cast<TreeView*>(view)) {
        QTreeWidgetItem* it = ShownNodes(t).value(row);
        if (!it)
            return false;
        t->scrollToItem(it);
        rect = t->visualItemRect(it);
        port = t->viewport();
    }
    if (!port || rect.isEmpty())
        return false;
    QTest::mouseClick(port, button, Qt::NoModifier, rect.center());
    QApplication::processEvents();
    return true;
}

QString Diff(const QStringList& was, const QStringList& now)
{
    QStringList out;
    for (const QString& v : now)
        if (!was.contains(v))
            out << v;
    return out.join(", ");
}

const char* ButtonName(Qt::MouseButton b) { return b == Qt::RightButton ? "right" : "middle"; }

}  // namespace

TEST_F(GestureSweep, AnyButtonOnARowShowsThatRowOrChangesNothing)
{
    QStringList checked;
    for (const WindowBinding& b : WindowTable()) {
        SCOPED_TRACE(b.command.toStdString());
        QPointer<Form> form = OpenShowingRecords(b.command);
        if (!form) {
            CloseEveryWindow();
            continue;
        }
        // A view the sweep cannot press rows of fails it, rather than going unchecked.
        for (QAbstractItemView* v : form->findChildren<QAbstractItemView*>())
            if (v->isVisible() && !qobject_cast<FlexGrid*>(v) && !qobject_cast<QListWidget*>(v) && !qobject_cast<TreeView*>(v))
                ADD_FAILURE() << b.command.toStdString() << ": no way known to press the rows of " << ControlName(v).toStdString();
        QStringList views;
        for (QWidget* v : RecordViews(form))
            views << v->objectName();
        for (const QString& name : views) {
            if (!form)
                break;
            const QString where = b.command + "/" + name;
            if (OwnRightClick().contains(where))
                continue;
            QPointer<QWidget> view = form->findChild<QWidget*>(name);
            const int rows = qMin(view ? RowCount(view) : 0, 6);
            for (int r = 0; r < rows && view && form; ++r) {
                if (!PressRow(view, r, Qt::LeftButton) || !form || !view)
                    break;
                msgs->clear();
                const QStringList shown = ShownValues(form, true);
                const int other = rows > 1 ? (r + 1) % rows : r;
                for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
                    if (!view || !PressRow(view, other, button) || !form)
                        break;
                    const QStringList after = ShownValues(form, true);
                    if (after == shown)
                        continue;
                    // Something changed: it must be what a left click on that row shows.
                    PressRow(view, other, Qt::LeftButton);
                    if (!form)
                        break;
                    const QStringList left = ShownValues(form, true);
                    EXPECT_TRUE(after == left) << where.toStdString() << ": a " << ButtonName(button) << " press on row "
                                           << other + 1 << " after row " << r + 1 << " showed {" << Diff(left, after).toStdString()
                                           << "} where a left click shows {" << Diff(after, left).toStdString() << "}";
                    if (view)
                        PressRow(view, r, Qt::LeftButton);
                }
            }
            checked << where;
        }
        CloseEveryWindow();
    }
    for (const char* must : {"合同类型设置/MSFlexGrid1", "文件类型及名称设置/MSFlexGrid2"})
        EXPECT_TRUE(checked.contains(QString::fromUtf8(must))) << must << " not pressed: " << checked.join(", ").toStdString();
}

// After a right and a middle press on other rows, 删除 deletes the row shown (every
// question answered yes) or nothing.
TEST_F(GestureSweep, DeleteAfterOtherButtonsActsOnTheRowShown)
{
    QStringList checked;
    for (const WindowBinding& b : WindowTable()) {
        const QStringList buttons = DeleteButtonsOf(b.command);
        for (const QString& button : buttons) {
            SCOPED_TRACE((b.command + "/" + button).toStdString());
            QPointer<Form> form = OpenShowingRecords(b.command);
            if (!form) {
                CloseEveryWindow();
                continue;
            }
            auto* del = form->findChild<QAbstractButton*>(button);
            QPointer<QWidget> list = del ? RecordList(form, del) : nullptr;
            if (!list || RowCount(list) < 2 || OwnRightClick().contains(b.command + "/" + list->objectName())) {
                CloseEveryWindow();
                continue;
            }
            PressRow(list, 0, Qt::LeftButton);
            if (list)
                PressRow(list, 1, Qt::RightButton);
            if (list)
                PressRow(list, RowCount(list) - 1, Qt::MiddleButton);
            if (!form || !list || !del->isVisible() || !del->isEnabled()) {
                CloseEveryWindow();
                continue;
            }
            const QString shown = CurrentRecord(list);
            const QStringList before = Records(list);
            msgs->clear();
            QTest::mouseClick(del, Qt::LeftButton);
            QApplication::processEvents();
            if (list) {
                QStringList gone;
                for (const QString& r : before)
                    gone << Unnumbered(r);
                for (const QString& r : Records(list))
                    gone.removeOne(Unnumbered(r));
                gone.removeAll(Unnumbered(shown));
                // The other rows of the record shown (a workflow over several rows) go with it.
                gone.erase(std::remove_if(gone.begin(), gone.end(),
                                          [&](const QString& r) { return r.section('|', 0, 0) == Unnumbered(shown).section('|', 0, 0); }),
                           gone.end());
                EXPECT_TRUE(gone.isEmpty()) << b.command.toStdString() << "/" << button.toStdString() << " deleted "
                                            << gone.join(", ").toStdString() << " while showing \"" << shown.toStdString()
                                            << "\" [" << msgs->texts().join(" | ").toStdString() << "]";
            }
            checked << b.command + "/" + button;
            CloseEveryWindow();
        }
    }
    for (const char* must : {"合同类型设置/Command3", "文件类型及名称设置/Command4"})
        EXPECT_TRUE(checked.contains(QString::fromUtf8(must))) << must << " not pressed: " << checked.join(", ").toStdString();
}

// 新增 after one record and after another: every box, tick, option and list shows the
// same, so none of them carries a value of the record shown before.
TEST_F(GestureSweep, NewStartsFromTheSameFormWhicheverRecordWasShown)
{
    // A new record under the one shown starts from it, by design.
    const QStringList underShown = {
        QStringLiteral("会计科目设置/Check1"),        // 新增下级科目: the code starts with the parent's
        QStringLiteral("奖金类审批流程设置/Command6"),  // a new step is numbered after the chosen flow's steps
    };
    QStringList checked;
    for (const WindowBinding& b : WindowTable()) {
        const QStringList buttons = ButtonsOf(b.command, QStringLiteral("新增"));
        for (const QString& button : buttons) {
            SCOPED_TRACE((b.command + "/" + button).toStdString());
            if (underShown.contains(b.command + "/" + button))
                continue;
            QStringList seen[2];
            QString chosen[2];
            bool pressed = true;
            for (int n = 0; n < 2 && pressed; ++n) {
                QPointer<Form> form = OpenShowingRecords(b.command);
                auto* add = form ? form->findChild<QAbstractButton*>(button) : nullptr;
                QWidget* list = add ? RecordList(form, add) : nullptr;
                if (!list || RowCount(list) < 2) {
                    pressed = false;
                    CloseEveryWindow();
                    break;
                }
                {
                    Keyboard k;
                    k.tabTo(list->objectName()).press(Qt::Key_Down, n + 1);
                    ASSERT_TRUE(k.run()) << k.failure().toStdString();
                }
                chosen[n] = CurrentRecord(list);
                {
                    Keyboard k;
                    k.tabTo(button);
                    pressed = k.run();
                }
                EXPECT_TRUE(pressed) << b.command.toStdString() << "/" << button.toStdString()
                                     << " cannot be reached with a record shown";
                if (pressed) {
                    // What the button's own frame holds, or the whole window for a button on it.
                    QPointer<QWidget> scope = add->parentWidget();
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                    QApplication::processEvents();
                    if (scope)
                        seen[n] = ShownValues(scope, false);
                }
                msgs->clear();
                CloseEveryWindow();
            }
            if (!pressed)
                continue;
            EXPECT_TRUE(seen[0] == seen[1]) << b.command.toStdString() << "/" << button.toStdString() << ": after \""
                                        << chosen[0].toStdString() << "\" {" << Diff(seen[1], seen[0]).toStdString()
                                        << "}, after \"" << chosen[1].toStdString() << "\" {"
                                        << Diff(seen[0], seen[1]).toStdString() << "}";
            checked << b.command + "/" + button;
        }
    }
    for (const char* must : {"合同类型设置/Command2", "文件类型及名称设置/Command6"})
        EXPECT_TRUE(checked.contains(QString::fromUtf8(must))) << must << " not pressed: " << checked.join(", ").toStdString();
}

// A drop-down list is a list: in every drop-down box of every window of the menu, a right
// or middle press on another entry of its open list chooses nothing, so the box and all
// the window shows stay as they were.
TEST_F(GestureSweep, OtherButtonsChooseNothingFromADropDownList)
{
    QStringList checked;
    for (const WindowBinding& b : WindowTable()) {
        SCOPED_TRACE(b.command.toStdString());
        QPointer<Form> form = OpenShowingRecords(b.command);
        if (!form) {
            CloseEveryWindow();
            continue;
        }
        QStringList names;
        for (QComboBox* c : form->findChildren<QComboBox*>())
            if (c->isVisible() && c->isEnabled() && c->count() > 1 && !c->objectName().isEmpty())
                names << c->objectName();
        for (const QString& name : names) {
            QPointer<QComboBox> c = form ? form->findChild<QComboBox*>(name) : nullptr;
            if (!c)
                break;
            const QString where = b.command + "/" + name;
            msgs->clear();
            const QStringList shown = ShownValues(form, true);
            const int index = c->currentIndex();
            const QString text = c->currentText();
            const int other = index == 1 ? 0 : 1;
            c->showPopup();
            QAbstractItemView* view = c->view();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view->window())) << where.toStdString();
            // Past the time in which a list just opened ignores a release.
            QTest::qWait(QApplication::doubleClickInterval() + 20);
            view->scrollTo(c->model()->index(other, c->modelColumn(), c->rootModelIndex()));
            const QPoint at = view->visualRect(c->model()->index(other, c->modelColumn(), c->rootModelIndex())).center();
            for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
                if (c && view->isVisible())
                    QTest::mouseClick(view->viewport(), button, {}, at);
            if (c)
                c->hidePopup();
            QApplication::processEvents();
            ASSERT_TRUE(c && form) << where.toStdString() << " closed by a press in its list";
            EXPECT_TRUE(c->currentIndex() == index && c->currentText() == text)
                << where.toStdString() << ": a right or middle press chose \"" << c->currentText().toStdString()
                << "\" over \"" << text.toStdString() << "\"";
            const QStringList after = ShownValues(form, true);
            EXPECT_TRUE(after == shown) << where.toStdString() << " showed {" << Diff(shown, after).toStdString() << "} for {"
                                        << Diff(after, shown).toStdString() << "}";
            checked << where;
        }
        CloseEveryWindow();
    }
    for (const char* must : {"增票开票项目设置/Combo1", "签报流程设置/Combo1"})
        EXPECT_TRUE(checked.contains(QString::fromUtf8(must))) << must << " not pressed: " << checked.join(", ").toStdString();
}
