#pragma once
// Data access of the budget plan system: budget systems, their subjects, formulas and
// plan audit steps, and the window's lookup lists. The class keeps no state; every
// method reports its own errors (the error's text, information icon, "系统提示") and
// tells a failure by its result, except a unique key's refusal, which reaches the caller
// to be said in the window's own words. IDs are 64-bit.
#include "platform/db/Db.h"

#include <QString>
#include <QStringList>
#include <QPair>
#include <QVector>
#include <optional>

class QComboBox;

class cmdlYSTX {
public:
    // Rows of a read, or nullopt after a reported error.
    using Rows = std::optional<QVector<Db::Row>>;
    // Rows a write changed (0: the record is gone, nothing written), or nullopt after a
    // reported error.
    using Changed = std::optional<int>;

    Rows GetYSTXInfo(qint64 intID);
    Rows GetYSJHTXInfo(qint64 intID, qint64 intJHID);
    // Deletes the system's index row; an ID of 0 or less runs nothing. While its subjects,
    // audit steps or adjustment paths name it, nothing is deleted (0) and named lists them.
    Changed DeleteYSTX(qint64 intID, QStringList* named = nullptr);
    // Lists column strField of every row of strTableName in strFilter order (only the rows
    // whose index_text is strIndexText, when that is not empty). A Null lists as an empty
    // item, so lists filled from one table stay aligned. Names are the program's own.
    void FillComboBoxFromSQL(QComboBox* ctl, const QString& strTableName, const QString& strField,
                             const QString& strFilter, const QString& strIndexText);
    // Several lists from one read of strTableName in strFilter order: each list gets its
    // column of every row, so item k of each comes from the same row.
    void FillCombosFromSQL(const QString& strTableName, const QString& strFilter,
                           const QVector<QPair<QComboBox*, QString>>& lists);
    // Clears the selection, then selects the first item whose text equals strValue exactly
    // (no trim, case counts) and raises the box's click (activated) as a user's choice would.
    void SetComboValue(QComboBox* ctl, const QString& strValue);
    // True when another system (intID left out unless 0) has the code / the name;
    // nullopt after a reported error.
    std::optional<bool> IsExistByTYBH(const QString& strNum, qint64 intID);
    std::optional<bool> IsExistByTYMC(const QString& strName, qint64 intID);
    // New ID, or 0 after a reported error. strDate must read as a date; empty stores Null.
    qint64 InsertYSTXInfo(const QString& strNum, const QString& strName, const QString& strDepType,
                          const QString& strYSType, const QString& strYSKZ, const QString& strDate,
                          const QString& strRemark, const QString& strYSJHZ);
    // An empty strDate keeps the stored start date. A new code is refused (0, named lists
    // where) while adjustment paths name the old one; a department category gone or ended
    // since it was chosen is refused (0, the refusal in lapsed).
    Changed UpdateYSTXInfo(qint64 intID, const QString& strNum, const QString& strName, const QString& strDepType,
                        const QString& strYSType, const QString& strYSKZ, const QString& strDate,
                        const QString& strRemark, const QString& strYSJHZ, QStringList* named = nullptr,
                        QString* lapsed = nullptr);
    Changed StopYSTX(qint64 intID);
    // strReturnField of the first row whose strField equals the value; the empty text when
    // no row has it; nullopt after a reported error (a Null in strReturnField is one).
    std::optional<QString> GetNumByName(const QString& strTable, const QString& strField, const QString& strName,
                                        const QString& strReturnField);
    std::optional<QString> GetNameByNum(const QString& strTable, const QString& strField, const QString& strNum,
                                        const QString& strReturnField);
    // Deletes a subject with its formula.
    Changed DeleteYSJHTX(qint64 intID, QStringList* named = nullptr);
    Changed StopYSJHTX(qint64 intID);
    qint64 InsertYSJHTXInfo(qint64 intID, int intYesOrNo, const QString& strSubjectNum,
                            const QString& strSubjectName, const QString& strSource, const QString& strNum,
                            const QString& strName, const QString& strYS, const QString& strDate,
                            const QString& strRemark);
    Changed UpdateYSJHTXInfo(qint64 intID, int intYesOrNo, const QString& strSubjectNum, const QString& strSubjectName,
                          const QString& strSource, const QString& strNum, const QString& strName,
                          const QString& strYS, const QString& strDate, const QString& strRemark);
    // Replaces the subject's formula rows by one, in one transaction, while the subject and
    // its system exist (0: one is gone, nothing written); an empty formula is Null.
    Changed InsertFormula(qint64 intJHID, const QString& strFormula);
    Rows GetYSSH(qint64 intID, qint64 intYSID);
    Changed DeleteYSSH(qint64 intYSID);
    std::optional<bool> IsExistSHXH(const QString& strNum, qint64 intYSID);
    qint64 InsertYSSH(qint64 intID, const QString& strNum, const QString& strDepName, const QString& strWorkName,
                      const QString& strRemark);
    Changed UpdateYSSH(qint64 intYSID, const QString& strNum, const QString& strDepName, const QString& strWorkName,
                    const QString& strRemark);
    // The row with the next higher (blnNext) or lower ID of the table: one row or none.
    Rows GetPreviousOrNextInfo(const QString& strTableName, qint64 intID, bool blnNext);
    Rows GetFormulaByID(qint64 intID);
    // Swaps the numbers of step intID (now intXH) and its neighbour intNextID in one
    // transaction; rows whose numbers moved meanwhile stay as they are.
    bool UpdateHJXH(int intXH, qint64 intID, qint64 intNextID, bool blnUp);
};
