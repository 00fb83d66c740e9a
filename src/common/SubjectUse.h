#pragma once
// Where the tables of this console name an accounting subject by its 科目代号, so a
// subject still named somewhere is not deleted. A table that stores a subject code
// adds one line to the list in SubjectUse.cpp.
#include <QString>
#include <QStringList>
#include <QVector>

struct SubjectReference {
    QString table;   // the table that names subjects
    QString column;  // its column holding a 科目代号
    QString place;   // how the user knows that place ("费用类别的税额科目")
};

// Every place that names a subject.
const QVector<SubjectReference>& SubjectReferences();
// The places that still name the subject, in list order; empty when none does.
QStringList SubjectUsedIn(const QString& code);
