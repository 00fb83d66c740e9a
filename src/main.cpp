#include "platform/FrameStyle.h"
#include "shell/frmLogin.h"

#include "platform/Application.h"

#include <QApplication>
#include <QFontDatabase>

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::setStyle(new FrameStyle);
    // Chinese captions need a CJK font; prefer the one the run command installs.
    for (const QString& family : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                                  QStringLiteral("WenQuanYi Micro Hei")}) {
        if (QFontDatabase::families().contains(family)) {
            QFont f(family, 9);
            QApplication::setFont(f);
            break;
        }
    }
    auto* login = new frmLogin;
    login->Load();
    return app.exec();
}
