#pragma once
// The numbered steps of a path (approval, routing, audit): the next number, a move and a
// delete that closes the gap. Several consoles share the database, so every change works
// from the numbers stored when it runs, never from the list a window read earlier, and
// each is one transaction: a failure, or a step that moved or went meanwhile, leaves
// every number as it was.
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

class StepNumbering {
public:
    // Table and column names are the program's own, never user input.
    StepNumbering(QString table, QString numberColumn, QString idColumn = QStringLiteral("ID"));

    // The highest stored number of the owner's steps plus 1; 1 when it has none.
    // ownerWhere is a condition with '?' placeholders ("路径编号 = ?"). Called inside the
    // transaction that inserts the step, so two consoles never draw the same number.
    qint64 NextNumber(const QString& ownerWhere, const QVariantList& ownerParams) const;
    // The number a step of a sequential path is written with, whatever a box shows: a new
    // step (id 0) draws the next number; a stored one keeps the number it holds now, or,
    // holding no place in the order (none, or 0), draws the next as a new one does. Never 0;
    // called inside the transaction that writes the step.
    qint64 NumberToStore(qint64 id, const QString& ownerWhere, const QVariantList& ownerParams) const;

    enum class Change { Done, Gone, Moved };
    // Two steps trade numbers; each must still hold the number the window showed for it.
    // Gone: one was deleted meanwhile; Moved: one holds another number now. Either way
    // nothing is written.
    Change Swap(qint64 idA, qint64 shownA, qint64 idB, qint64 shownB) const;

    using IdNumber = QPair<qint64, qint64>;  // step ID, its new number
    // Gives each step its number, all or none: when a step is gone nothing is written.
    // Returns the rows changed (0 or all).
    int SetNumbers(const QVector<IdNumber>& numbers) const;

    // Deletes a step and moves the owner's later steps (by the stored number of the
    // deleted one) down by one; a step that held no place in the order (none, or 0) moves
    // none, so the others keep their numbers and the order shown. Returns the rows deleted;
    // 0: the step was gone, nothing written.
    int DeleteAndCloseGap(qint64 deletedId, const QString& ownerWhere, const QVariantList& ownerParams) const;
    // Deletes a step and numbers the owner's other steps 1, 2, ... in their stored order
    // (number, then ID), listed or not. Returns the rows deleted.
    int DeleteAndRenumber(qint64 deletedId, const QString& ownerWhere, const QVariantList& ownerParams) const;
    // Runs a statement on one step and numbers the owner's steps as above. Returns the
    // rows the statement changed; none: nothing is written.
    int ExecAndRenumber(const QString& sql, const QVariantList& params, const QString& ownerWhere,
                        const QVariantList& ownerParams) const;
    // Numbers the owner's steps 1, 2, ... in their stored order, in one statement; for a
    // caller that holds its own transaction.
    void Renumber(const QString& ownerWhere, const QVariantList& ownerParams) const;

private:
    QString table_, number_, id_;
};
