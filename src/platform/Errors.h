#pragma once
// Errors carry a number and a description, as the suite's programs report them.
// Guard runs a handler body and reports anything it throws in one of the
// program's wordings, so no error escapes into the event loop.
#include <QString>
#include <functional>
#include <stdexcept>

class AppError : public std::runtime_error {
public:
    AppError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
    int number() const { return number_; }
    QString description() const { return description_; }

private:
    int number_;
    QString description_;
};

enum class ErrorWording {
    NumberDescription,  // "错误号：" n CRLF "错误描述：" text, information icon
    NumberSpaceText,    // n " " text, information icon
    TextOnly,           // text, information icon
    NumberDescriptionOneLine,  // "错误号: " n " 错误描述: " text, information icon
    CodeDescriptionOneLine,    // "错误码: " n " 错误描述: " text, information icon
    NumberLineText,            // "错误号" n CRLF text, information icon, "提示"
    NumberShortDescription,    // "错误号：" n "描述：" text, no line break, information icon
};

// The default title of each wording: "提示", the program's title, "系统提示" (the last three).
QString DefaultErrorTitle(ErrorWording wording);
QString ErrorText(const AppError& e, ErrorWording wording);
void ReportError(const AppError& e, ErrorWording wording = ErrorWording::NumberDescription,
                 const QString& title = QString());

// Runs body; reports a thrown error and returns false.
bool Guard(const std::function<void()>& body, ErrorWording wording = ErrorWording::NumberDescription,
           const QString& title = QString());

// As Guard, but the box shows no icon and the program's title (windows that show all
// their messages that way).
bool GuardWithoutIcon(const std::function<void()>& body, ErrorWording wording = ErrorWording::NumberDescription);
