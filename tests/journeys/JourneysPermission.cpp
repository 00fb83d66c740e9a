// Keyboard journeys through the permission windows.
#include "journeys/Journeys.h"

namespace testsupport {

QVector<Journey> PermissionJourneys()
{
    return {};
}

}  // namespace testsupport
