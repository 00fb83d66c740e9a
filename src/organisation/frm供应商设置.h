#pragma once
// The supplier register: a wizard of four pages on one tab control: the supplier list
// and record, the company details, the services and the departments served.
#include "common/DepartmentTree.h"
#include "common/ShownRecord.h"
#include "platform/widgets/DateBox.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/TreeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>

class frm供应商设置 : public Form {
    QUILLON_FORM(frm供应商设置)
public:
    frm供应商设置();

    QTabWidget* SSTab1;

    // Page 0: the list and the supplier record.
    FlexGrid* MSFlexGrid1;   // last column: the supplier's ID
    QCheckBox* Check1;       // 显示终止
    QGroupBox* Frame1;
    QLineEdit* Text1;        // code
    QLineEdit* Text2;        // name
    QLineEdit* Text3;        // start date
    QLineEdit* Text4;        // end date
    QComboBox* Combo1;       // category
    QPushButton* Command14;  // 设置: the category window
    QPlainTextEdit* Text5;   // remark
    QPushButton* Command1;   // 新增 / 取消新增
    QPushButton* Command3;   // 确定
    QPushButton* Command4;   // 终止
    QPushButton* Command6;   // 下一步

    // Page 1: company details.
    QLineEdit* Text6;
    QLineEdit* Text7;
    QGroupBox* Frame2;
    QLineEdit *Text8, *Text9, *Text10, *Text11, *Text12, *Text13, *Text14, *Text15, *Text16, *Text17, *Text18, *Text19,
        *Text20;
    DateBox* DTPicker1;
    QComboBox* Combo2;       // enterprise type, typing allowed
    QPlainTextEdit* Text21;
    QPushButton* Command39;  // 上一步
    QPushButton* Command5;   // 确定
    QPushButton* Command2;   // 下一步

    // Page 2: services.
    QLineEdit* Text22;
    QLineEdit* Text23;
    FlexGrid* MSFlexGrid2;   // last column: the service's ID
    QGroupBox* Frame3;
    QLineEdit* Text24;       // service
    QLineEdit* Text25;       // start date
    QLineEdit* Text26;       // end date
    QPlainTextEdit* Text27;  // remark
    QPushButton* Command10;  // 新增 / 取消新增
    QPushButton* Command9;   // 确定
    QPushButton* Command8;   // 终止
    QPushButton* Command11;  // 上一步
    QPushButton* Command7;   // 下一步

    // Page 3: departments.
    QLineEdit* Text28;
    QLineEdit* Text29;
    TreeView* TreeView1;
    QPushButton* Command12;  // 确定
    QPushButton* Command13;  // 上一步

    void Form_Load() override;
    void 获取供方类别();

    // The supplier the pages show (0: none) and its service the user chose (0: none).
    qint64 LoadedSupplierId() const { return loadedSupplierId; }
    qint64 ChosenServiceId() const { return chosenServiceId; }

private:
    void showSupplier();
    ShownRecord shown;  // the supplier the pages show and its row
    // A row of texts a supplier, as the list shows them: number (set by the fill), code,
    // name, category, start, end, remark, ID.
    void FillSupplierGrid(std::vector<QVector<QString>>&& rows);
    void ClearSupplierInputs();
    void LoadSelectedSupplier();
    void LoadCompanyDetails();
    void LoadSupplierServices(const QVector<Db::Row>& rows);
    void TickSupplierDepartments();
    // Builds the department tree the first time page 3 needs it, then ticks the shown
    // supplier's departments read before it was built.
    void showDepartments();
    void tickPending();
    void CascadeCheckState(Node* node);
    // The departments above node, not ticked themselves, show by the partial mark whether
    // any below them is ticked.
    void markAbove(Node* node);
    void refillSupplierList();

    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    void Command14_Click();
    void Command5_Click();
    void MSFlexGrid2_Click();
    void Command10_Click();
    void Command9_Click();
    void Command8_Click();
    void Command12_Click();

    // The list row of a supplier or service by its ID; 0 when it is not listed.
    static int RowOfId(FlexGrid* grid, qint64 id);
    bool supplierAddMode() const;
    bool serviceAddMode() const;

    DepartmentTree departments;
    bool departmentsBuilt = false;
    // While the tree is not built yet: the shown supplier's department codes.
    QStringList pendingTicks;
    // The supplier's departments the tree does not show (deleted, ended, or under one that
    // is): listed at its foot, marked and ticked, so that unticking removes them.
    QStringList lapsedKeys;
    void dropLapsedNodes();
    QString shownSupplierCode() const;
    QString supplierToActOn();
    // The shown supplier is still in the table (read inside a writing transaction).
    bool supplierStored() const;
    // The shown supplier was deleted at another console: says so and lists again.
    void supplierGone();
    qint64 loadedSupplierId = 0;
    // The loaded supplier's end date as last listed or saved.
    QString loadedSupplierEnd;
    qint64 chosenServiceId = 0;
    // What was shown when 新增 was pressed, shown again by 取消新增.
    qint64 supplierBeforeAdd = 0;
    qint64 serviceBeforeAdd = 0;
};
