/*
 * Counts nested BusyWork objects in one shared depth, so the indicator is told true only as the
 * count leaves zero and false only as it returns to zero.
 */
#include "platform/core/Busy.h"

#include <utility>

namespace {
std::function<void(bool)>& indicator()
{
    static std::function<void(bool)> f;
    return f;
}
int depth = 0;
}  // namespace

void SetBusyIndicator(std::function<void(bool busy)> f) { indicator() = std::move(f); }

BusyWork::BusyWork()
{
    if (depth++ == 0 && indicator())
        indicator()(true);
}

BusyWork::~BusyWork()
{
    if (--depth == 0 && indicator())
        indicator()(false);
}
