/*
 * Implements the about box, a child form with the program title, the version and a button that
 * starts the system-information tool. The constructor creates every widget and places it in twips.
 * `Form_Load` then fixes the child frame, centres the form and fills in the texts. `StartSysInfo`
 * tries two machine-wide settings keys in turn to find the tool, and shows a message when it
 * cannot start it. `GetKeyValue` reads those keys from the registry on Windows and from an ini
 * file (`MachineSettingsFile`) elsewhere.
 */
#include "app/frmAbout.h"

#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/program/Shell.h"
#include "platform/widgets/Twips.h"
#include "shell/Banner.h"
#include "app/MDIForm1.h"
#include "shell/ModuleProcedures.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QSettings>
#include <QShortcut>

#ifndef QUILLON_VERSION_REVISION
// Only the revision has a fallback, 0; the major and minor numbers used below must come from the
// build.
#define QUILLON_VERSION_REVISION 0
#endif

QString MachineSettingsFile()
{
    const QString env = qEnvironmentVariable("QUILLON_MACHINE_SETTINGS");
    // An empty variable counts as unset and falls back to the fixed path.
    return env.isEmpty() ? QStringLiteral("/etc/xdg/Ortavo/machine.ini") : env;
}

frmAbout::frmAbout()
{
    // Called before any `:/pictures/` path is loaded below.
    InitPictures();
    setObjectName(ClassName());
    setCaption(QStringLiteral("关于Ortavo系统2011版"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/quillon.png")));
    // 8640 by 7080 twips, at 1440 twips to the inch, is six inches by just under five.
    setTwipsSize(8640, 7080);

    Picture1 = new BannerStrip(QPixmap(QStringLiteral(":/pictures/banner.png")), false, this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The banner spans the form's full width, which is why it is placed after `setTwipsSize`.
    Picture1->setGeometry(0, 0, width(), Picture1->height());

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    // The title is 1.6 times the default point size, in bold.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setStyleSheet(QStringLiteral("color: #1b4a86;"));
    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    lblVersion = new QLabel(QStringLiteral("版本"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblDisclaimer = new QLabel(this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Each of the two passes makes one separator bar and one warning label. The bars are 15 twips
    // high and 15 twips apart, grey above white, and together they draw a single etched line.
    for (int i = 0; i < 2; ++i) {
        Line1[size_t(i)] = new QFrame(this);
        Line1[size_t(i)]->setObjectName(QStringLiteral("Line1(%1)").arg(i));
        Line1[size_t(i)]->setFrameShape(QFrame::NoFrame);
        Line1[size_t(i)]->setAutoFillBackground(true);
        Line1[size_t(i)]->setStyleSheet(i == 0 ? QStringLiteral("background: white;") : QStringLiteral("background: #808080;"));
        lblWarning[size_t(i)] = new QLabel(this);
        lblWarning[size_t(i)]->setObjectName(QStringLiteral("lblWarning(%1)").arg(i));
        lblWarning[size_t(i)]->setWordWrap(true);
        lblWarning[size_t(i)]->setStyleSheet(QStringLiteral("color: #505a66;"));
    }
    lblWarning[0]->setText(QStringLiteral("警告：本计算机程序受著作权法和国际条约保护。"));
    lblWarning[1]->setText(QStringLiteral("未经授权擅自复制或传播本程序的全部或部分，将承担民事及刑事责任，并将在法律许可的范围内受到追究。"));
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdSysInfo = new QPushButton(QStringLiteral("系统信息"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    for (QPushButton* b : {cmdOK, cmdSysInfo})
        b->setAutoDefault(true);

    twips::place(lblTitle, 1050, 1050, 6900, 480);
    twips::place(lblVersion, 1050, 1620, 600, 300);
    twips::place(Label7, 1680, 1620, 5400, 300);
    twips::place(lblDisclaimer, 1050, 2160, 6900, 2400);
    twips::place(Line1[0], 105, 5415, 8400, 15);
    twips::place(Line1[1], 105, 5400, 8400, 15);
    twips::place(lblWarning[0], 255, 5610, 6000, 300);
    twips::place(lblWarning[1], 255, 5940, 6000, 600);
    twips::place(cmdOK, 6900, 5610, 1500, 420);
    twips::place(cmdSysInfo, 6900, 6150, 1500, 420);

    // Each click handler runs inside `Guard`.
    connect(cmdOK, &QPushButton::clicked, this, [this] { Guard([this] { cmdOK_Click(); }); });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { Guard([this] { cmdSysInfo_Click(); }); });
    // Enter and Esc press OK (Enter on a focused button presses that button).
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    // Esc goes through `cmdOK`'s click, so it closes the form exactly as OK does.
    // `WidgetWithChildrenShortcut` limits it to times when the focus is inside this form.
    connect(esc, &QShortcut::activated, cmdOK, &QPushButton::click);
}

void frmAbout::Form_Load()
{
    // A fixed dialog frame without caption buttons.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame())) {
        // The flags remove the minimise, maximise and close buttons. Qt hides a widget whose
        // window flags change, so `show()` is needed again, and the fixed size is taken from the
        // frame's current size.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->setFixedSize(sub->size());
        sub->show();
    }
    // Centring waits until the frame has its final fixed size.
    CenterInMdi(this);
    // For example, major 2 and minor 1 with no revision defined give the ending "2.1.0".
    Label7->setText(QStringLiteral("系统信息设置系统%1.%2.%3")
                        .arg(QUILLON_VERSION_MAJOR)
                        .arg(QUILLON_VERSION_MINOR)
                        .arg(QUILLON_VERSION_REVISION));
    lblTitle->setText(QStringLiteral("Ortavo系统2011版的一部分"));
    lblDisclaimer->setText(QStringLiteral("版权所有 © 2011 Ortavo。保留所有权利。\n"
                                          "本程序为 Ortavo 物业管理信息系统的系统设置模块，仅供取得授权的单位使用。"));
    cmdOK->setFocus();
}

void frmAbout::cmdOK_Click() { Unload(); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

void frmAbout::StartSysInfo()
{
    const QString root = QStringLiteral("HKEY_LOCAL_MACHINE");
    QString path;
    bool started = false;
    // The first attempt uses a key that holds the tool's full path. The second uses a key that
    // holds only its folder; the executable name is joined to that folder, and the program starts
    // only if the file exists.
    if (GetKeyValue(root, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"), path)) {
        started = StartProgram(path);
    } else if (GetKeyValue(root, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("MSINFO"),
                           path)) {
        const QString tool = QDir(path).filePath(QStringLiteral("MSINFO32.EXE"));
        if (QFileInfo::exists(tool))
            started = StartProgram(tool);
    }
    // Shown when neither key exists, the file is missing or `StartProgram` reports failure.
    if (!started)
        MsgBox(QStringLiteral("此时系统信息不可用"), vb::vbOKOnly);
}

bool frmAbout::GetKeyValue(const QString& root, const QString& keyPath, const QString& valueName, QString& value)
{
    // Cleared first, so every false return leaves the value empty.
    value.clear();
#ifdef Q_OS_WIN
    QSettings key(root + QLatin1Char('\\') + keyPath, QSettings::NativeFormat);
    const QVariant v = key.value(valueName);
#else
    QSettings machine(MachineSettingsFile(), QSettings::IniFormat);
    // The key path becomes an ini group with backslashes turned into slashes and the root name as
    // its first segment, for example `HKEY_LOCAL_MACHINE/SOFTWARE/...`.
    machine.beginGroup(root + QLatin1Char('/') + QString(keyPath).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QVariant v = machine.value(valueName);
#endif
    // An invalid variant means the key or the value is missing. A value that is present but empty
    // still returns true, with empty text.
    if (!v.isValid())
        return false;
    value = v.toString();
    // The text ends at its terminating zero.
    const qsizetype zero = value.indexOf(QChar(0));
    if (zero >= 0)
        value.truncate(zero);
    return true;
}
