#pragma once
// Special approval permissions: each type (typed freely) is granted to department
// and post pairs, one row of 专项审核权限表 per grant. A separate window, centred on
// the screen; department and post are picked from pop-ups over the grid cell.
#include "common/DepartmentTree.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/TreeView.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <array>

class frm专项权限设置 : public Form {
    QUILLON_FORM(frm专项权限设置)
public:
    frm专项权限设置();

    std::array<QLabel*, 2> Label1{};
    QComboBox* Combo1;
    QPushButton* Command1;  // 新增专项 / 取消新增专项
    QPushButton* Command8;  // 确定
    FlexGrid* MSFlexGrid1;
    QPushButton* Command2;  // 新增权限
    QPushButton* Command7;  // 删除
    QPushButton* Command4;  // 退出
    QPushButton* Command5;  // department pop-up button
    QPushButton* Command6;  // post pop-up button
    TreeView* TreeView1;
    QListWidget* List1;

    void Form_Load() override;
    // Fills the post list with the current posts of the department selected in the tree.
    void DataTolist1();

    // Grid columns.
    enum { colNo = 0, colDept = 1, colPost = 2, colDeptCode = 3, colPostCode = 4, colId = 5 };

private:
    QVector<Db::Row> readGrants() const;
    QString listedType_;  // the type whose grants the grid lists
    void Combo1_Click();
    void Command1_Click();
    void Command8_Click();
    void Command2_Click();
    void MSFlexGrid1_Click();
    void Command5_Click();
    void TreeView1_DblClick();
    void Command6_Click();
    void List1_DblClick();
    void Command7_Click();

    bool inNewTypeMode() const;
    void hidePopups();
    // Places the picture button of the current cell and its pop-up (still hidden).
    void placeCellButton();
    // Walks the tree collapsing nodes until the department's node; selects it and opens its ancestors.
    Node* revealDepartment(const QString& code);

    DepartmentTree departments;
};
