#pragma once
// The numbered steps of a path (approval, routing, audit): the next number, a move
// and a delete that closes the gap. Each change of numbers is one transaction, so a
// failure leaves every number as it was. Each window keeps its own numbering rule
// and hands the numbers it wants here.
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

class StepNumbering {
public:
    // Table and column names are the program's own, never user input.
    StepNumbering(QString table, QString numberColumn, QString idColumn = QStringLiteral("ID"));

    // The highest stored number of the owner's steps plus 1; 1 when it has none.
    // ownerWhere is a condition with '?' placeholders ("路径编号 = ?").
    qint64 NextNumber(const QString& ownerWhere, const QVariantList& ownerParams) const;

    using IdNumber = QPair<qint64, qint64>;  // step ID, its new number
    // Gives each step its number (a move swaps two), in one transaction. Returns the
    // rows changed (fewer than given when a step is gone).
    int SetNumbers(const QVector<IdNumber>& numbers) const;
    // Deletes a step and gives the later ones their new numbers, in one transaction.
    // Returns the rows deleted; none (the step is gone): no number changes.
    int DeleteAndSetNumbers(qint64 deletedId, const QVector<IdNumber>& numbers) const;

    // Deletes a step and numbers the owner's other steps 1, 2, ... in their stored order
    // (number, then ID), listed or not, in one transaction. Returns the rows deleted.
    int DeleteAndRenumber(qint64 deletedId, const QString& ownerWhere, const QVariantList& ownerParams) const;
    // Runs a statement on one step and numbers the owner's steps as above, in one
    // transaction. Returns the rows the statement changed; none: nothing is written.
    int ExecAndRenumber(const QString& sql, const QVariantList& params, const QString& ownerWhere,
                        const QVariantList& ownerParams) const;

private:
    void renumber(const QString& ownerWhere, const QVariantList& ownerParams) const;
    int write(const QVector<IdNumber>& numbers) const;
    QString table_, number_, id_;
};
