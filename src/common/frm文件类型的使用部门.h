#pragma once
// The departments that use a document name (文件使用部门设置).
#include "common/DepartmentScopeWindow.h"

class frm文件类型的使用部门 : public DepartmentScopeWindow {
    QUILLON_FORM(frm文件类型的使用部门)
public:
    frm文件类型的使用部门();
};
