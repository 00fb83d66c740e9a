#pragma once
// The KeyPress event of a control: the handler gets each typed character as its
// code and returns the code to let it through, or 0 to swallow it.
#include <QWidget>
#include <functional>

class QKeyEvent;
class QLineEdit;

using KeyPressHandler = std::function<int(int keyAscii)>;
// Installs the handler on the control (an editable combo box included). The handler
// judges typed characters, Backspace (8) and Enter (13); navigation and editing keys
// (Tab, Shift+Tab, arrows, Home/End, Delete, Escape, Ctrl+A/C/X) pass untouched, and a
// paste is typed through the handler character by character, up to the first it refuses.
void OnKeyPress(QWidget* control, KeyPressHandler handler);

// True when the key types something a key filter judges: a character, Backspace or Enter
// with no Ctrl, Alt or Meta held. Filters let every other key pass.
bool TypesCharacter(const QKeyEvent* key);
// True for the paste shortcut (Ctrl+V, Shift+Insert).
bool IsPaste(const QKeyEvent* key);
// Inserts the clipboard's text into the box as if typed: each character goes through
// accept (which returns the character to insert, or a null QChar to refuse); the paste
// stops at the first refused character. Line breaks are dropped, as a line box drops them.
void PasteThrough(QLineEdit* box, const std::function<QChar(QChar)>& accept);
// The box's own context menu, with its 粘贴 running paste instead of the box's plain paste,
// so a paste by mouse is judged as a paste by keys. Shown at pos (global); deletes itself.
void ShowFilteredContextMenu(QLineEdit* box, const QPoint& pos, const std::function<void()>& paste);
