#pragma once
// What the sweeps do between their keys: a user answers the message boxes before going on.
#include "support/Keyboard.h"

namespace testsupport {

// Answers with Esc every message box the keys opened, one after the other, as a user
// closes them before going on.
Keyboard& AnswerMessages(Keyboard& k);

}  // namespace testsupport
