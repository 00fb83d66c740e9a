#pragma once
// Reimbursement approval paths (by department category, reimbursement type and
// amount band) on the left, the ordered department-and-post steps of the chosen
// path on the right.
#include "common/DepartmentTree.h"
#include "common/ShownRecord.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/TreeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class frm报销审批路径设置 : public Form {
    QUILLON_FORM(frm报销审批路径设置)
public:
    frm报销审批路径设置();

    // The paths.
    QFrame* Frame1;
    FlexGrid* MSFlexGrid1;
    QGroupBox* Frame3;
    std::array<QLineEdit*, 4> Text1;  // 路径代号, 路径名称, 金额下限, 金额上限
    QPlainTextEdit* Text1_4;          // 备注, the fifth box of the array ("Text1(4)")
    QComboBox* cobLB;
    QComboBox* cobBX;
    QCheckBox* Check1;
    QLineEdit* Text4;
    QPushButton* comAdd;
    QPushButton* comSave;
    QPushButton* comDel;
    QLabel* laSP_ID;
    QLabel* laXH;

    // The steps of the chosen path.
    QGroupBox* Frame2;
    FlexGrid* MSFlexGrid2;
    QLineEdit* txtLinkNumber;
    QLineEdit* Text3;
    std::array<QFrame*, 2> Picture1;
    QLineEdit* Text2;
    QPushButton* Command1;
    QComboBox* cobGW;
    QPushButton* txtUp;    // "txtUp(0)"
    QPushButton* txtDown;  // "txtDown(1)"
    QPushButton* comSAdd;
    QPushButton* comSSave;
    QPushButton* comSDel;
    QGroupBox* Frame4;
    std::array<QRadioButton*, 2> Option1;
    QComboBox* Combo1;
    QPushButton* Label2;
    QFrame* Picture2;
    FlexGrid* MSFlexGrid3;
    QPushButton* Image1;

    TreeView* TreeView1;
    StatusBar* StatusBar1;

    void Form_Load() override;

    void MSFlexGrid1_Click();
    void comAdd_Click();
    void comSave_Click();
    void comDel_Click();

    void MSFlexGrid2_Click();
    void comSAdd_Click();
    void comSSave_Click();
    void comSDel_Click();
    void Command1_Click();
    void TreeView1_NodeClick(Node* node);
    void Option1_Click(int index);
    void Label2_Click();
    void Image1_Click();

    // Swaps the numbers of two neighbouring steps in one transaction; reports its own errors.
    void UpdateHJXH(int number, int chosenId, int neighbourId, bool& upward);

private:
    void showPath();
    void LoadDeptCategories();
    void LoadReimbursementTypes();
    void LoadApprovalPaths();
    void LoadPathSteps();
    void LoadDepartmentPosts(const QString& departmentCode);
    void MovePathStep(int direction);

    bool noPathInRow() const;
    QVariant rowPathId() const;
    void writePathRow(int row, bool headApproves);
    void emptyStepsPane();
    void clearStepEditor();
    // A step row is highlighted and its values fill the editor.
    bool stepShown() const;
    // Chooses the step with this ID as a click does; empties the editor when it is not listed.
    void chooseStep(qint64 id);
    // Reads the paths again and chooses the first (a path was found gone).
    void reloadPaths();
    static QVariant stepStamp();
    void endPendingStep();
    void showApproverPanel(int index);

    DepartmentTree departments;
    qint64 stepBeforeNew_ = 0;  // the step shown when 新增 was pressed
    qint64 pathBeforeNew_ = 0;  // the path shown when 新增 was pressed
    ShownRecord shownPath;  // the path in the boxes and its row
};
