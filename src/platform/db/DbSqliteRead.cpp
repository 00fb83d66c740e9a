// Reads and writes on SQLite's driver step SQLite's own interface on the handle Qt opened,
// reads into light rows (Db::Row) without the driver's row cache; and the rows themselves,
// which the driver path hands out too.
#include "platform/db/DbInternal.h"

#include <QSqlDriver>
#include <QStringDecoder>
#include <sqlite3.h>

#include <algorithm>

namespace Db {

namespace {
// A column of the row a statement stands on, as Qt's driver gives it: 64-bit integers,
// doubles, text, bytes, and Null as a null string.
QVariant columnValue(sqlite3_stmt* st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, c));
    case SQLITE_NULL: return Null();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    }
}
}  // namespace

void Row::readLive(int i) const
{
    values_[i] = columnValue(static_cast<sqlite3_stmt*>(live_), i);
    read_ |= quint64(1) << i;
}

void* Row::unread(int i) const
{
    return live_ && i >= 0 && i < values_.size() && !(read_ >> i & 1) ? live_ : nullptr;
}

QString Row::text(int i) const
{
    if (auto* st = static_cast<sqlite3_stmt*>(unread(i))) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
        case SQLITE_NULL:
            return QString();
        default:
            break;
        }
    }
    return TextOf(value(i));
}

bool Row::textIs(int i, QStringView s) const
{
    if (auto* st = static_cast<sqlite3_stmt*>(unread(i))) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_TEXT:
            return QAnyStringView::equal(
                QUtf8StringView(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)), s);
        case SQLITE_NULL:
            return s.isEmpty();
        default:
            break;
        }
    }
    return text(i) == s;
}

void Row::appendText(int i, QString& to) const
{
    if (auto* st = static_cast<sqlite3_stmt*>(unread(i))) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_TEXT: {
            const char* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            const qsizetype size = sqlite3_column_bytes(st, i);
            const qsizetype at = to.size();
            // As QString::fromUtf8 reads it (a leading byte-order mark kept); the string
            // grows as a list does.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            to.resize(at + utf8.requiredSpace(size));
            const QChar* end = utf8.appendToBuffer(to.data() + at, QByteArrayView(bytes, size));
            to.truncate(end - to.constData());
            return;
        }
        case SQLITE_NULL:
            return;
        default:
            break;
        }
    }
    to += text(i);
}

void Row::readAll() const
{
    if (!live_)
        return;
    for (int i = 0; i < values_.size(); ++i)
        if (!(read_ >> i & 1))
            readLive(i);
}

Row::Row(const Row& other) : columns_(other.columns_)
{
    other.readAll();
    values_ = other.values_;
}

Row::Row(Row&& other) noexcept : columns_(std::move(other.columns_))
{
    other.readAll();
    values_ = std::move(other.values_);
    other.live_ = nullptr;
}

Row& Row::operator=(const Row& other)
{
    if (this != &other) {
        other.readAll();
        columns_ = other.columns_;
        values_ = other.values_;
        live_ = nullptr;
    }
    return *this;
}

Row& Row::operator=(Row&& other) noexcept
{
    if (this != &other) {
        other.readAll();
        columns_ = std::move(other.columns_);
        values_ = std::move(other.values_);
        live_ = nullptr;
        other.live_ = nullptr;
    }
    return *this;
}

const QVariant& Row::missing()
{
    static const QVariant none;
    return none;
}

QString Row::fieldName(int i) const
{
    return columns_ && i >= 0 && i < columns_->names.size() ? columns_->names[i] : QString();
}

int Row::indexOf(const QString& name) const
{
    if (!columns_)
        return -1;
    // The column of that name, else the first whose name matches ignoring case, as a
    // record finds it; a "表.列" name that no column carries whole matches by its
    // column part. Names are nearly always written as stored: the exact pass finds them
    // without folding case.
    const QStringList& names = columns_->names;
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return i;
    for (int i = 0; i < names.size(); ++i) {
        const QString& n = names[i];
        if (n.size() == name.size() && n.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return -1;
    const QStringView field = QStringView(name).mid(dot + 1);
    for (int i = 0; i < names.size(); ++i)
        if (QStringView(names[i]).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace detail {

namespace {
// A value SQLite's interface takes as Qt's driver would bind it; anything else (dates,
// times) goes through the driver.
bool bindsDirectly(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::Bool: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::Double: case QMetaType::QString: case QMetaType::QByteArray:
        return true;
    default:
        return false;
    }
}

struct Statement {
    sqlite3_stmt* s = nullptr;
    ~Statement()
    {
        countWork(s);
        sqlite3_finalize(s);
    }
};

// Prepares sql on SQLite's interface with ? placeholders as written: Qt's driver renames
// them :0, :1 ..., which SQLite looks up name by name, so a batch statement of a thousand
// values and more costs far more to prepare through it. False when the statement is not
// one taken this way (values the driver binds otherwise, more than one statement, a count
// of values that does not match: the driver then runs it, and reports its faults).
bool prepare(sqlite3* h, const QString& sql, const Params& params, Statement& st)
{
    for (const QVariant& p : params)
        if (!bindsDirectly(p))
            return false;
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st.s, &tail) != SQLITE_OK)
        throw sqliteError(h);
    if (!st.s || sqlite3_bind_parameter_count(st.s) != params.size())
        return false;
    for (const char* t = tail; t && *t; ++t)
        if (!isspace(static_cast<unsigned char>(*t)))
            return false;  // the driver refuses a second statement
    return true;
}

void bind(sqlite3* h, const Params& params, Statement& st)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        int rc = SQLITE_OK;
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull()) ||
            (v.typeId() == QMetaType::QByteArray && v.toByteArray().isNull())) {
            rc = sqlite3_bind_null(st.s, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int: case QMetaType::Bool: rc = sqlite3_bind_int(st.s, i + 1, v.toInt()); break;
            case QMetaType::UInt: case QMetaType::LongLong: rc = sqlite3_bind_int64(st.s, i + 1, v.toLongLong()); break;
            case QMetaType::Double: rc = sqlite3_bind_double(st.s, i + 1, v.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(st.s, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString str = v.toString();
                rc = sqlite3_bind_text16(st.s, i + 1, str.constData(), int(str.size() * sizeof(QChar)), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw sqliteError(h);
    }
}
}  // namespace

// Reads the rows straight through SQLite's interface, with the values Qt's driver gives
// (integers as 64-bit, reals as double, text, blobs as bytes, Null as a null string),
// without the driver's row cache. False when the statement is not one it reads this way
// (the caller then reads through the driver, which also reports its faults).
bool sqliteRead(const QSqlDatabase& db, const QString& sql, const Params& params, const std::function<void(Row&)>& take,
                bool lazy)
{
    sqlite3* h = sqliteHandle(db);
    if (!h)
        return false;
    StatementScope scope;
    Statement st;
    if (!prepare(h, sql, params, st))
        return false;
    bind(h, params, st);
    const int n = sqlite3_column_count(st.s);
    std::shared_ptr<Row::Columns> columns;
    Row row;
    for (;;) {
        const int rc = sqlite3_step(st.s);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw sqliteError(h);
        if (!columns) {
            columns = std::make_shared<Row::Columns>();
            for (int c = 0; c < n; ++c) {
                // A record names a column without its table, as the driver does.
                QString name = QString::fromUtf8(sqlite3_column_name(st.s, c));
                const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
                columns->names << (dot < 0 ? name : name.mid(dot + 1));
            }
        }
        QVector<QVariant>& values = RowReader::begin(row, columns, n);
        if (lazy && n <= 64) {
            RowReader::stand(row, st.s);
        } else {
            for (int c = 0; c < n; ++c)
                values[c] = columnValue(st.s, c);
        }
        take(row);
        RowReader::leave(row);
    }
    return true;
}

// Runs a write straight through SQLite's interface and sets changed to the rows it
// changed. False, with nothing run, when the statement is not taken this way: besides
// what prepare refuses, a statement that writes nothing (a read, a transaction's begin or
// end) keeps the driver's way.
namespace {
// The statement a KeepPrepared keeps, with its connection and text.
struct Kept {
    sqlite3* h = nullptr;
    QString sql;
    Statement st;
};
Kept* kept = nullptr;
int keeping = 0;
}  // namespace

KeepPrepared::KeepPrepared() { ++keeping; }

KeepPrepared::~KeepPrepared()
{
    if (--keeping == 0) {
        delete kept;  // its work counted, then finalized
        kept = nullptr;
    }
}

bool sqliteWrite(const QSqlDatabase& db, const QString& sql, const Params& params, int& changed)
{
    sqlite3* h = sqliteHandle(db);
    if (!h)
        return false;
    StatementScope scope;
    Statement fresh;
    Statement* st = &fresh;
    const bool reused = keeping > 0 && kept && kept->h == h && kept->sql == sql &&
                        sqlite3_bind_parameter_count(kept->st.s) == params.size() &&
                        std::all_of(params.cbegin(), params.cend(), bindsDirectly);
    if (reused) {
        st = &kept->st;
        sqlite3_reset(st->s);
        sqlite3_clear_bindings(st->s);
    } else if (!prepare(h, sql, params, fresh) || sqlite3_stmt_readonly(fresh.s)) {
        return false;
    }
    bind(h, params, *st);
    for (;;) {
        const int rc = sqlite3_step(st->s);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw sqliteError(h);
    }
    changed = sqlite3_changes(h);
    // Each run's work is counted with it.
    countWork(st->s);
    sqlite3_reset(st->s);
    if (!reused && keeping > 0) {
        // Kept for the next batch, the one before given up.
        delete kept;
        kept = new Kept{h, sql, {}};
        std::swap(kept->st.s, fresh.s);
    }
    return true;
}

}  // namespace detail
}  // namespace Db
