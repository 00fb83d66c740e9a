#pragma once
// The departments (or other items) assigned to one owner record, listed in a grid.
// The opener sets Label1's caption (a heading) and its tag (the owner key) and shows
// the window modally. Rows are filled by picking an item on the tree; 保存 writes
// every row in one transaction, 删除 removes one row after a question.
//
// Each instance is a small class that hands its Config to this one: the table's
// statements, the texts and where the window opens.
#include "common/DepartmentTree.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/TreeView.h"

#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QVector>

class DepartmentScopeWindow : public Form {
public:
    enum class Picker { Departments, ContractTypes };
    struct Config {
        QString caption;
        QString itemHeader;        // grid column 1 header
        QString label2Caption;
        double label2Left = 240, label2Top = 660, label2Width = 0;  // 0: sized to its text
        QString questionEnd;       // " 这个使用部门？"
        bool fixedHeading = false; // a 6210 x 855 area the heading wraps in
        bool centreOnOwner = false;  // else the centre of the screen
        // Statements with bound values:
        QString reloadSql;  // columns ID, 编号, 名称; one parameter: the owner key
        // The rows' table (keyed by ID), its owner and item columns and, where a row
        // records when it began, the column given today's date.
        QString table, ownerColumn, itemColumn, dateColumn;
        QString deleteSql;  // parameter: ID
        // Whether the owner is still stored (parameter: the owner key); empty: not checked.
        // Rows are written only while it is, in the save's transaction.
        QString ownerExistsSql;
        QString ownerGoneMessage;  // "该文件名称已被删除，…"
        // The codes of the picked items (departments or contract types) still stored, %1
        // standing for the list of codes; empty: the picker's own table. The lists join the
        // item's table, so a row for an item deleted meanwhile would be stored where no
        // window shows it.
        QString itemsStoredSql;
        bool integerOwner = false;  // the owner key is stored as a number
        Picker picker = Picker::Departments;
    };

    QLabel* Label1;       // heading; tag (property "Tag") = owner key
    QLabel* Label2;
    FlexGrid* MSFlexGrid1;
    QPushButton* Command1;  // 添加
    QPushButton* Command2;  // 保存
    QPushButton* Command3;  // 删除
    QPushButton* Command4;  // 关闭
    QPushButton* Command5;  // opens and closes the picker tree
    QWidget* Picture1;      // the picker: the tree and the captions over it, shown together
    TreeView* TreeView1;
    QVector<ClickLabel*> Label3;  // 确定, 取消 (and the whole-category fills)

    // The opener's hand-over.
    void setHeading(const QString& caption, const QString& ownerKey);
    QString OwnerKey() const;
    // The window it is centred on, where the instance opens so.
    void setOwnerWindow(QWidget* owner) { owner_ = owner; }

    void Form_Load() override;
    // Reads the owner's rows anew (on showing and after each save).
    void Reload();

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command5_Click();
    void Label3_Click(int index);
    void MSFlexGrid1_Click();

    // True when no data row holds exactly this text in column 1.
    bool 无重复(const QString& text) const;
    // The contract-type tree of the variant that grants contract types.
    void 合同类型列表();

protected:
    DepartmentScopeWindow(const QString& className, Config config);
    void showEvent(QShowEvent* e) override;

private:
    void setPickerVisible(bool on);
    void shapePicker();
    void report(const AppError& e);
    int dataRows() const { return MSFlexGrid1->Rows() - 1; }
    void wholeCategory(const QString& categoryKey);
    // What a row names, from the delete question: "使用部门", "合同类型", ...
    QString itemNoun() const;
    // Reads the owner's rows anew and appends the rows added since, not yet saved.
    void reloadKeepingNewRows();
    void chooseRow(const QString& code);
    // The grid takes the keys (after a save, a delete, a fill), in the active window.
    void keysToList();

    // The text each saved row showed when it was read, by ID: a save writes only the
    // rows the user changed.
    QHash<qint64, QString> storedText_;

    Config config_;
    DepartmentTree departments_;
    QPointer<QWidget> owner_;
    int pickerRow_ = -1;  // the row the open tree writes into
    int pickerDrop_ = 0;  // how far below its place the tree's panel stands, clear of the heading
    int buttonRow_ = -1;  // the row the picture button stands at
    // Lays the picture button at the right end of the row's cell.
    void placeButton(int row);
    // The button and the tree go with the row they belong to; the rows below move up.
    void rowRemoved(int row);
};
