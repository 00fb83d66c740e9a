#pragma once
// The expense categories, edited in their grid, and over it a panel with the subjects
// of one category. Every action cell runs its command at once.
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/GridCellEditor.h"
#include "platform/widgets/StatusBar.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class frm会计科目类别设置 : public Form {
    QUILLON_FORM(frm会计科目类别设置)
public:
    frm会计科目类别设置();

    FlexGrid* MSFlexGrid1;  // the categories
    QLineEdit* Text1;       // the category name editor laid over its cell
    QPushButton* Command2;  // the tax subject of the current row
    QCheckBox* Check1;      // 显示已终止的类别
    QFrame* Picture1;       // the subjects panel
    QLabel* Label1;         // its title; Label1's tag is the panel's category
    QLabel* Image1;         // closes the panel
    FlexGrid* MSFlexGrid2;  // the subjects of the panel's category
    QPushButton* Command1;  // the subject of the blank link row
    StatusBar* StatusBar1;

    GridCellEditor* categoryEditor;
    GridCellEditor* subjectEditor;

    void Form_Load() override;

    void 科目类别列表();
    void 保存类别();
    void 终止类别();
    void 启用类别();
    void 保存对应();

    void Check1_Click();
    void MSFlexGrid1_Click();
    void MSFlexGrid1_Scroll();
    void Command2_Click(int row);
    void MSFlexGrid2_Click();
    void Command1_Click(int row);
    void Image1_Click();

    // The category the panel shows (Label1's tag).
    QString PanelCategory() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A category another user changed away: said, and the list read again.
    void categoryGone();
    void ShowCategorySubjects(const QString& category);
    void openPanel();
    void markSaved(int row, bool terminated);
    // The row's stored category name back in its cell (a typed one thrown away).
    void showStoredName(int row);
    void setEnded(bool ended);
    void appendBlankCategory(bool numbered);
    void appendBlankLink(bool numbered);
    void resetLinks();
    bool reopen();
};
