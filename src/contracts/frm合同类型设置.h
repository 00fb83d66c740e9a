#pragma once
// The contract types of the suite (合同类型): code, name, category, number word,
// accounting subject and whether every department may use the type.
#include "platform/db/Db.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <functional>

class FillWidths;

class frm合同类型设置 : public Form {
    QUILLON_FORM(frm合同类型设置)
public:
    frm合同类型设置();

    FlexGrid* MSFlexGrid1;
    QGroupBox* Frame1;
    QLabel* Label1;
    QLineEdit* Text1;  // 合同类型编号
    QLabel* Label2;
    QLineEdit* Text2;  // 合同类型
    std::array<QLabel*, 2> Label3{};
    QComboBox* Combo1;  // 合同类别
    QLineEdit* Text4;   // 合同编号字
    QLabel* Label4;
    QLineEdit* Text3;   // 对应科目, read-only
    QPushButton* Command5;  // …
    QCheckBox* Check6;      // 公用类型
    QPushButton* Command11; // 使用部门
    QPushButton* Command6;  // countersign paths
    QPushButton* Command2;  // 新增 / 取消新增
    QPushButton* Command1;  // 确定
    QPushButton* Command3;  // 删除
    QPushButton* Command4;  // 关闭
    QLabel* Label5;         // hidden, unused
    QComboBox* Combo2;      // hidden, unused

    void Form_Load() override;
    void ListTypes();
    void ShowRow();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command5_Click();
    void Command6_Click();
    void Command11_Click();
    void Check6_Click();


private:
    bool addMode() const { return Command2->text() == QStringLiteral("取消新增"); }
    // The ID in the current row's hidden column; 0 when there is none.
    qint64 currentId() const;
    // The grid row of the type in the boxes; -1 when none is shown.
    int shownRow() const;
    // Nothing highlighted: the boxes show no listed type.
    void chooseNoRow();
    int dataRows() const { return MSFlexGrid1->Rows() - 1; }
    // Writes a row; widths, when given, sees the texts of columns 0 to 6.
    void fillStored(int row, const Db::Row& r, FillWidths* widths);
    void showSaved(int row, qint64 id);
    void fillRow(int row, const QString& code, const QString& name, const QString& kind, const QString& word,
                 const QString& subject, const QString& common, qint64 id, FillWidths* widths = nullptr);
    // The common flag's effect on the window, without writing.
    void showCommon(bool checked);

    // The type the boxes show (its stored ID); 0 while none is shown. Commands act on it.
    qint64 shownId_ = 0;
    // The type shown before 新增, shown again when the add is cancelled.
    qint64 beforeAddId_ = 0;
};
