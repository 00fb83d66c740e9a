#include "platform/input/KeyFilter.h"

#include "platform/dialogs/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

bool TypesCharacter(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    default: break;
    }
    const QString text = key->text();
    // Tab, Escape, Delete and the other control codes move or edit; they type nothing.
    return !text.isEmpty() && text.at(0).isPrint();
}

bool TypesText(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    return !text.isEmpty() && (text.at(0).isPrint() || text.at(0).isHighSurrogate());
}

bool IsPaste(const QKeyEvent* key) { return key->matches(QKeySequence::Paste); }

QLineEdit* LineBoxOf(QWidget* control)
{
    if (auto* box = qobject_cast<QLineEdit*>(control))
        return box;
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return control ? control->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

namespace {
// While a piece of text is typed through a rule, a message the rule shows for a refused
// character is shown once, not again for each further character it refuses.
class OnceEachMessage {
public:
    OnceEachMessage()
    {
        before_ = SetMessageHandler([this](const ShownMessage& m) {
            if (shown_.contains(m.text))
                return int(vb::vbOK);
            shown_ << m.text;
            return before_ ? before_(m) : ShowMessageBox(m);
        });
    }
    ~OnceEachMessage() { SetMessageHandler(before_); }
    OnceEachMessage(const OnceEachMessage&) = delete;
    OnceEachMessage& operator=(const OnceEachMessage&) = delete;

private:
    MessageHandler before_;
    QStringList shown_;
};
}  // namespace

int TypeThrough(QLineEdit* box, const QString& text, const CharRule& rule)
{
    if (!box || box->isReadOnly())
        return 0;
    OnceEachMessage messages;
    int typed = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            continue;
        // A character beyond the basic plane is one key: both halves go in, or neither.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QChar high = rule ? rule(ch) : ch;
            const QChar low = high.isNull() ? QChar() : (rule ? rule(text.at(i + 1)) : text.at(i + 1));
            ++i;
            if (high.isNull() || low.isNull())
                continue;
            box->insert(QString(high) + low);
            typed += 2;
            continue;
        }
        const QChar let = rule ? rule(ch) : ch;
        if (let.isNull())
            continue;
        box->insert(QString(let));
        ++typed;
    }
    return typed;
}

namespace {

// The box's own context menu, with its 粘贴 typing the clipboard through the rules instead
// of the box's plain paste, so a paste by mouse is judged as a paste by keys.
void ShowFilteredContextMenu(QLineEdit* box, const QPoint& pos, const std::function<void()>& paste)
{
    QMenu* menu = box->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The box's paste entry is the one that carries the paste shortcut.
    const QString pasteKey = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* a : menu->actions()) {
        if (a->objectName() != QLatin1String("edit-paste") && !a->text().endsWith(pasteKey))
            continue;
        a->disconnect();
        QObject::connect(a, &QAction::triggered, box, paste);
    }
    menu->popup(pos);
}

const QString GateName = QStringLiteral("TextRules");

// Every way into one line box, watched on the box and on the combo box that owns it.
class TextGate : public QObject {
public:
    explicit TextGate(QLineEdit* box) : QObject(box), box_(box) { setObjectName(GateName); }

    void add(CharRule rule) { rules_.push_back(std::move(rule)); }
    void setWhole(WholeText whole)
    {
        // A later rule keeps the shape the box's kind gave (a grid cell's box of a code).
        if (!whole.shape)
            whole.shape = std::move(whole_.shape);
        whole_ = std::move(whole);
    }
    bool whole() const
    {
        return (whole_.accepts || whole_.message || whole_.applies) && (!whole_.applies || whole_.applies());
    }
    void addFirst(CharRule rule) { rules_.insert(rules_.begin(), std::move(rule)); }
    void watch(QWidget* control)
    {
        if (control == box_ || watched_.contains(control))
            return;
        watched_.append(control);
        control->installEventFilter(this);
    }
    QChar judge(QChar ch) const
    {
        for (const CharRule& rule : rules_) {
            ch = rule(ch);
            if (ch.isNull())
                break;
        }
        return ch;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Only input is judged. A box being destroyed still sends events (its focus is
        // cleared) when it is no longer a QLineEdit: those pass before box_ is looked at.
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::MouseButtonRelease: break;
        default: return false;
        }
        if (!box_)
            return false;
        switch (e->type()) {
        case QEvent::KeyPress: return key(static_cast<QKeyEvent*>(e));
        case QEvent::InputMethod: return inputMethod(watched, static_cast<QInputMethodEvent*>(e));
        case QEvent::ContextMenu:
            // A combo box hands its context menu to its line box without the box's filters.
            ShowFilteredContextMenu(box_, static_cast<QContextMenuEvent*>(e)->globalPos(), [this] { paste(QClipboard::Clipboard); });
            return true;
        case QEvent::Drop: return watched == box_ && drop(static_cast<QDropEvent*>(e));
        case QEvent::MouseButtonRelease: {
            // Where the platform has a selection, the middle button pastes it.
            const auto* m = static_cast<QMouseEvent*>(e);
            if (watched != box_ || m->button() != Qt::MiddleButton || !QApplication::clipboard()->supportsSelection() ||
                box_->isReadOnly())
                return false;
            box_->deselect();
            paste(QClipboard::Selection);
            return true;
        }
        default: return false;
        }
    }

private:
    CharRule rule() const
    {
        return [this](QChar ch) { return judge(ch); };
    }
    void paste(QClipboard::Mode mode) { arrive(QApplication::clipboard()->text(mode), false); }

    // Text in one piece: through the rules, whole or not at all where the box asks for that.
    void arrive(const QString& coming, bool later)
    {
        if (!box_ || box_->isReadOnly())
            return;
        QString text = coming;
        if (whole_.shape) {
            const QString shown = box_->text();
            const int from = box_->hasSelectedText() ? box_->selectionStart() : box_->cursorPosition();
            const int to = box_->hasSelectedText() ? box_->selectionEnd() : from;
            text = whole_.shape(coming, shown.left(from), shown.mid(to));
            if (text.isEmpty())
                return;
        }
        if (!whole()) {
            TypeThrough(box_, text, rule());
            return;
        }
        const QString before = box_->text();
        const int cursor = box_->cursorPosition();
        const int selStart = box_->selectionStart();
        const int selLength = int(box_->selectedText().size());
        int arriving = 0;
        for (const QChar ch : text)
            arriving += ch != QLatin1Char('\r') && ch != QLatin1Char('\n');
        QStringList told;
        const MessageHandler outer = SetMessageHandler([&told](const ShownMessage& m) {
            told << m.text;
            return int(vb::vbOK);
        });
        TypeThrough(box_, text, rule());
        SetMessageHandler(outer);
        const bool cut = box_->text().size() < before.size() - selLength + arriving;
        if (!cut && (!whole_.accepts || whole_.accepts(box_->text())))
            return;
        box_->setText(before);
        if (selStart >= 0 && selLength > 0)
            box_->setSelection(selStart, selLength);
        else
            box_->setCursorPosition(cursor);
        const QString why = !told.isEmpty() ? told.first() : whole_.message ? whole_.message() : QString();
        if (why.isEmpty())
            return;
        if (!later) {
            MsgBox(why);
            return;
        }
        // The commit or the drop ends first; a message box inside it would hold it.
        QTimer::singleShot(0, box_, [why, box = box_] {
            MsgBox(why);
            if (box && box->isVisible() && box->isEnabled())
                box->setFocus(Qt::OtherFocusReason);
        });
    }

    bool key(QKeyEvent* key)
    {
        if (IsPaste(key)) {
            paste(QClipboard::Clipboard);
            return true;
        }
        if (!TypesText(key))
            return false;
        const QString text = key->text();
        if (text.size() == 1) {
            const QChar let = judge(text.at(0));
            if (let == text.at(0))
                return false;  // the box types it as it always does
            if (!let.isNull() && !box_->isReadOnly())
                box_->insert(QString(let));
            return true;
        }
        arrive(text, false);
        return true;
    }

    bool inputMethod(QObject* watched, QInputMethodEvent* im)
    {
        // A read-only line box would still show a composition and take its commit.
        if (box_->isReadOnly()) {
            im->ignore();
            return true;
        }
        if (im->commitString().isEmpty())
            return false;
        const QString commit = im->commitString();
        // The box ends the composition (its preedit goes) without the commit, then the
        // committed text is typed through the rules.
        QInputMethodEvent rest(im->preeditString(), im->attributes());
        rest.setCommitString(QString(), im->replacementStart(), im->replacementLength());
        QApplication::sendEvent(watched, &rest);
        arrive(commit, true);
        im->accept();
        return true;
    }

    bool drop(QDropEvent* d)
    {
        // Text moved inside the box passed the rules when it came in.
        if (!d->mimeData()->hasText() || box_->isReadOnly() || d->source() == box_)
            return false;
        box_->deselect();
        box_->setCursorPosition(box_->cursorPositionAt(d->position().toPoint()));
        arrive(d->mimeData()->text(), true);
        d->setDropAction(Qt::CopyAction);
        d->accept();
        // The drop caret goes as after any drag that leaves.
        QDragLeaveEvent leave;
        QApplication::sendEvent(box_, &leave);
        return true;
    }

    QPointer<QLineEdit> box_;
    std::vector<CharRule> rules_;
    WholeText whole_;
    QList<QPointer<QWidget>> watched_;
};

// Backspace and Enter reach the handler as codes 8 and 13; it may swallow them.
class EditKeyFilter : public QObject {
public:
    EditKeyFilter(QObject* parent, std::shared_ptr<KeyPressHandler> handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (!TypesCharacter(key) || TypesText(key))
            return false;
        const int code = key->key() == Qt::Key_Backspace ? 8 : 13;
        return (*handler_)(code) == 0;
    }

private:
    std::shared_ptr<KeyPressHandler> handler_;
};

}  // namespace

namespace {
// The gate of the control's line box, made when it has none.
TextGate* GateOf(QWidget* control)
{
    QLineEdit* box = LineBoxOf(control);
    if (!box)
        return nullptr;
    // Known by its type, not its name: any child may carry a name.
    TextGate* gate = nullptr;
    for (QObject* child : box->children())
        if ((gate = dynamic_cast<TextGate*>(child)))
            break;
    if (!gate) {
        gate = new TextGate(box);
        box->installEventFilter(gate);
    }
    // A combo box (or a spin box) takes the focus, the keys and the input method itself and
    // passes them to its line box by calling it directly, past the line box's filters.
    gate->watch(control);
    return gate;
}

void addRule(QWidget* control, CharRule rule, bool first)
{
    TextGate* gate = rule ? GateOf(control) : nullptr;
    if (!gate)
        return;
    if (first)
        gate->addFirst(std::move(rule));
    else
        gate->add(std::move(rule));
}
}  // namespace

void AddTextRule(QWidget* control, CharRule rule) { addRule(control, std::move(rule), false); }

void AddLeadingTextRule(QWidget* control, CharRule rule) { addRule(control, std::move(rule), true); }

void TakeTextWhole(QWidget* control, WholeText whole)
{
    if (TextGate* gate = GateOf(control))
        gate->setWhole(std::move(whole));
}

bool TakesTextWhole(QWidget* control)
{
    QLineEdit* box = LineBoxOf(control);
    for (QObject* child : box ? box->children() : QObjectList())
        if (auto* gate = dynamic_cast<TextGate*>(child))
            return gate->whole();
    return false;
}

void OnKeyPress(QWidget* control, KeyPressHandler handler)
{
    auto shared = std::make_shared<KeyPressHandler>(std::move(handler));
    AddTextRule(control, [shared](QChar ch) {
        const int let = (*shared)(ch.unicode());
        return let <= 0 || let > 0xFFFF ? QChar() : QChar(char16_t(let));
    });
    auto* keys = new EditKeyFilter(control, shared);
    control->installEventFilter(keys);
    if (QLineEdit* box = LineBoxOf(control); box && box != control)
        box->installEventFilter(keys);
}
