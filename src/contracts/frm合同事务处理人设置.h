#pragma once
// The contract affair handlers (合同事务处理人): a department's post with the draft and
// view flags, edited in the grid; ended and restored, never deleted. Each active handler
// opens the departments it covers and the contract types granted to it.
#include "common/DepartmentTree.h"
#include "platform/db/Db.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/GridCellEditor.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/TreeView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

class frm合同事务处理人设置 : public Form {
    QUILLON_FORM(frm合同事务处理人设置)
public:
    frm合同事务处理人设置();

    FlexGrid* MSFlexGrid1;
    QLineEdit* Text1;       // the cell editor (read-only: keys and the tree change it)
    QPushButton* Command1;  // … at the holder cell: the tree
    TreeView* TreeView1;
    QListWidget* List1;     // post attributes, several chosen at once
    QPushButton* Command3;  // 岗位筛选条件
    QLabel* Label1;
    QLineEdit* Text2;       // the holder to find
    QPushButton* Command2;  // 查找
    QCheckBox* Check1;      // 显示已终止处理人
    StatusBar* StatusBar1;

    void Form_Load() override;
    void 获取性质();
    void 列表(bool showEnded);
    qint64 新增();
    void 保存();
    // The handler of row r (cells 1 to 5 and its ID) as read.
    void writeHandler(int r, const Db::Row& h);
    // Row r, just saved, read back as the list shows it.
    void showStored(int r);
    bool 终止();
    bool 恢复();
    QString 属性条件() const;
    void 员工列表(const QString& departmentText, const QString& departmentKey);

    void MSFlexGrid1_Click();
    void Command1_Click();
    // The tree just opened shows the holder of the row being edited: his post under its
    // department (the department alone where the post is not listed). Nothing is taken.
    void showRowHolder();
    void TreeView1_NodeClick(Node* node);
    // Lists the department's posts under it unless the current filter already did.
    void listPosts(Node* department);
    void Command2_Click();

private:
    int newRowReady();
    void setAction(int row, int col, const QString& text, const QColor& fore, const QColor& back = QColor());
    void setActive(int row);
    bool editorKey(QKeyEvent* k);
    void moveColumn(int step);
    QString names(int row) const;
    void openChild(int row, int col);
    // The handler of a command is gone (or, for a child window, ended): said, and read again.
    void gone();

    GridCellEditor* editor_;
    DepartmentTree departments_;
    int findFrom_ = 1;
};
