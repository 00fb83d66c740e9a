/*
 * Builds the application, prepares it, loads the login window and runs the event loop until it
 * ends.
 */
#include "shell/AppSetup.h"
#include "app/frmLogin.h"

#include "platform/program/Application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    PrepareApplication();
    auto* login = new frmLogin;
    login->Load();
    return app.exec();
}
