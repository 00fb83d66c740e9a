#pragma once
// The steps of one contract countersign path (合同类型流转路径设置): a department, one of
// its posts and the decision right, numbered 1, 2, 3 … (逐级) or all on one level (单级).
#include "common/DepartmentTree.h"
#include "common/StepNumbering.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/TreeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <array>

class frm合同会签路径详细设置 : public Form {
    QUILLON_FORM(frm合同会签路径详细设置)
public:
    frm合同会签路径详细设置();

    QLabel* Label1;  // heading; property "Tag": the path's 路径编号
    FlexGrid* MSFlexGrid2;
    QLabel* Label21;
    QLineEdit* Text13;  // the department, code and name
    QPushButton* Command10;
    QLabel* Label22;
    QComboBox* Combo5;  // the department's posts
    QLabel* Label23;
    QLineEdit* Text14;  // step number
    QCheckBox* Check2;  // 具有决策权
    QLabel* Label2;     // note; property "Tag": "单级" or "逐级"
    std::array<QPushButton*, 2> Command32{};  // up, down
    QPushButton* Command6;  // 新增 / 取消
    QPushButton* Command9;  // 保存
    QPushButton* Command8;  // 删除
    TreeView* TreeView1;

    // The opener's hand-over.
    void setPath(const QString& caption, const QString& pathCode, bool singleLevel);
    void setOwnerWindow(QWidget* owner) { owner_ = owner; }

    void Form_Load() override;
    void LoadSteps();
    void ShowStep();
    void Command6_Click();
    void SaveStep();
    void MoveStep(int index);
    void DeleteStep();
    void ListPosts();
    void Command10_Click();
    void TreeView1_DblClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString pathCode() const { return Label1->property("Tag").toString(); }
    bool singleLevel() const { return Label2->property("Tag").toString() == QStringLiteral("单级"); }
    bool addMode() const { return Command6->text() == QStringLiteral("取消"); }
    int steps() const { return MSFlexGrid2->Rows() - 1; }
    qint64 rowId(int row) const;
    // The grid row of the step in the editors; -1 when none is shown.
    int shownRow() const;
    void selectRow(int row);
    void fitStepColumns();
    void fillEditors(int row);
    // The grid takes the keys (after a save or a delete), in the active window.
    void keysToList();
    // The post chosen in the post box: its code, from the list item or the typed text.
    QString chosenPost() const;
    // Rows first and first + 1 trade places, the positions keeping their numbers, when the
    // list read again would show them so; false (nothing changed) otherwise.
    bool swapRows(int first, qint64 upper, qint64 lower);
    // Whether rows first and first + 1 trading their numbers leaves the list in order.
    bool tradeKeepsOrder(int first, qint64 upper, qint64 lower) const;
    // Two neighbours that cannot trade the numbers shown (shared, out of order): the path is
    // numbered 1, 2, ... by its stored order, then the two trade, in one transaction; each
    // must still hold the number shown.
    StepNumbering::Change swapRenumbered(qint64 upperId, qint64 upper, qint64 lowerId, qint64 lower) const;

    // The step the editors show (its stored ID); 0 while none is. 保存, the moves and 删除 act on it.
    qint64 shownId_ = 0;
    DepartmentTree departments_;
    QPointer<QWidget> owner_;
};
