#pragma once
// Bill types: the kinds of bills, invoices and receipts the suite works with, with
// their face value, copies per book, maximum amount, kind and number of lines.
#include "platform/db/Db.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

class frm票据类型设置 : public Form {
    QUILLON_FORM(frm票据类型设置)
public:
    frm票据类型设置();

    FlexGrid* MSFlexGrid1;
    QGroupBox* Frame1;
    QLineEdit* Text1;  // 类型代号
    QLineEdit* Text2;  // 类型
    QCheckBox* Check1;  // 定额票据
    QLineEdit* Text3;  // 面值
    QLineEdit* Text4;  // 每本份数
    QLineEdit* Text5;  // 最大金额
    QLineEdit* Text6;  // 用途
    QComboBox* Combo1;  // 票据种类
    QLineEdit* Text7;  // 票据行数
    QCheckBox* Check4;  // 入库时无票据编号
    QPushButton* Command1;  // 新增 / 取消新增
    QPushButton* Command2;  // 确定
    QPushButton* Command3;  // 删除
    QPushButton* Command4;  // 退出
    StatusBar* StatusBar2;

    void Form_Load() override;

    void LoadBillTypes();
    void ShowBillType();
    void Command1_Click();
    void SaveBillType();
    void DeleteBillType();

    bool InAddMode() const;

private:
    void enterAddMode(bool allowCancel);
    // Empties every box: what the window shows while no bill type is highlighted.
    void showNothing();
    // Face value: enabled for a fixed-denomination bill, whose maximum amount follows it.
    void faceValueRule(bool fixed);
    // Chooses the line just saved and shows it as a click on it shows it.
    void showSaved(int line);
    // The number boxes as the line shows the stored bill type.
    void showNumbers(int line);
    void leaveAddMode();
    void fillLine(int line, qint64 id, const QString& code, const Db::Params& values);
    void highlightLine(int line);
    // The grid line of the bill type in the boxes; -1 when none is shown.
    int shownLine() const;

    // The bill type the boxes show (its stored ID); 0 while none is. 确定 and 删除 act on it.
    qint64 shownId_ = 0;
};
