// Keyboard journeys through the shell windows.
#include "journeys/Journeys.h"

namespace testsupport {

QVector<Journey> ShellJourneys()
{
    return {};
}

}  // namespace testsupport
