#pragma once
// The urgency levels of documents (XZ紧急程度): name, time limit in hours (0: none) and
// the posts exempt from the limit, edited in place in the grid.
#include "common/DepartmentTree.h"
#include "common/StepNumbering.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/GridCellEditor.h"
#include "platform/widgets/TreeView.h"

#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class frm文件紧急程度及处理时限设置 : public Form {
    QUILLON_FORM(frm文件紧急程度及处理时限设置)
public:
    frm文件紧急程度及处理时限设置();

    FlexGrid* MSFlexGrid1;
    QLineEdit* Text1;       // the cell editor
    QLabel* Picture2;       // marker on the current row's number cell
    QPushButton* Command7;  // ▼ at the posts cell
    QPushButton* Command3;  // 添加 / 取消添加
    QPushButton* Command4;  // 保存
    QPushButton* Command5;  // 删除
    QPushButton* Command6;  // 退出
    std::array<QPushButton*, 2> Command8{};  // up, down
    std::array<QLabel*, 6> Label1{};
    QFrame* Picture1;       // the exempt posts
    std::array<QLabel*, 2> Image1{};
    TreeView* TreeView1;
    QPushButton* Command1;  // 确定
    QPushButton* Command2;  // 取消

    void Form_Load() override;
    void 读取紧急程度设置();
    void 添加岗位信息();
    void MSFlexGrid1_Click();
    void Command3_Click();
    void Command7_Click();
    void Command1_Click();
    void Command4_Click();
    void Command5_Click();
    void Command8_Click(int index);

private:
    bool adding() const { return Command3->text() == QStringLiteral("取消添加"); }
    int dataRows() const { return MSFlexGrid1->Rows() - 1; }
    int codesCol() const { return MSFlexGrid1->Cols() - 2; }
    int idCol() const { return MSFlexGrid1->Cols() - 1; }
    qint64 rowId(int row) const;
    bool editorKey(QKeyEvent* k);
    void placeMarker(int row);
    void hideEditors();
    void chooseNoLevel();
    void browseWithNoLevel();
    // The cell editor takes no more than the column of the cell holds.
    void limitEditor(int col);
    // The stored orders of the listed levels into the rows, after a renumbering.
    void readOrders();
    StepNumbering::Change moveLevel(qint64 idA, const QVariant& shownA, qint64 idB, const QVariant& shownB);

    GridCellEditor* editor_;
    DepartmentTree departments_;
    // Each stored level's limit as read: kept as it is while its cell still shows it.
    QHash<qint64, QString> storedLimits_;
    // A row chosen by the window itself (after a save) is chosen as the keys choose one.
    bool choosingAsKeys_ = false;
};
