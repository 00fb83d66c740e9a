#include "support/SqlServerStandIn.h"

#include "platform/dialogs/Messages.h"
#include "shell/Connection.h"
#include "support/StatementCheck.h"
#include "TestPaths.h"

#include <dlfcn.h>
#include <stdexcept>

namespace testsupport {

namespace {
const char* const kVars[2] = {"QUILLON_SQLSERVER_DRIVER", "QUILLON_STANDIN_SCHEMA"};
int live = 0;  // stand-ins in use: they share the one driver

template <class F>
F symbol(void* lib, const char* name)
{
    void* f = lib ? dlsym(lib, name) : nullptr;
    if (!f)
        throw std::runtime_error(std::string("stand-in driver lacks ") + name);
    return reinterpret_cast<F>(f);
}
}  // namespace

SqlServerStandIn::SqlServerStandIn()
{
    // Held open by the test too: the driver manager unloads a driver when its last
    // connection closes, and the statements it logged live in the driver.
    lib_ = dlopen(QUILLON_ODBC_STANDIN, RTLD_NOW | RTLD_LOCAL);
    if (!lib_)
        throw std::runtime_error(std::string("cannot load the stand-in driver: ") + dlerror());
    symbol<void (*)()>(lib_, "quillon_standin_reset")();
    // What the console sends through the driver is checked as what it runs on SQLite is.
    symbol<void (*)(void (*)(const char*))>(lib_, "quillon_standin_on_statement")(CaptureServerStatement);
    ++live;
    // The driver is named by its file: the driver manager reads the folder of its
    // odbcinst.ini once per process, so a driver registered in a file of a temporary folder
    // would hide the system's drivers from later tests.
    const QByteArray values[2] = {QUILLON_ODBC_STANDIN, QUILLON_SOURCE_DIR "/db/schema.sqlserver.sql"};
    for (int i = 0; i < 2; ++i) {
        had_[i] = qEnvironmentVariableIsSet(kVars[i]);
        saved_[i] = qgetenv(kVars[i]);
        qputenv(kVars[i], values[i]);
    }
}

SqlServerStandIn::~SqlServerStandIn()
{
    if (--live == 0)
        symbol<void (*)(void (*)(const char*))>(lib_, "quillon_standin_on_statement")(nullptr);
    for (int i = 0; i < 2; ++i) {
        if (had_[i])
            qputenv(kVars[i], saved_[i]);
        else
            qunsetenv(kVars[i]);
    }
    if (lib_)
        dlclose(lib_);
}

bool SqlServerStandIn::open(const QString& dbPath)
{
    ConnectionString = QStringLiteral("Provider=SQLOLEDB.1;Password=pw;Persist Security Info=False;User ID=sa;"
                                      "Initial Catalog='%1';Data Source='standin'")
                           .arg(QString(dbPath).replace(QLatin1Char('\''), QStringLiteral("''")));
    return OpenConnection();
}

QStringList SqlServerStandIn::statements() const
{
    QStringList out;
    const int n = symbol<int (*)()>(lib_, "quillon_standin_log_count")();
    auto at = symbol<const char* (*)(int)>(lib_, "quillon_standin_log_at");
    for (int i = 0; i < n; ++i)
        out << QString::fromUtf8(at(i));
    return out;
}

void SqlServerStandIn::clear()
{
    symbol<void (*)()>(lib_, "quillon_standin_clear")();
}

void SqlServerStandIn::giveCounts(bool given) { symbol<void (*)(int)>(lib_, "quillon_standin_counts")(given ? 1 : 0); }

void SqlServerStandIn::failFetch(const QString& match, int afterRows, int native)
{
    symbol<void (*)(const char*, int, int)>(lib_, "quillon_standin_fail_fetch")(match.toUtf8().constData(), afterRows,
                                                                               native);
}

void SqlServerStandIn::refuse(const QString& match, int native)
{
    symbol<void (*)(const char*, int)>(lib_, "quillon_standin_refuse")(match.toUtf8().constData(), native);
}

void SqlServerStandIn::dropConnection() { symbol<void (*)()>(lib_, "quillon_standin_drop")(); }

void SqlServerStandIn::failConnections(ConnectFailure how)
{
    const int native = how == ConnectFailure::Unreachable ? 20009
                       : how == ConnectFailure::UnknownHost ? 20013
                       : how == ConnectFailure::TimedOut    ? 20003
                       : how == ConnectFailure::LoginRefused ? 18456
                       : how == ConnectFailure::NoDatabase  ? 4060
                                                            : 0;
    symbol<void (*)(int)>(lib_, "quillon_standin_fail_connect")(native);
}

}  // namespace testsupport
