// The formula tab: the formula editor, the expansion and the profit formula.
#include "budget/BudgetWidgets.h"
#include "budget/Frm预算计划体系设置.h"

using namespace budgetui;

void Frm预算计划体系设置::wireFormulaTab() {}
void Frm预算计划体系设置::SnapFormulaSelection() {}
void Frm预算计划体系设置::SetFormulaKeypadState()
{
    const bool on = !Text2[8]->text().isEmpty();
    for (QPushButton* b : Command13)
        b->setEnabled(on);
    for (QPushButton* b : {Command14, Command15, Command29[0], Command29[1], Command30, Command31})
        b->setEnabled(on);
}
void Frm预算计划体系设置::FormatSubjectGrid3() {}
void Frm预算计划体系设置::Command13_Click(int) {}
void Frm预算计划体系设置::Command14_Click() {}
void Frm预算计划体系设置::Command15_Click() {}
void Frm预算计划体系设置::Command29_Click(int) {}
void Frm预算计划体系设置::Command30_Click() {}
void Frm预算计划体系设置::Command31_Click() {}
void Frm预算计划体系设置::MSFlexGrid3_Click() {}
void Frm预算计划体系设置::Command42_Click(int) {}
void Frm预算计划体系设置::Text9_Enter() {}
QString Frm预算计划体系设置::解析(const QString& formula) { return formula; }
void Frm预算计划体系设置::Command43_Click(int) {}
