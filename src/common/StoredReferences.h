#pragma once
// What a save stores names only records that are there and in force. Another console may
// delete or end a post, end a department, let a staff member leave, or move a post to another
// department while a window is open: the save asks again, inside its own transaction, about
// every record its rows name, through the references declared for the table
// (common/References.h), so no window leaves a kind out.
#include "common/References.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

enum class Lapse {
    Gone,    // no row any more
    Ended,   // no longer in force (ended, left, voided)
    Moved,   // a post that belongs to another department than the one it is stored under
    CutOff,  // a department under one that is gone or ended
};

struct LapsedRecord {
    Record record;
    QString code;
    QString name;  // as stored; empty when it is gone
    Lapse lapse;
};

// One row a save writes, by column: the values it brings. A code the record already holds,
// unchanged, is left out (it was asked about when it was stored).
using StoredRow = QVariantHash;

// The records the rows name through the table's declared references (all but who wrote the
// row) that are gone or no longer in force, each once, in the order the rows name them. A
// post is also asked whether it still belongs to the department the row names beside it or,
// where the row names none, the one the window read it under (readUnder: post code →
// department code). One statement per kind named, batched within the parameter limit;
// departments are asked as LapsedDepartments asks.
QVector<LapsedRecord> LapsedIn(const QString& table, const QVector<StoredRow>& rows,
                               const QHash<QString, QString>& readUnder = {});

// The refusal of a save of one row of the table (LapsedRecordsRefusal), or empty when every
// record it names is there and in force. A row that is stored already (ownColumn = own) is
// asked only about the codes it changes: one it holds, unchanged, was asked when it was
// stored, and an edit of its other columns is no new use of it. A stored row gone meanwhile
// is left to the write, which finds nothing. Inside the save's transaction.
QString LapsedRowRefusal(const QString& table, const StoredRow& row, const QString& ownColumn = QString(),
                         const QVariant& own = QVariant());

// One line each: "岗位“P1 出纳”已终止", "员工“1001 张三”已离职", "岗位“P1 出纳”已调至其他部门".
QString LapsedRecordsText(const QVector<LapsedRecord>& lapsed);
// The refusal of the save: the lines, then "，未保存任何修改！".
QString LapsedRecordsRefusal(const QVector<LapsedRecord>& lapsed);

// The mark a list gives a row whose post, person or department is gone, where its name was.
QString GoneMark();
