#pragma once
// The charge items: every row of SetupSFXM, deposit items included.
#include "accounting/ChargeItemWindow.h"

class frm收费项目设置 : public ChargeItemWindow {
    QUILLON_FORM(frm收费项目设置)
public:
    frm收费项目设置();
};
