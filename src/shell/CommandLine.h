#pragma once
#include <QString>

// The program's arguments as one text, without the program's own name.
QString Command();
void SetCommand(const QString& text);
