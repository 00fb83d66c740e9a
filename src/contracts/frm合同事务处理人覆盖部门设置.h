#pragma once
// The departments a contract affair handler covers (合同事务处理人覆盖部门).
#include "common/DepartmentScopeWindow.h"

class frm合同事务处理人覆盖部门设置 : public DepartmentScopeWindow {
    QUILLON_FORM(frm合同事务处理人覆盖部门设置)
public:
    frm合同事务处理人覆盖部门设置();
};
