#pragma once
// The console on SQL Server, as far as a test can have one: the shared connection opened
// with the suite's SQL Server string (SQLOLEDB -> QODBC) through a stand-in ODBC driver
// that answers as FreeTDS does, over the test's database file. QUILLON_SQLSERVER_DRIVER
// names the driver by its file, as the driver manager allows.
#include <QString>
#include <QStringList>

namespace testsupport {

class SqlServerStandIn {
public:
    SqlServerStandIn();
    ~SqlServerStandIn();
    SqlServerStandIn(const SqlServerStandIn&) = delete;
    SqlServerStandIn& operator=(const SqlServerStandIn&) = delete;

    // Opens the shared connection on the database file through the stand-in; false with
    // the shown message on failure.
    bool open(const QString& dbPath);
    // The statements the driver was given since the last clear, in order.
    QStringList statements() const;
    void clear();
    // false: the server sends no counts of changed rows (a session with NOCOUNT on).
    void giveCounts(bool given);

private:
    void* lib_ = nullptr;
    QByteArray saved_[2];
    bool had_[2] = {};
};

}  // namespace testsupport
