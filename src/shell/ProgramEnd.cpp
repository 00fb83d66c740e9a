/*
 * Keeps the end-of-program state in two function-local statics, which EndProgram, ProgramEnding
 * and SetEndProgramHandler share.
 */
#include "shell/ProgramEnd.h"

#include <QCoreApplication>

namespace {
std::function<void()>& handlerSlot()
{
    static std::function<void()> h;
    return h;
}
bool& endingSlot()
{
    static bool b = false;
    return b;
}
}  // namespace

void EndProgram()
{
    // Set before the handler runs, so ProgramEnding is already true inside it.
    endingSlot() = true;
    if (handlerSlot()) {
        handlerSlot()();
        return;
    }
    QCoreApplication::exit(0);
}

bool ProgramEnding() { return endingSlot(); }

void SetEndProgramHandler(std::function<void()> handler)
{
    handlerSlot() = std::move(handler);
    endingSlot() = false;
}
