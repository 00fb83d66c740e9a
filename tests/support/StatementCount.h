#pragma once
// How many statements a press sends: on SQL Server each one is a round trip, so a
// command's count must not grow with the rows it reads or writes.
#include "platform/Db.h"

#include <utility>

namespace testsupport {

// Runs the action and returns the statements it sent on the shared connection.
template <class F>
int StatementsOf(F&& action)
{
    int n = 0;
    Db::SetStatementHook([&n](const QString&) { ++n; });
    struct Off {
        ~Off() { Db::SetStatementHook({}); }
    } off;
    std::forward<F>(action)();
    return n;
}

}  // namespace testsupport
