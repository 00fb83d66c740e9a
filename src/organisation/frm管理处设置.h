#pragma once
// The register of management offices (设置管理处): the list, the boxes of the shown
// office, add and edit, delete, export, the department picker, and two flags per
// office that the suite's other programs enforce: the edit lock and the interface switch.
#include "common/DepartmentTree.h"
#include "common/ShownRecord.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/TreeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <exception>

class frm管理处设置 : public Form {
    QUILLON_FORM(frm管理处设置)
public:
    frm管理处设置();

    QGroupBox* Frame1;
    FlexGrid* Grid6;                    // the offices; last column: GYD_ID
    std::array<QLabel*, 18> Label5{};   // Label5(13) is absent: 结帐差额基数 has Label1
    QLabel* Label1;
    // Line boxes but Text9(10), the description, which takes several lines.
    std::array<QWidget*, 18> Text9{};
    QLabel* Label6;                     // 项目类型
    QComboBox* Combo1;
    QCheckBox* Check1;                  // 产业信息锁定: ticked, clear, grey (no lock row)
    QCheckBox* Check2;                  // 允许接口调用
    QPushButton* Command1;              // 新增 / 取消
    QPushButton* Command3D20;           // 确定
    QPushButton* Command3D22;           // 删除
    QPushButton* Command3D8;            // 输出至Excel
    QPushButton* Command5;              // the department picker
    TreeView* TreeView1;
    StatusBar* StatusBar1;

    // The ID of the shown office's lock row; 0 when it has none.
    int LockRowId = 0;

    void Form_Load() override;

    void BMSZCL();
    // 2 (no lock row, ID = 0), 1 locked, 0 not locked; ID = the lock row's ID.
    int 锁定设置(const QString& 管理处, int& ID);

    // The text of a box of Text9 (the description box included).
    QString BoxText(int index) const;
    void setBoxText(int index, const QString& text);

private:
    void Command1_Click();
    void Command3D20_Click();
    void Command3D22_Click();
    void Command3D8_Click();
    void Command5_Click();
    void TreeView1_DblClick();
    void Grid6_Click();
    void Check1_Click();
    void Check2_Click();

    void ClearOfficeBoxes();
    QString DepartmentNameByCode(const QString& code);
    // Shows the office of the current row; a lock row it cannot judge comes back to be reported.
    std::exception_ptr ShowOffice();
    // Writes the office's columns into a list row.
    void FillListRow(int row, const Db::Row& office, const QString& departmentName);
    void setPickerOpen(bool open);
    // The two flag boxes act on the shown office only.
    void setFlagsEnabled(bool on);
    bool addMode() const;
    // Leaves no row of the list current or highlighted.
    void clearListChoice();
    // The shown office is gone from the table: says so and reads the list again.
    void officeGone(const QString& text);
    // Finds the office's lock row by code into LockRowId; false when it has none.
    bool 锁定设置查找(const QString& code);

    DepartmentTree departments;
    // The office the boxes show: its key and its stored code; 0 and empty when none.
    qint64 shownOfficeId = 0;
    // The office in the boxes and its row.
    ShownRecord shown;
    QString shownOfficeCode;
    // The office shown when 新增 was pressed (or the one just added), shown again by 取消.
    qint64 officeBeforeAdd = 0;
};
