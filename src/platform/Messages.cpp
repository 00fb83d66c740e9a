/*
 * Shows a message to the user and returns the answer as one of the vb answer codes. When a handler
 * has been set through SetMessageHandler, it receives the message and its return value is the
 * answer, and no box is shown. Otherwise a modal QMessageBox is built: its icon and button set
 * come from the style bits, its captions are localized, and its default button is chosen by the
 * style. The handler lives in one function-local static slot, so each later MsgBox call sees the
 * latest one set.
 */
#include "platform/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
// A function-local static is built on first use, so MsgBox and SetMessageHandler share one slot
// whatever the order in which the program's statics are initialized.
MessageHandler& handlerSlot()
{
    static MessageHandler h;
    return h;
}
}  // namespace

QString ProgramTitle() { return QStringLiteral("Quillon"); }

void SetMessageHandler(MessageHandler handler) { handlerSlot() = std::move(handler); }

int MsgBox(const QString& text, int style, const QString& title)
{
    // An empty title falls back to ProgramTitle(). The ShownMessage carries the raw style, and its
    // icon() and buttons() give the parts that the switches below read.
    ShownMessage m{text, title.isEmpty() ? ProgramTitle() : title, style};
    // With a handler set, the handler's return value is the answer exactly as it stands; no box is
    // built and none of the mapping below runs.
    if (handlerSlot())
        return handlerSlot()(m);

    // The box is parented to the active window so that it stays over that window.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(m.title);
    box.setText(text);
    switch (m.icon()) {
    case vb::vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vb::vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vb::vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vb::vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Each entry ties the Qt button to the vb answer it returns and the caption it shows. The
    // order of the list is the order in which buttons are added, and it is what `def` indexes.
    struct B { QMessageBox::StandardButton qt; int answer; QString caption; };
    QList<B> set;
    switch (m.buttons()) {
    case vb::vbOKCancel: set = {{QMessageBox::Ok, vb::vbOK, "确定"}, {QMessageBox::Cancel, vb::vbCancel, "取消"}}; break;
    case vb::vbAbortRetryIgnore:
        set = {{QMessageBox::Abort, vb::vbAbort, "中止(&A)"}, {QMessageBox::Retry, vb::vbRetry, "重试(&R)"},
               {QMessageBox::Ignore, vb::vbIgnore, "忽略(&I)"}};
        break;
    case vb::vbYesNoCancel:
        set = {{QMessageBox::Yes, vb::vbYes, "是(&Y)"}, {QMessageBox::No, vb::vbNo, "否(&N)"},
               {QMessageBox::Cancel, vb::vbCancel, "取消"}};
        break;
    case vb::vbYesNo: set = {{QMessageBox::Yes, vb::vbYes, "是(&Y)"}, {QMessageBox::No, vb::vbNo, "否(&N)"}}; break;
    case vb::vbRetryCancel: set = {{QMessageBox::Retry, vb::vbRetry, "重试(&R)"}, {QMessageBox::Cancel, vb::vbCancel, "取消"}}; break;
    default: set = {{QMessageBox::Ok, vb::vbOK, "确定"}}; break;
    }
    // A worked case: vbDefaultButton2 gives def 1, the second button. Button3 is tested first. A
    // def past the end of the list (Button3 with a single OK button) matches no i, so no button is
    // made default here.
    int def = (style & vb::vbDefaultButton3) ? 2 : (style & vb::vbDefaultButton2) ? 1 : 0;
    for (int i = 0; i < set.size(); ++i) {
        QPushButton* b = box.addButton(set[i].qt);
        b->setText(set[i].caption);
        if (i == def)
            box.setDefaultButton(b);
    }
    // The buttons were added by StandardButton, so exec returns the StandardButton that was
    // pressed, and the loop maps it back to the vb answer.
    int r = box.exec();
    for (const B& b : set)
        if (b.qt == r)
            return b.answer;
    // Closed with the window's close box: the cancel-like answer.
    return m.buttons() == vb::vbYesNo ? vb::vbNo : (m.buttons() == vb::vbOKOnly ? vb::vbOK : vb::vbCancel);
}
