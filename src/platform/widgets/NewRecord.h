#pragma once
// After 新增 (增加, 添加) the keys go into the new record's first box, so the next key types
// the record and a second Space or Enter never presses the same button again (now 取消).
class QWidget;

// Gives the keys to first (its text selected), or, where it cannot take them now (hidden,
// disabled), to the next control of the Tab chain that can.
void KeysToNewRecord(QWidget* first);
