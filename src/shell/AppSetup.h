#pragma once
// What the program sets up on its application object before the first window:
// name, style, the Chinese font, and Qt's own texts in Chinese.
#include <QList>
#include <QLocale>

class QTranslator;

// Names the application, sets the frame style and the CJK font, and loads Qt's
// translations (LoadQtTranslations). main() calls it once after creating the application.
void PrepareApplication();

// Loads Qt's own translations (file dialogs, standard buttons, context menus) into the
// application: for the given locale when it is Chinese, otherwise for zh_CN, since every
// text of the console is Chinese. Returns the translators installed (empty when none was found).
QList<QTranslator*> LoadQtTranslations(const QLocale& system = QLocale::system());
