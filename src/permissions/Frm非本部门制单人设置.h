#pragma once
// Posts that may make expense claims for other departments (岗位信息new.非本部门制单 = 1)
// and, per such post, the departments it may make them for (报销部门设置).
#include "common/DepartmentTree.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/TreeView.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <array>

class Frm非本部门制单人设置 : public Form {
    QUILLON_FORM(Frm非本部门制单人设置)
public:
    Frm非本部门制单人设置();

    TreeView* TreeView1;
    // Labels 0, 1, 4 and 5 exist; 2 and 3 are not used.
    std::array<QLabel*, 6> Label1{};
    std::array<QLabel*, 2> Image1{};  // 0: the post picture, 1: the department picture
    QComboBox* Combo1;    // the makers; item data: the post's code as text
    QPushButton* Command3;  // 添加非本部门制单人
    QPushButton* Command4;  // 删除非本部门制单人
    QListWidget* List1;     // the chosen maker's departments; item data: the department's code
    QPushButton* Command1;  // >>
    QPushButton* Command2;  // <<
    QPushButton* Command6;  // 退出

    void Form_Load() override;
    // Appends every post flagged 非本部门制单 = 1 to the maker list.
    void DataToCombo();
    void 添加岗位信息(const QString& departmentKey);

private:
    QString listedMaker_;  // the maker whose departments List1 lists
    void TreeView1_NodeClick(Node* node);
    void Combo1_Click();
    void Command3_Click();
    void Command4_Click();
    void Command1_Click();
    void Command2_Click();

    // The chosen maker's post code; empty when none is chosen.
    QString chosenMaker() const;

    DepartmentTree departments;
};
