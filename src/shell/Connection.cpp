#include "shell/Connection.h"

#include "platform/dialogs/Messages.h"
#include "platform/core/Settings.h"
#include "platform/program/Shell.h"

#include <QSqlQuery>

QString ConnectionString;

namespace {
// A part of the connection string as the settings give it, by any of its names.
QString partOf(const QString& connection, std::initializer_list<const char*> keys)
{
    try {
        const Db::ConnectionParts parts = Db::ConnectionParts::parse(connection);
        for (const char* key : keys)
            if (parts.has(QLatin1String(key)))
                return parts.value(QLatin1String(key)).trimmed();
    } catch (const AppError&) {
    }
    return QString();
}

QString serverOf(const QString& connection) { return partOf(connection, {"Data Source", "Server", "Address", "Addr"}); }

QString Quoted(const QString& name) { return QStringLiteral("“") + name + QStringLiteral("”"); }

// A new connection that failed: what happened, the server by its name and what to check;
// the driver's text on a line of its own. Other failures as every message tells them.
QString openFailureText(const AppError& e, bool reopening)
{
    QString server = serverOf(ConnectionString);
    server = server.isEmpty() ? QStringLiteral("（数据库设置中没有服务器名称）") : Quoted(server);
    QString what;
    switch (e.cause()) {
    case ErrorCause::ServerUnreachable:
        what = QStringLiteral("无法连接到数据库服务器%1：服务器不存在或没有响应。请检查服务器名称是否正确、网络是否连通、"
                              "服务器及其数据库服务是否已经启动。")
                   .arg(server);
        break;
    case ErrorCause::ServerTimedOut:
        what = QStringLiteral("连接数据库服务器%1超时：服务器没有在规定时间内应答。请检查网络是否连通、服务器是否正常运行，"
                              "稍后再试。")
                   .arg(server);
        break;
    case ErrorCause::ServerUnknown:
        what = QStringLiteral("找不到数据库服务器%1：无法识别这个服务器名称。请检查数据库设置中的服务器名称是否正确，"
                              "以及本机的网络和域名解析设置。")
                   .arg(server);
        break;
    case ErrorCause::LoginRefused:
        what = QStringLiteral("数据库服务器%1拒绝了登录账号%2：账号或密码不正确，或账号已被停用。请检查数据库设置中的登录账号和密码。")
                   .arg(server, Quoted(partOf(ConnectionString, {"User ID", "UID", "User"})));
        break;
    case ErrorCause::DatabaseUnknown:
        what = QStringLiteral("数据库服务器%1上没有数据库%2，或登录账号%3无权打开它。请检查数据库设置中的数据库名称和登录账号。")
                   .arg(server, Quoted(partOf(ConnectionString, {"Initial Catalog", "Database"})),
                        Quoted(partOf(ConnectionString, {"User ID", "UID", "User"})));
        break;
    default: return UserDescription(e);
    }
    // The server refused: waiting for it does not help, the settings must change.
    const bool refused = e.cause() == ErrorCause::LoginRefused || e.cause() == ErrorCause::DatabaseUnknown;
    if (reopening)
        what += refused ? QStringLiteral("操作没有执行。改正数据库设置后，请通过“注销”重新登录（或重新启动程序）。")
                        : QStringLiteral("操作没有执行。服务器恢复后，请通过“注销”重新登录（或重新启动程序）。");
    return e.description().isEmpty() ? what : what + QStringLiteral("\r\n") + e.description();
}

bool openShared(bool reopening)
{
    try {
        {
            // The open may wait for the server (30 s at most): the pointer says so.
            BusyPointer busy;
            Db::DbConnection().open(ConnectionString);
        }
        return true;
    } catch (const AppError& e) {
        // A driver may echo parts of the string: the password never reaches the screen.
        QString driverText = e.description();
        try {
            const QString pwd = Db::ConnectionParts::parse(ConnectionString).value(QStringLiteral("Password"));
            if (!pwd.isEmpty())
                driverText.replace(pwd, QStringLiteral("******"));
        } catch (const AppError&) {
        }
        if (ShouldTell(e))
            MsgBox(QStringLiteral("错误信息：") + openFailureText(AppError(e.number(), driverText, e.cause()), reopening),
                   vb::vbInformation, QStringLiteral("信息文本"));
    }
    return false;
}
}  // namespace

bool OpenConnection() { return openShared(false); }

bool EnsureConnection()
{
    Db::Connection& c = Db::DbConnection();
    if (c.isOpen()) {
        QSqlQuery probe(c.database());
        if (probe.exec(QStringLiteral("select 1")))
            return true;
    }
    // A new connection replaces the broken one only when it opens; otherwise the old one
    // stays as it was for the other windows.
    return openShared(true);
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
