#pragma once
// Measuring helpers the benchmarks share: the median of runs, the statements a
// connection ran (as the connection saw them, values included), the same statements
// run bare through the sqlite3 C API in this process (the floor), and the peak
// resident memory and the resident memory now.
#include <QByteArray>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The sqlite3 handle under a Qt SQL connection; null when the connection is not SQLite.
inline sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

// Records every statement a connection starts, with its bound values written in, while
// a recording is open. One recorder per connection.
class StatementLog {
public:
    explicit StatementLog(sqlite3* h) : h_(h) { sqlite3_trace_v2(h_, SQLITE_TRACE_STMT, &StatementLog::traced, this); }
    ~StatementLog() { sqlite3_trace_v2(h_, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    void begin() { statements_.clear(), on_ = true; }
    std::vector<QByteArray> end()
    {
        on_ = false;
        return std::move(statements_);
    }

private:
    static int traced(unsigned, void* self, void* p, void*)
    {
        auto* log = static_cast<StatementLog*>(self);
        if (!log->on_)
            return 0;
        if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p))) {
            log->statements_.emplace_back(sql);
            sqlite3_free(sql);
        }
        return 0;
    }
    sqlite3* h_;
    bool on_ = false;
    std::vector<QByteArray> statements_;
};

// Milliseconds to run the statements bare on the handle: each prepared, stepped to its
// last row with every column read as text, finalised; the best of `passes`. Writes run
// too, as recorded (their transactions included), so a floor measured after a write
// repeats it: only replay statements whose second run does the same work.
inline double bareMs(sqlite3* h, const std::vector<QByteArray>& statements, int passes)
{
    double fastest = 1e300;
    bool told = false;
    for (int pass = 0; pass < passes; ++pass) {
        QElapsedTimer t;
        t.start();
        for (const QByteArray& sql : statements) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK) {
                if (!told)
                    std::fprintf(stderr, "replay: %s\n  %s\n", sqlite3_errmsg(h), sql.constData());
                told = true;
                continue;
            }
            while (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0, n = sqlite3_column_count(s); c < n; ++c)
                    (void)sqlite3_column_text(s, c);
            sqlite3_finalize(s);
        }
        fastest = std::min(fastest, t.nsecsElapsed() / 1e6);
    }
    // A replayed write that failed leaves its transaction open.
    if (!sqlite3_get_autocommit(h))
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    return fastest;
}

inline double bareMs(sqlite3* h, const QString& statement, int passes)
{
    return bareMs(h, std::vector<QByteArray>{statement.toUtf8()}, passes);
}

// Processor time of this thread, in milliseconds: a busy machine stretches wall times,
// not this.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

inline long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The process's resident memory now, in MB (/proc/self/statm: pages in total, resident, ...).
inline double residentMb()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    long total = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &total, &resident);
    std::fclose(f);
    return read == 2 ? double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : -1;
}

// The parts of the resident memory, MB (/proc/self/status): the process's own pages, the
// files it maps (libraries, fonts) and the memory it shares (the window system's picture
// of a window, on X).
struct Resident {
    double anonMb = -1, fileMb = -1, sharedMb = -1;
};
inline Resident residentParts()
{
    Resident r;
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return r;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        long kb = 0;
        if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1)
            r.anonMb = kb / 1024.0;
        else if (std::sscanf(line, "RssFile: %ld kB", &kb) == 1)
            r.fileMb = kb / 1024.0;
        else if (std::sscanf(line, "RssShmem: %ld kB", &kb) == 1)
            r.sharedMb = kb / 1024.0;
    }
    std::fclose(f);
    return r;
}

}  // namespace bench
