/*
 * Routes keys typed into a line box or editable combo box through a handler that works on
 * character codes and returns 0 to refuse one. OnKeyPress installs a KeyPressFilter on the control
 * and its line box; typed keys become codes (8 for Backspace, 13 for Enter) for the handler, and
 * pastes, by shortcut or by the context menu, go one character at a time through PasteThrough. For
 * a typed key any non-zero result lets the key through unchanged, while in a paste the result is
 * the character inserted.
 */
#include "platform/KeyFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

bool TypesCharacter(const QKeyEvent* key)
{
    // Ctrl, Alt or Meta chords are shortcuts, not typing.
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

bool IsPaste(const QKeyEvent* key) { return key->matches(QKeySequence::Paste); }

void PasteThrough(QLineEdit* box, const std::function<QChar(QChar)>& accept)
{
    if (!box || box->isReadOnly())
        return;
    const QString text = QApplication::clipboard()->text();
    QString typed;
    for (const QChar ch : text) {
        // Line breaks are dropped so clipboard lines join in a single-line box; the first refused
        // character ends the paste and keeps what came before it, so "12a3" under a digits-only
        // handler inserts "12".
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            continue;
        const QChar let = accept(ch);
        if (let.isNull())
            break;
        typed += let;
    }
    if (!typed.isEmpty())
        box->insert(typed);
}

void ShowFilteredContextMenu(QLineEdit* box, const QPoint& pos, const std::function<void()>& paste)
{
    QMenu* menu = box->createStandardContextMenu();
    // The menu deletes itself once closed, since popup returns at once and nothing else holds it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The box's paste entry is the one that carries the paste shortcut.
    const QString pasteKey = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* a : menu->actions()) {
        // The paste entry is found by its object name or by text ending in a tab followed by the
        // native paste shortcut.
        if (a->objectName() != QLatin1String("edit-paste") && !a->text().endsWith(pasteKey))
            continue;
        // Disconnecting drops the box's own paste, so only the filtered paste runs from the menu.
        a->disconnect();
        QObject::connect(a, &QAction::triggered, box, paste);
    }
    menu->popup(pos);
}

namespace {
class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QWidget* control, KeyPressHandler handler) : QObject(control), control_(control), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // A context menu on the line box, the combo's included, is replaced by the filtered one.
        if (e->type() == QEvent::ContextMenu && watched == lineEdit()) {
            ShowFilteredContextMenu(lineEdit(), static_cast<QContextMenuEvent*>(e)->globalPos(), [this] { paste(); });
            return true;
        }
        if (e->type() != QEvent::KeyPress || watched != control_)
            return QObject::eventFilter(watched, e);
        auto* key = static_cast<QKeyEvent*>(e);
        if (IsPaste(key)) {
            paste();
            return true;
        }
        if (!TypesCharacter(key))
            return false;
        int code = 0;
        if (key->key() == Qt::Key_Backspace)
            code = 8;
        else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            code = 13;
        else
            code = key->text().at(0).unicode();
        // The key is swallowed when the handler returns 0; any other result lets the original key
        // through as it was.
        return handler_(code) == 0;
    }

private:
    void paste()
    {
        PasteThrough(lineEdit(), [this](QChar ch) {
            const int let = handler_(ch.unicode());
            return let == 0 ? QChar() : QChar(let);
        });
    }
    QLineEdit* lineEdit() const
    {
        if (auto* box = qobject_cast<QLineEdit*>(control_))
            return box;
        if (auto* combo = qobject_cast<QComboBox*>(control_))
            return combo->lineEdit();
        return nullptr;
    }

    QWidget* control_;
    KeyPressHandler handler_;
};
}  // namespace

void OnKeyPress(QWidget* control, KeyPressHandler handler)
{
    // The filter is parented to the control, so it is deleted along with it.
    auto* filter = new KeyPressFilter(control, std::move(handler));
    control->installEventFilter(filter);
    // An editable combo box's context menu belongs to its line box.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}
