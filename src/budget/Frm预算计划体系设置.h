#pragma once
// The budget plan system: budget systems (with their copy), their subjects in order,
// subject formulas and the profit formula, the plan audit path, and the adjustment
// approval paths with their steps, on five tabs. The window's code is kept in one
// source file per tab.
#include "budget/BudgetWidgets.h"
#include "budget/cmdlYSTX.h"
#include "common/DepartmentTree.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/TreeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVector>
#include <array>
#include <memory>

class Frm预算计划体系设置 : public Form {
    QUILLON_FORM(Frm预算计划体系设置)
public:
    Frm预算计划体系设置();
    ~Frm预算计划体系设置() override;

    QTabWidget* SSTab1;
    StatusBar* StatusBar2;

    // Tab 0: budget systems and the copy panel.
    QGroupBox* Frame1;
    FlexGrid* MSFlexGrid1;
    QCheckBox* Check1;
    QGroupBox* Frame2;
    QVector<QLineEdit*> Text1;  // indices 0-4 and 6-10; "Text1(n)"
    QComboBox* Combo1;
    QComboBox* Combo2;
    QComboBox* Combo12;
    QPushButton* Command16;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command6;
    QGroupBox* Frame10;
    QComboBox* Combo13;
    QPushButton* Command17;
    QPushButton* Command18;

    // Header strips of tabs 1-4: Text2(0-3) tab 1, (4-7) tab 2, (10-13) tab 3, (14-17) tab 4;
    // Text2(8) and Text2(9) name the subject edited on tab 2.
    QVector<QLineEdit*> Text2;

    // Tab 1: budget subjects and their order.
    QGroupBox* Frame3;
    QGroupBox* Frame4;
    FlexGrid* MSFlexGrid2;
    QPushButton* Command26;
    std::array<QPushButton*, 2> Command27;
    QPushButton* Command28;
    QGroupBox* Frame5;
    QComboBox* Combo3;
    QComboBox* Combo4;
    QComboBox* Combo5;
    QComboBox* Combo6;
    QComboBox* Combo7;
    QComboBox* Combo8;
    QComboBox* Combo9;
    std::array<QLineEdit*, 2> Text3;
    QPushButton* Command41;
    QPushButton* Command12;
    QPushButton* Command11;
    QPushButton* Command10;
    QPushButton* Command9;
    QPushButton* Command8;
    QPushButton* Command39;
    QPushButton* Command7;

    // Tab 2: the formula editor and the profit formula.
    QGroupBox* Frame6;
    QLineEdit* Text9;
    std::array<QPushButton*, 2> Command42;
    QLabel* Label1_25;
    QPlainTextEdit* Text4;
    std::array<QPushButton*, 17> Command13;
    QPushButton* Command14;
    QPushButton* Command15;
    std::array<QPushButton*, 2> Command29;
    QPushButton* Command30;
    QPushButton* Command31;
    QGroupBox* Frame7;
    FlexGrid* MSFlexGrid3;
    QLabel* Label2;
    QLabel* Label1_57;
    QLineEdit* Text10;
    std::array<QPushButton*, 2> Command43;
    QPushButton* Command38;
    QPushButton* Command37;

    // Tab 3: the plan audit path.
    std::array<QGroupBox*, 2> Frame8;
    QGroupBox* Frame9;
    FlexGrid* MSFlexGrid4;
    QPushButton* Command36;
    QCheckBox* Check2;
    QLineEdit* Text5;
    std::array<QPushButton*, 2> Command32;
    QComboBox* Combo10;
    QComboBox* Combo11;
    QPlainTextEdit* Text6;
    QPushButton* Command33;
    QPushButton* Command34;
    QPushButton* Command35;
    QPushButton* Command40;
    QPushButton* Command23;

    // Tab 4: adjustment approval paths and their steps.
    FlexGrid* MSFlexGrid6;
    std::array<QLineEdit*, 5> Text7;
    QComboBox* Combo15;
    QPushButton* Command19;
    std::array<QPushButton*, 4> Command20;
    FlexGrid* MSFlexGrid5;
    std::array<QLineEdit*, 2> Text8;
    std::array<QPushButton*, 2> Command21;
    QPushButton* Command22;
    QComboBox* Combo16;
    std::array<QPushButton*, 3> Command25;
    TreeView* TreeView1;
    QPushButton* Command24;

    // The window's record of what is selected; 0 for none.
    qint64 SelectedSystemId = 0;
    qint64 SelectedSubjectId = 0;
    qint64 SelectedAuditStepId = 0;

    void Form_Load() override;

    // The frame.
    void FillLookupCombos();

    // Tab 0.
    void FillSystemGrid(bool showAll);
    void SelectSystemRow();
    void ShowSystemRow();
    bool ValidateSystemInput();
    void Check1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command16_Click();
    void Command17_Click();
    void Command18_Click();

    // Tab 1.
    void FillSubjectGrids(qint64 systemId);
    void SelectSubjectRow();
    void ShowSubjectRow();
    bool ValidateSubjectInput();
    void Command12_Click();
    void Command10_Click();
    void Command11_Click();
    void Command9_Click();
    void Command8_Click();
    void Command41_Click();
    void Command26_Click();
    void Command27_Click(int index);
    void SaveSubjectOrder();

    // Tab 2.
    void SnapFormulaSelection();
    void SetFormulaKeypadState();
    // Formats one row of the token list (texts of columns 0 to 2) as it is filled.
    void formatTokenRow(int r, const std::array<QString, 3>& texts, budgetui::ColumnWidths& widths, bool& bold);
    void Command13_Click(int index);
    void Command14_Click();
    void Command15_Click();
    void Command29_Click(int index);
    void Command30_Click();
    void Command31_Click();
    void MSFlexGrid3_Click();
    void Command42_Click(int index);
    void Text9_Enter();
    QString 解析(const QString& formula);
    void Command43_Click(int index);

    // Tab 3.
    void FillCombo10();
    void FillAuditStepGrid();
    void ShowAuditStepRow(int departmentIndex, const QStringList& posts);
    QStringList auditPostItems(const QString& departmentCode) const;
    void fillCombo11(const QStringList& items);
    void MSFlexGrid4_Click();
    void Check2_Click();
    void Combo10_Change();
    void Command33_Click();
    void Command35_Click();
    void Command34_Click();
    void Command32_Click(int index);
    void Command36_Click();

    // Tab 4.
    void DataToCombo15();
    void FillGrid6();
    void ShowAdjustmentPathRow();
    void showAdjustmentPath(int row, const QVector<Db::Row>& steps);
    void Command19_Click();
    void Command20_Click(int index);
    void SaveAdd();
    void SaveEdit();
    void OverSteup();
    void DeleteSetup();
    void Command22_Click();
    void TreeView1_NodeClick(Node* node);
    void TreeView1_DblClick();
    void MSFlexGrid5_Click();
    void Command25_Click(int index);
    void SaveAdd_LuJing();
    void SaveEdit_LuJing();
    void Delete_LuJing();

    // The data-access object, created on first use.
    cmdlYSTX& YSTX();

private:
    void buildSystemsTab(QWidget* page);
    void buildSubjectsTab(QWidget* page);
    void buildFormulaTab(QWidget* page);
    void buildAuditTab(QWidget* page);
    void buildAdjustmentTab(QWidget* page);
    void wireSystemsTab();
    void wireSubjectsTab();
    void wireFormulaTab();
    void wireAuditTab();
    void wireAdjustmentTab();

    // Another administrator got there first: the window says so and reads again.
    void systemGone();
    void subjectGone(const QString& message = QString());
    // The steps changed elsewhere: says so, reads them again, keeps showing the step if it is still there.
    void auditStepsChanged(const QString& message);
    void clearAuditEditor();
    void adjustmentPathGone();
    void adjustmentStepGone();
    // Inside the writing transaction: the system (or path) still stored, held until the commit.
    bool systemStored(qint64 id) const;
    bool pathStored(const QString& code) const;
    // A unique key refused the system's code or name: the message of the one taken.
    void refuseSystemDuplicate(const QString& code, qint64 ownId, QLineEdit* codeBox, QLineEdit* nameBox);

    // Tab 0 helpers.
    int systemRowOf(qint64 id) const;
    // The system code to check and store: the shown system's code as stored while the box
    // still shows it, else what was typed, full-width forms made half-width.
    QString typedSystemCode() const;
    void clearSystemEditor();
    void emptySystemTabs();
    // What SelectSystemRow shows once the system is chosen: its editor and every tab.
    void showSystem(int row);
    // No system shown: no row highlighted, the editor and every tab empty.
    void showNoSystem();
    struct SystemInput;
    bool readSystemInput(SystemInput& in, bool defaultStart);

    // Tab 1 helpers.
    void clearSubjectEditor();
    void writeSubjectRow(int row, const QStringList& cells, qint64 id, budgetui::ColumnWidths& widths);
    void showSavedSubject(int row, const QString& number, qint64 id, const QString& code, const QString& name,
                          bool hasFormula, const QString& remark, const QString& start);
    void rebuildGrid3();
    // Writes 序 = position for the subjects; returns how many were no longer stored.
    int writeSubjectOrder(const QVector<qint64>& ids);
    void removeSubjectRow();
    void endInsertion();
    void pairCombo(QComboBox* from, QComboBox* to);
    int subjectRowOf(qint64 id) const;
    void ShowSubjectPicker();
    bool showingSubject_ = false;
    qint64 subjectsSystemId_ = 0;  // the system whose subjects the lists show
    int insertedRow_ = -1;         // the blank row of an insertion

    // Tab 2 helpers.
    int formulaSelStart() const;
    int formulaSelLength() const;
    void setFormulaCaret(int pos);
    void setFormulaSelection(int start, int length);
    void insertAtFormula(const QString& text);
    void chooseSubjectRow(int row);
    struct StoredSubjects {
        QVector<qint64> ids;
        QStringList codes;
    };
    StoredSubjects storedSubjects(qint64 systemId) const;

    // Tab 3 helpers.
    int auditRowOf(qint64 id) const;

    // Tab 4 helpers.
    void updateAdjustmentButtons();
    bool readLimits(double& upper, double& lower);
    bool stepInputReady();
    qint64 shownPathId_ = 0;  // the adjustment path the tab shows
    qint64 shownStepId_ = 0;  // the step of that path the step editor shows
    void emptyStepEditor();
    QStringList postItems(const QString& departmentCode) const;
    // The department in the step editor, with its posts to choose from.
    void showDepartment(Node* node, const QStringList& posts);
    bool adjustmentAdding() const;
    bool stepAdding() const;

    // Text widths in the window's font, kept while the font stays.
    budgetui::TextWidths& textWidths();
    std::unique_ptr<budgetui::TextWidths> textWidths_;

    std::unique_ptr<cmdlYSTX> ystx_;
    DepartmentTree departments;
};
