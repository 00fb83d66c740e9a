#pragma once
// The one process-wide connection of the program and the text it was opened with.
#include "platform/db/Db.h"

#include <QString>
#include <optional>

// The connection string of the last open.
extern QString ConnectionString;

// Opens a new DbConnection with ConnectionString (time-out 30 s). False after its own message.
bool OpenConnection();

// Windows that need the connection fresh call this: an open, working connection is kept
// as it is; a closed or broken one is opened again with ConnectionString.
bool EnsureConnection();

// The connection string from the stored settings (application "Ortavo2011", section "DBConfig").
QString ConnectionStringFromSettings();

// A hand-over from the suite's main program: the ten user fields and a connection string.
struct HandOver {
    QStringList fields;
    QString connection;
};
// Splits the command line; nullopt with a reason when it is too short to be a hand-over.
std::optional<HandOver> ParseHandOver(const QString& commandLine, QString* reason = nullptr);
