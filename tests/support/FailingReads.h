#pragma once
// Reads that fail while the console is at work, on either database. Through the stand-in
// SQL Server driver the reads whose text holds a fragment fail with a lock time-out (1222);
// on SQLite another administrator holds the database's exclusive lock (as while it writes
// its changes out), so every read waits out the busy time-out and fails as busy. When they
// succeed again, the pointer is no longer the busy one: a failed command takes it down.
#include "platform/db/Db.h"
#include "support/BusyPointer.h"
#include "support/OtherAdmin.h"
#include "support/SqlServerStandIn.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>

namespace testsupport {

enum class Server { SqlServer, SQLite };

inline std::ostream& operator<<(std::ostream& out, Server s)
{
    return out << (s == Server::SqlServer ? "SqlServer" : "SQLite");
}

class FailingReads {
public:
    FailingReads(Server server, const QString& dbPath) : server_(server), path_(dbPath)
    {
        saved_ = Db::BusyTimeout();
        Db::SetBusyTimeout(200);
    }
    ~FailingReads()
    {
        stop();
        Db::SetBusyTimeout(saved_);
    }
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;

    // The console's connection as the server has it (SQLite's is open already); false
    // when it cannot be opened.
    bool open()
    {
        if (server_ == Server::SQLite)
            return true;
        standIn_ = std::make_unique<SqlServerStandIn>();
        if (!standIn_->open(path_))
            return false;
        standIn_->clear();
        return true;
    }
    // From now on the reads whose text holds match fail (on SQLite: every read); on the
    // server, at the fetch after afterRows rows, so a read that finds fewer rows goes through.
    void start(const QString& match, int afterRows = 0)
    {
        failing_ = true;
        match_ = match;
        if (server_ == Server::SqlServer) {
            standIn_->failFetch(match, afterRows, 1222);
            return;
        }
        other_ = std::make_unique<OtherAdmin>(path_);
        other_->exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    // From now on the statements whose text holds match are refused as a lock time-out
    // (on SQLite: another administrator holds the write lock, so every write waits and fails).
    void failWrites(const QString& match)
    {
        failing_ = true;
        match_ = match;
        if (server_ == Server::SqlServer) {
            standIn_->refuse(match, 1222);
            return;
        }
        other_ = std::make_unique<OtherAdmin>(path_);
        other_->exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    // Reads and writes succeed again; a failure unless the pointer is back to the plain one.
    void stop()
    {
        if (std::exchange(failing_, false) && checkPointer_)
            if (const QString why = PointerLeftBusy(); !why.isEmpty())
                ADD_FAILURE() << "after the statements that failed"
                              << (match_.isEmpty() ? std::string() : " (those holding \"" + match_.toStdString() + "\")") << ", "
                              << why.toStdString();
        if (standIn_) {
            standIn_->failFetch({}, -1);
            standIn_->refuse({}, 0);
        }
        if (other_) {
            other_->exec(QStringLiteral("ROLLBACK"));
            other_.reset();
        }
    }
    // A caller that looks at the pointer itself, after each command, says so.
    void setPointerChecked(bool on) { checkPointer_ = on; }

private:
    bool failing_ = false;
    QString match_;
    bool checkPointer_ = true;
    Server server_;
    QString path_;
    int saved_ = 0;
    std::unique_ptr<SqlServerStandIn> standIn_;
    std::unique_ptr<OtherAdmin> other_;
};

}  // namespace testsupport
