#pragma once
// Arithmetic of formula texts: numbers, + - * /, signs and parentheses, with names
// (identifiers) whose values the caller gives. Evaluate throws AppError with the
// engine's description on a malformed text or a failing evaluation (a division by zero).
#include "platform/core/Errors.h"

#include <QString>
#include <functional>

namespace formula {

// The value of a name; a caller that knows no value returns 0. A name valued NaN is
// unknown: arithmetic on it gives NaN, and a division fails only by a known zero.
using Values = std::function<double(const QString& name)>;

// Evaluates text; an empty text (or one of blanks) is 0. Names are a letter followed by
// letters, digits or "_". Two operands side by side ("2R1E", "(1)(2)") are a syntax error.
double Evaluate(const QString& text, const Values& valueOf = {});

}  // namespace formula
