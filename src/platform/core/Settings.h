#pragma once
// The per-user settings store of the suite's programs (application, section, key).
// On Windows it is where the suite's other programs keep theirs; elsewhere an ini
// file per application under the user's configuration folder, or under
// QUILLON_SETTINGS_DIR when that is set.
#include <QString>

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& application, const QString& section, const QString& key, const QString& value);
bool HasSetting(const QString& application, const QString& section, const QString& key);
// Where the settings of the application are kept (file or registry path).
QString SettingsLocation(const QString& application);
