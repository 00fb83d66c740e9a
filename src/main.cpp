/*
 * Starts the Qt application, prepares it, then opens the login window.
 */
#include "shell/AppSetup.h"
#include "shell/frmLogin.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    PrepareApplication();
    // The login window has no parent and lives as long as the event loop runs.
    auto* login = new frmLogin;
    login->Load();
    return app.exec();
}
