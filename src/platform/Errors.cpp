/*
 * Turns an AppError into the message text of one ErrorWording style and shows it in a message box,
 * with a default title for each wording when none is given. Guard and GuardWithoutIcon run a body
 * through RunGuarded, which catches whatever the body throws, passes it to a report callback and
 * returns whether the body finished.
 */
#include "platform/Errors.h"

#include "platform/Messages.h"

QString DefaultErrorTitle(ErrorWording wording)
{
    switch (wording) {
    case ErrorWording::NumberDescription:
    case ErrorWording::NumberLineText: return QStringLiteral("提示");
    case ErrorWording::NumberSpaceText: return ProgramTitle();
    case ErrorWording::TextOnly:
    case ErrorWording::NumberDescriptionOneLine:
    case ErrorWording::CodeDescriptionOneLine:
    case ErrorWording::NumberShortDescription: return QStringLiteral("系统提示");
    }
    return ProgramTitle();
}

QString ErrorText(const AppError& e, ErrorWording wording)
{
    switch (wording) {
    case ErrorWording::NumberDescription:
        return QStringLiteral("错误号：") + QString::number(e.number()) + QStringLiteral("\r\n错误描述：") + e.description();
    case ErrorWording::NumberSpaceText:
        return QString::number(e.number()) + QLatin1Char(' ') + e.description();
    case ErrorWording::TextOnly:
        return e.description();
    case ErrorWording::NumberDescriptionOneLine:
        return QStringLiteral("错误号: ") + QString::number(e.number()) + QStringLiteral(" 错误描述: ") + e.description();
    case ErrorWording::NumberLineText:
        return QStringLiteral("错误号") + QString::number(e.number()) + QStringLiteral("\r\n") + e.description();
    case ErrorWording::CodeDescriptionOneLine:
        return QStringLiteral("错误码: ") + QString::number(e.number()) + QStringLiteral(" 错误描述: ") + e.description();
    case ErrorWording::NumberShortDescription:
        return QStringLiteral("错误号：") + QString::number(e.number()) + QStringLiteral("描述：") + e.description();
    }
    return e.description();
}

void ReportError(const AppError& e, ErrorWording wording, const QString& title)
{
    MsgBox(ErrorText(e, wording), vb::vbInformation, title.isEmpty() ? DefaultErrorTitle(wording) : title);
}

namespace {
// Every exception is turned into an AppError before report sees it: a standard exception keeps its
// what() text under number 5, and anything else gets number 5 with a fixed text. The result is
// true only when body returned normally.
bool RunGuarded(const std::function<void()>& body, const std::function<void(const AppError&)>& report)
{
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

// The wording still chooses the text, but neither its default title nor the information icon is
// used: MsgBox gets only vbOKOnly.
bool GuardWithoutIcon(const std::function<void()>& body, ErrorWording wording)
{
    return RunGuarded(body, [&](const AppError& e) { MsgBox(ErrorText(e, wording), vb::vbOKOnly); });
}
