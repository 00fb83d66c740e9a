#pragma once
// The subject each charge item posts to for each charge-period nature: a class is
// chosen, its mappings are listed, and one mapping at a time is added or changed.
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class frm收款年月性质对应科目设置 : public Form {
    QUILLON_FORM(frm收款年月性质对应科目设置)
public:
    frm收款年月性质对应科目设置();

    std::array<QLabel*, 4> Label1{};
    QComboBox* Combo2;       // the charge class
    FlexGrid* MSFlexGrid1;   // row data: the mapping's ID (also in the hidden column 6)
    QComboBox* Combo1;       // the class's items; item data: DH
    QGroupBox* Frame1;
    std::array<QRadioButton*, 4> Option1{};  // 收历年, 收当年, 预收当年, 预收明年
    std::array<QLineEdit*, 2> Text1{};       // subject code, subject name
    QPushButton* Command5;  // 检索财务科目
    QPushButton* Command1;  // 取消 / 新增
    QPushButton* Command2;  // 确定
    QPushButton* Command3;  // 删除
    QPushButton* Command4;  // 退出

    void Form_Load() override;
    void Combo2_Click();
    void MSFlexGrid1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();

private:
    void writeRow(int row, const QString& itemName, const QString& nature, const QString& subjectCode,
                  const QString& subjectName, const QString& itemCode);
    void widenColumns(int fromRow);
    QString chosenNature() const;
    void enterAddMode();
    // Modify mode with no mapping shown: empty boxes, nothing highlighted.
    void showNothing();
    // Empties the item, the nature and the subject; nothing is shown.
    void clearMapping();
    // The grid row of the mapping the boxes show; 0 when none is.
    int shownRow() const;
    // A mapping another user deleted: said, and the class read again.
    void mappingGone(const QString& message);
    // The ID of the mapping the boxes show; invalid when none is shown.
    QVariant shownId_;
    QString listedClass_;  // the class whose items and mappings are listed
};
