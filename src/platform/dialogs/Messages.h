#pragma once
// Every message box of the program goes through MsgBox, in the original's terms
// (button set, icon and default-button flags added together; answers as numbers).
// Tests install a handler that records each box and answers from a script.
#include <QString>
#include <QStringList>
#include <functional>
#include <source_location>

namespace vb {
enum MsgBoxStyle : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };
}  // namespace vb

struct ShownMessage {
    QString text;
    QString title;
    int style = 0;
    int buttons() const { return style & 7; }
    int icon() const { return style & 0x70; }
};

// The program's title, used when a box has no title of its own.
QString ProgramTitle();

// Shows a message box; returns one of vb::MsgBoxResult. Afterwards the window that was
// active is active again, its focus on the control that had it, so the keys go on where
// the user was (whatever the window manager activated when the box went away).
int MsgBox(const QString& text, int style = vb::vbOKOnly, const QString& title = QString());

// A question whose 是 destroys or ends a record (删除, 终止, 停止使用 …). 是 is its default
// button only where the user brought the keys to the command asked about (Tab, the
// arrows, a click); where the window had put them (after a command, on opening), 否 is:
// Enter, Enter never destroys or ends what the user did not choose.
int AskBeforeLoss(const QString& text, int style = vb::vbYesNo, const QString& title = QString());

class QWidget;
// A command refused because of what a box holds: shows the message, then puts the focus
// on that box with its text selected, so what the user types next mends it. A box on a
// page not shown brings its page forward. With no box, the focus stays where it was.
int Refuse(QWidget* atFault, const QString& text, int style = vb::vbOKOnly, const QString& title = QString(),
           std::source_location where = std::source_location::current());
// What Refuse does after its message: the focus on the box, its text selected.
void FocusAtFault(QWidget* box);
// The places in the sources whose refusals were shown ("accounting/frm会计科目设置.cpp:503",
// the path under src/), so a check can hold them against the refusals the sources hold.
void NoteRefusal(const std::source_location& where);
QStringList RefusalsReached();
void ForgetRefusalsReached();

class QMessageBox;
// Builds the box MsgBox shows for a message, at least as wide as its whole title
// (MsgBox runs it modally; the caller owns it).
QMessageBox* MakeMessageBox(const ShownMessage& message, QWidget* parent = nullptr);
// The width a window needs for its title bar to show the whole title: the text in the
// title bar's font, the window icon and the caption buttons.
int TitleBarWidth(const QString& title);

// Shows the real box for a message and waits for the answer (what MsgBox does when no
// handler is installed; a handler that records boxes may still show them).
int ShowMessageBox(const ShownMessage& message);

// Replaces the real boxes (tests). Pass an empty function to restore them.
using MessageHandler = std::function<int(const ShownMessage&)>;
// Returns the handler it replaces.
MessageHandler SetMessageHandler(MessageHandler handler);
