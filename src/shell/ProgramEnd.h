#pragma once
// Ending the program "at once": every way out (Cancel in the login window, a failed
// connection at login, 退出, Yes to the closing question) goes through EndProgram.
#include <functional>

// Leaves the event loop; the program ends when main() returns.
void EndProgram();
// True once EndProgram was called (callers stop what they were doing).
bool ProgramEnding();

// Tests: called instead of leaving the event loop. Also clears ProgramEnding().
void SetEndProgramHandler(std::function<void()> handler);
