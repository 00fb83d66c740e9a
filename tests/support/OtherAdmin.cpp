/*
 * A second SQLite connection to a test database, opened directly rather than through Db. It runs
 * statements, reads one value, and can hold the write lock. BeforeStatement and BeforeTransaction
 * put a one-shot action into Db's statement or transaction hook. Errors are reported as GoogleTest
 * failures and never thrown.
 */
#include "support/OtherAdmin.h"

#include "platform/db/Db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

namespace {
// Binds and steps a statement; the first column of the first row goes to first.
int run(sqlite3* h, const QString& sql, const QVariantList& params, QVariant* first)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    // A prepare error and a step error both return -1, so callers only need to test for a negative
    // result.
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "other admin: " << sqlite3_errmsg(h) << " in " << text.constData();
        return -1;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        // Parameters bind by position from 1. Int, LongLong and Bool bind as 64-bit integers,
        // Double as a real, and anything else as UTF-8 text. SQLITE_TRANSIENT makes SQLite copy
        // the text, because s goes out of scope at the end of the block.
        if (v.isNull())
            sqlite3_bind_null(st, i + 1);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool)
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, i + 1, v.toDouble());
        else {
            const QByteArray s = v.toString().toUtf8();
            sqlite3_bind_text(st, i + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        }
    }
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW && first) {
        switch (sqlite3_column_type(st, 0)) {
        case SQLITE_INTEGER: *first = qint64(sqlite3_column_int64(st, 0)); break;
        case SQLITE_FLOAT: *first = sqlite3_column_double(st, 0); break;
        // A NULL column comes back as a null QVariant of type QString.
        case SQLITE_NULL: *first = QVariant(QMetaType::fromType<QString>()); break;
        default: *first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
    }
    // The remaining rows are stepped through so the statement runs to completion. Only SQLITE_DONE
    // counts as success.
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        ADD_FAILURE() << "other admin: " << sqlite3_errmsg(h) << " in " << text.constData();
        return -1;
    }
    // For a SELECT, sqlite3_changes can still return the count from an earlier write on this
    // connection.
    return sqlite3_changes(h);
}
}  // namespace

OtherAdmin::OtherAdmin(const QString& dbPath)
{
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &h_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        ADD_FAILURE() << "other admin cannot open " << dbPath.toStdString();
    // Waits up to five seconds for another connection's lock instead of failing as busy at once.
    sqlite3_busy_timeout(h_, 5000);
}

OtherAdmin::~OtherAdmin()
{
    unlock();
    sqlite3_close(h_);
}

int OtherAdmin::exec(const QString& sql, const QVariantList& params) { return run(h_, sql, params, nullptr); }

QVariant OtherAdmin::scalar(const QString& sql, const QVariantList& params)
{
    QVariant v;
    run(h_, sql, params, &v);
    return v;
}

void OtherAdmin::lock()
{
    // BEGIN IMMEDIATE takes the write lock at once. locked_ is set only if that succeeds, and a
    // second call does nothing.
    if (!locked_ && run(h_, QStringLiteral("BEGIN IMMEDIATE"), {}, nullptr) >= 0)
        locked_ = true;
}

void OtherAdmin::unlock()
{
    if (locked_)
        run(h_, QStringLiteral("ROLLBACK"), {}, nullptr);
    locked_ = false;
}

BeforeStatement::BeforeStatement(const QString& fragment, std::function<void()> action)
    : fired_(std::make_shared<bool>(false))
{
    // fired_ is shared with the hook so the action runs at most once. Setting the hook replaces
    // any earlier one, and the destructor clears whatever hook is set at that point.
    Db::SetStatementHook([fragment, action = std::move(action), fired = fired_](const QString& sql) {
        if (*fired || !sql.contains(fragment, Qt::CaseInsensitive))
            return;
        *fired = true;
        action();
    });
}

BeforeStatement::~BeforeStatement() { Db::SetStatementHook({}); }

BeforeTransaction::BeforeTransaction(std::function<void()> action) : fired_(std::make_shared<bool>(false))
{
    // Fires once, on the first call of Db's transaction hook.
    Db::SetTransactionHook([action = std::move(action), fired = fired_] {
        if (*fired)
            return;
        *fired = true;
        action();
    });
}

BeforeTransaction::~BeforeTransaction() { Db::SetTransactionHook({}); }

}  // namespace testsupport
