#pragma once
// How many statements a press sends: on SQL Server each one is a round trip, so a
// command's count must not grow with the rows it reads or writes.
#include "platform/db/Db.h"

#include <utility>

namespace testsupport {

// Runs the action and returns the statements it sent on the shared connection.
template <class F>
int StatementsOf(F&& action)
{
    int n = 0;
    Db::SetStatementHook([&n](const QString&) { ++n; });
    struct Off {
        ~Off() { Db::SetStatementHook({}); }
    } off;
    std::forward<F>(action)();
    return n;
}

// A fixture batch (SQLite) that adds n departments under parent, coded prefix + 10001,
// prefix + 10002, ...: a company large enough that a press writing a row at a time shows.
inline QString ManyDepartments(const QString& parent, int n, const QString& prefix = QStringLiteral("9"))
{
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n);
    return numbers +
           QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 序号, 显示协调位置)"
                          " SELECT '%1' || (10000 + i), '部门' || i, '04', 100 + i, 100 + i FROM n;")
               .arg(prefix) +
           numbers +
           QStringLiteral("INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期)"
                          " SELECT '%1' || (10000 + i), '%2', '2015-01-01 00:00:00' FROM n;")
               .arg(prefix, parent);
}

}  // namespace testsupport
