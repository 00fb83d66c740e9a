#pragma once
// Another administrator at another console: a connection of its own to the test's
// database file, and a way to act between the console's read and its write.
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

struct sqlite3;

namespace testsupport {

class OtherAdmin {
public:
    explicit OtherAdmin(const QString& dbPath);
    ~OtherAdmin();
    OtherAdmin(const OtherAdmin&) = delete;
    OtherAdmin& operator=(const OtherAdmin&) = delete;

    // Runs a statement; returns the rows it changed. A failure fails the test and returns -1.
    int exec(const QString& sql, const QVariantList& params = {});
    // First column of the first row; invalid when there is none.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Takes the write lock and holds it until unlock() (or the end of the object).
    void lock();
    void unlock();

private:
    sqlite3* h_ = nullptr;
    bool locked_ = false;
};

// Runs action once, on the console's own connection just before its next statement whose
// text contains fragment (case-insensitive): the gap between a window's check and its write.
class BeforeStatement {
public:
    BeforeStatement(const QString& fragment, std::function<void()> action);
    ~BeforeStatement();
    bool fired() const { return *fired_; }

private:
    std::shared_ptr<bool> fired_;
};

// Runs action once, just before the console's next transaction begins: the gap between a
// window's checks and a write that checks again inside its transaction.
class BeforeTransaction {
public:
    explicit BeforeTransaction(std::function<void()> action);
    ~BeforeTransaction();
    bool fired() const { return *fired_; }

private:
    std::shared_ptr<bool> fired_;
};

}  // namespace testsupport
