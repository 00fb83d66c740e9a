/*
 * Routes every message box through MsgBox. MsgBox builds a ShownMessage, saves the active window
 * and focus, swaps a busy pointer for the arrow, and asks either the installed handler or
 * ShowMessageBox for the answer. It then gives the keys back. AskBeforeLoss only adjusts the
 * default-button flag, depending on whether the window placed the keys, before calling MsgBox.
 * Refuse records its source place, shows the message, and then moves the focus to the control at
 * fault. ShowMessageBox builds the real box with MakeMessageBox, runs it, and maps the button
 * pressed to a numeric answer.
 */
#include "platform/dialogs/Messages.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/KeysPlace.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <memory>
#include <utility>

namespace {
// A function-local static, so the slot exists on first use whatever the order in which statics are
// initialised.
MessageHandler& handlerSlot()
{
    static MessageHandler h;
    return h;
}
}  // namespace

QString ProgramTitle() { return QStringLiteral("Quillon"); }

// Handing back the previous handler lets a test put it back when it is done.
MessageHandler SetMessageHandler(MessageHandler handler) { return std::exchange(handlerSlot(), std::move(handler)); }

namespace {
// The buttons of a button set, in order, with their captions.
QList<QPair<QMessageBox::StandardButton, QString>> buttonSet(int buttons)
{
    // The order is significant: MakeMessageBox matches each position against the default-button
    // flag, so vbDefaultButton2 on vbYesNo makes 否 the default.
    switch (buttons) {
    case vb::vbOKCancel: return {{QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}};
    case vb::vbAbortRetryIgnore:
        return {{QMessageBox::Abort, "中止(&A)"}, {QMessageBox::Retry, "重试(&R)"}, {QMessageBox::Ignore, "忽略(&I)"}};
    case vb::vbYesNoCancel: return {{QMessageBox::Yes, "是(&Y)"}, {QMessageBox::No, "否(&N)"}, {QMessageBox::Cancel, "取消"}};
    case vb::vbYesNo: return {{QMessageBox::Yes, "是(&Y)"}, {QMessageBox::No, "否(&N)"}};
    case vb::vbRetryCancel: return {{QMessageBox::Retry, "重试(&R)"}, {QMessageBox::Cancel, "取消"}};
    // vbOKOnly and any unknown set show only 确定.
    default: return {{QMessageBox::Ok, "确定"}};
    }
}

int answerOf(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok: return vb::vbOK;
    case QMessageBox::Cancel: return vb::vbCancel;
    case QMessageBox::Abort: return vb::vbAbort;
    case QMessageBox::Retry: return vb::vbRetry;
    case QMessageBox::Ignore: return vb::vbIgnore;
    case QMessageBox::Yes: return vb::vbYes;
    default: return vb::vbNo;
    }
}
}  // namespace

// Example: with a 100-pixel title, a 16-pixel icon, a 20-pixel bar and a 4-pixel frame, the width
// is 100 + 16 + 5 × 20 + 2 × 4 = 224.
int TitleBarWidth(const QString& title)
{
    // Window managers commonly draw the title bold in the title bar font.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QStyle* style = QApplication::style();
    const int bar = style->pixelMetric(QStyle::PM_TitleBarHeight);
    const int icon = style->pixelMetric(QStyle::PM_SmallIconSize);
    const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    // The icon, three caption buttons, the frame on both sides and a gap of a button either side of the text.
    return QFontMetrics(font).horizontalAdvance(title) + icon + 5 * bar + 2 * frame;
}

QMessageBox* MakeMessageBox(const ShownMessage& m, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(m.title);
    box->setText(m.text);
    switch (m.icon()) {
    case vb::vbCritical: box->setIcon(QMessageBox::Critical); break;
    case vb::vbQuestion: box->setIcon(QMessageBox::Question); break;
    case vb::vbExclamation: box->setIcon(QMessageBox::Warning); break;
    case vb::vbInformation: box->setIcon(QMessageBox::Information); break;
    default: box->setIcon(QMessageBox::NoIcon); break;
    }
    // vbDefaultButton3 wins if both flags are set. Example: vbYesNo | vbDefaultButton2 = 260 gives
    // position 1, 否. A position past the set, such as the third button on vbYesNo, matches no
    // button, so none is made default here.
    const int def = (m.style & vb::vbDefaultButton3) ? 2 : (m.style & vb::vbDefaultButton2) ? 1 : 0;
    const QList<QPair<QMessageBox::StandardButton, QString>> set = buttonSet(m.buttons());
    for (int i = 0; i < set.size(); ++i) {
        QPushButton* b = box->addButton(set[i].first);
        b->setText(set[i].second);
        if (i == def)
            box->setDefaultButton(b);
    }
    // The box sizes itself to its layout's least width: a strut across the layout keeps
    // a short text from cutting the title to "…".
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(TitleBarWidth(m.title), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

int MsgBox(const QString& text, int style, const QString& title)
{
    // An empty title falls back to ProgramTitle().
    ShownMessage m{text, title.isEmpty() ? ProgramTitle() : title, style};
    // Built before the box shows, so it captures the window and control the user was in.
    const KeptFocus kept;
    // A message shown while the busy pointer is up (a window whose opening failed) waits
    // for the user: the arrow for as long as it shows, the busy pointer back after it.
    struct Arrow {
        // Read once, on entry. The destructor then pops only the arrow it pushed, leaving the
        // caller's busy pointer in place.
        const bool busy = QApplication::overrideCursor() != nullptr;
        Arrow()
        {
            if (busy)
                QApplication::setOverrideCursor(Qt::ArrowCursor);
        }
        ~Arrow()
        {
            if (busy)
                QApplication::restoreOverrideCursor();
        }
    } arrow;
    // When a handler is installed, the real box is not shown by this call.
    const int answer = handlerSlot() ? handlerSlot()(m) : ShowMessageBox(m);
    kept.giveBack();
    return answer;
}

int AskBeforeLoss(const QString& text, int style, const QString& title)
{
    // A default chosen by the caller is kept. Otherwise, example: vbYesNo (4) becomes 260, so
    // Enter answers 否.
    if (KeysPlacedByWindow() && !(style & (vb::vbDefaultButton2 | vb::vbDefaultButton3)))
        style |= vb::vbDefaultButton2;
    return MsgBox(text, style, title);
}

void FocusAtFault(QWidget* box)
{
    // Without a box, nothing changes and the focus stays where MsgBox gave it back.
    if (!box)
        return;
    // A box on a page of a tab widget not shown: its page first.
    for (QWidget* w = box; w && w->parentWidget(); w = w->parentWidget())
        if (qobject_cast<QStackedWidget*>(w->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
                tabs->setCurrentWidget(w);
    // Runs after the loop above has brought forward every enclosing tab page, innermost first, so
    // the control is visible when it takes the focus.
    box->setFocus(Qt::OtherFocusReason);
    // Only editors have their text selected; a combo box only when it is editable. Other controls
    // just take the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(box))
        rich->selectAll();
}

namespace {
QStringList& reachedSlot()
{
    static QStringList reached;
    return reached;
}
}  // namespace

void NoteRefusal(const std::source_location& where)
{
    QString file = QString::fromUtf8(where.file_name());
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (const qsizetype at = file.lastIndexOf(QStringLiteral("/src/")); at >= 0)
        file = file.mid(at + 5);
    const QString place = file + QLatin1Char(':') + QString::number(where.line());
    // Each place is recorded once, in the order it was first reached.
    if (!reachedSlot().contains(place))
        reachedSlot().append(place);
}

QStringList RefusalsReached() { return reachedSlot(); }
void ForgetRefusalsReached() { reachedSlot().clear(); }

int Refuse(QWidget* atFault, const QString& text, int style, const QString& title, std::source_location where)
{
    // The focus is moved after MsgBox returns, so MsgBox's own giveBack does not undo it.
    NoteRefusal(where);
    const int answer = MsgBox(text, style, title);
    FocusAtFault(atFault);
    return answer;
}

int ShowMessageBox(const ShownMessage& m)
{
    // The unique_ptr deletes the box once exec returns, because MakeMessageBox leaves it to the
    // caller.
    std::unique_ptr<QMessageBox> box(MakeMessageBox(m, QApplication::activeWindow()));
    const int r = box->exec();
    // Only a button of the set yields its own answer. Any other result falls to the close-box
    // answer below.
    for (const auto& b : buttonSet(m.buttons()))
        if (b.first == r)
            return answerOf(b.first);
    // Closed with the window's close box: the cancel-like answer.
    return m.buttons() == vb::vbYesNo ? vb::vbNo : (m.buttons() == vb::vbOKOnly ? vb::vbOK : vb::vbCancel);
}
