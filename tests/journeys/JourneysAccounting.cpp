// Keyboard journeys through the accounting windows.
#include "journeys/Journeys.h"

namespace testsupport {

QVector<Journey> AccountingJourneys()
{
    return {};
}

}  // namespace testsupport
