/*
 * Checks names taken from stored or typed text before they become files. It tests whether a text
 * can stand as one plain name part, whether a file type is one the desktop would run, and where a
 * relative name lands inside a folder. TypedFilePath builds on PathInside: it keeps an absolute
 * name as typed, sends a relative one through PathInside, and fills a message when it fails.
 */
#include "platform/core/WorkingFiles.h"

#include <QDir>
#include <QSet>
#include <QStringList>

bool IsPlainFileNamePart(const QString& part)
{
    // Any "..", even inside a part such as "a..b", is refused, as well as empty text.
    if (part.isEmpty() || part.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : part) {
        if (c.unicode() < 32 || c.unicode() == 127)
            return false;
        if (QStringLiteral("<>:\"/\\|?*").contains(c))
            return false;
    }
    return true;
}

bool IsRunnableFileType(const QString& type)
{
    static const QSet<QString> runnable = {
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"),
        QStringLiteral("msi"), QStringLiteral("msp"), QStringLiteral("scr"), QStringLiteral("pif"),
        QStringLiteral("cpl"), QStringLiteral("lnk"), QStringLiteral("url"), QStringLiteral("vbs"),
        QStringLiteral("vbe"), QStringLiteral("js"), QStringLiteral("jse"), QStringLiteral("wsf"),
        QStringLiteral("wsh"), QStringLiteral("hta"), QStringLiteral("ps1"), QStringLiteral("psm1"),
        QStringLiteral("reg"), QStringLiteral("inf"), QStringLiteral("dll"), QStringLiteral("jar"),
        QStringLiteral("sh"), QStringLiteral("bash"), QStringLiteral("csh"), QStringLiteral("ksh"),
        QStringLiteral("py"), QStringLiteral("pl"), QStringLiteral("rb"), QStringLiteral("run"),
        QStringLiteral("bin"), QStringLiteral("desktop"), QStringLiteral("appimage"), QStringLiteral("deb"),
        QStringLiteral("rpm"), QStringLiteral("app"), QStringLiteral("command"), QStringLiteral("application"),
        QStringLiteral("gadget"), QStringLiteral("msc"), QStringLiteral("scf"), QStringLiteral("ws"),
    };
    // Blanks and points at the end are dropped by the file system on the desktop.
    QString t = type.trimmed().toLower();
    // For example "EXE. " becomes "exe." after trimming and lowering, then "exe".
    while (t.endsWith(QLatin1Char('.')) || t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    // A file is what its last extension says: "txt.exe" names an .exe.
    return runnable.contains(t.mid(t.lastIndexOf(QLatin1Char('.')) + 1).trimmed());
}

QString PathInside(const QString& folder, const QString& relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A colon as second character also refuses drive names such as "C:x", even where QDir does not
    // count them absolute.
    if (rel.isEmpty() || rel.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(rel)
        || (rel.size() >= 2 && rel.at(1) == QLatin1Char(':')))
        return QString();
    // SkipEmptyParts turns "a//b" into "a/b"; "." parts stay and cleanPath drops them.
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    // "a/../b" is refused although it would end inside folder.
    for (const QString& p : parts)
        if (p == QStringLiteral(".."))
            return QString();
    return QDir::cleanPath(folder + QLatin1Char('/') + parts.join(QLatin1Char('/')));
}

QString TypedFilePath(const QString& folder, const QString& typed, QString* why)
{
    // Checked before trimming, so "name\n" is refused rather than quietly cut to "name".
    for (const QChar c : typed) {
        if (c.unicode() < 32 || c.unicode() == 127) {
            if (why)
                *why = QStringLiteral("文件名中含有控制字符，不能用作文件名，请重新输入。");
            return QString();
        }
    }
    const QString name = typed.trimmed();
    // An absolute name is not held to folder.
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    const QString inside = PathInside(folder, name);
    // why is set only on failure and quotes the text as typed, untrimmed.
    if (inside.isEmpty() && why)
        *why = QStringLiteral("文件名“") + typed + QStringLiteral("”指向文件夹 ") + QDir::toNativeSeparators(folder)
               + QStringLiteral(" 以外，请用“…”按钮选择其他文件夹，或输入完整路径。");
    return inside;
}
