#include "shell/Connection.h"

#include "platform/Messages.h"
#include "platform/Settings.h"

#include <QSqlQuery>

QString ConnectionString;

bool OpenConnection()
{
    try {
        Db::DbConnection().open(ConnectionString);
        return true;
    } catch (const AppError& e) {
        // A driver may echo parts of the string: the password never reaches the screen.
        QString text = UserDescription(e);
        try {
            const QString pwd = Db::ConnectionParts::parse(ConnectionString).value(QStringLiteral("Password"));
            if (!pwd.isEmpty())
                text.replace(pwd, QStringLiteral("******"));
        } catch (const AppError&) {
        }
        MsgBox(QStringLiteral("错误信息：") + text, vb::vbInformation, QStringLiteral("信息文本"));
    }
    return false;
}

bool EnsureConnection()
{
    Db::Connection& c = Db::DbConnection();
    if (c.isOpen()) {
        QSqlQuery probe(c.database());
        if (probe.exec(QStringLiteral("select 1")))
            return true;
    }
    return OpenConnection();
}

namespace {
// Values are put in as they stand; only one that would break the string apart is quoted.
QString plainValue(const QString& v)
{
    if (v.contains(QLatin1Char(';')) || v.startsWith(QLatin1Char('\'')) || v.startsWith(QLatin1Char('"')) ||
        v != v.trimmed())
        return QLatin1Char('"') + QString(v).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return v;
}
QString quotedValue(const QString& v) { return QString(v).replace(QLatin1Char('\''), QStringLiteral("''")); }
}  // namespace

QString ConnectionStringFromSettings()
{
    const QString app = QStringLiteral("Ortavo2011"), sec = QStringLiteral("DBConfig");
    const QString svr = GetSetting(app, sec, QStringLiteral("Svr"));
    const QString uid = GetSetting(app, sec, QStringLiteral("UID"));
    const QString pwd = GetSetting(app, sec, QStringLiteral("PWD"));
    const QString dbname = GetSetting(app, sec, QStringLiteral("DBname"));
    GetSetting(app, sec, QStringLiteral("Edition"), QStringLiteral("2000"));
    QString provider = GetSetting(app, sec, QStringLiteral("Provider"));
    if (provider.isEmpty())
        provider = QStringLiteral("SQLOLEDB.1");
    return QStringLiteral("Provider=") + provider + QStringLiteral(";Password=") + plainValue(pwd) +
           QStringLiteral(";Persist Security Info=False;User ID=") + plainValue(uid) +
           QStringLiteral(";Initial Catalog='") + quotedValue(dbname) + QStringLiteral("';Data Source='") +
           quotedValue(svr) + QStringLiteral("'");
}

std::optional<HandOver> ParseHandOver(const QString& commandLine, QString* reason)
{
    const QStringList parts = commandLine.split(QStringLiteral("【】"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() < 3) {
        if (reason)
            *reason = QStringLiteral("启动参数不完整：需要用户信息、连接字符串和第三部分，以“【】”分隔。");
        return std::nullopt;
    }
    const QStringList fields = parts[0].split(QStringLiteral("{}"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (fields.size() < 10) {
        if (reason)
            *reason = QStringLiteral("启动参数不完整：用户信息需要十项，以“{}”分隔。");
        return std::nullopt;
    }
    return HandOver{fields.mid(0, 10), parts[1]};
}
