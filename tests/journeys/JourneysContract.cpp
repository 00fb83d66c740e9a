// Keyboard journeys through the contract windows.
#include "journeys/Journeys.h"

namespace testsupport {

QVector<Journey> ContractJourneys()
{
    return {};
}

}  // namespace testsupport
