#pragma once
// The chart of accounts: the subject tree at the left, one subject's fields at the
// right, and the panel that links the shown subject to an expense category and sets
// that category's tax subject.
#include "common/ShownRecord.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/TreeView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class frm会计科目设置 : public Form {
    QUILLON_FORM(frm会计科目设置)
public:
    frm会计科目设置();

    QGroupBox* Frame1;  // 会计科目
    TreeView* TreeView1;
    QCheckBox* Check1;  // 新增下级科目
    std::array<QLabel*, 8> Label1{};
    std::array<QLineEdit*, 3> Text1{};  // code, name, parent
    QPlainTextEdit* Text1_3;            // the note, "Text1(3)"
    QRadioButton* Option1;  // 是
    QRadioButton* Option2;  // 否
    QGroupBox* Frame3;      // 科目属性
    QCheckBox* Check2;      // 预算
    QCheckBox* Check3;      // 非预算
    QCheckBox* Check6;      // 其他
    QPushButton* comAdd;
    QPushButton* comDel;
    QPushButton* comSave;
    QPushButton* comClose;
    StatusBar* StatusBar1;

    // The category panel.
    QGroupBox* Frame2;
    std::array<QLineEdit*, 2> Text3{};  // category, tax subject
    QString Text3Tag;                   // the category the shown subject had
    QPushButton* Command5;  // category list
    QPushButton* Command6;  // tax-subject tree
    QPushButton* Command3;  // 新增类别 / 取消新增
    QPushButton* Command4;  // 保存
    QPushButton* Command7;  // 删除对应类别
    QListWidget* List1;     // pop-up of the active categories
    TreeView* TreeView2;    // pop-up of the active subjects

    void Form_Load() override;
    void TreeView1_NodeClick();
    void Check1_Click();
    void comAdd_Click();
    void comSave_Click();
    void comDel_Click();
    void comClose_Click();
    // A character typed into the code box: the key code when admitted, 0 when refused
    // (with the beep).
    int KeyNum(int& keyAscii, QWidget* box = nullptr);

    void Command5_Click();
    void List1_DblClick();
    void Command6_Click();
    void TreeView2_DblClick();
    void Command3_Click();
    void Command4_Click();
    void Command7_Click();

    void LoadSubjectTree();
    void LoadActiveSubjectTree();
    void LoadCategoryList();
    QString SubjectNameByCode(const QString& code);

    // The code of the subject the boxes show (empty while adding or when none is shown).
    QString shownCode() const { return shownCode_; }

private:
    void showSubject(const QString& code);
    void prepareChild(const QString& parentCode);
    void setCodeBoxShown(bool shown);
    void setAttributes(bool budget, bool nonBudget, bool other);
    void clearBoxes();
    void setPanelFor(const QString& code);
    bool inAddMode() const;
    void addSubject();
    void editSubject();
    bool categoryExists(const QString& name);
    void unchoose();
    void reloadChart();
    void showNoSubject();
    void subjectGone(const QString& code);

    QString shownCode_;
    // The tax subjects' tree missed a change (its read failed): read whole when next opened.
    bool activeStale_ = false;
    void refreshActive(const QString& code);
    ShownRecord shown;  // the subject in the boxes and its node
};
