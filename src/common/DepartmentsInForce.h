#pragma once
// A department a window stores must be one its department tree would show if read now:
// still stored, not ended, and under an unbroken chain of such departments up to a root.
// Another console may end or delete one while a window is open, so a save asks again,
// inside its own transaction, for the departments it writes (a code the record already
// holds, unchanged, is not asked about).
#include <QString>
#include <QStringList>
#include <QVector>

enum class DepartmentLapse {
    Gone,    // no row any more
    Ended,   // 终止日期 set
    CutOff,  // a department above it is gone or ended, or its parents go round in a circle
};

struct LapsedDepartment {
    QString code;
    QString name;  // as stored; empty when it is gone
    DepartmentLapse lapse;
};

// The departments among codes that the tree would not show, in the order of codes, each
// once. On SQLite one read of every department with its current links, as the tree reads
// them, however many codes; on SQL Server, whose links are indexed by department, a few
// codes are looked up level by level up the tree (batched within the parameter limit),
// many by that one read.
QVector<LapsedDepartment> LapsedDepartments(const QStringList& codes);

// How a refusal names them, one to a line: "部门“6 市场拓展部”已终止".
QString LapsedText(const QVector<LapsedDepartment>& lapsed);

// The refusal of a save that would store them: the lines above, then "，未保存任何修改！".
QString LapsedRefusal(const QVector<LapsedDepartment>& lapsed);

// The mark a list of a record's departments gives an ended one, after its name.
QString EndedMark();
