#pragma once
// The management offices each employee may handle (授权小区). The employee is
// picked from a department panel or found by name or staff number; offices are
// granted and withdrawn by ticking them.
#include "common/DepartmentTree.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/TreeView.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <functional>

class frm授权处理项目设置 : public Form {
    QUILLON_FORM(frm授权处理项目设置)
public:
    frm授权处理项目设置();

    std::array<QLabel*, 3> Label1{};
    QLineEdit* Text1;       // the chosen employee: staff number, blank, name
    QPushButton* Command4;  // shows or hides the department panel
    QPushButton* Command7;  // 快速查找
    QListWidget* List2;     // granted offices; item data: 授权小区.ID
    QCheckBox* Check2;
    QPushButton* Command1;  // << 添加
    QPushButton* Command2;  // 移除 >>
    QPushButton* Command3;  // 退出
    QListWidget* List1;     // candidate offices; item data: GYD_ID
    QCheckBox* Check1;
    FlexGrid* MSFlexGrid2;  // search results
    QFrame* Picture1;       // the department panel
    QLabel* Label3;
    TreeView* TreeView1;
    FlexGrid* MSFlexGrid1;  // staff of the double-clicked department
    QPushButton* Command5;  // 确定
    QPushButton* Command6;  // 关闭
    StatusBar* StatusBar1;

    void Form_Load() override;

private:
    void LoadDepartmentEmployees(const QString& departmentCode);
    // The department whose staff the grid beside the tree lists (read or tried).
    QString staffShownFor_;
    void LoadCandidateOffices(const QString& departmentCode);
    void LoadGrantedOffices(const QString& staffNumber);
    // False when the office is no longer in force: nothing is granted.
    bool AddOfficeGrant(const QString& staffNumber, const QString& officeCode);

    void Command4_Click();
    // The panel just opened shows the employee in the box: his department, and his row
    // among its staff with the keys on it. Nothing is taken.
    void showBoxEmployee();
    void TreeView1_NodeClick(Node* node);
    void TreeView1_DblClick();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void MSFlexGrid2_DblClick();
    void Command1_Click();
    void Command2_Click();
    void SelectAll(QCheckBox* box, QListWidget* list);

    // Writes the ticked offices in one transaction, then lists the granted ones again;
    // returns the texts of the offices write found nothing to act on.
    // refusal, when given, runs first in the transaction: what it returns refuses the whole write.
    QStringList writeTicked(const QString& staffNumber, const QList<QListWidgetItem*>& ticked,
                            const std::function<bool(const QString& officeCode)>& write,
                            const std::function<QString()>& refusal = {}, QString* refused = nullptr);
    // Takes the employee of the grid's current row; false when the grid has no data row.
    bool takeEmployee(FlexGrid* grid);
    // The staff number the commands act on; empty (after saying why) when they must stop.
    QString staffNumberToActOn();
    void setGrantCommandsEnabled(bool on);

    DepartmentTree departments;
    // The staff number taken from the panel or the search; the only one commands act on.
    QString chosenStaffNumber;
    // The department whose staff he was taken from; empty when found by the search.
    QString takenFrom_;
};
