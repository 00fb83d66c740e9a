#pragma once
// The default routing path of one document name (XZ文件默认流转路径设置): numbered
// department-and-post steps (多级), or one level of ticked posts (单级), with the
// name's two flags 修改路径 and 部门主管审批.
#include "common/DepartmentTree.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/TreeView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <array>

struct RouteWindowHandOver;

class frmXZ文件默认流转路径设置 : public Form {
    QUILLON_FORM(frmXZ文件默认流转路径设置)
public:
    frmXZ文件默认流转路径设置();

    std::array<QLabel*, 4> Label1{};  // Label1(0): heading; property "Tag": "0" or "1"
    QCheckBox* Check3;   // 部门主管审批
    FlexGrid* MSFlexGrid2;
    TreeView* TreeView1;
    QLineEdit* Text13;   // department
    QPushButton* Command10;
    QLineEdit* Text1;    // post
    QCheckBox* Check2;   // 具有审批权限或需要回复
    QLineEdit* Text14;   // step number
    std::array<QPushButton*, 2> Command32{};
    QCheckBox* Check1;   // 允许起草人修改路径
    QPushButton* Command6;  // 新增 / 取消 / 选择
    QPushButton* Command9;  // 保存 / 取消
    QPushButton* Command8;  // 删除
    QPushButton* Command1;  // 关闭

    // The hub's hand-over; an open window takes the new document name and reads it.
    void HandOver(const RouteWindowHandOver& h);
    // The control that opened the window (流程设置): the keys go back to it when it closes.
    void setOpener(QWidget* opener) { opener_ = opener; }

    void Form_Load() override;
    void Activate();
    int 允许修改();
    void LoadRouteSteps();
    void MSFlexGrid2_Click();
    void Command6_Click();
    void Command9_Click();
    void Command8_Click();
    void Command32_Click(int index);
    void TreeView1_NodeClick(Node* node);
    void TreeView1_NodeCheck(Node* node);
    void TreeView1_DblClick();

protected:
    void showEvent(QShowEvent* e) override;
    // Esc closes the window, as 关闭 does.
    void keyPressEvent(QKeyEvent* e) override;
    void Form_Unload() override;

private:
    QString number() const { return property("Tag").toString(); }
    bool singleLevel() const { return Label1[0]->property("Tag").toString().trimmed().toDouble() == 1; }
    qint64 rowId(int row) const;
    // The list row of the step in the boxes; -1 when none is shown.
    int shownRow() const;
    // Nothing highlighted: the boxes show no listed step.
    void chooseNoRow();
    void showRow(int row);
    void fillRow(int row, const QString& department, const QString& post, qint64 step, bool reply, qint64 id);
    void writeFlag(const QString& column, bool on);
    // Trades the steps of two adjacent rows after their numbers were exchanged; false
    // (nothing changed) when a fresh read would order them otherwise.
    bool swapRows(int first);

    // The step the boxes show (its stored ID); 0 while none is shown. 保存, 删除, ↑ and ↓ act on it.
    qint64 shownId_ = 0;
    DepartmentTree departments_;
    QWidget* previous_ = nullptr;  // the sub-window active before
    QPointer<QWidget> opener_;
};
