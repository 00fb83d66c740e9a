#pragma once
// The application object of the program and of its tests. Handlers guard themselves;
// anything that still leaves one is caught here, reported in the program's wording
// ("错误号：" n CRLF "错误描述：" text, "提示") and the event loop carries on.
#include <QApplication>

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
