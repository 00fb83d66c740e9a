#pragma once
// The items of SetupSFXM edited one at a time: a grid of every item with an add row
// at its end, the boxes below it, and a tree of the accounting subjects to pick from.
// The charge items window and the deposit items window are this window with the
// rules of their kind; both find a row by its code alone, over every item.
#include "common/ShownRecord.h"
#include "common/SubjectTree.h"
#include "platform/db/Db.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/TreeView.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <exception>

struct ChargeItemKind {
    QString caption;
    double width = 11610;
    bool deposit = false;            // the rows whose 押金 is 1, written with 押金 = 1 and 收费类别 "押金"
    QString taxHeader;               // the header of column 8 as the format string gives it
    int childPicture = 1;            // the picture of the subjects below the top level
    // Messages of the save's checks and refusals, in the order of the checks.
    QString noCode, noName, noSubject, noDisplayName, codeTaken;
    QString gone;                    // the item was deleted by another user meanwhile
    QString checkTitle;              // empty: the program's title
    int checkStyle = 0;              // the box's icon
    QString reSortErrorTitle;        // the title of a re-sort's error
};

class ChargeItemWindow : public Form {
public:
    explicit ChargeItemWindow(const ChargeItemKind& kind);

    FlexGrid* Grid1;
    std::array<QLineEdit*, 4> Text1;  // code, name, remark, rate
    QLineEdit* Text2;                 // subject
    QLineEdit* Text3;                 // display name
    QLineEdit* Text4;                 // tax subject
    QGroupBox* Frame1;                // the classes
    std::array<QRadioButton*, 8> Option1;
    QRadioButton* Option4 = nullptr;  // the deposit class, deposit items only
    QGroupBox* Frame2;                // the bill types
    std::array<QRadioButton*, 2> Option2;
    QGroupBox* Frame3;                // the re-sorts
    std::array<QRadioButton*, 5> Option3;
    QPushButton* Command1;  // 确定
    QPushButton* Command2;  // 删除
    QPushButton* Command3;  // 关闭
    QPushButton* Command4;  // tax-subject tree
    QPushButton* Command5;  // subject tree
    TreeView* TreeView1;
    StatusBar* StatusBar1;

    int LastRowIndex = 0;
    QVector<SubjectRow> SubjectRows;  // the subjects of the tree, in statement order

    void Form_Load() override;
    void Grid1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void TreeView1_DblClick();
    void Option3_Click(int index);

    // The node text of a subject code in the tree; the code itself when the tree does not hold it.
    QString 显示科目(const QString& code) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    ShownRecord shown;  // the row the boxes show
    QString selectStatement(const QString& orderColumn) const;
    void fillRow(int row, const Db::Row& record);
    void widenRow(int row, int firstCol, int lastCol);
    void fillList(const QString& statement, bool widenWhileReading);
    // Reads the list again in its present order and shows the add row.
    void reload();
    // An item another user deleted: said, and the list read again.
    void itemGone();
    bool refuseUsed(const QString& code, const QStringList& used);
    void makeAddRowCurrent();
    // Shows the current row; a largest code that is no number comes back to be reported.
    std::exception_ptr selectRow();
    void toggleTree(const QString& tag);
    void openTree(const QString& tag);
    void treeHidden();
    bool itemRowCurrent() const { return Grid1->Row() < Grid1->Rows() - 1; }
    QString NextDepositCode() const;
    // A refusal puts the focus on the box at fault (none: it stays where it was).
    bool check(QLineEdit* box, const QString& message);
    void refuse(const QString& message, QWidget* atFault = nullptr);
    QString checkedClass() const;
    QString checkedBill() const;

    ChargeItemKind kind_;
    QString treeTag_;
    QString sortColumn_ = QStringLiteral("dh");
    bool activationHooked_ = false;
};
