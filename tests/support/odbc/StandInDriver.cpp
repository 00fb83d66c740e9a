// A stand-in SQL Server ODBC driver for tests. It answers as FreeTDS does against a
// SQL Server, over a SQLite file named by DATABASE=:
//   - a refused statement gives its error record, then 3621 "The statement has been
//     terminated." last (2627 for a primary key, 2601 for a unique index, 1222 for a lock
//     time-out, 8152 for text longer than its column);
//   - the database's tables have triggers: OUTPUT INSERTED without INTO is refused (334),
//     "DECLARE @t TABLE (...); INSERT ... OUTPUT INSERTED.[c] INTO @t VALUES (...); SELECT
//     ... FROM @t" gives the insert's count, then the new identity as a result set;
//   - SET LOCK_TIMEOUT n waits n ms for a lock; SET NOCOUNT ON leaves counts out (-1),
//     SELECT @@ROWCOUNT gives the last count;
//   - a test may have a read fail at a fetch after its first rows, as a lock time-out, a
//     deadlock or a lost connection does when the server has already sent some rows, and
//     may have a statement refused at execute time;
//   - the widths of text columns, and the types of the others (datetime, bit, float, int),
//     come from the SQL Server schema file named by the environment variable
//     QUILLON_STANDIN_SCHEMA: a date column reads as a date, as from SQL Server;
//   - a test may drop the connections, as a server restart or a firewall does: each open
//     connection answers its next statement with 08S01 20004 "Read from the server
//     failed" and every later one with 08S01 "Communication link failure" until it is
//     closed, while a new connection opens; and may have new connections fail as FreeTDS
//     fails them (server unavailable, unknown host name, time-out);
//   - table hints (WITH (UPDLOCK, HOLDLOCK)) are taken and left to SQLite's own locking;
//   - a request of more than 2,100 parameters is refused (8003), and an INSERT of more
//     than 1,000 rows in its VALUES list (10738), as the server refuses them;
//   - QUILLON_STANDIN_DELAY_US, read once, makes each execution wait that many
//     microseconds first, as a round trip to the server would (benchmarks).
// It names itself as FreeTDS does (libtdsodbc.so), so Qt's driver treats it as FreeTDS.
// Tests read what ran through the quillon_standin_* functions.
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <sqlucode.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// Gives each function C linkage and default visibility, so the ODBC manager finds SQLAllocHandle
// and the rest, and tests find the quillon_standin_* functions, by their plain names in the shared
// library.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using u16 = std::u16string;

// Converts UTF-16 to UTF-8: a high surrogate joins the unit after it into one code point, then
// each point takes one to four bytes. For example U+20AC gives E2 82 AC, and the pair D83D DE00
// gives U+1F600 and four bytes.
std::string utf8(const u16& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < s.size()) {
            c = 0x10000 + ((c - 0xd800) << 10) + (s[i + 1] - 0xdc00);
            ++i;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xf0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3f));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    }
    return out;
}

// The reverse of utf8: a lead byte gives the count of continuation bytes whose low six bits
// follow, and a code point past U+FFFF is split into a surrogate pair, so U+1F600 becomes D83D
// DE00 again.
u16 utf16(const std::string& s)
{
    u16 out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = s[i];
        uint32_t c = b;
        int n = 0;
        if (b >= 0xf0) { c = b & 0x07; n = 3; }
        else if (b >= 0xe0) { c = b & 0x0f; n = 2; }
        else if (b >= 0xc0) { c = b & 0x1f; n = 1; }
        ++i;
        for (int k = 0; k < n && i < s.size(); ++k, ++i)
            c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3f);
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xd800 + (c >> 10));
            out += char16_t(0xdc00 + (c & 0x3ff));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

// Characters of a UTF-8 text as SQL Server counts them (UTF-16 units).
size_t units(const std::string& s) { return utf16(s).size(); }

// len counts UTF-16 units, not bytes; SQL_NTS counts them up to the terminator, and a null pointer
// gives an empty text.
u16 wide(const SQLWCHAR* s, SQLINTEGER len)
{
    if (!s)
        return u16();
    if (len == SQL_NTS) {
        len = 0;
        while (s[len])
            ++len;
    }
    return u16(reinterpret_cast<const char16_t*>(s), size_t(len));
}

// Lowers byte by byte; used wherever table and column names are compared, so the schema's names
// and SQLite's match whatever their case.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// One diagnostic record as SQLGetDiagRecW and SQLGetDiagFieldW hand it out: SQLSTATE, native error
// number and message.
struct DiagRec {
    std::string state;
    int native;
    std::string text;
};

// One cell of a result or one bound parameter value; only the member its kind names is meaningful,
// and Null is the default.
struct Value {
    enum Kind { Null, Int, Real, Text, Blob } kind = Null;
    long long i = 0;
    double d = 0;
    std::string s;  // text (UTF-8) or bytes
};

// type is the ODBC SQL type SQLDescribeColW reports and from which it derives the column size.
struct Column {
    std::string name;
    SQLSMALLINT type = SQL_WVARCHAR;
};

// One result of an executed text: a rowset has columns and rows, a statement without columns has
// count, the rows it changed, or -1 when no count is sent.
struct Result {
    bool rowset = false;
    long long count = -1;
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;
};

// The head every handle shares: an opaque handle is cast to Handle and its kind read before any
// further cast, and diags holds the records of the last call that set them.
struct Handle {
    SQLSMALLINT kind;
    std::vector<DiagRec> diags;
};

struct Env : Handle {
    Env() : Handle{SQL_HANDLE_ENV, {}} {}
};

// A connection over one SQLite connection; db stays null until SQLDriverConnectW opens the file
// named by DATABASE=.
struct Dbc : Handle {
    Dbc() : Handle{SQL_HANDLE_DBC, {}} {}
    sqlite3* db = nullptr;
    // Mirrors SQL_ATTR_AUTOCOMMIT: while false, a BEGIN has been sent, and SQLEndTran begins the
    // next transaction after each commit or rollback.
    bool autocommit = true;
    // Set by SET NOCOUNT; while true runOne reports -1 instead of the count.
    bool nocount = false;
    int lockTimeout = -1;  // wait for ever, as SQL Server without SET LOCK_TIMEOUT
    // Changes of the last statement without columns, kept even with NOCOUNT on; SELECT @@ROWCOUNT
    // answers with it.
    long long lastCount = 0;
    enum Link { Up, Dropped, Dead } link = Up;  // Dropped: the next call finds out
    // Statements prepared before, by their text, reset and ready: a batch sent again and
    // again is compiled once, as the server keeps its plans.
    std::unordered_map<std::string, sqlite3_stmt*> prepared;
};

// Finalizes the connection's prepared statements (before it closes: SQLite keeps a
// connection with statements open).
void dropPrepared(Dbc* c)
{
    for (auto& [text, st] : c->prepared)
        sqlite3_finalize(st);
    c->prepared.clear();
}

// What SQLBindParameter recorded: data and ind point into the caller's memory and are read only
// when the statement executes, so the caller keeps them valid and filled until then.
struct Param {
    bool bound = false;
    SQLSMALLINT ctype = 0;
    SQLSMALLINT sqltype = 0;
    SQLPOINTER data = nullptr;
    SQLLEN bufLen = 0;
    SQLLEN* ind = nullptr;
};

struct Stmt : Handle {
    explicit Stmt(Dbc* c) : Handle{SQL_HANDLE_STMT, {}}, dbc(c) {}
    Dbc* dbc;
    std::string sql;
    std::vector<Param> params;  // by number - 1
    std::vector<Result> results;
    // current indexes results, SQLMoreResults moving it and results.size() meaning past the last;
    // row is -1 before the first fetch and rows.size() after the last.
    size_t current = 0;
    long long row = -1;
    std::vector<size_t> readOffset;  // by column - 1: bytes already handed out by SQLGetData
    long long failAfter = -1;  // the fetch after this many rows of the first result fails
    // The native error the armed fetch fails with, passed to failWith.
    int failNative = 0;
};

// What the tests read and set.
struct Shared {
    // Guards the log, the hook, the failure settings and the connected set between the
    // quillon_standin_* calls and executing statements.
    std::mutex m;
    // The text of each executed statement as it was given, before table hints are removed; it
    // includes statements then refused.
    std::vector<std::string> log;
    void (*onStatement)(const char* sql) = nullptr;  // told of each statement as it is given
    bool countsGiven = true;  // false: the server sends no counts (-1), as with NOCOUNT on
    // Reads whose text holds failMatch fail at the fetch after failAfter rows (-1: none).
    std::string failMatch;
    long long failAfter = -1;
    int failNative = 0;
    // Statements whose text holds refuseMatch are refused with refuseNative (empty: none).
    std::string refuseMatch;
    int refuseNative = 0;
    // The connections opened and not yet disconnected or freed: quillon_standin_drop marks each of
    // them.
    std::set<Dbc*> connected;
    int connectFailure = 0;  // new connections fail as FreeTDS does with this number (0: none)
    std::map<std::string, std::map<std::string, int>> widths;  // table -> column -> width
    std::map<std::string, std::map<std::string, SQLSMALLINT>> types;  // table -> column -> SQL type
    // Set by the first readWidths, so the schema is read at most once per process, even when it is
    // missing.
    bool widthsRead = false;
};
// A function-local static, built on first use, so the library needs no initialization call before
// the first handle.
Shared& shared()
{
    static Shared s;
    return s;
}

// Maps a SQL Server type name from the schema to the ODBC type reported: every date kind reads as
// a timestamp, and anything else the schema pattern accepts, as int, as SQL_INTEGER.
SQLSMALLINT sqlType(const std::string& t)
{
    if (t == "datetime" || t == "smalldatetime" || t == "date")
        return SQL_TYPE_TIMESTAMP;
    if (t == "bit")
        return SQL_BIT;
    if (t == "float")
        return SQL_DOUBLE;
    if (t == "smallint")
        return SQL_SMALLINT;
    if (t == "bigint")
        return SQL_BIGINT;
    return SQL_INTEGER;
}

// Reads the SQL Server schema once. Each "CREATE TABLE [name] (" starts a body that ends at the
// first "\n);" after it, or at the end of the text; within it each line naming a column gives its
// width or type. For example a line "[Name] nvarchar(40) NOT NULL," under "CREATE TABLE [T] ("
// sets widths["t"]["name"] to 40, and "[Start] datetime," sets types["t"]["start"] to
// SQL_TYPE_TIMESTAMP.
void readWidths()
{
    Shared& sh = shared();
    if (sh.widthsRead)
        return;
    sh.widthsRead = true;
    const char* path = std::getenv("QUILLON_STANDIN_SCHEMA");
    // Without a schema the maps stay empty: no text is refused as too long, and every column takes
    // its type from SQLite.
    if (!path)
        return;
    std::ifstream f(path);
    std::stringstream all;
    all << f.rdbuf();
    const std::string text = all.str();
    static const std::regex table(R"(CREATE\s+TABLE\s+\[([^\]]+)\]\s*\()", std::regex::icase);
    // A width needs digits, so a (max) column matches neither this pattern nor the typed one and
    // stays without a limit.
    static const std::regex column(R"(^\s*\[([^\]]+)\]\s+n?(?:var)?char\s*\(\s*(\d+)\s*\))", std::regex::icase);
    static const std::regex typed(R"(^\s*\[([^\]]+)\]\s+(datetime|smalldatetime|date|bit|float|int|smallint|bigint)\b)",
                                  std::regex::icase);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), table); it != std::sregex_iterator(); ++it) {
        const std::string name = lower((*it)[1]);
        size_t pos = size_t(it->position() + it->length());
        const size_t end = text.find("\n);", pos);
        std::istringstream body(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        std::string line;
        while (std::getline(body, line)) {
            std::smatch m;
            if (std::regex_search(line, m, column))
                sh.widths[name][lower(m[1])] = std::stoi(m[2]);
            else if (std::regex_search(line, m, typed))
                sh.types[name][lower(m[1])] = sqlType(lower(m[2]));
        }
    }
}

// The column's type on SQL Server, where the schema gives one that is not text; 0 otherwise.
SQLSMALLINT serverType(const char* table, const char* column)
{
    // SQLite gives no table or origin for a column that is an expression, and then 0 follows, so
    // runOne types the column by its values.
    if (!table || !column)
        return 0;
    readWidths();
    auto t = shared().types.find(lower(table));
    if (t == shared().types.end())
        return 0;
    auto c = t->second.find(lower(column));
    return c == t->second.end() ? 0 : c->second;
}

// 0 when the table or column is not in the schema or is not text: tooLong then checks nothing.
int widthOf(const std::string& table, const std::string& column)
{
    readWidths();
    auto t = shared().widths.find(lower(table));
    if (t == shared().widths.end())
        return 0;
    auto c = t->second.find(lower(column));
    return c == t->second.end() ? 0 : c->second;
}

// Every record carries the prefix FreeTDS puts on messages the server sends.
void addDiag(Handle* h, const std::string& state, int native, const std::string& text)
{
    h->diags.push_back({state, native, "[FreeTDS][SQL Server]" + text});
}

// A call on a connection the server dropped: FreeTDS finds out at the first read and
// from then on answers without going to the server. The caller holds shared().m.
bool linkDown(Handle* h, Dbc* c)
{
    // The first call after a drop reports 20004 and marks the link Dead; each later call reports
    // link failure with native 0, and true tells the caller to return SQL_ERROR without running
    // anything.
    switch (c->link) {
    case Dbc::Up: return false;
    case Dbc::Dropped:
        c->link = Dbc::Dead;
        addDiag(h, "08S01", 20004, "Read from the server failed");
        return true;
    case Dbc::Dead: addDiag(h, "08S01", 0, "Communication link failure"); return true;
    }
    return false;
}

// A statement-ending error as SQL Server sends it: the error, then 3621.
SQLRETURN fail(Stmt* s, const std::string& state, int native, const std::string& text)
{
    addDiag(s, state, native, text);
    addDiag(s, "01000", 3621, "The statement has been terminated.");
    return SQL_ERROR;
}

// What the server sends when a statement fails with native: the records FreeTDS hands over.
SQLRETURN failWith(Stmt* s, int native)
{
    // Picks the records by native: a lock time-out and any unknown number end with 3621, a
    // deadlock victim and a lost connection do not.
    switch (native) {
    case 1222: return fail(s, "HYT00", 1222, "Lock request time out period exceeded.");
    case 1205:
        addDiag(s, "40001", 1205,
                "Transaction (Process ID 57) was deadlocked on lock resources with another process and has been "
                "chosen as the deadlock victim. Rerun the transaction.");
        return SQL_ERROR;
    case 20004:  // the connection dropped: FreeTDS's own message, no server record after it
        addDiag(s, "08S01", 20004, "Read from the server failed");
        return SQL_ERROR;
    default: return fail(s, "42000", native, "The statement was refused.");
    }
}

// SQL Server's LEN and GETDATE on the SQLite file.
void sqlLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // NULL stays NULL; trailing spaces are not counted, and the rest is counted in UTF-16 units,
    // so LEN('ab  ') is 2 and a character past U+FFFF counts 2.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    sqlite3_result_int64(ctx, (long long)units(t));
}

// Local time to the second, in the same text form parseTimestamp reads and that bound timestamps
// take.
void sqlGetdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    char buf[32];
    time_t now = time(nullptr);
    struct tm tmv;
    localtime_r(&now, &tmv);
    strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tmv);
    sqlite3_result_text(ctx, buf, -1, SQLITE_TRANSIENT);
}

struct Busy {
    int waitMs;
};
// SQLite calls this while a lock is held elsewhere, attempts counting from 0; each retry sleeps 10
// ms and 0 gives up, which SQLite turns into SQLITE_BUSY and runOne into 1222. With lockTimeout
// 50, attempts 0 to 4 sleep and attempt 5 gives up, about 50 ms; with -1 it never gives up, and
// with 0 it gives up at once.
int busyHandler(void* p, int attempts)
{
    const int wait = static_cast<Dbc*>(p)->lockTimeout;
    if (wait >= 0 && attempts * 10 >= wait)
        return 0;
    sqlite3_sleep(10);
    return 1;
}

// Strips whitespace and semicolons from both ends, so "SELECT 1;" runs as one statement and passes
// runOne's check for a second one; an all-blank text gives empty.
std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n;");
    size_t b = s.find_last_not_of(" \t\r\n;");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The values bound to the statement's parameters, in order.
bool paramValues(Stmt* s, int count, std::vector<Value>& out)
{
    out.reserve(size_t(count));
    for (int i = 1; i <= count; ++i) {
        // Each marker needs a bound parameter, numbered from 1 without gaps: with three markers
        // and parameters 1 and 3 bound, the second gives 07002 and nothing runs.
        if (size_t(i) > s->params.size() || !s->params[size_t(i - 1)].bound) {
            addDiag(s, "07002", 0, "COUNT field incorrect");
            return false;
        }
        const Param& p = s->params[size_t(i - 1)];
        Value v;
        // A null indicator wins over the C type: the value is NULL and data is not read.
        if (p.ind && *p.ind == SQL_NULL_DATA) {
            out.push_back(std::move(v));
            continue;
        }
        switch (p.ctype) {
        case SQL_C_CHAR: {
            const char* c = static_cast<const char*>(p.data);
            // For narrow text the indicator is a length in bytes; without one, or with SQL_NTS,
            // the text ends at its terminator.
            SQLLEN n = p.ind ? *p.ind : SQL_NTS;
            v.kind = Value::Text;
            v.s = n == SQL_NTS ? std::string(c) : std::string(c, size_t(n));
            break;
        }
        case SQL_C_WCHAR: {
            SQLLEN n = p.ind ? *p.ind : SQL_NTS;
            v.kind = Value::Text;
            // The indicator counts bytes, so it is halved into UTF-16 units: 6 bytes are 3 units.
            v.s = utf8(wide(static_cast<const SQLWCHAR*>(p.data), n == SQL_NTS ? SQL_NTS : SQLINTEGER(n / 2)));
            break;
        }
        case SQL_C_SLONG: case SQL_C_LONG: v.kind = Value::Int; v.i = *static_cast<const SQLINTEGER*>(p.data); break;
        case SQL_C_ULONG: v.kind = Value::Int; v.i = *static_cast<const SQLUINTEGER*>(p.data); break;
        case SQL_C_SSHORT: case SQL_C_SHORT: v.kind = Value::Int; v.i = *static_cast<const SQLSMALLINT*>(p.data); break;
        case SQL_C_USHORT: v.kind = Value::Int; v.i = *static_cast<const SQLUSMALLINT*>(p.data); break;
        case SQL_C_SBIGINT: v.kind = Value::Int; v.i = *static_cast<const SQLBIGINT*>(p.data); break;
        case SQL_C_UBIGINT: v.kind = Value::Int; v.i = (long long)*static_cast<const SQLUBIGINT*>(p.data); break;
        case SQL_C_BIT: v.kind = Value::Int; v.i = *static_cast<const unsigned char*>(p.data) ? 1 : 0; break;
        case SQL_C_DOUBLE: v.kind = Value::Real; v.d = *static_cast<const double*>(p.data); break;
        case SQL_C_FLOAT: v.kind = Value::Real; v.d = *static_cast<const float*>(p.data); break;
        // Dates go to SQLite as text, "2015-01-01 00:00:00", the form parseTimestamp reads back;
        // the fraction is dropped.
        case SQL_C_TYPE_TIMESTAMP: case SQL_C_TIMESTAMP: {
            const auto* t = static_cast<const SQL_TIMESTAMP_STRUCT*>(p.data);
            char buf[32];
            snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t->year, t->month, t->day, t->hour, t->minute,
                     t->second);
            v.kind = Value::Text;
            v.s = buf;
            break;
        }
        // A date alone takes midnight, so it compares equal to the same day stored as a timestamp.
        case SQL_C_TYPE_DATE: case SQL_C_DATE: {
            const auto* t = static_cast<const SQL_DATE_STRUCT*>(p.data);
            char buf[32];
            snprintf(buf, sizeof buf, "%04d-%02d-%02d 00:00:00", t->year, t->month, t->day);
            v.kind = Value::Text;
            v.s = buf;
            break;
        }
        case SQL_C_BINARY: {
            // Binary length from the indicator, or the whole buffer when there is none.
            SQLLEN n = p.ind ? *p.ind : p.bufLen;
            v.kind = Value::Blob;
            v.s = std::string(static_cast<const char*>(p.data), size_t(n));
            break;
        }
        // Any other C type refuses the whole execution with HY003.
        default:
            addDiag(s, "HY003", 0, "Program type out of range");
            return false;
        }
        out.push_back(std::move(v));
    }
    return true;
}

// A scan over a statement's text, by hand: std::regex recurses once per character and
// overflows the stack on a statement of a few thousand values.
struct Scan {
    const std::string& s;
    size_t i = 0;

    // Bytes of UTF-8 sequences count as word characters, so a non-ASCII name is one word; '@' and
    // '#' keep variable and temporary table names whole.
    static bool wordChar(char c)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        return u >= 0x80 || std::isalnum(u) || c == '_' || c == '@' || c == '#';
    }
    void space()
    {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
    }
    // A whole-word, case-insensitive match at at: both neighbours must be non-word, so neither
    // "inserted" nor "@insert" matches "insert".
    bool wordAt(size_t at, const char* w) const
    {
        const size_t n = std::strlen(w);
        return at + n <= s.size() && strncasecmp(s.data() + at, w, n) == 0 && (at + n == s.size() || !wordChar(s[at + n])) &&
               (at == 0 || !wordChar(s[at - 1]));
    }
    // word and ch skip leading space, test, and consume only on a match, so a failed test leaves i
    // just past the space.
    bool word(const char* w)
    {
        space();
        if (!wordAt(i, w))
            return false;
        i += std::strlen(w);
        return true;
    }
    bool ch(char c)
    {
        space();
        if (i >= s.size() || s[i] != c)
            return false;
        ++i;
        return true;
    }
    // A table's name, bare or in brackets.
    std::string name()
    {
        space();
        // A bracketed name ends at its ']' or the text's end, the brackets dropped; a bare one
        // ends at a space or '(': "[T](a" and "T(a" both give "T".
        if (i < s.size() && s[i] == '[') {
            const size_t close = s.find(']', i);
            const size_t end = close == std::string::npos ? s.size() : close;
            std::string n = s.substr(i + 1, end - i - 1);
            i = std::min(s.size(), end + 1);
            return n;
        }
        const size_t from = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '(')
            ++i;
        return s.substr(from, i - from);
    }
    // Past a quoted string or a bracketed name starting at i.
    void skipQuoted()
    {
        // The closing mark matches the opening one, ']' for '['; inside a string a doubled quote
        // belongs to it, so 'it''s' is skipped whole, and i ends past the close.
        const char close = s[i] == '[' ? ']' : s[i];
        for (++i; i < s.size(); ++i)
            if (s[i] == close) {
                if (close == '\'' && i + 1 < s.size() && s[i + 1] == '\'') {
                    ++i;
                    continue;
                }
                break;
            }
        i = std::min(s.size(), i + 1);
    }
    // The items from i to the end, or to the parenthesis closing an opened one (when
    // closing), split at the commas outside parentheses, strings and names. Stops before
    // stopWord when it comes outside parentheses.
    std::vector<std::string> items(bool closing, const char* stopWord = nullptr)
    {
        // With closing it is called just after '(' and returns past its matching ')': on "a, f(b,
        // c), 'x,y') VALUES" it gives "a", " f(b, c)" and " 'x,y'" and leaves i before " VALUES".
        // Items keep their spaces; callers trim.
        std::vector<std::string> out;
        size_t from = i;
        int depth = 0;
        while (i < s.size()) {
            const char c = s[i];
            if (c == '\'' || c == '[' || c == '"') {
                skipQuoted();
                continue;
            }
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (depth == 0 && closing) {
                    out.push_back(s.substr(from, i - from));
                    ++i;
                    return out;
                }
                --depth;
            } else if (c == ',' && depth == 0) {
                out.push_back(s.substr(from, i - from));
                from = i + 1;
            } else if (depth == 0 && stopWord && wordAt(i, stopWord)) {
                break;
            }
            ++i;
        }
        out.push_back(s.substr(from, i - from));
        return out;
    }
};

// Counts every '?' in the text, as execute does when it gathers the parameters.
size_t marksIn(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '?')); }

// Text bound into a column narrower than the text: SQL Server refuses the statement
// (8152). The columns are those an INSERT lists (each row of its VALUES) or an UPDATE sets
// with a parameter.
bool tooLong(const std::string& sql, const std::vector<Value>& values)
{
    // A column as listed, trimmed and with its brackets dropped.
    auto name = [](std::string c) {
        c = trim(c);
        if (!c.empty() && c.front() == '[')
            c = c.substr(1, c.size() - 2);
        return c;
    };
    // width: the column's, once looked up (-1 before); a text has no more UTF-16 units than bytes.
    auto check = [&](const std::string& table, const std::string& column, size_t param, int* width = nullptr) {
        if (param >= values.size() || values[param].kind != Value::Text)
            return false;
        int known = -1;
        int& w = width ? *width : known;
        if (w < 0)
            w = widthOf(table, name(column));
        const std::string& text = values[param].s;
        // Bytes first: UTF-16 units never exceed UTF-8 bytes, so only a text longer in bytes is
        // converted. Ten CJK characters are 30 bytes but 10 units; against width 20 the byte test
        // passes and the unit test clears them.
        return w > 0 && text.size() > size_t(w) && units(text) > size_t(w);
    };
    Scan scan{sql};
    if (scan.word("insert")) {
        if (!scan.word("into"))
            return false;
        const std::string table = scan.name();
        if (!scan.ch('('))
            return false;
        const std::vector<std::string> cols = scan.items(true);
        if (!scan.word("values"))
            return false;
        // Looked up once per column and kept for every row of a many-row VALUES list.
        std::vector<int> widths(cols.size(), -1);  // each row of the batch fills the same columns
        // param counts markers across every row, so it indexes values: in "VALUES (?, ?), (?, ?)"
        // the second row's first value is values[2].
        size_t param = 0;
        do {
            if (!scan.ch('('))
                return false;
            const std::vector<std::string> vals = scan.items(true);
            for (size_t i = 0; i < vals.size(); ++i) {
                const std::string v = trim(vals[i]);
                // Only a value that is a lone marker is checked against its column; an expression
                // holding markers just moves param on.
                if (v == "?" && i < cols.size() && check(table, cols[i], param, &widths[i]))
                    return true;
                param += marksIn(v);
            }
        } while (scan.ch(','));
        return false;
    }
    if (scan.word("update")) {
        const std::string table = scan.name();
        if (!scan.word("set"))
            return false;
        size_t param = 0;
        // Only the SET list is read; markers in the WHERE come after it, so param stays in step
        // with values.
        for (const std::string& item : scan.items(false, "where")) {
            const size_t eq = item.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string rhs = trim(item.substr(eq + 1));
            if (rhs == "?" && check(table, item.substr(0, eq), param))
                return true;
            param += marksIn(rhs);
        }
    }
    return false;
}

// The rows of an INSERT's VALUES list: SQL Server takes at most 1,000 (10738).
size_t valuesRows(const std::string& sql)
{
    // Counts the parenthesized rows after VALUES: "INSERT INTO T (a) VALUES (?), (?), (?)" gives
    // 3, and anything that is not such an INSERT gives 0.
    Scan scan{sql};
    if (!scan.word("insert") || !scan.word("into"))
        return 0;
    scan.name();
    if (!scan.ch('('))
        return 0;
    scan.items(true);
    if (!scan.word("values"))
        return 0;
    size_t rows = 0;
    do {
        if (!scan.ch('('))
            return rows;
        scan.items(true);
        ++rows;
    } while (scan.ch(','));
    return rows;
}

// A declared type is read by substring, so "bigint" and "integer" both give SQL_INTEGER; without
// one, as for an expression, the first non-NULL value decides: COUNT(*) of 5 is SQL_INTEGER,
// 3000000000 is SQL_BIGINT, and a column of only NULLs is SQL_WVARCHAR.
SQLSMALLINT typeOf(const char* decl, const Value* first)
{
    std::string d = decl ? lower(decl) : std::string();
    if (d.find("int") != std::string::npos)
        return SQL_INTEGER;
    if (d.find("real") != std::string::npos || d.find("float") != std::string::npos || d.find("double") != std::string::npos)
        return SQL_DOUBLE;
    if (d.find("blob") != std::string::npos)
        return SQL_LONGVARBINARY;
    if (!d.empty())
        return SQL_WVARCHAR;
    if (!first)
        return SQL_WVARCHAR;
    switch (first->kind) {
    case Value::Int: return first->i > 2147483647LL || first->i < -2147483648LL ? SQL_BIGINT : SQL_INTEGER;
    case Value::Real: return SQL_DOUBLE;
    case Value::Blob: return SQL_LONGVARBINARY;
    default: return SQL_WVARCHAR;
    }
}

// Runs one SQLite statement with the values; fills the result. SQL_ERROR with the
// records SQL Server would send when refused.
SQLRETURN runOne(Stmt* s, const std::string& sql, const std::vector<Value>& values, Result& res)
{
    Dbc* c = s->dbc;
    sqlite3_stmt* st = nullptr;
    // A cached statement leaves the cache while it runs and Keep puts it back; were it left in,
    // the flush at 64 in Keep would finalize it just before putting it back.
    const auto known = c->prepared.find(sql);
    if (known != c->prepared.end()) {
        st = known->second;
        c->prepared.erase(known);
    } else {
        const char* tail = nullptr;
        // A text SQLite cannot compile is refused as SQL Server's syntax error 102, with SQLite's
        // message.
        if (sqlite3_prepare_v2(c->db, sql.c_str(), int(sql.size()), &st, &tail) != SQLITE_OK) {
            addDiag(s, "42000", 102, std::string("Incorrect syntax: ") + sqlite3_errmsg(c->db));
            return SQL_ERROR;
        }
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
        // A text of only spaces or comments compiles to no statement: it succeeds with no count.
        if (!st) {
            res.count = -1;
            return SQL_SUCCESS;
        }
        // A second statement after the first is refused, and the guard finalizes the compiled one.
        if (tail && !trim(tail).empty()) {
            addDiag(s, "42000", 102, "the stand-in runs one statement per text, or the batches it knows");
            return SQL_ERROR;
        }
        // From here Keep owns the statement.
        guard.release();
    }
    // Whatever the outcome, the statement is reset (its locks let go, as a finished one's)
    // and kept for its text.
    struct Keep {
        Dbc* c;
        const std::string& sql;
        sqlite3_stmt* st;
        // Runs on every return below. Resetting lets go of SQLite's locks and read position;
        // clearing the bindings drops the pointers into values, which are bound without copies. At
        // 64 cached texts the whole cache is finalized before this one goes in, so it never holds
        // more than 64.
        ~Keep()
        {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            if (c->prepared.size() >= 64)
                dropPrepared(c);
            c->prepared.emplace(sql, st);
        }
    } keep{c, sql, st};
    // The values were gathered by counting '?' in the text; SQLite's own count of parameters must
    // agree, or nothing runs.
    if (sqlite3_bind_parameter_count(st) != int(values.size())) {
        addDiag(s, "07002", 0, "COUNT field incorrect or syntax error");
        return SQL_ERROR;
    }
    // Checked before the statement steps, so a refused write changes nothing.
    if (tooLong(sql, values))
        return fail(s, "22001", 8152, "String or binary data would be truncated.");
    for (size_t i = 0; i < values.size(); ++i) {
        const Value& v = values[i];
        const int k = int(i + 1);
        switch (v.kind) {
        case Value::Null: sqlite3_bind_null(st, k); break;
        case Value::Int: sqlite3_bind_int64(st, k, v.i); break;
        case Value::Real: sqlite3_bind_double(st, k, v.d); break;
        // The values outlive the statement's run: it is reset before they go.
        case Value::Text: sqlite3_bind_text(st, k, v.s.data(), int(v.s.size()), SQLITE_STATIC); break;
        case Value::Blob: sqlite3_bind_blob(st, k, v.s.data(), int(v.s.size()), SQLITE_STATIC); break;
        }
    }
    const int n = sqlite3_column_count(st);
    // A rowset even when no row comes back, so a SELECT matching nothing still has columns.
    res.rowset = n > 0;
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            break;
        // SQLite's extended code is mapped to SQL Server's error, & 0xff keeping the primary code.
        // Primary and unique key violations are tested before any other constraint failure, which
        // reads as 515.
        if (rc != SQLITE_ROW) {
            const int e = sqlite3_extended_errcode(c->db);
            const std::string msg = sqlite3_errmsg(c->db);
            if (e == SQLITE_CONSTRAINT_PRIMARYKEY)
                return fail(s, "23000", 2627, "Violation of PRIMARY KEY constraint. Cannot insert duplicate key. (" + msg + ")");
            if (e == SQLITE_CONSTRAINT_UNIQUE)
                return fail(s, "23000", 2601, "Cannot insert duplicate key row with unique index. (" + msg + ")");
            // A lock the busy handler gave up on.
            if ((e & 0xff) == SQLITE_BUSY || (e & 0xff) == SQLITE_LOCKED)
                return fail(s, "HYT00", 1222, "Lock request time out period exceeded.");
            if ((e & 0xff) == SQLITE_CONSTRAINT)
                return fail(s, "23000", 515, "Cannot insert the value NULL. (" + msg + ")");
            addDiag(s, "42000", 50000, msg);
            return SQL_ERROR;
        }
        // Each row is copied out before the next step, since SQLite's column text and blob
        // pointers last only until then.
        std::vector<Value> row(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            Value& v = row[size_t(i)];
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: v.kind = Value::Int; v.i = sqlite3_column_int64(st, i); break;
            case SQLITE_FLOAT: v.kind = Value::Real; v.d = sqlite3_column_double(st, i); break;
            case SQLITE_TEXT:
                v.kind = Value::Text;
                v.s.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), size_t(sqlite3_column_bytes(st, i)));
                break;
            case SQLITE_BLOB:
                v.kind = Value::Blob;
                v.s.assign(static_cast<const char*>(sqlite3_column_blob(st, i)), size_t(sqlite3_column_bytes(st, i)));
                break;
            default: break;
            }
        }
        res.rows.push_back(std::move(row));
    }
    // Types are set after every row is read, so typeOf can see each column's first non-NULL value.
    if (res.rowset) {
        for (int i = 0; i < n; ++i) {
            const Value* first = nullptr;
            for (const auto& r : res.rows)
                if (r[size_t(i)].kind != Value::Null) {
                    first = &r[size_t(i)];
                    break;
                }
            // A column read straight from a table has the type SQL Server gives it (dates
            // as datetime, flags as bit); an expression has the type of its values.
            const SQLSMALLINT server = serverType(sqlite3_column_table_name(st, i), sqlite3_column_origin_name(st, i));
            res.columns.push_back({sqlite3_column_name(st, i), server ? server : typeOf(sqlite3_column_decltype(st, i), first)});
        }
        res.count = -1;
    } else {
        // Only a statement without columns sets lastCount; a SELECT leaves it as the last write
        // left it.
        res.count = sqlite3_changes(c->db);
        c->lastCount = res.count;
    }
    // lastCount already holds the count, so SELECT @@ROWCOUNT still answers while the count itself
    // is hidden.
    if (c->nocount || !shared().countsGiven)
        res.count = -1;
    return SQL_SUCCESS;
}

// SQL Server's table hints, WITH (UPDLOCK, HOLDLOCK) after a table's name: SQLite locks
// the whole database on a write anyway, so they are left out before it runs.
std::string withoutTableHints(const std::string& sql)
{
    // Only these words count as hints: a WITH whose parenthesized list holds any other word is
    // kept as written.
    static const char* const hints[] = {"updlock", "holdlock", "rowlock", "nolock", "readpast", "xlock",
                                        "tablock", "tablockx", "paglock", "serializable", "readcommitted"};
    // Letters, digits, '_' and bytes of UTF-8 sequences count as word characters here.
    auto word = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || (ch & 0x80); };
    std::string out;
    size_t i = 0;
    while (i < sql.size()) {
        // WITH must be a whole word, so WITHOUT is not taken.
        const bool at = i + 4 <= sql.size() && strncasecmp(sql.data() + i, "with", 4) == 0 && (i == 0 || !word(sql[i - 1])) &&
                        (i + 4 == sql.size() || !word(sql[i + 4]));
        if (at) {
            size_t j = i + 4;
            while (j < sql.size() && std::isspace(static_cast<unsigned char>(sql[j])))
                ++j;
            // A WITH not followed by '(', as that of a common table expression "WITH n(i) AS",
            // stays.
            bool hinted = j < sql.size() && sql[j] == '(';
            if (hinted) {
                ++j;
                for (;;) {
                    while (j < sql.size() && std::isspace(static_cast<unsigned char>(sql[j])))
                        ++j;
                    size_t k = j;
                    while (k < sql.size() && word(sql[k]))
                        ++k;
                    const std::string w = lower(sql.substr(j, k - j));
                    if (std::find(std::begin(hints), std::end(hints), w) == std::end(hints)) {
                        hinted = false;
                        break;
                    }
                    j = k;
                    while (j < sql.size() && std::isspace(static_cast<unsigned char>(sql[j])))
                        ++j;
                    if (j < sql.size() && sql[j] == ',') {
                        ++j;
                        continue;
                    }
                    hinted = j < sql.size() && sql[j] == ')';
                    break;
                }
            }
            // The whole clause, from WITH to its ')', becomes one space: "FROM T WITH (UPDLOCK,
            // HOLDLOCK) WHERE" runs as "FROM T   WHERE".
            if (hinted) {
                i = j + 1;
                out += ' ';
                continue;
            }
        }
        out += sql[i++];
    }
    return out;
}

// Runs the prepared text, leaving results in the statement for SQLFetch, SQLGetData and
// SQLMoreResults. Order matters: log and hook first, then the dropped link, refusal and the armed
// fetch failure under the lock, then the request limits, then the parameters, then the batches
// recognized here, and last anything else through runOne.
SQLRETURN execute(Stmt* s)
{
    s->results.clear();
    s->current = 0;
    s->row = -1;
    s->readOffset.clear();
    Dbc* c = s->dbc;
    s->failAfter = -1;
    {
        // The hook runs with this lock held, so it must not call a quillon_standin_* function that
        // takes the lock: the mutex is not recursive and the call would never return.
        std::lock_guard<std::mutex> lock(shared().m);
        shared().log.push_back(s->sql);
        if (shared().onStatement)
            shared().onStatement(s->sql.c_str());
        const Shared& sh = shared();
        if (linkDown(s, c))
            return SQL_ERROR;
        if (!sh.refuseMatch.empty() && s->sql.find(sh.refuseMatch) != std::string::npos)
            return failWith(s, sh.refuseNative);
        // An empty failMatch is found in every text, so with afterRows set and no match every read
        // is armed.
        if (sh.failAfter >= 0 && s->sql.find(sh.failMatch) != std::string::npos) {
            s->failAfter = sh.failAfter;
            s->failNative = sh.failNative;
        }
    }
    // What runs and what the patterns below match is the text without hints and without
    // surrounding blanks and semicolons; the log keeps the original.
    const std::string sql = trim(withoutTableHints(s->sql));
    int marks = 0;
    for (char ch : sql)
        marks += ch == '?';
    // The server's limits of one request, before it runs any of it.
    if (marks > 2100) {
        addDiag(s, "42000", 8003,
                "The incoming request has too many parameters. The server supports a maximum of 2100 parameters. "
                "Reduce the number of parameters and resend the request.");
        return SQL_ERROR;
    }
    // Counted before any row is written: 1,001 rows are refused with 10738 and then 3621.
    if (valuesRows(sql) > 1000)
        return fail(s, "42000", 10738,
                    "The number of row value expressions in the INSERT statement exceeds the maximum allowed number of "
                    "1000 row values.");
    // Gathered once for every kind of text; the OUTPUT batch below passes them to its INSERT.
    std::vector<Value> values;
    if (!paramValues(s, marks, values))
        return SQL_ERROR;

    std::smatch m;
    static const std::regex lockTimeout(R"(^set\s+lock_timeout\s+(-?\d+)$)", std::regex::icase);
    static const std::regex nocount(R"(^set\s+nocount\s+(on|off)$)", std::regex::icase);
    static const std::regex otherSet(R"(^set\s+\w+\s+\w+$)", std::regex::icase);
    static const std::regex rowcount(R"(^select\s+@@rowcount$)", std::regex::icase);
    // Groups 1, 4 and 6 are the table variable's name in DECLARE, INTO and FROM, 2 the INSERT up
    // to OUTPUT, 3 the column, 5 the VALUES list. For "DECLARE @t TABLE (id int); INSERT INTO T
    // (a) OUTPUT INSERTED.[id] INTO @t VALUES (?); SELECT id FROM @t" the INSERT run is "INSERT
    // INTO T (a) VALUES (?)".
    static const std::regex outputInto(
        R"(^declare\s+@(\w+)\s+table\s*\([^)]*\)\s*;\s*(insert\s+into\s+.*?)\s+output\s+inserted\.\[?(\w+)\]?\s+into\s+@(\w+)\s+(values\s*\(.*\))\s*;\s*select\s+\[?\w+\]?\s+from\s+@(\w+)$)",
        std::regex::icase);
    static const std::regex outputBare(R"(\boutput\s+inserted\.)", std::regex::icase);
    // Each pattern is tried only on a text that can match it: a batch of many rows is
    // long, and std::regex slow on it.
    const auto startsWith = [&sql](const char* w) { return strncasecmp(sql.c_str(), w, std::strlen(w)) == 0; };
    const bool set = startsWith("set");
    // Compares each text byte, lowered, against "output" in lower case, so any casing is found.
    const bool hasOutput = [&sql] {
        static const std::string w = "output";
        return std::search(sql.begin(), sql.end(), w.begin(), w.end(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               }) != sql.end();
    }();
    // The time-out is kept in milliseconds and the busy handler, which reads it on each attempt,
    // is set again; the result has no rows and no count.
    if (set && std::regex_match(sql, m, lockTimeout)) {
        c->lockTimeout = std::stoi(m[1]);
        sqlite3_busy_handler(c->db, busyHandler, c);
        s->results.push_back(Result{});
        return SQL_SUCCESS;
    }
    if (set && std::regex_match(sql, m, nocount)) {
        c->nocount = lower(m[1]) == "on";
        s->results.push_back(Result{});
        return SQL_SUCCESS;
    }
    // Any other two-word SET, such as SET XACT_ABORT ON, is taken and does nothing.
    if (set && std::regex_match(sql, otherSet)) {
        s->results.push_back(Result{});
        return SQL_SUCCESS;
    }
    // One row, one unnamed integer column.
    if (startsWith("select") && std::regex_match(sql, rowcount)) {
        Result r;
        r.rowset = true;
        r.columns.push_back({"", SQL_INTEGER});
        Value v;
        v.kind = Value::Int;
        v.i = c->lastCount;
        r.rows.push_back({v});
        s->results.push_back(r);
        return SQL_SUCCESS;
    }
    if (startsWith("declare") && std::regex_match(sql, m, outputInto)) {
        // The three names must be the same variable, or the batch is refused with 1087 before
        // anything runs.
        if (m[1] != m[4] || m[1] != m[6]) {
            addDiag(s, "42000", 1087, "Must declare the table variable.");
            return SQL_ERROR;
        }
        Result insert;
        // The INSERT runs without its OUTPUT clause; its count comes first, then a result of one
        // row holding the rowid SQLite gave the last row inserted on this connection, which for a
        // many-row VALUES list is the last row's.
        const SQLRETURN r = runOne(s, m[2].str() + " " + m[5].str(), values, insert);
        if (r != SQL_SUCCESS)
            return r;
        s->results.push_back(std::move(insert));
        Result ids;
        ids.rowset = true;
        ids.columns.push_back({"id", SQL_BIGINT});
        Value v;
        v.kind = Value::Int;
        v.i = sqlite3_last_insert_rowid(c->db);
        ids.rows.push_back({v});
        s->results.push_back(std::move(ids));
        return SQL_SUCCESS;
    }
    // OUTPUT INSERTED without INTO is refused with 334 alone, no 3621 after it.
    if (hasOutput && std::regex_search(sql, outputBare)) {
        addDiag(s, "42000", 334,
                "The target table of the DML statement cannot have any enabled triggers if the statement contains an "
                "OUTPUT clause without INTO clause.");
        return SQL_ERROR;
    }
    Result r;
    const SQLRETURN rc = runOne(s, sql, values, r);
    if (rc != SQL_SUCCESS)
        return rc;
    s->results.push_back(std::move(r));
    return SQL_SUCCESS;
}

const Result* currentResult(Stmt* s) { return s->current < s->results.size() ? &s->results[s->current] : nullptr; }

// Hands out text the ODBC way: outLen gets the full length in bytes, and the text is cut to the
// buffer with a terminator. For wide output "abc" into 6 bytes leaves room for two units and the
// terminator: "ab", length 6, SQL_SUCCESS_WITH_INFO. Narrow output is cut the same way but always
// returns SQL_SUCCESS.
SQLRETURN putString(const std::string& text, SQLPOINTER out, SQLINTEGER bytes, SQLSMALLINT* outLen, bool wideOut)
{
    if (wideOut) {
        const u16 w = utf16(text);
        if (outLen)
            *outLen = SQLSMALLINT(w.size() * 2);
        if (out && bytes >= 2) {
            const size_t n = std::min(w.size(), size_t(bytes / 2 - 1));
            memcpy(out, w.data(), n * 2);
            static_cast<char16_t*>(out)[n] = 0;
            return n < w.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
        }
        return SQL_SUCCESS;
    }
    if (outLen)
        *outLen = SQLSMALLINT(text.size());
    if (out && bytes >= 1) {
        const size_t n = std::min(text.size(), size_t(bytes - 1));
        memcpy(out, text.data(), n);
        static_cast<char*>(out)[n] = 0;
    }
    return SQL_SUCCESS;
}

// A handle of the wrong kind gives null, which each entry point answers with SQL_INVALID_HANDLE.
Stmt* stmt(SQLHSTMT h) { return h && static_cast<Handle*>(h)->kind == SQL_HANDLE_STMT ? static_cast<Stmt*>(h) : nullptr; }
Dbc* dbc(SQLHDBC h) { return h && static_cast<Handle*>(h)->kind == SQL_HANDLE_DBC ? static_cast<Dbc*>(h) : nullptr; }

// Reads year, month and day separated by '-' or '/', then optionally ' ' or 'T' and a time:
// "2015-01-01 00:00:00" gives all six parts, "2015/1/2" midnight, and text with fewer than three
// numbers fails. A fraction after the seconds is ignored.
bool parseTimestamp(const std::string& s, SQL_TIMESTAMP_STRUCT& t)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    const int n = sscanf(s.c_str(), "%d%*[-/]%d%*[-/]%d%*[ T]%d:%d:%d", &y, &mo, &d, &h, &mi, &se);
    if (n < 3)
        return false;
    t = SQL_TIMESTAMP_STRUCT{SQLSMALLINT(y), SQLUSMALLINT(mo), SQLUSMALLINT(d), SQLUSMALLINT(h), SQLUSMALLINT(mi),
                             SQLUSMALLINT(se), 0};
    return true;
}

}  // namespace

// ---- what tests read and set -------------------------------------------------------

EXPORT int quillon_standin_log_count()
{
    std::lock_guard<std::mutex> lock(shared().m);
    return int(shared().log.size());
}

EXPORT const char* quillon_standin_log_at(int i)
{
    std::lock_guard<std::mutex> lock(shared().m);
    // The pointer points into the log's own string: read it before the log is cleared or grows. An
    // index out of range gives an empty text.
    return i >= 0 && size_t(i) < shared().log.size() ? shared().log[size_t(i)].c_str() : "";
}

// Back to the defaults between cases; open connections keep their link state and their SET
// options.
EXPORT void quillon_standin_reset()
{
    std::lock_guard<std::mutex> lock(shared().m);
    shared().log.clear();
    shared().onStatement = nullptr;
    shared().countsGiven = true;
    shared().failMatch.clear();
    shared().failAfter = -1;
    shared().refuseMatch.clear();
    shared().connectFailure = 0;
}

EXPORT void quillon_standin_clear()
{
    std::lock_guard<std::mutex> lock(shared().m);
    shared().log.clear();
}

// Calls hook with the text of each statement given from now on (null: none).
EXPORT void quillon_standin_on_statement(void (*hook)(const char* sql))
{
    std::lock_guard<std::mutex> lock(shared().m);
    shared().onStatement = hook;
}

// 0: the server sends no counts of changed rows (as with NOCOUNT on).
EXPORT void quillon_standin_counts(int given) { shared().countsGiven = given != 0; }

// Reads whose text holds match fail at the fetch after afterRows rows with the records of
// native (1222 a lock time-out, 1205 a deadlock, 20004 a lost connection); afterRows -1: none.
EXPORT void quillon_standin_fail_fetch(const char* match, int afterRows, int native)
{
    std::lock_guard<std::mutex> lock(shared().m);
    shared().failMatch = match ? match : "";
    shared().failAfter = afterRows;
    shared().failNative = native;
}

// Statements whose text holds match are refused at execute time with native; empty: none.
EXPORT void quillon_standin_refuse(const char* match, int native)
{
    std::lock_guard<std::mutex> lock(shared().m);
    shared().refuseMatch = match ? match : "";
    shared().refuseNative = native;
}

// The server drops every open connection: each finds out at its next call.
EXPORT void quillon_standin_drop()
{
    std::lock_guard<std::mutex> lock(shared().m);
    // A connection already Dead stays Dead; Up becomes Dropped, and reports 20004 at its next
    // call.
    for (Dbc* c : shared().connected) {
        if (c->link == Dbc::Up)
            c->link = Dbc::Dropped;
        // The server rolls back what the dropped session had not committed.
        if (c->db && !sqlite3_get_autocommit(c->db))
            sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

// New connections fail as FreeTDS fails them: 20009 the server is unavailable (refused or
// unreachable), 20013 an unknown host name, 20003 no answer in time; 0: they open.
EXPORT void quillon_standin_fail_connect(int native)
{
    std::lock_guard<std::mutex> lock(shared().m);
    shared().connectFailure = native;
}

// ---- handles -------------------------------------------------------------------------

EXPORT SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output)
{
    // A statement needs a connection handle as input; environments and connections are independent
    // objects, and any other kind is SQL_ERROR.
    switch (type) {
    case SQL_HANDLE_ENV: *output = new Env; return SQL_SUCCESS;
    case SQL_HANDLE_DBC: *output = new Dbc; return SQL_SUCCESS;
    case SQL_HANDLE_STMT:
        if (!dbc(input))
            return SQL_INVALID_HANDLE;
        *output = new Stmt(dbc(input));
        return SQL_SUCCESS;
    default: return SQL_ERROR;
    }
}

// A connection's cached statements are finalized before its SQLite connection closes, and it
// leaves the connected set under the lock so a later drop does not touch it.
EXPORT SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE h)
{
    if (!h)
        return SQL_INVALID_HANDLE;
    switch (type) {
    case SQL_HANDLE_ENV: delete static_cast<Env*>(h); break;
    case SQL_HANDLE_DBC: {
        Dbc* c = static_cast<Dbc*>(h);
        dropPrepared(c);
        if (c->db)
            sqlite3_close(c->db);
        {
            std::lock_guard<std::mutex> lock(shared().m);
            shared().connected.erase(c);
        }
        delete c;
        break;
    }
    case SQL_HANDLE_STMT: delete static_cast<Stmt*>(h); break;
    default: return SQL_ERROR;
    }
    return SQL_SUCCESS;
}

// SQL_CLOSE discards the results, SQL_RESET_PARAMS the bindings; other options do nothing.
EXPORT SQLRETURN SQLFreeStmt(SQLHSTMT h, SQLUSMALLINT option)
{
    Stmt* s = stmt(h);
    if (!s)
        return SQL_INVALID_HANDLE;
    if (option == SQL_DROP) {
        delete s;
        return SQL_SUCCESS;
    }
    if (option == SQL_CLOSE) {
        s->results.clear();
        s->current = 0;
    } else if (option == SQL_RESET_PARAMS) {
        s->params.clear();
    }
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQLCloseCursor(SQLHSTMT h)
{
    Stmt* s = stmt(h);
    if (!s)
        return SQL_INVALID_HANDLE;
    s->results.clear();
    s->current = 0;
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }

// Always ODBC 3, whatever was set.
EXPORT SQLRETURN SQLGetEnvAttr(SQLHENV, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER, SQLINTEGER*)
{
    if (attr == SQL_ATTR_ODBC_VERSION && value)
        *static_cast<SQLINTEGER*>(value) = SQL_OV_ODBC3;
    return SQL_SUCCESS;
}

// Only autocommit is acted on, and only it checks the link. Turning it off sends BEGIN; turning it
// on commits a transaction still open, so work done while it was off is kept.
EXPORT SQLRETURN SQLSetConnectAttrW(SQLHDBC h, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER)
{
    Dbc* c = dbc(h);
    if (!c)
        return SQL_INVALID_HANDLE;
    c->diags.clear();
    if (attr == SQL_ATTR_AUTOCOMMIT) {
        {
            std::lock_guard<std::mutex> lock(shared().m);
            if (linkDown(c, c))
                return SQL_ERROR;
        }
        const bool on = reinterpret_cast<SQLULEN>(value) == SQL_AUTOCOMMIT_ON;
        if (on && !c->autocommit && c->db && !sqlite3_get_autocommit(c->db))
            sqlite3_exec(c->db, "COMMIT", nullptr, nullptr, nullptr);
        if (!on && c->autocommit && c->db)
            sqlite3_exec(c->db, "BEGIN", nullptr, nullptr, nullptr);
        c->autocommit = on;
    }
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQLGetConnectAttrW(SQLHDBC h, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER, SQLINTEGER* len)
{
    Dbc* c = dbc(h);
    if (!c)
        return SQL_INVALID_HANDLE;
    if (value) {
        if (attr == SQL_ATTR_AUTOCOMMIT)
            *static_cast<SQLUINTEGER*>(value) = c->autocommit ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
        else
            *static_cast<SQLUINTEGER*>(value) = 0;
    }
    if (len)
        *len = sizeof(SQLUINTEGER);
    return SQL_SUCCESS;
}

// Parses the connection string as key=value pairs separated by ';', keeping DATABASE (the SQLite
// file) and UID or USER ID. A braced value may hold ';' and writes '}' as "}}":
// "DATABASE={/tmp/a;b.db}" gives the file /tmp/a;b.db. The failure set by
// quillon_standin_fail_connect is applied after parsing, so its messages can name the user and the
// database.
EXPORT SQLRETURN SQLDriverConnectW(SQLHDBC h, SQLHWND, SQLWCHAR* in, SQLSMALLINT inLen, SQLWCHAR* out,
                                   SQLSMALLINT outMax, SQLSMALLINT* outLen, SQLUSMALLINT)
{
    Dbc* c = dbc(h);
    if (!c)
        return SQL_INVALID_HANDLE;
    c->diags.clear();
    const std::string text = utf8(wide(in, inLen));
    int failure = 0;
    {
        std::lock_guard<std::mutex> lock(shared().m);
        failure = shared().connectFailure;
    }
    std::string file, user;
    // key=value;... with {braced} values
    size_t i = 0;
    while (i < text.size()) {
        const size_t eq = text.find('=', i);
        if (eq == std::string::npos)
            break;
        const std::string key = lower(trim(text.substr(i, eq - i)));
        std::string value;
        size_t j = eq + 1;
        if (j < text.size() && text[j] == '{') {
            ++j;
            while (j < text.size()) {
                if (text[j] == '}') {
                    if (j + 1 < text.size() && text[j + 1] == '}') {
                        value += '}';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j++];
            }
            while (j < text.size() && text[j] != ';')
                ++j;
        } else {
            const size_t semi = text.find(';', j);
            value = text.substr(j, semi == std::string::npos ? std::string::npos : semi - j);
            j = semi == std::string::npos ? text.size() : semi;
        }
        if (key == "database")
            file = value;
        else if (key == "uid" || key == "user id")
            user = value;
        // Past the ';' ending the pair.
        i = j + 1;
    }
    // 0 connects; 20013, 18456, 4060 and 20003 give their own records; any other number, as 20009,
    // gives the server-unavailable records with that number.
    switch (failure) {
    case 0: break;
    case 20013:
        addDiag(c, "08001", 0, "Unable to connect to data source");
        addDiag(c, "01000", 20013, "Unknown host machine name.");
        return SQL_ERROR;
    case 18456:
        addDiag(c, "42000", 18456, "Login failed for user '" + user + "'.");
        addDiag(c, "08001", 0, "Unable to connect to data source");
        return SQL_ERROR;
    case 4060:
        // The server names the database the login asked for, then refuses the login.
        addDiag(c, "42000", 4060, "Cannot open database \"" + file + "\" requested by the login. The login failed.");
        addDiag(c, "42000", 18456, "Login failed for user '" + user + "'.");
        addDiag(c, "08001", 0, "Unable to connect to data source");
        return SQL_ERROR;
    case 20003:
        addDiag(c, "HYT00", 0, "Timeout expired");
        addDiag(c, "08001", 0, "Unable to connect to data source");
        return SQL_ERROR;
    default:
        addDiag(c, "08S01", failure, "Unable to connect: Adaptive Server is unavailable or does not exist");
        addDiag(c, "08001", 0, "Unable to connect to data source");
        return SQL_ERROR;
    }
    dropPrepared(c);
    // Opened read-write without create: the file must exist, or the login fails with 4060.
    if (file.empty() || sqlite3_open_v2(file.c_str(), &c->db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite may give a connection even when opening fails; it is closed so db stays null.
        if (c->db) {
            sqlite3_close(c->db);
            c->db = nullptr;
        }
        addDiag(c, "08001", 4060, "Cannot open database \"" + file + "\" requested by the login. The login failed.");
        return SQL_ERROR;
    }
    // SQL Server's LEN and GETDATE exist on this connection only; each new connection registers
    // them.
    sqlite3_create_function(c->db, "len", 1, SQLITE_UTF8, nullptr, sqlLen, nullptr, nullptr);
    sqlite3_create_function(c->db, "getdate", 0, SQLITE_UTF8, nullptr, sqlGetdate, nullptr, nullptr);
    // lockTimeout starts at -1, so until SET LOCK_TIMEOUT a locked database is waited on without
    // end.
    sqlite3_busy_handler(c->db, busyHandler, c);
    {
        std::lock_guard<std::mutex> lock(shared().m);
        // A handle reconnected after a drop starts Up.
        c->link = Dbc::Up;
        shared().connected.insert(c);
    }
    if (out && outMax > 0) {
        // Hands back the input as the completed connection string, cut to outMax - 1 characters;
        // outLen counts characters.
        const size_t n = std::min(size_t(outMax - 1), size_t(inLen == SQL_NTS ? wide(in, SQL_NTS).size() : inLen));
        memcpy(out, in, n * sizeof(SQLWCHAR));
        out[n] = 0;
        if (outLen)
            *outLen = SQLSMALLINT(n);
    }
    return SQL_SUCCESS;
}

// A transaction still open is rolled back, as the server does when a session ends; the link goes
// back to Up so the handle can connect again.
EXPORT SQLRETURN SQLDisconnect(SQLHDBC h)
{
    Dbc* c = dbc(h);
    if (!c)
        return SQL_INVALID_HANDLE;
    if (c->db) {
        if (!sqlite3_get_autocommit(c->db))
            sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
        dropPrepared(c);
        sqlite3_close(c->db);
        c->db = nullptr;
    }
    std::lock_guard<std::mutex> lock(shared().m);
    shared().connected.erase(c);
    c->link = Dbc::Up;
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQLEndTran(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT completion)
{
    // Only a connection's transaction is ended; a completion on the environment returns success
    // doing nothing.
    if (type != SQL_HANDLE_DBC)
        return SQL_SUCCESS;
    Dbc* c = dbc(h);
    if (!c)
        return SQL_INVALID_HANDLE;
    c->diags.clear();
    {
        std::lock_guard<std::mutex> lock(shared().m);
        if (linkDown(c, c))
            return SQL_ERROR;
    }
    // Committed or rolled back only if SQLite has a transaction open; a COMMIT or ROLLBACK that
    // fails is reported as a lock time-out, 1222.
    if (c->db && !sqlite3_get_autocommit(c->db)) {
        if (sqlite3_exec(c->db, completion == SQL_COMMIT ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
            addDiag(c, "HYT00", 1222, "Lock request time out period exceeded.");
            return SQL_ERROR;
        }
    }
    // In manual commit a new transaction begins at once, as SQLSetConnectAttrW began the first.
    if (!c->autocommit)
        sqlite3_exec(c->db, "BEGIN", nullptr, nullptr, nullptr);
    return SQL_SUCCESS;
}

// ---- information ---------------------------------------------------------------------

EXPORT SQLRETURN SQLGetFunctions(SQLHDBC, SQLUSMALLINT id, SQLUSMALLINT* supported)
{
    // Claims every function: the ODBC 3 bitmap with all bits set, or every entry of the 100-entry
    // array.
    if (id == SQL_API_ODBC3_ALL_FUNCTIONS) {
        for (int i = 0; i < SQL_API_ODBC3_ALL_FUNCTIONS_SIZE; ++i)
            supported[i] = 0xffff;
    } else if (id == SQL_API_ALL_FUNCTIONS) {
        for (int i = 0; i < 100; ++i)
            supported[i] = SQL_TRUE;
    } else {
        *supported = SQL_TRUE;
    }
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQLGetInfoW(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bytes, SQLSMALLINT* len)
{
    static const std::map<int, std::string> strings = {
        {SQL_DBMS_NAME, "Microsoft SQL Server"}, {SQL_DBMS_VER, "16.00.4003"},
        {SQL_DRIVER_NAME, "libtdsodbc.so"},       {SQL_DRIVER_VER, "01.03.0017"},
        {SQL_DRIVER_ODBC_VER, "03.50"},           {SQL_ODBC_VER, "03.52"},
        {SQL_IDENTIFIER_QUOTE_CHAR, "\""},        {SQL_MULT_RESULT_SETS, "Y"},
        {SQL_DATA_SOURCE_READ_ONLY, "N"},         {SQL_SERVER_NAME, "standin"},
        {SQL_DATABASE_NAME, "standin"},           {SQL_USER_NAME, "sa"},
        {SQL_SEARCH_PATTERN_ESCAPE, "\\"},        {SQL_CATALOG_NAME_SEPARATOR, "."},
        {SQL_NEED_LONG_DATA_LEN, "N"},            {SQL_ACCESSIBLE_TABLES, "Y"},
        {SQL_CATALOG_NAME, "Y"},                  {SQL_COLUMN_ALIAS, "Y"},
        {SQL_EXPRESSIONS_IN_ORDERBY, "Y"},        {SQL_LIKE_ESCAPE_CLAUSE, "Y"},
        {SQL_ORDER_BY_COLUMNS_IN_SELECT, "N"},    {SQL_PROCEDURES, "Y"},
        {SQL_ROW_UPDATES, "N"},                   {SQL_DESCRIBE_PARAMETER, "N"},
        {SQL_KEYWORDS, ""},                       {SQL_SPECIAL_CHARACTERS, ""},
        {SQL_CATALOG_TERM, "database"},           {SQL_SCHEMA_TERM, "owner"},
        {SQL_TABLE_TERM, "table"},                {SQL_PROCEDURE_TERM, "stored procedure"},
    };
    auto s = strings.find(type);
    if (s != strings.end())
        return putString(s->second, value, bytes, len, true);
    // Answers of 16 bits; every other answer is 32 bits.
    static const int shorts[] = {SQL_TXN_CAPABLE, SQL_CURSOR_COMMIT_BEHAVIOR, SQL_CURSOR_ROLLBACK_BEHAVIOR,
                                 SQL_IDENTIFIER_CASE, SQL_QUOTED_IDENTIFIER_CASE, SQL_MAX_DRIVER_CONNECTIONS,
                                 SQL_MAX_CONCURRENT_ACTIVITIES, SQL_NON_NULLABLE_COLUMNS, SQL_CONCAT_NULL_BEHAVIOR,
                                 SQL_CORRELATION_NAME, SQL_FILE_USAGE, SQL_GROUP_BY, SQL_NULL_COLLATION,
                                 SQL_ACTIVE_ENVIRONMENTS, SQL_CATALOG_LOCATION, SQL_MAX_COLUMN_NAME_LEN,
                                 SQL_MAX_CURSOR_NAME_LEN, SQL_MAX_SCHEMA_NAME_LEN, SQL_MAX_CATALOG_NAME_LEN,
                                 SQL_MAX_TABLE_NAME_LEN, SQL_MAX_COLUMNS_IN_GROUP_BY, SQL_MAX_COLUMNS_IN_INDEX,
                                 SQL_MAX_COLUMNS_IN_ORDER_BY, SQL_MAX_COLUMNS_IN_SELECT, SQL_MAX_COLUMNS_IN_TABLE,
                                 SQL_MAX_PROCEDURE_NAME_LEN, SQL_MAX_TABLES_IN_SELECT, SQL_MAX_USER_NAME_LEN,
                                 SQL_ODBC_API_CONFORMANCE, SQL_ODBC_SQL_CONFORMANCE, SQL_ODBC_SAG_CLI_CONFORMANCE};
    // Each answer is written in its own width: a 16-bit answer written as 32 bits would pass the
    // end of the caller's buffer. Listed types answer 16 bits; types the switch does not name
    // answer 0.
    const bool isShort = std::find(std::begin(shorts), std::end(shorts), int(type)) != std::end(shorts);
    SQLUINTEGER answer = 0;
    switch (type) {
    case SQL_TXN_CAPABLE: answer = SQL_TC_ALL; break;
    case SQL_CURSOR_COMMIT_BEHAVIOR: case SQL_CURSOR_ROLLBACK_BEHAVIOR: answer = SQL_CB_PRESERVE; break;
    case SQL_IDENTIFIER_CASE: case SQL_QUOTED_IDENTIFIER_CASE: answer = SQL_IC_MIXED; break;
    case SQL_CONVERT_CHAR: case SQL_CONVERT_VARCHAR: case SQL_CONVERT_LONGVARCHAR:
        answer = SQL_CVT_CHAR | SQL_CVT_VARCHAR | SQL_CVT_WCHAR | SQL_CVT_WVARCHAR | SQL_CVT_WLONGVARCHAR;
        break;
    case SQL_GETDATA_EXTENSIONS: answer = SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER; break;
    case SQL_TXN_ISOLATION_OPTION: case SQL_DEFAULT_TXN_ISOLATION: answer = SQL_TXN_READ_COMMITTED; break;
    case SQL_SCHEMA_USAGE: answer = 0; break;
    default: answer = 0; break;
    }
    if (value) {
        if (isShort)
            *static_cast<SQLUSMALLINT*>(value) = SQLUSMALLINT(answer);
        else
            *static_cast<SQLUINTEGER*>(value) = answer;
    }
    if (len)
        *len = isShort ? 2 : 4;
    return SQL_SUCCESS;
}

// An empty rowset of three columns: a caller asking for the types finds none.
EXPORT SQLRETURN SQLGetTypeInfoW(SQLHSTMT h, SQLSMALLINT)
{
    Stmt* s = stmt(h);
    if (!s)
        return SQL_INVALID_HANDLE;
    s->results.clear();
    Result r;
    r.rowset = true;
    for (const char* n : {"TYPE_NAME", "DATA_TYPE", "COLUMN_SIZE"})
        r.columns.push_back({n, SQL_WVARCHAR});
    s->results.push_back(r);
    s->current = 0;
    s->row = -1;
    return SQL_SUCCESS;
}

// Every catalog call answers with this: twelve text columns named C0 to C11 and no rows.
static SQLRETURN emptyCatalog(SQLHSTMT h)
{
    Stmt* s = stmt(h);
    if (!s)
        return SQL_INVALID_HANDLE;
    s->results.clear();
    Result r;
    r.rowset = true;
    for (int i = 0; i < 12; ++i)
        r.columns.push_back({"C" + std::to_string(i), SQL_WVARCHAR});
    s->results.push_back(r);
    s->current = 0;
    s->row = -1;
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQLTablesW(SQLHSTMT h, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                            SQLSMALLINT)
{
    return emptyCatalog(h);
}

EXPORT SQLRETURN SQLColumnsW(SQLHSTMT h, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT,
                             SQLWCHAR*, SQLSMALLINT)
{
    return emptyCatalog(h);
}

EXPORT SQLRETURN SQLPrimaryKeysW(SQLHSTMT h, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return emptyCatalog(h);
}

EXPORT SQLRETURN SQLSpecialColumnsW(SQLHSTMT h, SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                                    SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT)
{
    return emptyCatalog(h);
}

// ---- statements ----------------------------------------------------------------------

EXPORT SQLRETURN SQLSetStmtAttrW(SQLHSTMT h, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return stmt(h) ? SQL_SUCCESS : SQL_INVALID_HANDLE;
}

// Cursors are reported as not scrollable; any other attribute reads as 0.
EXPORT SQLRETURN SQLGetStmtAttrW(SQLHSTMT h, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER, SQLINTEGER* len)
{
    if (!stmt(h))
        return SQL_INVALID_HANDLE;
    if (value) {
        if (attr == SQL_ATTR_CURSOR_SCROLLABLE)
            *static_cast<SQLULEN*>(value) = SQL_NONSCROLLABLE;
        else
            *static_cast<SQLULEN*>(value) = 0;
    }
    if (len)
        *len = sizeof(SQLULEN);
    return SQL_SUCCESS;
}

// Only keeps the text; nothing is checked until SQLExecute. Trailing NULs are dropped, as when a
// length counts the terminator.
EXPORT SQLRETURN SQLPrepareW(SQLHSTMT h, SQLWCHAR* text, SQLINTEGER len)
{
    Stmt* s = stmt(h);
    if (!s)
        return SQL_INVALID_HANDLE;
    s->diags.clear();
    s->sql = utf8(wide(text, len));
    while (!s->sql.empty() && s->sql.back() == '\0')
        s->sql.pop_back();
    s->results.clear();
    return SQL_SUCCESS;
}

// Parameters are numbered from 1; binding one past the end grows the list, and numbers skipped
// stay unbound until execute refuses them.
EXPORT SQLRETURN SQLBindParameter(SQLHSTMT h, SQLUSMALLINT n, SQLSMALLINT, SQLSMALLINT ctype, SQLSMALLINT sqltype,
                                  SQLULEN, SQLSMALLINT, SQLPOINTER data, SQLLEN bufLen, SQLLEN* ind)
{
    Stmt* s = stmt(h);
    if (!s)
        return SQL_INVALID_HANDLE;
    if (n == 0) {
        addDiag(s, "07009", 0, "Invalid descriptor index");
        return SQL_ERROR;
    }
    if (s->params.size() < n)
        s->params.resize(n);
    s->params[n - 1] = Param{true, ctype, sqltype, data, bufLen, ind};
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQLExecute(SQLHSTMT h)
{
    Stmt* s = stmt(h);
    if (!s)
        return SQL_INVALID_HANDLE;
    s->diags.clear();
    // Read on the first execution only; a negative or unreadable value means no delay.
    static const long delayUs = [] {
        const char* v = std::getenv("QUILLON_STANDIN_DELAY_US");
        return v ? std::max(0L, std::atol(v)) : 0L;
    }();
    if (delayUs > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    return execute(s);
}

// One call for prepare and execute: the text replaces any prepared before, and a failed prepare is
// returned without executing.
EXPORT SQLRETURN SQLExecDirectW(SQLHSTMT h, SQLWCHAR* text, SQLINTEGER len)
{
    const SQLRETURN r = SQLPrepareW(h, text, len);
    return r == SQL_SUCCESS ? SQLExecute(h) : r;
}

// 0 columns for a result that is a count or when the results are used up.
EXPORT SQLRETURN SQLNumResultCols(SQLHSTMT h, SQLSMALLINT* count)
{
    Stmt* s = stmt(h);
    if (!s)
        return SQL_INVALID_HANDLE;
    const Result* r = currentResult(s);
    *count = r && r->rowset ? SQLSMALLINT(r->columns.size()) : 0;
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQLRowCount(SQLHSTMT h, SQLLEN* count)
{
    Stmt* s = stmt(h);
    if (!s)
        return SQL_INVALID_HANDLE;
    const Result* r = currentResult(s);
    *count = r ? SQLLEN(r->count) : -1;
    return SQL_SUCCESS;
}

// Moves to the next result of the batch; from the last one it moves past the end, so
// SQLNumResultCols and SQLRowCount report none. After the OUTPUT batch the first call gives
// SQL_SUCCESS and the identity result, the second SQL_NO_DATA.
EXPORT SQLRETURN SQLMoreResults(SQLHSTMT h)
{
    Stmt* s = stmt(h);
    if (!s)
        return SQL_INVALID_HANDLE;
    s->diags.clear();
    if (s->current + 1 >= s->results.size()) {
        s->current = s->results.size();
        return SQL_NO_DATA;
    }
    ++s->current;
    s->row = -1;
    s->readOffset.clear();
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQLDescribeColW(SQLHSTMT h, SQLUSMALLINT col, SQLWCHAR* name, SQLSMALLINT nameMax, SQLSMALLINT* nameLen,
                                 SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits, SQLSMALLINT* nullable)
{
    Stmt* s = stmt(h);
    if (!s)
        return SQL_INVALID_HANDLE;
    const Result* r = currentResult(s);
    if (!r || col < 1 || col > r->columns.size()) {
        addDiag(s, "07009", 0, "Invalid descriptor index");
        return SQL_ERROR;
    }
    const Column& c = r->columns[col - 1];
    SQLSMALLINT bytes = 0;
    // nameMax counts characters, so the buffer is twice that in bytes, and nameLen is given back
    // in characters.
    putString(c.name, name, SQLINTEGER(nameMax) * 2, &bytes, true);
    if (nameLen)
        *nameLen = SQLSMALLINT(bytes / 2);
    if (type)
        *type = c.type;
    // Sizes follow the type: 4000 for text, 15 for doubles, 23 for timestamps, 1 for bits, 0 for
    // blobs and 10 for the integers.
    if (size)
        *size = c.type == SQL_WVARCHAR ? 4000 : c.type == SQL_LONGVARBINARY ? 0 : c.type == SQL_DOUBLE ? 15
              : c.type == SQL_TYPE_TIMESTAMP ? 23 : c.type == SQL_BIT ? 1 : 10;
    if (digits)
        *digits = 0;
    if (nullable)
        *nullable = SQL_NULLABLE;
    return SQL_SUCCESS;
}

// Every column answers with an empty text and a number 0; SQL_DESC_UNSIGNED is false.
EXPORT SQLRETURN SQLColAttributeW(SQLHSTMT h, SQLUSMALLINT, SQLUSMALLINT field, SQLPOINTER text, SQLSMALLINT bytes,
                                  SQLSMALLINT* len, SQLLEN* number)
{
    if (!stmt(h))
        return SQL_INVALID_HANDLE;
    if (number)
        *number = field == SQL_DESC_UNSIGNED ? SQL_FALSE : 0;
    if (text)
        putString("", text, bytes, len, true);
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQLFetch(SQLHSTMT h)
{
    Stmt* s = stmt(h);
    if (!s)
        return SQL_INVALID_HANDLE;
    const Result* r = currentResult(s);
    if (!r || !r->rowset) {
        addDiag(s, "24000", 0, "Invalid cursor state");
        return SQL_ERROR;
    }
    s->readOffset.clear();
    s->diags.clear();
    // The armed failure applies to the first result only. With failAfter 2 and at least three
    // rows, the first two fetches give rows 0 and 1 and the third fails; the statement is disarmed
    // and moved past its rows, so a further fetch gives SQL_NO_DATA. With failAfter 0 the first
    // fetch fails.
    if (s->current == 0 && s->failAfter >= 0 && s->row + 1 == s->failAfter) {
        s->failAfter = -1;
        s->row = (long long)r->rows.size();
        return failWith(s, s->failNative);
    }
    if (s->row + 1 >= (long long)r->rows.size()) {
        s->row = (long long)r->rows.size();
        return SQL_NO_DATA;
    }
    ++s->row;
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQLFetchScroll(SQLHSTMT h, SQLSMALLINT orientation, SQLLEN)
{
    if (orientation != SQL_FETCH_NEXT) {
        if (Stmt* s = stmt(h))
            addDiag(s, "HY106", 0, "Fetch type out of range");
        return SQL_ERROR;
    }
    return SQLFetch(h);
}

// A column may be read in pieces: readOffset keeps how many bytes of each column were handed out,
// and each fetch starts them again at 0.
EXPORT SQLRETURN SQLGetData(SQLHSTMT h, SQLUSMALLINT col, SQLSMALLINT ctype, SQLPOINTER out, SQLLEN bytes, SQLLEN* ind)
{
    Stmt* s = stmt(h);
    if (!s)
        return SQL_INVALID_HANDLE;
    const Result* r = currentResult(s);
    if (!r || s->row < 0 || s->row >= (long long)r->rows.size() || col < 1 || col > r->columns.size()) {
        addDiag(s, "07009", 0, "Invalid descriptor index");
        return SQL_ERROR;
    }
    const Value& v = r->rows[size_t(s->row)][col - 1];
    // A NULL writes nothing but the indicator, whatever the C type.
    if (v.kind == Value::Null) {
        if (ind)
            *ind = SQL_NULL_DATA;
        return SQL_SUCCESS;
    }
    auto asText = [&v]() {
        switch (v.kind) {
        case Value::Int: return std::to_string(v.i);
        case Value::Real: {
            char buf[64];
            snprintf(buf, sizeof buf, "%.15g", v.d);
            return std::string(buf);
        }
        default: return v.s;
        }
    };
    auto asNumber = [&v]() { return v.kind == Value::Int ? double(v.i) : v.kind == Value::Real ? v.d : atof(v.s.c_str()); };
    switch (ctype) {
    case SQL_C_CHAR: case SQL_C_WCHAR: case SQL_C_BINARY: {
        // A text or blob is handed out from the row itself, not from a copy per call.
        std::string converted;
        const std::string* text = &v.s;
        // Numbers are converted to their text first: 7 reads as "7", 0.5 as "0.5".
        if (v.kind != Value::Text && v.kind != Value::Blob) {
            converted = asText();
            text = &converted;
        }
        const bool wideOut = ctype == SQL_C_WCHAR;
        if (wideOut) {
            const u16 w = utf16(*text);
            converted.assign(reinterpret_cast<const char*>(w.data()), w.size() * 2);
            text = &converted;
        }
        const std::string& data = *text;
        if (s->readOffset.size() < col)
            s->readOffset.resize(col, 0);
        size_t& done = s->readOffset[col - 1];
        // A value read to its end gives SQL_NO_DATA on the next call; an empty value gives
        // SQL_SUCCESS with length 0.
        if (done > 0 && done >= data.size())
            return SQL_NO_DATA;
        const size_t left = data.size() - done;
        const size_t term = ctype == SQL_C_BINARY ? 0 : wideOut ? 2 : 1;
        // Room is the buffer less its terminator, rounded down to whole units for wide text:
        // "abcdef" into 4 bytes narrow gives "abc", indicator 6, SQL_SUCCESS_WITH_INFO; the next
        // call gives "def", indicator 3; the one after that SQL_NO_DATA.
        size_t room = bytes > SQLLEN(term) ? size_t(bytes) - term : 0;
        if (wideOut)
            room &= ~size_t(1);
        // "a€" (bytes 61 E2 82 AC) into 4 bytes leaves room for 3, which would end inside the euro
        // sign; n backs off to 1 and only "a" is handed out, with indicator 4.
        size_t n = std::min(left, room);
        // Never cut a UTF-8 character in two.
        if (ctype == SQL_C_CHAR && n < left)
            while (n > 0 && (static_cast<unsigned char>(data[done + n]) & 0xc0) == 0x80)
                --n;
        if (out) {
            memcpy(out, data.data() + done, n);
            if (term == 1)
                static_cast<char*>(out)[n] = 0;
            else if (term == 2)
                static_cast<char16_t*>(out)[n / 2] = 0;
        }
        // The indicator is what was left before this piece, not its length.
        if (ind)
            *ind = SQLLEN(left);
        done += n;
        if (n < left) {
            addDiag(s, "01004", 0, "String data, right truncated");
            return SQL_SUCCESS_WITH_INFO;
        }
        return SQL_SUCCESS;
    }
    // Integers take the value as it is, and text is read as a number and cut toward zero: "12.7"
    // gives 12.
    case SQL_C_SLONG: case SQL_C_LONG: case SQL_C_ULONG:
        *static_cast<SQLINTEGER*>(out) = SQLINTEGER(v.kind == Value::Int ? v.i : (long long)asNumber());
        if (ind)
            *ind = sizeof(SQLINTEGER);
        return SQL_SUCCESS;
    case SQL_C_SSHORT: case SQL_C_SHORT: case SQL_C_USHORT:
        *static_cast<SQLSMALLINT*>(out) = SQLSMALLINT(v.kind == Value::Int ? v.i : (long long)asNumber());
        if (ind)
            *ind = sizeof(SQLSMALLINT);
        return SQL_SUCCESS;
    case SQL_C_SBIGINT: case SQL_C_UBIGINT:
        *static_cast<SQLBIGINT*>(out) = SQLBIGINT(v.kind == Value::Int ? v.i : (long long)asNumber());
        if (ind)
            *ind = sizeof(SQLBIGINT);
        return SQL_SUCCESS;
    case SQL_C_BIT: case SQL_C_TINYINT: case SQL_C_UTINYINT: case SQL_C_STINYINT:
        *static_cast<unsigned char*>(out) = (unsigned char)(v.kind == Value::Int ? v.i : (long long)asNumber());
        if (ind)
            *ind = 1;
        return SQL_SUCCESS;
    case SQL_C_DOUBLE:
        *static_cast<double*>(out) = asNumber();
        if (ind)
            *ind = sizeof(double);
        return SQL_SUCCESS;
    case SQL_C_FLOAT:
        *static_cast<float*>(out) = float(asNumber());
        if (ind)
            *ind = sizeof(float);
        return SQL_SUCCESS;
    case SQL_C_TYPE_TIMESTAMP: case SQL_C_TIMESTAMP: case SQL_C_TYPE_DATE: case SQL_C_DATE: {
        SQL_TIMESTAMP_STRUCT t{};
        // A date comes from the value's text; a text that is not a date, or any number, is refused
        // with 241.
        if (!parseTimestamp(asText(), t)) {
            addDiag(s, "22018", 241, "Conversion failed when converting date and/or time from character string.");
            return SQL_ERROR;
        }
        // A date keeps the year, month and day of the timestamp read.
        if (ctype == SQL_C_TYPE_DATE || ctype == SQL_C_DATE)
            *static_cast<SQL_DATE_STRUCT*>(out) = SQL_DATE_STRUCT{t.year, t.month, t.day};
        else
            *static_cast<SQL_TIMESTAMP_STRUCT*>(out) = t;
        if (ind)
            *ind = sizeof(SQL_TIMESTAMP_STRUCT);
        return SQL_SUCCESS;
    }
    default:
        addDiag(s, "HY003", 0, "Program type out of range");
        return SQL_ERROR;
    }
}

// ---- diagnostics ---------------------------------------------------------------------

EXPORT SQLRETURN SQLGetDiagRecW(SQLSMALLINT, SQLHANDLE h, SQLSMALLINT i, SQLWCHAR* state, SQLINTEGER* native,
                                SQLWCHAR* text, SQLSMALLINT max, SQLSMALLINT* len)
{
    // Records are numbered from 1 and stay until a call that clears them, such as the next execute
    // or fetch. The state goes into 12 bytes, its five characters and terminator; max counts
    // characters, so the message buffer is twice that in bytes, and len comes back in characters.
    if (!h)
        return SQL_INVALID_HANDLE;
    Handle* hd = static_cast<Handle*>(h);
    if (i < 1 || size_t(i) > hd->diags.size())
        return SQL_NO_DATA;
    const DiagRec& d = hd->diags[size_t(i - 1)];
    if (state)
        putString(d.state, state, 12, nullptr, true);
    if (native)
        *native = d.native;
    SQLSMALLINT bytes = 0;
    const SQLRETURN r = putString(d.text, text, SQLINTEGER(max) * 2, &bytes, true);
    if (len)
        *len = SQLSMALLINT(bytes / 2);
    return r;
}

EXPORT SQLRETURN SQLGetDiagFieldW(SQLSMALLINT, SQLHANDLE h, SQLSMALLINT i, SQLSMALLINT field, SQLPOINTER value,
                                  SQLSMALLINT bytes, SQLSMALLINT* len)
{
    if (!h)
        return SQL_INVALID_HANDLE;
    Handle* hd = static_cast<Handle*>(h);
    // Record 0 is the header: the record count, a return code of success, and 0 for any other
    // field.
    if (i == 0) {
        if (field == SQL_DIAG_NUMBER && value)
            *static_cast<SQLINTEGER*>(value) = SQLINTEGER(hd->diags.size());
        else if (field == SQL_DIAG_RETURNCODE && value)
            *static_cast<SQLRETURN*>(value) = SQL_SUCCESS;
        else if (value)
            *static_cast<SQLLEN*>(value) = 0;
        return SQL_SUCCESS;
    }
    // A record past the last gives SQL_NO_DATA; its fields are read as SQLGetDiagRecW reads them.
    if (size_t(i) > hd->diags.size())
        return SQL_NO_DATA;
    const DiagRec& d = hd->diags[size_t(i - 1)];
    switch (field) {
    case SQL_DIAG_NATIVE: *static_cast<SQLINTEGER*>(value) = d.native; return SQL_SUCCESS;
    case SQL_DIAG_SQLSTATE: return putString(d.state, value, bytes, len, true);
    case SQL_DIAG_MESSAGE_TEXT: return putString(d.text, value, bytes, len, true);
    case SQL_DIAG_CLASS_ORIGIN: case SQL_DIAG_SUBCLASS_ORIGIN: return putString("ODBC 3.0", value, bytes, len, true);
    case SQL_DIAG_CONNECTION_NAME: case SQL_DIAG_SERVER_NAME: return putString("standin", value, bytes, len, true);
    case SQL_DIAG_ROW_NUMBER: *static_cast<SQLLEN*>(value) = SQL_NO_ROW_NUMBER; return SQL_SUCCESS;
    case SQL_DIAG_COLUMN_NUMBER: *static_cast<SQLINTEGER*>(value) = SQL_NO_COLUMN_NUMBER; return SQL_SUCCESS;
    default: return SQL_ERROR;
    }
}
