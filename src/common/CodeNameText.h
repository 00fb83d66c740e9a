#pragma once
#include <QString>
#include <QStringBuilder>

// Lists show a record as its code, one blank and its name (built in one piece: a tree of a
// large company makes one for every department).
inline QString CodeNameText(const QString& code, const QString& name) { return code % QLatin1Char(' ') % name; }
// The code of such a text: what stands before the first blank.
inline QString CodeOf(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}
// The name of such a text: what follows the first blank.
inline QString NameOf(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : text.mid(blank + 1);
}
