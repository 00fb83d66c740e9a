#pragma once
// The adjustment subject categories that adjustment approval paths name; shown modally
// by the budget window, which reads the categories again when it closes.
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class frm预算调整科目类别设置 : public Form {
    QUILLON_FORM(frm预算调整科目类别设置)
public:
    frm预算调整科目类别设置();

    FlexGrid* MSFlexGrid1;
    std::array<QLabel*, 2> Label1;
    std::array<QLineEdit*, 2> Text1;  // name, description
    QPushButton* Command4;  // 删除
    QPushButton* Command1;  // 新增 / 取消
    QPushButton* Command2;  // 确定
    QPushButton* Command3;  // 退出

    void Form_Load() override;
    void MSFlexGrid1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

private:
    bool adding() const;
    void enterAdding();
    // The name may be stored: not empty and no other category's (ownId left out).
    bool nameAccepted(const QString& name, qint64 ownId);
    // The row of the category the boxes show, or -1 (after a message) when none is shown.
    int shownRow();
    // Lists the stored categories; none is shown.
    void fillList();
    // Another administrator deleted the category shown: say so and read the list again.
    void categoryGone();
    void refuseDuplicate(const QString& name);
    qint64 shownId_ = 0;
};
