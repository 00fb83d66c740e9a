/*
 * Reports errors to the user: the text is built from the error's cause and number in the chosen
 * wording, then handed to the boxes the program registers, or to the log before any are set. Both
 * report paths ask ShouldTell first, and while a ConnectionFailureToldOnce is alive it lets
 * through only the first connection failure shown under a given front window. Guard and
 * GuardWithoutIcon run a body, catch whatever it throws, turn it into an AppError and report it.
 */
#include "platform/core/Errors.h"

#include <QtDebug>

namespace {
// The boxes live in a function-local static so they exist on first use, whatever order static
// objects are initialized in.
ErrorBoxes& errorBoxes()
{
    static ErrorBoxes boxes;
    return boxes;
}

// Empty when the program set no title provider.
QString programTitle() { return errorBoxes().programTitle ? errorBoxes().programTitle() : QString(); }

void ShowError(const QString& text, bool informationIcon, const QString& title = QString())
{
    // Without a show callback the text goes to the log, and the icon flag and title are dropped.
    if (errorBoxes().show)
        errorBoxes().show(text, informationIcon, title);
    else
        qWarning().noquote() << text;
}
}  // namespace

void SetErrorBoxes(ErrorBoxes boxes) { errorBoxes() = std::move(boxes); }

QString DefaultErrorTitle(ErrorWording wording)
{
    // The switch has no default, so the return after it is reached only for a value outside the
    // listed wordings.
    switch (wording) {
    case ErrorWording::NumberDescription:
    case ErrorWording::NumberLineText: return QStringLiteral("提示");
    case ErrorWording::NumberSpaceText: return programTitle();
    case ErrorWording::TextOnly:
    case ErrorWording::NumberDescriptionOneLine:
    case ErrorWording::CodeDescriptionOneLine:
    case ErrorWording::NumberShortDescription: return QStringLiteral("系统提示");
    }
    return programTitle();
}

QString UserDescription(const AppError& e)
{
    QString advice;
    // Other returns the description unchanged; every other cause puts its advice first.
    switch (e.cause()) {
    case ErrorCause::Other: return e.description();
    case ErrorCause::ReadOnly:
        advice = QStringLiteral("数据库是只读的，修改没有保存。请检查数据库文件及其所在文件夹是否允许写入（或请管理员取消数据库的只读设置），然后再试。");
        break;
    case ErrorCause::DiskFull:
        advice = QStringLiteral("磁盘空间已满（或数据库已达到容量上限），修改没有保存。请清理磁盘空间或联系管理员，然后再试。");
        break;
    case ErrorCause::InputOutput:
        advice = QStringLiteral("读写数据库文件时磁盘或网络出错，操作没有完成。请检查磁盘和网络连接，然后再试。");
        break;
    case ErrorCause::FileGone:
        advice = QStringLiteral("找不到或无法打开数据库文件，操作没有完成。请检查数据库文件是否还在原处，然后再试。");
        break;
    case ErrorCause::ConnectionLost:
        advice = QStringLiteral("与数据库服务器的连接已断开，操作没有执行。请通过“注销”重新登录（或重新启动程序）后再试。");
        break;
    case ErrorCause::ConnectionLostWrite:
        advice = QStringLiteral("与数据库服务器的连接已断开，修改可能已经保存，也可能没有保存。请通过“注销”重新登录"
                                "（或重新启动程序），再重新打开窗口查看是否已经保存。");
        break;
    case ErrorCause::ServerUnreachable:
        advice = QStringLiteral("无法连接到数据库服务器：服务器不存在或没有响应，操作没有执行。请检查网络和服务器，"
                                "服务器恢复后请通过“注销”重新登录（或重新启动程序）。");
        break;
    case ErrorCause::ServerTimedOut:
        advice = QStringLiteral("连接数据库服务器超时：服务器在规定时间内没有应答，操作没有执行。请检查网络和服务器，"
                                "服务器恢复后请通过“注销”重新登录（或重新启动程序）。");
        break;
    case ErrorCause::ServerUnknown:
        advice = QStringLiteral("找不到数据库服务器：服务器名称无法识别，操作没有执行。请检查数据库设置中的服务器名称，"
                                "然后通过“注销”重新登录（或重新启动程序）。");
        break;
    case ErrorCause::LoginRefused:
        advice = QStringLiteral("数据库服务器拒绝了登录：登录账号或密码不正确，或账号已被停用，操作没有执行。"
                                "请检查数据库设置中的登录账号和密码，然后通过“注销”重新登录（或重新启动程序）。");
        break;
    case ErrorCause::DatabaseUnknown:
        advice = QStringLiteral("数据库服务器上没有找到所设置的数据库，或登录账号无权打开它，操作没有执行。"
                                "请检查数据库设置中的数据库名称和登录账号，然后通过“注销”重新登录（或重新启动程序）。");
        break;
    }
    // The driver's text follows the advice on a new line, e.g. advice + "\r\n" + description; an
    // empty description leaves the advice alone.
    return e.description().isEmpty() ? advice : advice + QStringLiteral("\r\n") + e.description();
}

bool IsConnectionFailure(ErrorCause cause)
{
    // The connection and server causes count; Other, ReadOnly, DiskFull, InputOutput and FileGone
    // do not.
    switch (cause) {
    case ErrorCause::ConnectionLost:
    case ErrorCause::ConnectionLostWrite:
    case ErrorCause::ServerUnreachable:
    case ErrorCause::ServerTimedOut:
    case ErrorCause::ServerUnknown:
    case ErrorCause::LoginRefused:
    case ErrorCause::DatabaseUnknown: return true;
    default: return false;
    }
}

QString ErrorText(const AppError& e, ErrorWording wording)
{
    // The number is shown as decimal text; the wordings differ only in the labels placed around n
    // and text.
    const QString n = QString::number(e.number());
    const QString text = UserDescription(e);
    switch (wording) {
    case ErrorWording::NumberDescription: return QStringLiteral("错误号：") + n + QStringLiteral("\r\n错误描述：") + text;
    case ErrorWording::NumberSpaceText: return n + QLatin1Char(' ') + text;
    case ErrorWording::TextOnly: return text;
    case ErrorWording::NumberDescriptionOneLine: return QStringLiteral("错误号: ") + n + QStringLiteral(" 错误描述: ") + text;
    case ErrorWording::NumberLineText: return QStringLiteral("错误号") + n + QStringLiteral("\r\n") + text;
    case ErrorWording::CodeDescriptionOneLine: return QStringLiteral("错误码: ") + n + QStringLiteral(" 错误描述: ") + text;
    case ErrorWording::NumberShortDescription: return QStringLiteral("错误号：") + n + QStringLiteral("描述：") + text;
    }
    return text;
}

namespace {
// loadings counts the live ConnectionFailureToldOnce objects; toldInFrontOf is the front window
// under which the last failure was told.
int loadings = 0;
bool connectionFailureTold = false;
const void* toldInFrontOf = nullptr;  // compared, never dereferenced
}  // namespace

ConnectionFailureToldOnce::ConnectionFailureToldOnce()
{
    // The flag is reset only when the outermost object is constructed, so nested loadings share
    // one "already told" state.
    if (loadings++ == 0)
        connectionFailureTold = false;
}

ConnectionFailureToldOnce::~ConnectionFailureToldOnce()
{
    if (--loadings == 0)
        connectionFailureTold = false;
}

bool ShouldTell(const AppError& e)
{
    // Outside any loading, for any cause that is not a connection failure, and for a write that
    // may have gone through, every error is told.
    if (loadings == 0 || !IsConnectionFailure(e.cause()) || e.cause() == ErrorCause::ConnectionLostWrite)
        return true;
    const void* front = errorBoxes().front ? errorBoxes().front() : nullptr;
    // A repeat is held back only under the same front window: a failure told with no modal (null),
    // then another with a dialog in front, is told again, and the dialog becomes the remembered
    // one.
    if (connectionFailureTold && front == toldInFrontOf)
        return false;
    connectionFailureTold = true;
    toldInFrontOf = front;
    return true;
}

void ReportError(const AppError& e, ErrorWording wording, const QString& title)
{
    if (!ShouldTell(e))
        return;
    ShowError(ErrorText(e, wording), true, title.isEmpty() ? DefaultErrorTitle(wording) : title);
}

namespace {
// Returns true only when body finishes without throwing; anything else is reported as error number
// 5, and a std::exception keeps its what() text.
bool RunGuarded(const std::function<void()>& body, const std::function<void(const AppError&)>& report)
{
    // AppError is caught before std::exception because it derives from runtime_error; in the other
    // order its number and cause would be lost.
    try {
        body();
        return true;
    } catch (const AppError& e) {
        report(e);
    } catch (const std::exception& e) {
        report(AppError(5, QString::fromUtf8(e.what())));
    } catch (...) {
        report(AppError(5, QStringLiteral("无效的过程调用或参数")));
    }
    return false;
}
}  // namespace

bool Guard(const std::function<void()>& body, ErrorWording wording, const QString& title)
{
    return RunGuarded(body, [&](const AppError& e) { ReportError(e, wording, title); });
}

// Filters repeats as ReportError does, but shows the box without the icon and with an empty title,
// which the show callback turns into the program's.
bool GuardWithoutIcon(const std::function<void()>& body, ErrorWording wording)
{
    return RunGuarded(body, [&](const AppError& e) {
        if (ShouldTell(e))
            ShowError(ErrorText(e, wording), false);
    });
}
