#pragma once
// The application object of the program and of its tests. Handlers guard themselves;
// anything that still leaves one is caught here, reported in the program's wording
// ("错误号：" n CRLF "错误描述：" text, "提示") and the event loop carries on.
//
// It also holds the keyboard rules every window shares: Tab and Shift+Tab leave every
// multi-line box (as they leave a grid) instead of typing a tab character and follow the
// screen (platform/widgets/TabChain.h), and Enter presses the focused button.
//
// Every event passes the input-method rule first (platform/input/Composition.h): an input
// method's text lands only where it was typed, and a click that ends a composition
// drops its letters instead of handing them to the command it presses. And every drag
// ends with the button that started it (platform/input/DragGuard.h). A key the desktop's
// accessibility bus hands back late is delivered as it would have been at once
// (platform/input/KeyReplay.h).
#include "platform/input/Composition.h"
#include "platform/input/DragGuard.h"
#include "platform/input/KeyReplay.h"

#include <QApplication>
#include <QLocale>

// The locale of the console's own widgets (a calendar's month and day names, say): the
// system's when it is Chinese, Chinese (China) otherwise, since every text of the console
// is Chinese. The application makes it every widget's default.
QLocale ConsoleLocale(const QLocale& system = QLocale::system());

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Errors no handler of a window caught, reported here as the last resort: each is a
    // handler that ran outside its window's guard.
    static int EscapedErrors() { return escaped_; }
    // Keys the desktop's accessibility bus holds now, to be delivered once it answers.
    qsizetype keysOnTheBus() const { return keys_.held(); }

private:
    static inline int escaped_ = 0;
    Compositions compositions_;
    DragGuard drags_;
    KeyReplays keys_;
};

