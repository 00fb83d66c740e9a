#pragma once
// The supplier categories (供方类别), edited in place in one grid: a box over the code
// or name cell, a click on a flag cell switches it; 确定 writes the current row.
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/GridCellEditor.h"

#include <QLineEdit>
#include <QPushButton>

class frmKC供应商类别设置 : public Form {
    QUILLON_FORM(frmKC供应商类别设置)
public:
    frmKC供应商类别设置();

    FlexGrid* MSFlexGrid1;  // 序, 代号, 类别, 物资, 服务, ID (width 0)
    QLineEdit* Text1;       // over a code cell
    QLineEdit* Text2;       // over a name cell
    QPushButton* Command1;  // 新增 / 取消
    QPushButton* Command2;  // 确定
    QPushButton* Command3;  // 退出

    void Form_Load() override;

private:
    void MSFlexGrid1_Click();
    void Command1_Click();
    void Command2_Click();
    void startNewRow();
    bool addMode() const;
    // Takes the unsaved row away and returns to browse mode.
    void dropNewRow();
    // After a save: the boxes over the saved row close, so it shows as stored.
    void showStored();

    GridCellEditor* codeEditor;
    GridCellEditor* nameEditor;
};
