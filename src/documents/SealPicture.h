#pragma once
// A seal's picture is shown through its cache file: the stored bytes are written to
// "<program folder>/Temp/<编号>.HRE" and the picture is loaded from there.
#include <QPixmap>
#include <QString>
#include <QVariant>

// The cache file of a seal; empty when the code cannot name a file inside Temp.
QString SealCacheFile(const QString& code);
// Writes the stored picture (the 文件 column's value) to the seal's cache file and
// loads it. A seal without a stored picture shows none: no older file is used.
QPixmap ShowSealPicture(const QString& code, const QVariant& picture);
