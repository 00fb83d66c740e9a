/*
 * Stores each program's settings as strings under section/key. On Windows they go to the current
 * user's registry, or to an INI file when the settings-folder environment variable is set;
 * elsewhere they always go to an INI file.
 */
#include "platform/core/Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace {
std::unique_ptr<QSettings> open(const QString& application)
{
#ifdef Q_OS_WIN
    // The registry is used only when the variable is empty or unset.
    if (qEnvironmentVariableIsEmpty("QUILLON_SETTINGS_DIR"))
        return std::make_unique<QSettings>(
            QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\") + application,
            QSettings::NativeFormat);
#endif
    return std::make_unique<QSettings>(SettingsLocation(application), QSettings::IniFormat);
}
}  // namespace

QString SettingsLocation(const QString& application)
{
    QString dir = qEnvironmentVariable("QUILLON_SETTINGS_DIR");
    if (dir.isEmpty()) {
#ifdef Q_OS_WIN
        return QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\") + application;
#else
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
              QStringLiteral("/VB and VBA Program Settings");
#endif
    }
    // For example, a folder "/home/u/.config/Settings" and the application "Sales" give
    // "/home/u/.config/Settings/Sales.ini".
    return QDir(dir).filePath(application + QStringLiteral(".ini"));
}

QString GetSetting(const QString& application, const QString& section, const QString& key, const QString& defaultValue)
{
    auto s = open(application);
    return s->value(section + QLatin1Char('/') + key, defaultValue).toString();
}

bool HasSetting(const QString& application, const QString& section, const QString& key)
{
    return open(application)->contains(section + QLatin1Char('/') + key);
}

void SaveSetting(const QString& application, const QString& section, const QString& key, const QString& value)
{
    auto s = open(application);
    s->setValue(section + QLatin1Char('/') + key, value);
    // sync writes the value out before returning, instead of when the QSettings object is
    // destroyed.
    s->sync();
}
