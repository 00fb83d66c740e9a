#pragma once
// The code list of house natures (FWXZK): the list at the left, the selected nature
// in two boxes whose tags name the columns they show and edit.
#include "common/ShownRecord.h"
#include "platform/widgets/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <array>

class frm房屋性质设置 : public Form {
    QUILLON_FORM(frm房屋性质设置)
public:
    frm房屋性质设置();

    QGroupBox* Frame1;
    QListWidget* List9;
    std::array<QLineEdit*, 2> Text7{};  // code, name; tags "FWXZ_dh", "FWXZ_xz"
    std::array<QString, 2> Text7Tag;
    std::array<QLabel*, 2> Label5{};    // Label5(18), Label5(19)
    QLabel* Label5_36;
    QLabel* Label5_37;
    QPushButton* Command3D16;  // 新增 / 取消
    QPushButton* SSCommand2;   // 确定
    QPushButton* Command3D18;  // 删除

    void Form_Load() override;
    void FWXZCL();
    void List9_Click();
    void Command3D16_Click();
    void SSCommand2_Click();
    void Command3D18_Click();

    // The FWXZK column a box's tag names (a fixed map; empty for an unknown tag).
    static QString ColumnOfTag(const QString& tag);

private:
    QString selectedCode() const;
    // False when the highlighted nature is no longer stored.
    bool showSelected();
    // The nature in the boxes and its row.
    ShownRecord shown;
    // The code shown when 新增 was pressed, shown again by 取消.
    QString shownBeforeAdd;
};
