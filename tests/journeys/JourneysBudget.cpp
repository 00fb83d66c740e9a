// Keyboard journeys through the budget windows.
#include "journeys/Journeys.h"

namespace testsupport {

QVector<Journey> BudgetJourneys()
{
    return {};
}

}  // namespace testsupport
