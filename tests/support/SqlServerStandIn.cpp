#include "support/SqlServerStandIn.h"

#include "platform/Messages.h"
#include "shell/Connection.h"

#include <QFile>
#include <dlfcn.h>
#include <stdexcept>

namespace testsupport {

namespace {
const char* const kVars[4] = {"ODBCSYSINI", "ODBCINSTINI", "QUILLON_SQLSERVER_DRIVER", "QUILLON_STANDIN_SCHEMA"};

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
    // The system's drivers stay known (the other ODBC tests use them), the stand-in joins them.
    QByteArray ini;
    QFile system(QStringLiteral("/etc/odbcinst.ini"));
    if (system.open(QIODevice::ReadOnly))
        ini = system.readAll() + "\n";
    ini += "[QuillonStandIn]\nDescription=Stand-in SQL Server driver for tests\nDriver=" QUILLON_ODBC_STANDIN "\n";
    QFile f(dir_.filePath(QStringLiteral("odbcinst.ini")));
    if (!f.open(QIODevice::WriteOnly) || f.write(ini) != ini.size())
        throw std::runtime_error("cannot write odbcinst.ini");
    f.close();
    const QByteArray values[4] = {dir_.path().toUtf8(), "odbcinst.ini", "QuillonStandIn",
                                  QUILLON_SOURCE_DIR "/db/schema.sqlserver.sql"};
    for (int i = 0; i < 4; ++i) {
        had_[i] = qEnvironmentVariableIsSet(kVars[i]);
        saved_[i] = qgetenv(kVars[i]);
        qputenv(kVars[i], values[i]);
    }
}

SqlServerStandIn::~SqlServerStandIn()
{
    for (int i = 0; i < 4; ++i) {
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

void SqlServerStandIn::clear() { symbol<void (*)()>(lib_, "quillon_standin_clear")(); }

void SqlServerStandIn::giveCounts(bool given) { symbol<void (*)(int)>(lib_, "quillon_standin_counts")(given ? 1 : 0); }

}  // namespace testsupport
