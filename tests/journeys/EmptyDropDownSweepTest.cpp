// A drop-down box with nothing in it: its list opens on the first entry, and ↓ in the box
// takes the first entry. Every drop-down box of every window of the menu (each page and
// panel), and of the windows those open; keys go only to the focused widget.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/SweepScenes.h"
#include "journeys/Sweeps.h"

#include "platform/widgets/Form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace testsupport;

namespace {

class EmptyDropDown : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

QComboBox* FocusedCombo()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c;
    return nullptr;
}

// The windows the menu's windows open, with drop-down boxes of their own.
QVector<Scene> OpenedWindows()
{
    return {
        {"合同类型设置 新增", "合同类型设置", [](Keyboard& k) { k.tabTo("Command2").press(Qt::Key_Space); }},
        {"签报流程设置 新增", "签报流程设置",
         [](Keyboard& k) { k.tabTo("Combo1").press(Qt::Key_Down).tabTo("Command7").press(Qt::Key_Space); }},
        {"专项权限设置 新增专项", "专项权限设置", [](Keyboard& k) { k.tabTo("Command1").press(Qt::Key_Space); }},
        // The detail window of 01's first path, its posts those of 财务部 chosen in the tree.
        {"合同会签路径详细设置 财务部", "合同类型设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier)
                 .tabTo("Command6").press(Qt::Key_Space)
                 .waitFor("the path window", [] {
                     Form* f = WindowOf(QApplication::focusWidget());
                     return f && f->objectName() == QStringLiteral("frm合同审批会签路径");
                 })
                 .tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Right, 8).press(Qt::Key_Return)
                 .waitFor("the detail window", [] {
                     Form* f = WindowOf(QApplication::focusWidget());
                     return f && f->objectName() == QStringLiteral("frm合同会签路径详细设置");
                 })
                 .tabTo("Text13").press(Qt::Key_F4).expectFocus("TreeView1")
                 .press(Qt::Key_Home).press(Qt::Key_Right).press(Qt::Key_Down, 2).check("on 3", OnNodeStarting("$3"))
                 .press(Qt::Key_Return).check("财务部 taken", [] {
                     auto* box = InFocusedWindow<QComboBox>("Combo5");
                     return box && box->count() == 3 ? QString() : QStringLiteral("财务部's three posts are not listed");
                 });
         }},
    };
}

// The names of the drop-down boxes the scene shows, in its window.
QStringList BoxesOf(const Scene& s)
{
    auto names = std::make_shared<QStringList>();
    Keyboard k;
    ShowScene(k, s).check("the boxes", [names] {
        QWidget* window = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                             : static_cast<QWidget*>(WindowOf(QApplication::focusWidget()));
        for (QComboBox* c : window ? window->findChildren<QComboBox*>() : QList<QComboBox*>())
            if (c->isVisible() && c->isEnabled() && c->count() > 1 && !c->objectName().isEmpty() && !names->contains(c->objectName()))
                *names << c->objectName();
        return QString();
    });
    CloseModalWindows(k);
    EXPECT_TRUE(k.run()) << k.failure().toStdString();
    CloseEveryWindow();
    return *names;
}

// Empties the focused box where the user can: clears a box that takes typing.
Keyboard& Empty(Keyboard& k)
{
    return k.check("key Ctrl+A and Delete in a box that takes typing", [] {
        QComboBox* c = FocusedCombo();
        if (c && c->isEditable() && !c->lineEdit()->isReadOnly() && !c->currentText().isEmpty()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        }
        return QString();
    });
}

bool IsEmpty(QComboBox* c)
{
    return c->currentIndex() < 0 || (c->isEditable() && c->currentText().isEmpty());
}

}  // namespace

TEST_F(EmptyDropDown, ItsListOpensOnTheFirstEntryAndDownTakesIt)
{
    QStringList checked, withValue, seen;
    const QVector<Scene> opened = OpenedWindows();
    for (const Scene& s : SweepScenes() + opened) {
        const bool state = std::any_of(opened.begin(), opened.end(), [&s](const Scene& o) { return o.name == s.name; });
        for (const QString& box : BoxesOf(s)) {
            const QString where = s.name + "/" + box;
            // A box checked empty already is not checked again under a page or panel of its
            // window; the windows and states added here are checked whole.
            if (seen.contains(s.command + "/" + box) && !state)
                continue;
            SCOPED_TRACE(where.toStdString());
            auto empty = std::make_shared<bool>(false);
            auto first = std::make_shared<QString>();
            // F4 opens the list on the first entry; Esc leaves the box empty.
            {
                Keyboard k;
                ShowScene(k, s).tabTo(box);
                Empty(k).check("the box is empty", [empty, first] {
                    QComboBox* c = FocusedCombo();
                    *empty = c && IsEmpty(c);
                    *first = c ? c->itemText(0) : QString();
                    return QString();
                });
                k.check("key F4 to an empty box", [empty] {
                    if (*empty)
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
                    return QString();
                }).check("the list is on the first entry", [empty, first, box] {
                    if (!*empty)
                        return QString();
                    QWidget* popup = QApplication::activePopupWidget();
                    auto* view = popup ? popup->findChild<QAbstractItemView*>() : nullptr;
                    if (!view)
                        return box + ": no list opened";
                    const QModelIndex at = view->currentIndex();
                    if (!at.isValid() || !view->selectionModel()->isSelected(at))
                        return box + "'s list opened with nothing highlighted";
                    return at.data().toString() == *first ? QString()
                                                          : box + "'s list highlights \"" + at.data().toString() + "\"";
                }).check("key Esc to the list", [] {
                    if (QWidget* popup = QApplication::activePopupWidget())
                        QTest::keyClick(Keyboard::KeyTarget(), Qt::Key_Escape);
                    return QString();
                });
                CloseModalWindows(k);
                EXPECT_TRUE(k.run()) << k.failure().toStdString();
                CloseEveryWindow();
            }
            if (!*empty) {
                withValue << where;
                continue;
            }
            // ↓ in the empty box takes the first entry.
            {
                Keyboard k;
                ShowScene(k, s).tabTo(box);
                Empty(k).press(Qt::Key_Down).check("the first entry taken", [box, first] {
                    QComboBox* c = FocusedCombo();
                    if (!c)
                        c = InFocusedWindow<QComboBox>(box);
                    if (!c)
                        return box + " not found";
                    return c->currentText() == *first ? QString() : box + " took \"" + c->currentText() + "\", not \"" + *first + "\"";
                });
                AnswerMessages(k);
                CloseModalWindows(k);
                EXPECT_TRUE(k.run()) << k.failure().toStdString();
                CloseEveryWindow();
            }
            checked << where;
            seen << s.command + "/" + box;
        }
    }
    for (const char* known : {"合同类型设置 新增/Combo1", "签报流程设置/Combo1", "签报流程设置 新增/Combo2", "供应商设置 供应商单位基本信息/Combo2",
                              "专项权限设置 新增专项/Combo1", "合同会签路径详细设置 财务部/Combo5"})
        EXPECT_TRUE(checked.contains(QString::fromUtf8(known))) << known << " was not checked empty; checked: "
                                                                << checked.join(", ").toStdString()
                                                                << "; with a value: " << withValue.join(", ").toStdString();
}
