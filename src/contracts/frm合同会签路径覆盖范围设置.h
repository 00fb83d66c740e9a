#pragma once
// The departments a contract countersign path covers (合同会签路径覆盖范围).
#include "common/DepartmentScopeWindow.h"

class frm合同会签路径覆盖范围设置 : public DepartmentScopeWindow {
    QUILLON_FORM(frm合同会签路径覆盖范围设置)
public:
    frm合同会签路径覆盖范围设置();
};
