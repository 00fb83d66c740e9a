#pragma once
#include "platform/widgets/Form.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <array>

class BannerStrip;

// The about box: the program's title and version; starts the system-information tool.
class frmAbout : public Form {
    QUILLON_FORM(frmAbout)
public:
    frmAbout();

    BannerStrip* Picture1;
    QLabel* lblTitle;
    QLabel* Label7;
    QLabel* lblVersion;
    QLabel* lblDisclaimer;
    std::array<QFrame*, 2> Line1;
    std::array<QLabel*, 2> lblWarning;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;

    void Form_Load() override;
    void cmdOK_Click();
    void cmdSysInfo_Click();

    void StartSysInfo();
    // One value of the machine-wide settings (the registry on Windows). False and empty
    // text when the key or the value is missing.
    bool GetKeyValue(const QString& root, const QString& keyPath, const QString& valueName, QString& value);
};

// Where the machine-wide settings are kept off Windows (QUILLON_MACHINE_SETTINGS, or
// /etc/xdg/Ortavo/machine.ini): an ini file whose groups are the key paths.
QString MachineSettingsFile();
