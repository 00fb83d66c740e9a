#pragma once
// Data access for the employee archive: work history, education and social relations
// of one employee (ArchiveEmployeeCode), the edit-list rows, employees and their photos.
// No window of the console uses it; the suite's archive programs do.
#include "platform/db/Db.h"

#include <QIODevice>
#include <QString>
#include <QVector>
#include <optional>

// The staff number the history operations work on; set by the caller.
extern QString ArchiveEmployeeCode;

class cmdlYGDA {
public:
    void InsertGZJL(const QString& strTime, const QString& strName, const QString& strGZW, const QString& strGLZ,
                    const QString& strZMR);
    void DeleteGZJL();
    void InsertJYJL(const QString& strTime, const QString& strShoocl, const QString& strYZY, const QString& strYXL);
    void DeleteJYJL();
    void InsertSHGX(const QString& strName, const QString& strGX, const QString& strZY, const QString& strPhone,
                    const QString& strWork, const QString& strAddress);
    void DeleteSHGX();
    void InsertBJLBXX(const QString& strText, const QString& strIndexText);
    void UpdateBJLBXX(qint16 intID, const QString& strText, const QString& strIndexText);
    void DeleteBJLBXX(qint16 intID);
    // Every employee (intID 0 or less) or the one with that ID; nullopt on failure.
    std::optional<QVector<Db::Row>> GetGYDAInfo(qint16 intID);
    // Replaces the employee's photo with the bytes from the stream's position to its end.
    void InsertYGZP(const QString& strGH, QIODevice* rm);
    void DeleteYGZP(const QString& strGH);
    // The employee's photos (every photo for an empty staff number); nullopt on failure.
    std::optional<QVector<Db::Row>> GetGYZPInfo(const QString& strGH);

private:
    // One history statement for ArchiveEmployeeCode: columns set from values, stamped.
    void updateHistory(const QString& table, const QStringList& columns, const QStringList& values);
};
