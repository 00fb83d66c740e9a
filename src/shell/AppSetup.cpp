/*
 * Sets up the application object before any window opens. PrepareApplication names the program,
 * installs the frame style, picks a CJK font when one is installed, and ends by calling
 * LoadQtTranslations, which tries Qt's "qt" catalog and then "qtbase" from Qt's translations
 * folder and keeps the first one that loads.
 */
#include "shell/AppSetup.h"

#include "platform/program/Application.h"
#include "platform/widgets/FrameStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>

QList<QTranslator*> LoadQtTranslations(const QLocale& system)
{
    const QLocale locale = ConsoleLocale(system);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QList<QTranslator*> installed;
    // "qt" gathers the modules' catalogs; "qtbase" alone where the gathering file is missing.
    for (const QString& name : {QStringLiteral("qt"), QStringLiteral("qtbase")}) {
        auto* t = new QTranslator(QCoreApplication::instance());
        // The translator's parent is the application object. One that fails to load or install is
        // deleted at once, and the break means at most one translator is installed.
        if (t->load(locale, name, QStringLiteral("_"), dir) && QCoreApplication::installTranslator(t)) {
            installed << t;
            break;
        }
        delete t;
    }
    return installed;
}

void PrepareApplication()
{
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    QApplication::setQuitOnLastWindowClosed(true);
    // QApplication takes ownership of the style object.
    QApplication::setStyle(new FrameStyle);
    // Chinese captions need a CJK font; prefer the one the run command installs.
    for (const QString& family : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                                  QStringLiteral("WenQuanYi Micro Hei")}) {
        // The first listed family present in the font database wins, at 9 points. When none is
        // present, the default font stays.
        if (QFontDatabase::families().contains(family)) {
            QApplication::setFont(QFont(family, 9));
            break;
        }
    }
    LoadQtTranslations();
}
