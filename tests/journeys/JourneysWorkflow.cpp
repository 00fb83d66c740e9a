// Keyboard journeys through the workflow windows.
#include "journeys/Journeys.h"

namespace testsupport {

QVector<Journey> WorkflowJourneys()
{
    return {};
}

}  // namespace testsupport
