#pragma once
// A code typed where a record is meant (a subject, a department, a post, an office) must
// name one: a save checks it and refuses, naming the code, when none has it. A code taken
// from a picker names a record already.
#include "common/References.h"

#include <QString>

// True when a record of that kind has the code.
bool RecordExists(Record record, const QString& code);

// The refusal for a code that names nothing, in the words of the box's label:
// "对应科目“测试”不是会计科目，请重新确定对应科目".
QString NoSuchRecord(Record record, const QString& label, const QString& code);
