// Every window's job done by keyboard alone: the window opened by its menu command
// through Alt and the arrows, every control reached by Tab, every key sent to the widget
// with the focus (or the open popup, message box or modal window), never a click.
#include "journeys/Journeys.h"

#include "app/MDIForm1.h"

using namespace testsupport;

namespace testsupport {
void PrintTo(const Journey& j, std::ostream* os) { *os << j.name; }
}  // namespace testsupport

namespace {

QVector<Journey> AllJourneys()
{
    QVector<Journey> all;
    for (auto group : {PermissionJourneys, WorkflowJourneys, AccountingJourneys, OrganisationJourneys,
                       InvoicingJourneys, DocumentJourneys, ContractJourneys, BudgetJourneys, ShellJourneys})
        all += group();
    return all;
}


class KeyboardJourney : public DemoTest, public ::testing::WithParamInterface<Journey> {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        if (GetParam().prepare)
            GetParam().prepare();
        ShowMainWindow();
    }
};

}  // namespace

TEST_P(KeyboardJourney, FinishesTheJobByKeysAlone)
{
    const Journey& j = GetParam();
    Keyboard keys;
    keys.menu(QString::fromUtf8(j.command));
    j.keys(keys);
    ASSERT_TRUE(keys.run()) << j.name << ": " << keys.failure().toStdString();
    SCOPED_TRACE(j.name);
    j.verify(keys);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, KeyboardJourney, ::testing::ValuesIn(AllJourneys()),
                         [](const ::testing::TestParamInfo<Journey>& info) {
                             // gtest names allow letters, digits and '_' only.
                             return std::string("J") + std::to_string(info.index);
                         });
