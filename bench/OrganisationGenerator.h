/*
 * Builds the benchmarks' organisation in a new SQLite file. createWithSchema opens the file, runs
 * db/schema.sql and begins a transaction. generate fills it through four prepared inserts, each
 * row bound by bindText and stepped by run, then commits. check exits the process on any SQLite
 * error, so generation either completes or the program stops.
 */
#pragma once
// The generated organisation the benchmarks share: departments in a five-way tree, each with an
// older parent link elsewhere (so the latest-link rule has work to do), one in 500 ended
// (hiding its subtree), and optionally posts held by employees; written into a SQLite
// file built from db/schema.sql.
#include <QFile>
#include <QString>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bench {

// Success is OK from exec and open, DONE or ROW from step. Any other code prints what with
// SQLite's last message and exits with status 1.
inline void check(int rc, sqlite3* h, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(h));
        std::exit(1);
    }
}

inline void bindText(sqlite3_stmt* s, int i, const QString& v)
{
    const QByteArray u = v.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, because u is destroyed when this function
    // returns.
    sqlite3_bind_text(s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Resetting and clearing the bindings readies the statement for the next row. A parameter left
// unbound is NULL, which is how departments that have not ended get a NULL 终止日期.
inline void run(sqlite3* h, sqlite3_stmt* s)
{
    check(sqlite3_step(s), h, "step");
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

// A new database file with the project's schema, a transaction open for the rows to come.
inline sqlite3* createWithSchema(const QString& path)
{
    QFile schema(QStringLiteral(QUILLON_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no schema\n");
        std::exit(1);
    }
    sqlite3* h = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &h), h, "open");
    check(sqlite3_exec(h, schema.readAll().constData(), nullptr, nullptr, nullptr), h, "schema");
    // The transaction stays open for the caller, which commits it.
    check(sqlite3_exec(h, "begin", nullptr, nullptr, nullptr), h, "begin");
    return h;
}

inline void generate(const QString& path, int departments, int posts)
{
    sqlite3* h = createWithSchema(path);
    check(sqlite3_exec(h,
                       "INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('01', '职能部门');"
                       "INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('01', '管理岗');",
                       nullptr, nullptr, nullptr),
          h, "categories");
    sqlite3_stmt *dept = nullptr, *link = nullptr, *post = nullptr, *emp = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 终止日期, 序号, 显示协调位置)"
                       " VALUES (?, ?, '01', ?, ?, ?)",
                       -1, &dept, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES (?, ?, ?)", -1, &link, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 起始日期)"
                       " VALUES (?, ?, ?, '01', ?, '2015-01-01 00:00:00')",
                       -1, &post, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO 员工档案 (工号, 姓名) VALUES (?, ?)", -1, &emp, nullptr);
    for (int i = 1; i <= departments; ++i) {
        const QString code = QString::number(i);
        bindText(dept, 1, code);
        bindText(dept, 2, QStringLiteral("部门") + code);
        if (i > 1 && i % 500 == 0)
            bindText(dept, 3, QStringLiteral("2022-06-30 00:00:00"));
        sqlite3_bind_int(dept, 4, i);
        // 显示协调位置 counts down, from departments - 1 for the first department to 0 for the last.
        sqlite3_bind_int(dept, 5, departments - i);
        run(h, dept);
        // Department 1 is the root and gets no parent links.
        if (i == 1)
            continue;
        // Five-way tree: departments 2 to 6 fall under 1 and 7 to 11 under 2. The older 2010 link
        // points one department lower, never below 1. For department 12 the 2018 parent is 3 and
        // the older one is 2.
        const int parent = (i - 2) / 5 + 1;
        bindText(link, 1, code);
        bindText(link, 2, QString::number(std::max(1, parent - 1)));
        bindText(link, 3, QStringLiteral("2010-01-01 00:00:00"));
        run(h, link);
        bindText(link, 1, code);
        bindText(link, 2, QString::number(parent));
        bindText(link, 3, QStringLiteral("2018-01-01 00:00:00"));
        run(h, link);
    }
    for (int p = 1; p <= posts; ++p) {
        const QString code = QString::number(100000 + p);
        const QString staff = QString::number(500000 + p);
        bindText(emp, 1, staff);
        bindText(emp, 2, QStringLiteral("员工") + QString::number(p));
        run(h, emp);
        bindText(post, 1, code);
        bindText(post, 2, QStringLiteral("岗位") + QString::number(p));
        // Posts go round the departments. With 1,000 departments, posts 1 and 1001 both belong to
        // department 1.
        bindText(post, 3, QString::number((p - 1) % departments + 1));
        bindText(post, 4, staff);
        run(h, post);
    }
    for (sqlite3_stmt* s : {dept, link, post, emp})
        sqlite3_finalize(s);
    check(sqlite3_exec(h, "commit", nullptr, nullptr, nullptr), h, "commit");
    sqlite3_close(h);
}

}  // namespace bench
