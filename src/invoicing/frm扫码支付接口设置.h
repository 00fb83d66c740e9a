#pragma once
// The address of an outside interface that the suite's other programs call, kept as
// one named row of Quillon表. One class serves the scan-to-pay window and the
// electronic-invoice window; they differ in caption, row name, question and tab order.
#include "platform/widgets/Form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

class frm扫码支付接口设置 : public Form {
    QUILLON_FORM(frm扫码支付接口设置)
public:
    enum class Interface { ScanToPay, ElectronicInvoice };
    // The class name of the window of each interface (its key among the open windows).
    static QString ClassNameOf(Interface which);

    explicit frm扫码支付接口设置(Interface which = Interface::ScanToPay);

    QLabel* Label1;
    QPlainTextEdit* Text1;
    QPushButton* Command1;  // 设置
    QPushButton* Command2;  // 关闭

    void Form_Load() override;
    void LoadInterfaceAddress();
    void SetInterfaceAddress();

    // The ID of the row the window holds; empty when it holds none.
    QString HeldId() const { return heldId_; }
    QString RowName() const { return rowName_; }

private:
    Interface which_;
    QString rowName_;
    QString heldId_;
};
