#pragma once
// Measuring helpers the benchmarks share: the median of runs, the time the sqlite3
// program takes for a statement (the floor), and the peak resident memory.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Processor time of the finished child processes, in milliseconds.
inline double childrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Cost {
    double wall = 0;
    double cpu = 0;
};

// Milliseconds per run of the statement by the sqlite3 program, wall clock and processor:
// a process that runs it `repeat` times, less one that only opens the file (best of three).
inline Cost sqliteFloorCost(const QString& sqlite3, const QString& path, QString statement, int repeat)
{
    // The sqlite3 program has no len(); length() does the same for these codes.
    statement.replace(QStringLiteral("len("), QStringLiteral("length("));
    auto run = [&](int n) {
        const double cpu0 = childrenCpuMs();
        QString script = QStringLiteral(".output /dev/null\n");
        for (int i = 0; i < n; ++i)
            script += statement + QStringLiteral(";\n");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer t;
        t.start();
        p.start(sqlite3, {path});
        p.write(script.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(-1);
        const Cost c{t.nsecsElapsed() / 1e6, childrenCpuMs() - cpu0};
        const QByteArray out = p.readAll();
        if (!out.isEmpty())
            std::fprintf(stderr, "sqlite3 said: %s\n", out.constData());
        return c;
    };
    Cost empty = run(0), full = run(repeat);
    for (int i = 0; i < 2; ++i) {
        const Cost e = run(0), f = run(repeat);
        empty = {std::min(empty.wall, e.wall), std::min(empty.cpu, e.cpu)};
        full = {std::min(full.wall, f.wall), std::min(full.cpu, f.cpu)};
    }
    return {(full.wall - empty.wall) / repeat, (full.cpu - empty.cpu) / repeat};
}

// The wall-clock floor alone.
inline double sqliteFloor(const QString& sqlite3, const QString& path, const QString& statement, int repeat)
{
    return sqliteFloorCost(sqlite3, path, statement, repeat).wall;
}

inline long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace bench
