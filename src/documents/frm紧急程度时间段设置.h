#pragma once
// The two urgency time bands (紧急, 一般): whole hours each, 0 for no limit, and the
// one post whose handling of the band is not limited.
#include "common/DepartmentTree.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/TreeView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class frm紧急程度时间段设置 : public Form {
    QUILLON_FORM(frm紧急程度时间段设置)
public:
    frm紧急程度时间段设置();

    std::array<QLabel*, 6> Label1{};
    std::array<QLabel*, 3> Label3{};
    std::array<QLabel*, 2> Image1{};
    QLabel* Label2;
    QLabel* Label4;
    QLineEdit* Text1;  // hours of 紧急
    QLineEdit* Text2;  // hours of 一般
    QLineEdit* Text3;  // exempt post of 紧急
    QLineEdit* Text4;  // exempt post of 一般
    QPushButton* Command1;  // 确定
    QPushButton* Command2;  // 关闭
    QPushButton* Command3;  // picker for Text3
    QPushButton* Command4;  // picker for Text4
    QPushButton* Command5;  // empties Text3
    QPushButton* Command6;  // empties Text4
    TreeView* TreeView2;
    // Which box the picker fills: "0" Text3, "1" Text4.
    QString TreeTag;

    void Form_Load() override;
    void LoadTimeBands();
    void SaveTimeBands();
    void PickPost();
    void 添加岗位信息(const QString& key) { departments.添加岗位信息(key); }

private:
    void showPicker(const QString& tag);
    DepartmentTree departments;
    bool bandsRead_ = false;  // the stored bands were read and shown
};
