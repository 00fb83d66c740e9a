#pragma once
// After 新增 (增加, 添加) the keys go into the new record's first box, so the next key types
// the record and a second Space or Enter never presses the same button again (now 取消).
class QWidget;

#include <functional>

// Gives the keys to first (its text selected), or, where it cannot take them now (hidden,
// disabled), to the next control of the Tab chain that can.
void KeysToNewRecord(QWidget* first);

// While adding says so, the keys that move the current row of list (↑, ↓, Page Up, Page
// Down, Home, End) move nothing: a move would choose a row and throw the new
// record being typed away without a word. A click on a row still chooses it.
void HoldRowsWhileNew(QWidget* list, std::function<bool()> adding);
