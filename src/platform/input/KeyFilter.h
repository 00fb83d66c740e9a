#pragma once
// Rules on the text a box takes. Text reaches a box by typed keys, by an input method
// (a preedit while the user spells, then one commit), by a paste (keys, the context menu,
// the middle button) and by a drop; a rule put on the box judges all of them alike.
#include <QChar>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QLineEdit;

// Judges one character on its way into a box: returns the character to insert (itself, or
// another, such as the half-width form of a full-width digit) or a null QChar to refuse it.
using CharRule = std::function<QChar(QChar)>;

// The line box that holds the control's text: the control itself, an editable combo box's
// line box, or the line box inside another control that edits through one (a spin box).
QLineEdit* LineBoxOf(QWidget* control);

// Puts the rule on every way text enters the control: a QLineEdit, or an editable
// QComboBox (the combo takes the focus, the keys and the input method itself and hands
// them to its line box, so both are watched), or another control that edits through a line
// box of its own. A typed character goes in as the rule returns it; text that comes in one
// piece (an input-method commit, a paste, a drop) is typed through the rules a character at
// a time, as keys would type it: what a rule refuses is left out, the rest goes in. A
// preedit passes untouched. The rules of one box run in the order they were added; the
// first that refuses a character ends its way.
void AddTextRule(QWidget* control, CharRule rule);
// The same rule, run before the rules the box has already: what it makes of a character
// (a half-width form, say) is what the box's other rules judge.
void AddLeadingTextRule(QWidget* control, CharRule rule);

// Text that comes in one piece (an input method's commit, a paste, a drop) is taken whole
// or refused whole: when a rule refuses any of its characters, the box's length cuts it, or
// accepts says no to the text the box would then hold, the box keeps what it had and the
// message (the one a rule showed, else message()) is told, once the event that brought the
// text is over for a commit or a drop. Typed keys stay judged one at a time.
struct WholeText {
    std::function<bool(const QString& text)> accepts;  // unset: any text the rules let in
    std::function<QString()> message;
    std::function<bool()> applies;  // unset: always
    // What of the text goes in, given the box's text before and after the place it goes (a
    // code box leaves out the blanks that would lead or trail the code); unset: all of it,
    // or the shape a rule put on the box before.
    std::function<QString(const QString& text, const QString& before, const QString& after)> shape;
};
void TakeTextWhole(QWidget* control, WholeText whole);
// Whether text in one piece is taken whole or refused whole in the control now.
bool TakesTextWhole(QWidget* control);

// Types the text into the box at its caret (over its selection) as keys would: line breaks
// dropped, each character through rule and inserted on its own, so the rule sees the box as
// typing leaves it; a refused character is left out, and a message the rule shows for it is
// shown once for the whole text. Returns the characters inserted.
int TypeThrough(QLineEdit* box, const QString& text, const CharRule& rule);

// The KeyPress event of a control: the handler gets each typed character as its code and
// returns the code to let it through, another code to insert that character instead, or 0
// to swallow it.
using KeyPressHandler = std::function<int(int keyAscii)>;
// Installs the handler on the control (an editable combo box included). The handler judges
// typed characters, Backspace (8) and Enter (13); navigation and editing keys (Tab,
// Shift+Tab, arrows, Home/End, Delete, Escape, Ctrl+A/C/X) pass untouched. Characters that
// arrive any other way go through the handler as a text rule (AddTextRule).
void OnKeyPress(QWidget* control, KeyPressHandler handler);

// True when the key types something a key filter judges: a character, Backspace or Enter
// with no Ctrl, Alt or Meta held. Filters let every other key pass.
bool TypesCharacter(const QKeyEvent* key);
// True when the key types text into a box: a printable character with no Ctrl, Alt or
// Meta held (not Backspace, Enter or Tab). Text rules judge these.
bool TypesText(const QKeyEvent* key);
// True for the paste shortcut (Ctrl+V, Shift+Insert).
bool IsPaste(const QKeyEvent* key);
