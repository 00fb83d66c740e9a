/*
 * Gives the program's arguments as one space-joined text. Once SetCommand is called, its text
 * replaces the real arguments for every later Command call.
 */
#include "shell/CommandLine.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
QString& slot()
{
    static QString s;
    return s;
}
bool& isSet()
{
    static bool b = false;
    return b;
}
}  // namespace

QString Command()
{
    if (isSet())
        return slot();
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return args.join(QLatin1Char(' '));
}

void SetCommand(const QString& text)
{
    slot() = text;
    isSet() = true;
}
