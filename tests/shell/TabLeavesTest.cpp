// Tab and Shift+Tab leave every grid and every multi-line box of every window: no cell
// becomes current on the way, no tab character is typed.
#include "support/DemoFixture.h"
#include "support/Gestures.h"

#include "accounting/frm会计科目设置.h"
#include "app/WindowTable.h"
#include "permissions/frmRole.h"
#include "shell/frmToExcel.h"
#include "workflows/frm报销审批路径设置.h"

#include <QPlainTextEdit>
#include <QTextEdit>

using namespace testsupport;

namespace {

bool Reachable(QWidget* w) { return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus); }

// The grids and the multi-line boxes a user can reach in the window.
QList<QWidget*> TabStops(QWidget* window)
{
    QList<QWidget*> out;
    for (FlexGrid* g : window->findChildren<FlexGrid*>())
        if (Reachable(g))
            out << g;
    for (QPlainTextEdit* t : window->findChildren<QPlainTextEdit*>())
        if (Reachable(t) && !t->isReadOnly())
            out << t;
    for (QTextEdit* t : window->findChildren<QTextEdit*>())
        if (Reachable(t) && !t->isReadOnly())
            out << t;
    return out;
}

QString TextOf(QWidget* w)
{
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        return t->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    return QString();
}

// Comes into the control by Tab (or Shift+Tab), presses the key again, and expects the
// focus to have gone on with the control as it was.
void ExpectKeyLeaves(const QString& window, QWidget* control, Qt::KeyboardModifiers modifiers)
{
    const std::string where = (window + " " + control->objectName() +
                               (modifiers ? QStringLiteral(" Shift+Tab") : QStringLiteral(" Tab"))).toStdString();
    control->setFocus(modifiers ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus()) << where;
    auto* view = qobject_cast<QAbstractItemView*>(control);
    const QModelIndex current = view ? view->currentIndex() : QModelIndex();
    const QString text = TextOf(control);
    QTest::keyClick(control, Qt::Key_Tab, modifiers);
    EXPECT_FALSE(control->hasFocus()) << where;
    EXPECT_EQ(TextOf(control), text) << where;
    if (view)
        EXPECT_EQ(view->currentIndex(), current) << where;
}

class TabLeaves : public DemoTest {
protected:
    // Every grid and multi-line box of the window, both ways; returns how many there were.
    int expectTabLeaves(Form* window)
    {
        Activate(window);
        const QList<QWidget*> stops = TabStops(window);
        for (QWidget* stop : stops) {
            ExpectKeyLeaves(window->objectName(), stop, Qt::NoModifier);
            ExpectKeyLeaves(window->objectName(), stop, Qt::ShiftModifier);
        }
        return int(stops.size());
    }
};

}  // namespace

// Every window of the menu: 票据类型, 合同类型, 合同事务处理人, 文件类型及名称, 印章,
// 会计科目类别, 收费项目, 押金项目, 收费方式, 增票开票项目, 管理项目, 文件紧急程度,
// 奖金类 flows, the supplier list and the others; 会计科目设置's 备注信息, 组策略's
// 策略描述 and 报销审批路径设置's 备注 among the multi-line boxes.
TEST_F(TabLeaves, EveryGridAndMultiLineBoxOfEveryWindow)
{
    QStringList withStops;
    for (const WindowBinding& b : WindowTable()) {
        Form* w = b.open();
        ASSERT_NE(w, nullptr) << b.command.toStdString();
        if (expectTabLeaves(w) > 0)
            withStops << b.command;
        w->Unload();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (const char* named : {"票据类型设置", "合同类型设置", "合同事务处理人设置", "文件类型及名称设置", "印章设置",
                              "会计科目类别设置", "收费项目设置", "押金项目设置", "收费方式设置", "增票开票项目设置",
                              "管理项目设置", "文件紧急程度及处理时限设置", "奖金类审批流程设置", "供应商设置",
                              "会计科目设置", "组策略", "报销审批路径设置"})
        EXPECT_TRUE(withStops.contains(QString::fromUtf8(named))) << named;
}

// The three multi-line boxes the users met: a Tab there typed a tab character and stayed.
TEST_F(TabLeaves, TheNamedMultiLineBoxes)
{
    auto* subjects = OpenWindow<frm会计科目设置>();
    auto* groups = OpenWindow<frmRole>();
    auto* paths = OpenWindow<frm报销审批路径设置>();
    for (auto [window, box] : {std::pair<Form*, QWidget*>{subjects, subjects->Text1_3}, {groups, groups->Text3},
                               {paths, paths->Text1_4}}) {
        Activate(window);
        box->setEnabled(true);  // reachable once the window edits a record
        ExpectKeyLeaves(window->objectName(), box, Qt::NoModifier);
        ExpectKeyLeaves(window->objectName(), box, Qt::ShiftModifier);
    }
}

// The export window's column grid, both ways.
TEST_F(TabLeaves, TheExportWindowsColumnGrid)
{
    FlexGrid source;
    source.setCols(4);
    source.setRows(3);
    for (int c = 0; c < 4; ++c)
        source.setTextMatrix(0, c, QString("列%1").arg(c));
    auto* x = frmToExcel::Instance();
    x->Config(&source, "表", "标题");
    x->ShowWindow();
    EXPECT_GT(expectTabLeaves(x), 0);
    ExpectKeyLeaves("frmToExcel", x->Grid1, Qt::NoModifier);
    ExpectKeyLeaves("frmToExcel", x->Grid1, Qt::ShiftModifier);
    x->Unload();
}
