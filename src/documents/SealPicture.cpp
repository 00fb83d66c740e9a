/*
 * Turns a seal's stored picture bytes into a pixmap by writing them to a file named after the code
 * in the program's Temp folder and then loading that file. SealCacheFile builds the file name and
 * refuses unsafe codes before anything is written.
 */
#include "documents/SealPicture.h"

#include "platform/db/Db.h"
#include "platform/program/Shell.h"
#include "shell/ModuleProcedures.h"

#include <QDir>
#include <QFile>

QString SealCacheFile(const QString& code)
{
    // Codes are made by the register (letters and digits); anything that could leave
    // the folder names no file.
    if (code.isEmpty() || code.contains(QLatin1Char('/')) || code.contains(QLatin1Char('\\')) ||
        code.contains(QStringLiteral("..")) || code.contains(QLatin1Char(':')))
        return QString();
    const QString folder = QDir(AppPath()).filePath(QStringLiteral("Temp"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(code + QStringLiteral(".HRE"));
}

QPixmap ShowSealPicture(const QString& code, const QVariant& picture)
{
    const QString file = SealCacheFile(code);
    if (file.isEmpty())
        return QPixmap();
    Db::BlobField field = Db::BlobField::fromValue(picture);
    if (!SaveFieldToFile(field, file)) {
        // A failed write leaves no file behind for a later load to show.
        QFile::remove(file);
        return QPixmap();
    }
    return QPixmap(file);
}
