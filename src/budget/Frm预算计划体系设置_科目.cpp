// The subjects tab: the subjects of the selected system and their order.
#include "budget/BudgetWidgets.h"
#include "budget/Frm预算计划体系设置.h"

using namespace budgetui;

void Frm预算计划体系设置::wireSubjectsTab() {}
void Frm预算计划体系设置::FillSubjectGrids(qint64) {}
void Frm预算计划体系设置::SelectSubjectRow() {}
void Frm预算计划体系设置::ShowSubjectRow() {}
bool Frm预算计划体系设置::ValidateSubjectInput() { return false; }
void Frm预算计划体系设置::Command12_Click() {}
void Frm预算计划体系设置::Command10_Click() {}
void Frm预算计划体系设置::Command11_Click() {}
void Frm预算计划体系设置::Command9_Click() {}
void Frm预算计划体系设置::Command8_Click() {}
void Frm预算计划体系设置::Command41_Click() {}
void Frm预算计划体系设置::Command26_Click() {}
void Frm预算计划体系设置::Command27_Click(int) {}
void Frm预算计划体系设置::SaveSubjectOrder() {}

void Frm预算计划体系设置::clearSubjectEditor()
{
    Text3[0]->clear();
    Text3[1]->clear();
    for (QComboBox* c : {Combo3, Combo4, Combo5, Combo6, Combo7, Combo8, Combo9}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}
