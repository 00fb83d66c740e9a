#pragma once
// The departments that use a contract type that is not common (合同使用部门设置).
#include "common/DepartmentScopeWindow.h"

class frm合同类型使用部门 : public DepartmentScopeWindow {
    QUILLON_FORM(frm合同类型使用部门)
public:
    frm合同类型使用部门();
};
