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
    // Reads whose text holds match fail at the fetch after afterRows rows, as the server
    // fails a read after sending its first rows: native 1222 a lock time-out, 1205 a
    // deadlock, 20004 a lost connection. afterRows -1: reads no longer fail.
    void failFetch(const QString& match, int afterRows, int native = 1222);
    // Statements whose text holds match are refused with native; an empty match: none.
    void refuse(const QString& match, int native);
    // The server drops every open connection (a restart, a firewall): each answers its
    // next statement with 08S01 20004 "Read from the server failed", every later one with
    // 08S01 "Communication link failure", until it is closed. New connections open.
    void dropConnection();
    // How new connections fail, as FreeTDS reports it.
    enum class ConnectFailure {
        None,
        Unreachable,  // 20009 "Unable to connect: Adaptive Server is unavailable or does not exist"
        UnknownHost,  // 20013 "Unknown host machine name."
        TimedOut,     // HYT00 "Timeout expired"
        LoginRefused, // 18456 "Login failed for user '…'."
        NoDatabase,   // 4060 "Cannot open database … requested by the login.", then 18456
    };
    void failConnections(ConnectFailure how);

private:
    void* lib_ = nullptr;
    QByteArray saved_[2];
    bool had_[2] = {};
};

}  // namespace testsupport
