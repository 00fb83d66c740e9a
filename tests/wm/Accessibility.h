#pragma once
// The desktop's accessibility bus, when the wrapper started one (WM_ACCESSIBILITY=1 or
// IM_ACCESSIBILITY=1): a run that asked for it and where Qt's accessibility is not active
// would test nothing it says, so the program stops, saying so.
#include <QAccessible>
#include <QTest>

#include <cstdio>

namespace testsupport {

// True when no bus was asked for, or Qt's accessibility came up on it (it connects as the
// event loop turns, as soon as the bus answers: before any case starts, it is given the
// case limit to do so).
inline bool AccessibilityAsAsked()
{
    const QByteArray bus = qgetenv("QUILLON_ACCESSIBILITY_BUS");
    if (bus.isEmpty())
        return true;
    const int limit = qEnvironmentVariableIntValue("QUILLON_CASE_LIMIT");
    if (QTest::qWaitFor([] { return QAccessible::isActive(); }, 1000 * (limit > 0 ? limit : 60))) {
        std::fprintf(stderr, "Qt's accessibility is active, on the bus %s\n", bus.constData());
        return true;
    }
    std::fprintf(stderr, "the accessibility bus %s is running but Qt's accessibility is not active\n", bus.constData());
    return false;
}

}  // namespace testsupport
