#pragma once
// Where the tables of this console name a record of another table by its code, so that a
// record still named somewhere is not deleted: the names would be left pointing at
// nothing, and a record added later under the same code would take them over as its own.
// A table that stores such a code adds one line to the list of its kind in RecordUse.cpp.
#include "common/SubjectUse.h"

#include <QVariant>

// The places of the list that still name code, in list order, each once; empty when none.
QStringList NamedIn(const QVector<SubjectReference>& places, const QVariant& code);

// The refusal a delete shows: what (the kind of record, "该合同类型") is still named in
// the places listed, one to a line. deed: what is refused ("删除", "修改编号").
QString StillNamedMessage(const QString& what, const QStringList& places, const QString& deed = QStringLiteral("删除"));

// Contract types (合同类型.合同类型编号), besides the suite's contracts.
const QVector<SubjectReference>& ContractTypeReferences();
// Administrative document types (XZ文件类型.类型编号).
const QVector<SubjectReference>& DocumentTypeReferences();
// Administrative document names (XZ文件名称.文件编号).
const QVector<SubjectReference>& DocumentNameReferences();
// Management offices (设置管理处.GYD_DH).
const QVector<SubjectReference>& OfficeReferences();
// Budget adjustment subject categories (预算调整科目类别.科目类别, kept by name).
const QVector<SubjectReference>& AdjustmentCategoryReferences();
