#pragma once
// The windows' main actions as a user makes them (choose a row, save, move a step, delete a
// step, open the windows their buttons open), shared by the window benchmark, which times
// them, and the count test, which counts their statements and SQLite's work. Each action
// is told to the recorder under its label.
#include "budget/Frm预算计划体系设置.h"
#include "documents/frmXZ文件辅助选项设置.h"
#include "platform/db/Db.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/TreeView.h"
#include "shell/WindowHost.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <map>
#include <vector>

namespace benchwin {

// Where the actions are told: each probe begins under a label and ends; a window or control
// to act on that was not there is missed; a modal window that never showed is discarded.
struct Recorder {
    virtual ~Recorder() = default;
    virtual void begin(const QString& label) = 0;
    // Ends the probe running, if any.
    virtual void end() = 0;
    virtual void missed(const QString& label, const char* what) = 0;
    // The probe of label that just ended did not happen (what was not there).
    virtual void discard(const QString& label, const char* what) = 0;
};
inline Recorder* recorder = nullptr;

inline void probe(const QString& label, const std::function<void()>& action)
{
    recorder->begin(label);
    action();
    recorder->end();
}

// Windows shown modally: the innermost expected one ends its opening's probe when it
// is shown and then runs its own actions; any other is closed at once.
struct ModalExpectation {
    QString label;
    std::function<void(QWidget*)> inside;
    bool shown = false;
};
inline std::vector<ModalExpectation*> expected;

inline void onModal(QWidget* w)
{
    if (!expected.empty() && !expected.back()->shown) {
        ModalExpectation* e = expected.back();
        e->shown = true;
        recorder->end();
        if (e->inside)
            e->inside(w);
        return;
    }
    w->close();
}

// Opens a modal window by the user's gesture and acts inside it.
inline void modal(const QString& label, const std::function<void()>& gesture, const std::function<void(QWidget*)>& inside)
{
    ModalExpectation e{label, inside};
    expected.push_back(&e);
    recorder->begin(label);
    gesture();
    expected.pop_back();
    // The closed window goes now, not inside whatever is timed next.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!e.shown) {
        recorder->end();
        recorder->discard(label, "window shown");
    }
}

// ---- Gestures, as the user makes them ----

template <class T>
inline T* control(QWidget* w, const char* name)
{
    return w ? w->findChild<T*>(QString::fromUtf8(name)) : nullptr;
}

inline void clickCell(FlexGrid* grid, int row, int col)
{
    const QModelIndex at = grid->model()->index(row, col);
    grid->scrollTo(at);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
}

inline void clickNode(TreeView* tree, Node* node)
{
    for (Node* up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

inline void clickItem(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

inline void type(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    // Key by key, in any script (QTest::keyClicks knows Latin keys only).
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &release);
    }
}

// The first data row whose cell in col holds text; -1 when none does.
inline int rowOf(FlexGrid* grid, int col, const QString& text)
{
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, col) == text)
            return r;
    return -1;
}

// Clicks a data row of the grid (the middle one unless told) under the label.
inline void chooseRow(const QString& label, QWidget* w, const char* gridName, int row = -1, int col = -1)
{
    auto* grid = control<FlexGrid>(w, gridName);
    if (!grid || grid->Rows() <= grid->FixedRows()) {
        recorder->missed(label, "rows to choose");
        return;
    }
    if (row < 0)
        row = grid->FixedRows() + (grid->Rows() - grid->FixedRows()) / 2;
    probe(label, [&] { clickCell(grid, row, col < 0 ? grid->FixedCols() : col); });
}

inline void press(const QString& label, QWidget* w, const char* buttonName)
{
    auto* button = control<QPushButton>(w, buttonName);
    if (!button || !button->isEnabled()) {
        recorder->missed(label, buttonName);
        return;
    }
    probe(label, [&] { button->click(); });
}

// A step window of many steps: the last step moved up, then the first deleted (the
// later steps renumbered).
inline void stepActions(const QString& window, QWidget* w, const char* gridName, const char* upName, const char* deleteName)
{
    auto* grid = control<FlexGrid>(w, gridName);
    if (!grid || grid->Rows() < 3) {
        recorder->missed(window + QStringLiteral(" move the last step up"), "steps");
        return;
    }
    // Each run deletes one of the 2,000 generated steps; the label keeps the round figure.
    chooseRow(window + QStringLiteral(" choose the last step"), w, gridName, grid->Rows() - 1);
    press(window + QStringLiteral(" move the last of 2,000 steps up"), w, upName);
    chooseRow(window + QStringLiteral(" choose the first step"), w, gridName, grid->FixedRows());
    press(window + QStringLiteral(" delete the first of 2,000 steps"), w, deleteName);
}

// ---- The actions of each window ----

using Actions = std::function<void(Form*)>;

inline void contractPaths(QWidget* types)
{
    auto* grid = control<FlexGrid>(types, "MSFlexGrid1");
    if (!grid) return;
    chooseRow(QStringLiteral("合同类型设置 choose a type"), types, "MSFlexGrid1", grid->FixedRows());
    if (auto* name = control<QLineEdit>(types, "Text2")) {
        type(name, QStringLiteral("改名合同类型"));
        press(QStringLiteral("合同类型设置 save a type"), types, "Command1");
    }
    modal(QStringLiteral("合同审批会签路径 open"), [&] { control<QPushButton>(types, "Command6")->click(); },
          [](QWidget* paths) {
              auto* g = control<FlexGrid>(paths, "MSFlexGrid1");
              const int row = g ? rowOf(g, 1, QStringLiteral("HT00001-1")) : -1;
              if (row < 0) {
                  recorder->missed(QStringLiteral("合同会签路径详细设置 open"), "path HT00001-1");
                  return;
              }
              modal(QStringLiteral("合同会签路径覆盖范围设置 open"), [&] { clickCell(g, row, 8); }, {});
              modal(QStringLiteral("合同会签路径详细设置 open"), [&] { clickCell(g, row, 9); },
                    [](QWidget* steps) {
                        stepActions(QStringLiteral("合同会签路径详细设置"), steps, "MSFlexGrid2", "Command32(0)", "Command8");
                    });
          });
    modal(QStringLiteral("合同类型使用部门 open"), [&] { control<QPushButton>(types, "Command11")->click(); }, {});
}

// The deepest department down the last branches of a department tree (its nodes built
// as they are opened); nullptr when the tree is empty.
inline Node* deepestDepartment(TreeView* tree)
{
    Node* at = tree && tree->topLevelItemCount() ? tree->topLevelItem(tree->topLevelItemCount() - 1) : nullptr;
    while (at) {
        at->setExpanded(true);
        Node* last = nullptr;
        for (int i = at->childCount() - 1; i >= 0 && !last; --i)
            if (TreeView::Key(at->child(i)).startsWith(QLatin1Char('$')))
                last = at->child(i);
        if (!last)
            break;
        at = last;
    }
    return at;
}

// A department scope window: a new row given the deepest department of the picker's tree,
// then saved (the save checks the department and those above it).
inline void scopeSave(const QString& window, QWidget* scope)
{
    const QString label = window + QStringLiteral(" save a department deep in the tree");
    auto* add = control<QPushButton>(scope, "Command1");
    auto* picker = control<QPushButton>(scope, "Command5");
    auto* tree = control<TreeView>(scope, "TreeView1");
    auto* take = control<QWidget>(scope, "Label3(0)");
    if (!add || !picker || !tree || !take) {
        recorder->missed(label, "row, picker or tree");
        return;
    }
    add->click();
    picker->click();
    Node* deep = deepestDepartment(tree);
    if (!deep) {
        recorder->missed(label, "departments");
        return;
    }
    clickNode(tree, deep);
    QTest::mouseClick(take, Qt::LeftButton);
    press(label, scope, "Command2");
}

inline void documentTypes(QWidget* w)
{
    chooseRow(QStringLiteral("文件类型及名称设置 choose a type"), w, "MSFlexGrid1", 1);
    auto* names = control<FlexGrid>(w, "MSFlexGrid2");
    const int first = names ? rowOf(names, 1, QStringLiteral("WJ000001")) : -1;
    if (first < 0) {
        recorder->missed(QStringLiteral("文件类型及名称设置 choose a document name"), "WJ000001");
        return;
    }
    chooseRow(QStringLiteral("文件类型及名称设置 choose a document name"), w, "MSFlexGrid2", first);
    modal(QStringLiteral("文件类型的使用部门 open"), [&] { control<QPushButton>(w, "Command15")->click(); },
          [](QWidget* scope) { scopeSave(QStringLiteral("文件类型的使用部门"), scope); });
    modal(QStringLiteral("用印设置 open"), [&] { control<QPushButton>(w, "Command12")->click(); }, {});
    modal(QStringLiteral("XZ文件模板设置 open"), [&] { control<QPushButton>(w, "Command13")->click(); }, {});
    // The default path opens beside the window, as a child of the main window.
    probe(QStringLiteral("XZ文件默认流转路径设置 open"), [&] { control<QPushButton>(w, "Command7")->click(); });
    if (Form* route = OpenInstance(QStringLiteral("frmXZ文件默认流转路径设置"))) {
        stepActions(QStringLiteral("XZ文件默认流转路径设置"), route, "MSFlexGrid2", "Command32(0)", "Command8");
        route->Unload();
    } else {
        recorder->missed(QStringLiteral("XZ文件默认流转路径设置 open"), "window");
    }
}

inline void handlers(QWidget* w)
{
    chooseRow(QStringLiteral("合同事务处理人设置 choose a handler"), w, "MSFlexGrid1", -1, 2);
    auto* grid = control<FlexGrid>(w, "MSFlexGrid1");
    if (!grid || grid->Rows() < 3) return;
    modal(QStringLiteral("合同事务处理人覆盖部门设置 open"), [&] { clickCell(grid, 1, 8); }, {});
    modal(QStringLiteral("合同事务处理人对应合同类型设置 open"), [&] { clickCell(grid, 1, 9); }, {});
}

inline void supplier(QWidget* w)
{
    // A save writes only what changed: what an earlier run stored for the supplier about to
    // be chosen is taken away first, untimed, so every run saves the departments whole.
    if (auto* grid = control<FlexGrid>(w, "MSFlexGrid1"); grid && grid->Rows() > grid->FixedRows()) {
        const int row = grid->FixedRows() + (grid->Rows() - grid->FixedRows()) / 2;
        Db::Exec(QStringLiteral("DELETE FROM 供方对应部门 WHERE 供应商编号 = ?"), {grid->TextMatrix(row, 1)});
    }
    chooseRow(QStringLiteral("供应商设置 click a supplier"), w, "MSFlexGrid1");
    auto* name = control<QLineEdit>(w, "Text2");
    if (!name) return;
    type(name, QStringLiteral("改名供应商"));
    press(QStringLiteral("供应商设置 save a supplier"), w, "Command3");
    // The supplier's departments: their page opened (the tree is built then), every root
    // ticked (its subtree follows), then 确定.
    if (auto* pages = control<QTabWidget>(w, "SSTab1"))
        probe(QStringLiteral("供应商设置 open the departments page"), [&] { pages->setCurrentIndex(3); });
    auto* tree = control<TreeView>(w, "TreeView1");
    if (!tree || tree->topLevelItemCount() == 0) {
        recorder->missed(QStringLiteral("供应商设置 tick every root and save the departments"), "departments");
        return;
    }
    // Ticking builds the branches under the busy pointer: timed and counted as its own.
    probe(QStringLiteral("供应商设置 tick every root"), [&] {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
    });
    press(QStringLiteral("供应商设置 tick every root and save the departments"), w, "Command12");
    // That supplier shown again, every department ticked.
    auto* grid = control<FlexGrid>(w, "MSFlexGrid1");
    if (!grid || grid->Rows() < 3)
        return;
    const int saved = grid->Row();
    clickCell(grid, saved == grid->FixedRows() ? saved + 1 : grid->FixedRows(), grid->FixedCols());
    chooseRow(QStringLiteral("供应商设置 show the supplier of every department"), w, "MSFlexGrid1", saved);
}

inline void billTypes(QWidget* w)
{
    chooseRow(QStringLiteral("票据类型设置 choose a bill type"), w, "MSFlexGrid1");
    if (auto* name = control<QLineEdit>(w, "Text2")) {
        type(name, QStringLiteral("改名票据"));
        press(QStringLiteral("票据类型设置 save a bill type"), w, "Command2");
    }
}

inline void chargeItems(const QString& window, QWidget* w)
{
    chooseRow(window + QStringLiteral(" choose an item"), w, "Grid1");
    if (auto* name = control<QLineEdit>(w, "Text1(1)")) {
        type(name, QStringLiteral("改名项目"));
        press(window + QStringLiteral(" save an item"), w, "Command1");
    }
}

inline void subjects(QWidget* w)
{
    auto* tree = control<TreeView>(w, "TreeView1");
    if (!tree || tree->Count() < 2) {
        recorder->missed(QStringLiteral("会计科目设置 choose a subject"), "subjects");
        return;
    }
    Node* node = tree->AllNodes().value(int(tree->Count()) / 2);
    probe(QStringLiteral("会计科目设置 choose a subject"), [&] { clickNode(tree, node); });
    auto* name = control<QLineEdit>(w, "Text1(1)");
    if (!name) return;
    type(name, QStringLiteral("改名科目"));
    press(QStringLiteral("会计科目设置 save a subject"), w, "comSave");
}

inline void chooseItem(const QString& label, QWidget* w, const char* listName)
{
    auto* list = control<QListWidget>(w, listName);
    if (!list || list->count() < 2) {
        recorder->missed(label, "items");
        return;
    }
    probe(label, [&] { clickItem(list, list->count() / 2); });
}

inline void periodSubjects(QWidget* w)
{
    auto* classes = control<QComboBox>(w, "Combo2");
    if (!classes || classes->count() == 0) {
        recorder->missed(QStringLiteral("收费年月性质对应科目设置 choose a charge class"), "classes");
        return;
    }
    probe(QStringLiteral("收费年月性质对应科目设置 choose a charge class"), [&] {
        classes->setCurrentIndex(0);
        emit classes->activated(0);
    });
}

inline void invoiceItems(QWidget* w)
{
    auto* offices = control<QComboBox>(w, "Combo1");
    if (!offices || offices->count() < 2) {
        recorder->missed(QStringLiteral("增票开票项目设置 choose an office"), "offices");
        return;
    }
    probe(QStringLiteral("增票开票项目设置 choose an office"), [&] { offices->setCurrentIndex(offices->count() / 2); });
}

inline const std::map<QString, Actions> kActions = {
    {QStringLiteral("供应商设置"), [](Form* w) { supplier(w); }},
    {QStringLiteral("票据类型设置"), [](Form* w) { billTypes(w); }},
    {QStringLiteral("合同类型设置"), [](Form* w) { contractPaths(w); }},
    {QStringLiteral("合同事务处理人设置"), [](Form* w) { handlers(w); }},
    {QStringLiteral("文件类型及名称设置"), [](Form* w) { documentTypes(w); }},
    {QStringLiteral("收费项目设置"), [](Form* w) { chargeItems(QStringLiteral("收费项目设置"), w); }},
    {QStringLiteral("押金项目设置"), [](Form* w) { chargeItems(QStringLiteral("押金项目设置"), w); }},
    {QStringLiteral("会计科目类别设置"),
     // The third column opens the panel of the category's subjects.
     [](Form* w) { chooseRow(QStringLiteral("会计科目类别设置 show a category's subjects"), w, "MSFlexGrid1", 1, 3); }},
    {QStringLiteral("会计科目设置"), [](Form* w) { subjects(w); }},
    {QStringLiteral("管理处对应税控钥匙设置"),
     [](Form* w) { chooseItem(QStringLiteral("管理处对应税控钥匙设置 choose an office"), w, "List1"); }},
    {QStringLiteral("增票开票项目设置"), [](Form* w) { invoiceItems(w); }},
    {QStringLiteral("收费年月性质对应科目设置"), [](Form* w) { periodSubjects(w); }},
    {QStringLiteral("报销审批路径设置"),
     [](Form* w) { chooseRow(QStringLiteral("报销审批路径设置 choose a path"), w, "MSFlexGrid1"); }},
    {QStringLiteral("房屋性质设置"), [](Form* w) { chooseItem(QStringLiteral("房屋性质设置 choose a kind"), w, "List9"); }},
};

// Windows no menu command opens, measured the same way.
struct Extra {
    QString label;
    std::function<Form*()> open;
    Actions actions;
};
inline const QList<Extra>& extras()
{
    static const QList<Extra> list = {
        {QStringLiteral("预算计划体系设置"), [] { return OpenForm<Frm预算计划体系设置>(Placement::Child); },
         [](Form* w) {
             auto* grid = control<FlexGrid>(w, "MSFlexGrid1");
             const int row = grid ? rowOf(grid, 1, QStringLiteral("TX1")) : -1;
             if (row < 0) {
                 recorder->missed(QStringLiteral("预算计划体系设置 choose a system"), "system TX1");
                 return;
             }
             // The system holds a fifth as many subjects as there are departments.
             chooseRow(QStringLiteral("预算计划体系设置 choose a system"), w, "MSFlexGrid1", row);
             press(QStringLiteral("预算计划体系设置 save the subjects' order"), w, "Command28");
         }},
        {QStringLiteral("XZ文件辅助选项设置"),
         [] {
             Form* f = ShowForm(frmXZ文件辅助选项设置::ClassName(), Placement::Child, [] {
                 auto* w = new frmXZ文件辅助选项设置;
                 w->Text1[0]->setText(QStringLiteral("WJ000001"));
                 w->Text1[1]->setText(QStringLiteral("文件1"));
                 return w;
             });
             // Its list fills on activation, which an offscreen child window does not get.
             if (auto* w = dynamic_cast<frmXZ文件辅助选项设置*>(f))
                 w->Activate();
             return f;
         },
         {}},
    };
    return list;
}

}  // namespace benchwin
