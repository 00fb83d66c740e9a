/*
 * Builds the frameless, fixed-size login window and decides at load whether it is needed. A
 * command line that parses as a hand-over sets the current user, connects and shows the maximised
 * main window, then closes the login. Otherwise, or if that connection fails, the window shows its
 * version and appears centred.
 */
#include "shell/frmLogin.h"

#include "platform/Messages.h"
#include "platform/Twips.h"
#include "shell/CommandLine.h"
#include "shell/Connection.h"
#include "shell/CurrentUser.h"
#include "shell/MDIForm1.h"

#include <QGuiApplication>
#include <QScreen>

frmLogin::frmLogin()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("Ortavo系统"));
    setWindowFlag(Qt::FramelessWindowHint, true);
    // Sizes and placements are given in twips and converted to pixels.
    setFixedSize(twips::toPx(5115), twips::toPx(3420));

    TxtUser = new QLineEdit(this);
    TxtUser->setObjectName(QStringLiteral("TxtUser"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    Label2 = new QLabel(QStringLiteral("请您选择要登录的岗位"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->hide();
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->hide();
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: blue;"));
    twips::place(Label1, 3800, 120, 1200, 300);
    twips::place(TxtUser, 1900, 1500, 2200, 300);
    twips::place(txtPassword, 1900, 1950, 2200, 300);
    twips::place(cmdOK, 1500, 2600, 1000, 400);
    twips::place(cmdCancel, 2800, 2600, 1000, 400);
    twips::place(Label2, 300, 300, 4500, 300);
    twips::place(List1, 300, 650, 4500, 1800);
}

bool frmLogin::ConnectDatabase(const QString& connection)
{
    // An empty connection falls back to the settings; the chosen text is kept in ConnectionString
    // either way.
    ConnectionString = connection.isEmpty() ? ConnectionStringFromSettings() : connection;
    if (OpenConnection())
        return true;
    MsgBox(QStringLiteral("数据库连接失败!"), vb::vbInformation, QStringLiteral("连接提示"));
    return false;
}

void frmLogin::Form_Load()
{
    const QString cmd = Command();
    if (!cmd.isEmpty()) {
        QString reason;
        if (auto handOver = ParseHandOver(cmd, &reason)) {
            CurrentUser.setFields(handOver->fields);
            // A failed connection, after ConnectDatabase's message, falls through to the normal
            // login window.
            if (ConnectDatabase(handOver->connection)) {
                MDIForm1* main = MDIForm1::instance();
                main->showMaximized();
                main->raise();
                main->activateWindow();
                // The login closes only after the main window is shown and active.
                close();
                return;
            }
        } else {
            // An unparsable command line is reported with ParseHandOver's reason, then the normal
            // login follows.
            MsgBox(reason, vb::vbInformation, QStringLiteral("提示"));
        }
    }
    Label1->setText(QStringLiteral("V%1.%2版").arg(QUILLON_VERSION_MAJOR).arg(QUILLON_VERSION_MINOR));
    showCentred();
}

void frmLogin::showCentred()
{
    // Centred on the primary screen's available area; without a screen, the position stays as it
    // was.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // Shows the window only when it is hidden, so a repeated call only recentres it.
    if (!isVisible())
        show();
}
