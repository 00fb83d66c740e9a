#pragma once
// The deposit items: the rows of SetupSFXM whose 押金 is 1, in the charge items' key space.
#include "accounting/ChargeItemWindow.h"

class frm押金项目设置 : public ChargeItemWindow {
    QUILLON_FORM(frm押金项目设置)
public:
    frm押金项目设置();
};
