#pragma once
// Errors carry a number and a description, as the suite's programs report them.
// Guard runs a handler body and reports anything it throws in one of the
// program's wordings, so no error escapes into the event loop.
#include <QString>
#include <functional>
#include <stdexcept>

// Failures a user can do something about; the messages say so in plain words first.
enum class ErrorCause {
    Other,
    ReadOnly,
    DiskFull,
    InputOutput,
    FileGone,
    // The connection to the server dropped: the statement was not carried out.
    ConnectionLost,
    // The connection dropped under a write that may have reached the server first.
    ConnectionLostWrite,
    // A new connection failed: the server cannot be reached, did not answer in time, or
    // its name is unknown.
    ServerUnreachable,
    ServerTimedOut,
    ServerUnknown,
    // The server answered but refused the login, or has no database of the name asked for.
    LoginRefused,
    DatabaseUnknown,
};

// A lost connection or a server that cannot be reached.
bool IsConnectionFailure(ErrorCause cause);

class AppError : public std::runtime_error {
public:
    AppError(int number, const QString& description, ErrorCause cause = ErrorCause::Other)
        : std::runtime_error(description.toStdString()), number_(number), description_(description), cause_(cause) {}
    int number() const { return number_; }
    // The driver's or the program's own text.
    QString description() const { return description_; }
    ErrorCause cause() const { return cause_; }

private:
    int number_;
    QString description_;
    ErrorCause cause_;
};

// What a message shows as the error's text: for a cause a user can act on, what happened
// and what to do, then the driver's text on the next line; otherwise the description.
QString UserDescription(const AppError& e);

enum class ErrorWording {
    NumberDescription,  // "错误号：" n CRLF "错误描述：" text, information icon
    NumberSpaceText,    // n " " text, information icon
    TextOnly,           // text, information icon
    NumberDescriptionOneLine,  // "错误号: " n " 错误描述: " text, information icon
    CodeDescriptionOneLine,    // "错误码: " n " 错误描述: " text, information icon
    NumberLineText,            // "错误号" n CRLF text, information icon, "提示"
    NumberShortDescription,    // "错误号：" n "描述：" text, no line break, information icon
};

// How a reported error reaches the user: the program's message boxes, set at start-up
// (errors need no window of their own). Until then a report goes to the log.
struct ErrorBoxes {
    // A box with the text: with the information icon or none; an empty title is the program's.
    std::function<void(const QString& text, bool informationIcon, const QString& title)> show;
    std::function<QString()> programTitle;
    // The modal window in front, if any; only compared.
    std::function<const void*()> front;
};
void SetErrorBoxes(ErrorBoxes boxes);

// The default title of each wording: "提示", the program's title, "系统提示" (the last three).
QString DefaultErrorTitle(ErrorWording wording);
QString ErrorText(const AppError& e, ErrorWording wording);
void ReportError(const AppError& e, ErrorWording wording = ErrorWording::NumberDescription,
                 const QString& title = QString());

// While a window loads, its reads fail one after another once the connection is gone:
// the first connection failure is told, the later ones would only say it again. A write
// that may have gone through is always told, and so is a failure in a window shown in
// front meanwhile.
class ConnectionFailureToldOnce {
public:
    ConnectionFailureToldOnce();
    ~ConnectionFailureToldOnce();
    ConnectionFailureToldOnce(const ConnectionFailureToldOnce&) = delete;
    ConnectionFailureToldOnce& operator=(const ConnectionFailureToldOnce&) = delete;
};
// False for a connection failure that repeats one told already in the loading under way.
bool ShouldTell(const AppError& e);

// Runs body; reports a thrown error and returns false.
bool Guard(const std::function<void()>& body, ErrorWording wording = ErrorWording::NumberDescription,
           const QString& title = QString());

// As Guard, but the box shows no icon and the program's title (windows that show all
// their messages that way).
bool GuardWithoutIcon(const std::function<void()>& body, ErrorWording wording = ErrorWording::NumberDescription);
