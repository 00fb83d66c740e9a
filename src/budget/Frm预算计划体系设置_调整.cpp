// The adjustment tab: adjustment approval paths and their steps.
#include "budget/BudgetWidgets.h"
#include "budget/Frm预算计划体系设置.h"

using namespace budgetui;

void Frm预算计划体系设置::wireAdjustmentTab() {}
void Frm预算计划体系设置::DataToCombo15() {}
void Frm预算计划体系设置::FillGrid6() {}
void Frm预算计划体系设置::ShowAdjustmentPathRow() {}
void Frm预算计划体系设置::Command19_Click() {}
void Frm预算计划体系设置::Command20_Click(int) {}
void Frm预算计划体系设置::SaveAdd() {}
void Frm预算计划体系设置::SaveEdit() {}
void Frm预算计划体系设置::OverSteup() {}
void Frm预算计划体系设置::DeleteSetup() {}
void Frm预算计划体系设置::Command22_Click() {}
void Frm预算计划体系设置::TreeView1_NodeClick(Node*) {}
void Frm预算计划体系设置::TreeView1_DblClick() {}
void Frm预算计划体系设置::MSFlexGrid5_Click() {}
void Frm预算计划体系设置::Command25_Click(int) {}
void Frm预算计划体系设置::SaveAdd_LuJing() {}
void Frm预算计划体系设置::SaveEdit_LuJing() {}
void Frm预算计划体系设置::Delete_LuJing() {}
void Frm预算计划体系设置::emptyStepEditor() {}
void Frm预算计划体系设置::fillPostList(const QString&) {}
bool Frm预算计划体系设置::adjustmentAdding() const { return false; }
bool Frm预算计划体系设置::stepAdding() const { return false; }
