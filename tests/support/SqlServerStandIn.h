#pragma once
// The console on SQL Server, as far as a test can have one: the shared connection opened
// with the suite's SQL Server string (SQLOLEDB -> QODBC) through a stand-in ODBC driver
// that answers as FreeTDS does, over the test's database file. The driver is registered
// in an odbcinst.ini of a temporary folder (ODBCSYSINI), named by QUILLON_SQLSERVER_DRIVER.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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
    QTemporaryDir dir_;
    void* lib_ = nullptr;
    QByteArray saved_[4];
    bool had_[4] = {};
};

}  // namespace testsupport
