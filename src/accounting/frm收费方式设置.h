#pragma once
// The payment methods with their handling fee: the list, the edit boxes under it and
// the subject tree from which the fee's subject is picked.
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/TreeView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class frm收费方式设置 : public Form {
    QUILLON_FORM(frm收费方式设置)
public:
    frm收费方式设置();

    QGroupBox* Frame2;
    FlexGrid* MSFlexGrid2;  // row data: the method's ID (also in the hidden column 6)
    std::array<QLabel*, 5> Label1{};
    std::array<QLineEdit*, 4> Text1{};  // name, rate, subject, remark
    QCheckBox* Check1;      // 手续费
    QPushButton* Command4;  // …
    TreeView* TreeView1;
    QPushButton* Command1;  // 新增 / 取消
    QPushButton* Command2;  // 确定
    QPushButton* Command3;  // 删除
    QLabel* Label5_38;      // the help text
    StatusBar* StatusBar1;

    void Form_Load() override;
    void 会计科目刷新();
    void LoadPaymentMethods();
    void SavePaymentMethod();
    void DeletePaymentMethod();
    void Check1_Click();
    void Command1_Click();
    void Command4_Click();
    void MSFlexGrid2_Click();
    void TreeView1_NodeClick(Node* node);

private:
    int rowOfId(const QVariant& id) const;
    void writeLine(int row, const QString& name, bool fee, const QVariant& rate, const QVariant& subject,
                   const QVariant& remark, const QVariant& id);
    void removeLine(const QVariant& id);
    void showRow(int row);
    void emptyEditArea();
    // No row highlighted: the boxes show no stored method.
    void unchoose();

    QVariant shownId_;  // the stored method the boxes show; invalid while none is
};
