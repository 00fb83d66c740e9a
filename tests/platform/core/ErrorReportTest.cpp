#include "platform/core/Errors.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using testsupport::MessageScript;

namespace {
AppError failure(ErrorCause cause, int number = 20004)
{
    return AppError(number, QStringLiteral("[FreeTDS][SQL Server]Read from the server failed"), cause);
}
}  // namespace

// While a window loads, a lost connection is told once; a write that may have gone
// through, any other failure, and every failure outside a loading are told each time.
TEST(ErrorReports, ALoadingTellsALostConnectionOnce)
{
    struct Case {
        const char* name;
        bool loading;
        std::vector<ErrorCause> causes;
        int told;
    };
    const std::vector<Case> cases = {
        {"outside a loading", false, {ErrorCause::ConnectionLost, ErrorCause::ConnectionLost}, 2},
        {"a loading's reads", true, {ErrorCause::ConnectionLost, ErrorCause::ConnectionLost, ErrorCause::ConnectionLost}, 1},
        {"a failed re-open, then reads", true, {ErrorCause::ServerUnreachable, ErrorCause::ConnectionLost}, 1},
        {"a write that may have gone", true, {ErrorCause::ConnectionLost, ErrorCause::ConnectionLostWrite}, 2},
        {"other failures", true, {ErrorCause::ConnectionLost, ErrorCause::Other, ErrorCause::DiskFull}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageScript msgs;
        std::optional<ConnectionFailureToldOnce> once;
        if (c.loading)
            once.emplace();
        for (ErrorCause cause : c.causes)
            Guard([&] { throw failure(cause); });
        EXPECT_EQ(msgs.shown().size(), c.told) << msgs.texts().join(" / ").toStdString();
        // The next loading, or the next press, tells it again.
        once.reset();
        msgs.clear();
        Guard([&] { throw failure(ErrorCause::ConnectionLost); });
        EXPECT_EQ(msgs.shown().size(), 1);
    }
}

// Nested loadings (a window that opens another as it loads) count as one.
TEST(ErrorReports, ANestedLoadingTellsNoMore)
{
    MessageScript msgs;
    {
        ConnectionFailureToldOnce outer;
        Guard([&] { throw failure(ErrorCause::ConnectionLost); });
        {
            ConnectionFailureToldOnce inner;
            GuardWithoutIcon([&] { throw failure(ErrorCause::ConnectionLost, -2147467259); });
        }
        ReportError(failure(ErrorCause::ConnectionLost, -2147467259));
    }
    EXPECT_EQ(msgs.shown().size(), 1) << msgs.texts().join(" / ").toStdString();
}
