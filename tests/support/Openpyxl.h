#pragma once

// Reads workbooks back with openpyxl (Debian's python3-openpyxl), a reader we
// did not write. xlsx_dump.py beside this file does the reading.

#include "TestPaths.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <ostream>
#include <stdexcept>

namespace testsupport {

inline QString supportDir()
{
    // Not __FILE__: a compiler cache may have made it relative to the build folder.
    return QStringLiteral(QUILLON_TEST_DIR "/support");
}

// A Python that can import openpyxl: $QUILLON_PYTHON, the system's python3,
// or the first python3 on the path.
inline QString openpyxlPython()
{
    static const QString found = [] {
        QStringList candidates;
        const QString env = qEnvironmentVariable("QUILLON_PYTHON");
        if (!env.isEmpty())
            candidates << env;
        candidates << QStringLiteral("/usr/bin/python3") << QStringLiteral("python3");
        for (const QString& py : candidates) {
            QProcess p;
            p.start(py, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
            if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit
                && p.exitCode() == 0)
                return py;
        }
        return QString();
    }();
    return found;
}

// Runs a script of tests/support with arguments; throws with the script's
// error output when it fails.
inline QByteArray runSupportScript(const QString& script, const QStringList& args)
{
    const QString py = openpyxlPython();
    if (py.isEmpty())
        throw std::runtime_error("no python3 with openpyxl (install python3-openpyxl)");
    QProcess p;
    p.start(py, QStringList{supportDir() + QLatin1Char('/') + script} + args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((script + QStringLiteral(" failed: ")).toStdString()
                                 + p.readAllStandardError().toStdString());
    return p.readAllStandardOutput();
}

// {"sheets": [...], "active": n, "sheet": {name: {"cells": {"A1": {...}}, "merged": [...],
//  "widths": {...}, "rows": {...}, ...}}}; throws when openpyxl refuses the file.
inline QJsonObject readWorkbook(const QString& path, const QStringList& sheets = {})
{
    const QByteArray out = runSupportScript(QStringLiteral("xlsx_dump.py"), QStringList{path} + sheets);
    return QJsonDocument::fromJson(out).object();
}

// Part name -> sha256 of its bytes.
inline QJsonObject readParts(const QString& path)
{
    const QByteArray out =
        runSupportScript(QStringLiteral("xlsx_dump.py"), {QStringLiteral("--parts"), path});
    return QJsonDocument::fromJson(out).object();
}

// The text of one part of the package, read with Python's zipfile.
inline QString readPart(const QString& path, const QString& part)
{
    return QString::fromUtf8(
        runSupportScript(QStringLiteral("xlsx_dump.py"), {QStringLiteral("--part"), path, part}));
}

}  // namespace testsupport

// Readable failures in GoogleTest.
inline void PrintTo(const QJsonValue& v, std::ostream* os)
{
    *os << QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
}
