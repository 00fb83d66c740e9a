// Keyboard journeys through the invoicing windows.
#include "journeys/Journeys.h"

namespace testsupport {

QVector<Journey> InvoicingJourneys()
{
    return {};
}

}  // namespace testsupport
