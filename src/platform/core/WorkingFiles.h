#pragma once
// Working files the program writes under its own folder from stored names: what a
// stored name may be before a file is made of it, and which types the desktop would
// run rather than show.
#include <QString>

// A text that can be one part of a file name as it stands: not empty, no path
// separator, no "..", no character a file name may not hold, no control character.
bool IsPlainFileNamePart(const QString& part);

// A file type (extension, without the point, any capitals) that the desktop would run
// as a program or script when asked to open it; judged by its last extension.
bool IsRunnableFileType(const QString& type);

// The path of relative inside folder, or an empty text when relative is absolute,
// empty, or climbs out of folder with "..". Slashes and backslashes both separate.
QString PathInside(const QString& folder, const QString& relative);

// The file a user typed a name for: an absolute name as it is, a relative one inside
// folder (the folder the window offers). Empty, with why set to a message, for a name
// holding a control character or climbing out of folder.
QString TypedFilePath(const QString& folder, const QString& typed, QString* why);
