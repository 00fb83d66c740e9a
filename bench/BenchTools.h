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

// Milliseconds per run of the statement by the sqlite3 program: the wall time of a
// process that runs it `repeat` times, less that of one that only opens the file.
inline double sqliteFloor(const QString& sqlite3, const QString& path, QString statement, int repeat)
{
    // The sqlite3 program has no len(); length() does the same for these codes.
    statement.replace(QStringLiteral("len("), QStringLiteral("length("));
    auto wall = [&](int n) {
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
        const double ms = t.nsecsElapsed() / 1e6;
        const QByteArray out = p.readAll();
        if (!out.isEmpty())
            std::fprintf(stderr, "sqlite3 said: %s\n", out.constData());
        return ms;
    };
    double empty = wall(0), full = wall(repeat);
    for (int i = 0; i < 2; ++i) {
        empty = std::min(empty, wall(0));
        full = std::min(full, wall(repeat));
    }
    return (full - empty) / repeat;
}

inline long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace bench
