#pragma once
#include <QHash>
// Bonus approval flows: each flow has a generated code ("JL-" + number), the
// departments whose bonus requests follow it, and its ordered approving posts.
#include "common/DepartmentTree.h"
#include "common/ShownRecord.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/TreeView.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <array>

class frm奖金类审批流程设置 : public Form {
    QUILLON_FORM(frm奖金类审批流程设置)
public:
    frm奖金类审批流程设置();

    // Flows pane
    std::array<QLabel*, 9> Label1{};
    FlexGrid* MSFlexGrid1;
    QPushButton* Command4;  // 新增流程
    QPushButton* Command7;  // 编辑提交部门
    QPushButton* Command5;  // 删除流程
    // Department panel over the flows pane
    QFrame* Picture1;
    TreeView* TreeView2;
    QPushButton* Command9;   // 保存
    QPushButton* Command10;  // 关闭
    // In-window notice
    QFrame* Picture2;
    QPushButton* Command12;  // 确定
    // Steps pane
    FlexGrid* MSFlexGrid2;
    std::array<QLineEdit*, 3> Text1{};        // 部门, 岗位, 序号
    std::array<QPushButton*, 2> Command11{};  // drop-downs of the department and post boxes
    std::array<QPushButton*, 2> Command8{};   // (1) up, (0) down
    QPushButton* Command6;  // 新增 / 取消
    QPushButton* Command2;  // 保存
    QPushButton* Command3;  // 删除
    QPushButton* Command1;  // 关闭
    TreeView* TreeView1;
    QListWidget* List1;
    StatusBar* StatusBar1;
    QList<QIcon> ImageList1;

    void Form_Load() override;

    void 刷新审批流程();
    void 刷新审批环节(const QString& 编号);
    void 员工列表(const QString& department);

    void MSFlexGrid1_Click();
    void Command4_Click();
    void Command7_Click();
    void TreeView2_NodeCheck(Node* node);
    void Command12_Click();
    void Command9_Click();
    void Command10_Click();
    void Command5_Click();

    void Command11_Click(int index);
    void TreeView1_NodeClick(Node* node);
    void List1_Click();
    void MSFlexGrid2_Click();
    void Command6_Click();
    void Command2_Click();
    void Command3_Click();
    void Command8_Click(int index);
    void Command1_Click();

    // The department panel's mode: "新增" or the code of the flow being edited.
    QString PanelMode() const { return panelMode_; }
    // The flow whose steps the pane shows; empty when none is selected.
    QString SelectedFlow() const { return selectedFlow_; }

private:
    void selectFlowRow(int row);
    QVector<Db::Row> readSteps(const QString& flow) const;
    // Reads the flow's steps again after a write; when that read fails, written() shows
    // on the grid what the write stored (with none, the failure goes on to the guard).
    void refreshStepsAfter(const std::function<void()>& written);
    // The flows as the grid lists them, one line each: ID, code and submitting departments.
    struct FlowLine {
        QString id, code;
        QStringList departments;
    };
    QVector<FlowLine> listedFlows() const;
    void fillFlows(const QVector<FlowLine>& flows);
    // Reads the flows again after a write; when that read fails, written() changes the
    // flows listed into what the write stored.
    void refreshFlowsAfter(const std::function<void(QVector<FlowLine>&)>& written);
    void writeStepRow(int row, const QString& department, const QString& post);
    void fillSteps(const QVector<Db::Row>& steps);
    ShownRecord shownFlow;  // the flow whose steps are listed, and its row
    void selectStepRow(int row);
    void selectWholeRow(FlexGrid* grid, int row);
    int stepRowOfId(const QString& id) const;
    void showNotice(const Node* node, const QString& department, const QString& flow);
    // The first other flow that holds the department, as stored; empty when none.
    QString storedHolder(const QString& department) const;
    // Every department another stored flow holds, with the first flow that holds it.
    QHash<QString, QString> storedHolders() const;
    void setMoveButtons(bool enabled);
    // The steps grid row that is highlighted (and shown in the boxes); -1 for none.
    int shownStepRow() const;
    void dropStepHighlight();
    void flowGone();

    DepartmentTree departments_;
    QString panelMode_;     // tag of the department panel
    QString noticeNode_;    // tag of the notice: key of the refused node
    QString selectedFlow_;
    QString stepBeforeNew_;  // ID of the step shown when 新增 was pressed
};
