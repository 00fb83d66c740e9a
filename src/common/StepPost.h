#pragma once
// A step of a path names a department and one of its posts. What belongs together is
// stored together, whatever brought the post to the step: typed, pasted, or picked from a
// list that another administrator changed since it was read.
#include <QString>

// True when the post is stored as one of the department's posts (an ended one included):
// checked inside the transaction that writes the step.
bool PostOfDepartment(const QString& post, const QString& department);
