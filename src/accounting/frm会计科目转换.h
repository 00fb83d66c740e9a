#pragma once
// The conversion of invoice subjects to accounting subjects: one entry per invoice
// subject, listed at the left, edited at the right; the accounting subject is chosen
// in the subject picker.
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

class frm会计科目转换 : public Form {
    QUILLON_FORM(frm会计科目转换)
public:
    frm会计科目转换();

    QLabel* Label3;
    QListWidget* List1;  // item data: the entry's ID
    QLabel* Label1;
    QLineEdit* Text1;    // 发票科目代号
    QLabel* Label2;
    QLineEdit* Text2;    // 发票科目名称
    QLabel* Label5;
    QLineEdit* Text3;    // 会计科目: code + " " + name
    QPushButton* Command5;  // the subject picker
    QLabel* Label4;
    QPlainTextEdit* Text4;  // 备注
    QPushButton* Command1;  // 新增 / 取消
    QPushButton* Command2;  // 确定
    QPushButton* Command3;  // 删除
    QPushButton* Command4;  // 退出
    StatusBar* StatusBar1;

    void Form_Load() override;
    void LoadInvoiceSubjects();
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();

private:
    void fillList();
    void showFirst();
    void putItem(const QString& text, const QVariant& id);
    int rowOfShown() const;
    void emptyBoxes();
    void enterAddState();
    QVariantList columnValues() const;
    QString typedCode() const;
    QVariant storedCode(const QListWidgetItem* item) const;
    bool codeTaken(const QString& code, const QVariant& ownId);

    QVariant shownId_;  // the entry the boxes show; null for none
    QString shownCode_;  // its code as stored
};
