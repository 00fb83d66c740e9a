#pragma once
// The tax-control key (terminal identifier and password) with which each active
// management office invoices.
#include "platform/widgets/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <array>

class frm管理处对应税控钥匙设置 : public Form {
    QUILLON_FORM(frm管理处对应税控钥匙设置)
public:
    frm管理处对应税控钥匙设置();

    QLabel* Label1;
    QListWidget* List1;
    QGroupBox* Frame1;
    std::array<QLabel*, 6> Label2{};
    std::array<QLineEdit*, 4> Text1{};  // office code, office name, key identifier, key password
    QPushButton* Command1;  // 保存
    QPushButton* Command3;  // 删除
    QPushButton* Command2;  // 关闭

    void Form_Load() override;
    void LoadOffices();
    void ShowOfficeKey();
    void SaveOfficeKey();
    void DeleteOfficeKey();
    void Label2_Click(int index);

private:
    void setOfficeChosen(bool chosen);
    // Puts the highlight on the office the boxes show (none when they show none), quietly.
    void highlightShownOffice();
};
