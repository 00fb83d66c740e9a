/*
 * Opens the budget window on the demo data, selects system YS02, and checks that every tab's grid,
 * the code box and the combo hold real rows with no message shown.
 */
#include "BudgetWindowFixture.h"

using namespace testsupport;

TEST_F(BudgetWindowTest, OnTheDemoCompanyEveryTabShowsRealRows)
{
    open();
    selectSystem("YS02");
    // Rows() counts the header row, so at least 3 means at least two systems are listed.
    EXPECT_GE(w->MSFlexGrid1->Rows(), 3);
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 10);
    EXPECT_EQ(w->MSFlexGrid3->Rows(), 10);
    EXPECT_EQ(w->Text10->text(), "4103");
    EXPECT_EQ(w->MSFlexGrid4->Rows(), 4);
    EXPECT_EQ(w->MSFlexGrid6->Rows(), 4);
    EXPECT_EQ(w->MSFlexGrid5->Rows(), 2);
    EXPECT_FALSE(w->MSFlexGrid4->TextMatrix(1, 2).isEmpty());
    EXPECT_FALSE(w->MSFlexGrid5->TextMatrix(1, 1).isEmpty());
    EXPECT_EQ(w->Combo15->count(), 4);
    // The last message is streamed into the failure output so it names what was said.
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}
