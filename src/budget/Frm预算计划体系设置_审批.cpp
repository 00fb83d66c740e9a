// The plan audit tab: the ordered approval steps of the selected system.
#include "budget/BudgetWidgets.h"
#include "budget/Frm预算计划体系设置.h"

using namespace budgetui;

void Frm预算计划体系设置::wireAuditTab() {}
void Frm预算计划体系设置::FillCombo10() {}
void Frm预算计划体系设置::FillAuditStepGrid() {}
void Frm预算计划体系设置::ShowAuditStepRow() {}
void Frm预算计划体系设置::MSFlexGrid4_Click() {}
void Frm预算计划体系设置::Check2_Click() {}
void Frm预算计划体系设置::Combo10_Change() {}
void Frm预算计划体系设置::Command33_Click() {}
void Frm预算计划体系设置::Command35_Click() {}
void Frm预算计划体系设置::Command34_Click() {}
void Frm预算计划体系设置::Command32_Click(int) {}
void Frm预算计划体系设置::Command36_Click() {}
