// Keyboard journeys through the document windows.
#include "journeys/Journeys.h"

namespace testsupport {

QVector<Journey> DocumentJourneys()
{
    return {};
}

}  // namespace testsupport
