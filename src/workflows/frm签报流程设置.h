#pragma once
// Sign-off report workflows: flows per report type and department category in the
// upper grid, the flow editor at the right, the ordered department-and-post steps
// of the chosen flow at the lower left.
#include "common/DepartmentTree.h"
#include "common/ShownRecord.h"
#include "platform/widgets/DateBox.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/TreeView.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVector>

// One item of the post list or of the step list.
struct SignoffStepEntry {
    QString departmentCode;
    QString departmentName;
    QString postCode;
    QString postName;
    QString holderName;
    qint16 order = 0;  // 顺序 of the position when the list was loaded or the step added
    qint32 id = 0;     // used while two entries are swapped
};

class frm签报流程设置 : public Form {
    QUILLON_FORM(frm签报流程设置)
public:
    frm签报流程设置();

    // The flows.
    QGroupBox* Frame1;
    FlexGrid* MSFlexGrid1;
    QGroupBox* Frame3;
    QLineEdit* Text1;  // 流程代号
    QLineEdit* Text2;  // 流程名称
    QComboBox* Combo2;  // 部门类别
    DateBox* DTPicker1;  // 设置日期
    QPushButton* Command7;  // 新增 / 取消
    QPushButton* Command6;  // 存盘
    QPushButton* Command9;  // 删除
    QPushButton* Command8;  // 终止
    QLabel* Label5;
    DateBox* DTPicker2;  // 终止日期
    QLabel* Label6;
    QComboBox* Combo1;  // 签报类型
    QPushButton* Command5;  // 关闭
    StatusBar* StatusBar1;

    // The steps of the chosen flow.
    QGroupBox* Frame2;
    QLabel* Label1;
    TreeView* TreeView1;
    QListWidget* List1;  // posts of the clicked department
    QLabel* Label2;
    QListWidget* List2;  // steps, item data = step ID
    QPushButton* Command1;   // →
    QPushButton* Command2;   // ←
    QPushButton* Command3;   // ↑
    QPushButton* Command10;  // OK
    QPushButton* Command4;   // ↓

    void Form_Load() override;

    void Combo1_Click();
    void MSFlexGrid1_Click();
    void Command7_Click();
    void Command6_Click();
    void Command8_Click();
    void Command9_Click();
    void Command5_Click();

    void TreeView1_NodeClick(Node* node);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command10_Click();

    // Fills the category list with the active department categories.
    void 部门类别类别();
    // Lists the active posts of a department ("$" + code) in the post list.
    void 添加岗位信息(const QString& key);
    // Fills the step list with the steps of the flow in the code box.
    void LoadSignoffSteps();

    const QVector<SignoffStepEntry>& postEntries() const { return postEntries_; }
    const QVector<SignoffStepEntry>& stepEntries() const { return stepEntries_; }

private:
    void showCategory();
    void loadFlows();
    void showCurrentFlow();
    void enterNewFlowState();
    void enterBrowsingState();
    void dropFlowHighlight();
    void flowGone(const QString& text);
    void clearEditor();
    void clearLists();
    void writeFlowCells(int row, const Db::Row& flow);
    int rowOfShownFlow() const;
    void moveStep(int direction);
    static QString stepText(const SignoffStepEntry& e);

    DepartmentTree departments;
    QVector<SignoffStepEntry> postEntries_;
    QVector<SignoffStepEntry> stepEntries_;
    ShownRecord shown;        // the flow in the editor and its row
    int shownCategory_ = -1;  // the category whose flows the grid lists
    QString shownFlowId_;    // ID of the flow the editor shows or has just created
    QString shownFlowCode_;  // its code as stored: the key of its steps
    QString flowBeforeNew_;  // the flow shown when 新增 was pressed
};
