#pragma once
// The contract types granted to a contract affair handler (合同事务处理人合同类型授权).
#include "common/DepartmentScopeWindow.h"

class frm合同事务处理人对应合同类型设置 : public DepartmentScopeWindow {
    QUILLON_FORM(frm合同事务处理人对应合同类型设置)
public:
    frm合同事务处理人对应合同类型设置();
};
