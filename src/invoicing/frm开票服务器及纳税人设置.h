#pragma once
// Where the tax-control invoicing server is reached and who the taxpaying unit is:
// the one settings row the suite's invoicing programs read.
#include "platform/widgets/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class frm开票服务器及纳税人设置 : public Form {
    QUILLON_FORM(frm开票服务器及纳税人设置)
public:
    frm开票服务器及纳税人设置();

    QGroupBox* Frame1;  // 开票服务器信息
    QGroupBox* Frame2;  // 纳税人开票信息
    std::array<QLabel*, 8> Label1{};
    std::array<QLineEdit*, 6> Text1{};
    QPushButton* Command1;  // 保存
    QPushButton* Command2;  // 关闭

    void Form_Load() override;
    void LoadInvoiceServer();
    void SaveInvoiceServer();
};
