#pragma once
// A group of option buttons as the keyboard knows it: one Tab stop, entered on the
// button checked now, however it was checked (the first shown and enabled one when none
// is); ← ↑ and → ↓ move to the previous and next button in their order on screen (a
// column top to bottom, then the next column) and
// check it, as a click does (its clicked signal runs the window's handler), going round
// at the ends.
#include <QList>

#include <array>

class QRadioButton;

class QWidget;

void MakeRadioGroup(const QList<QRadioButton*>& buttons);

// Moves each group's Tab stop in window to its checked button: a window's code may check
// one with its signals blocked. Runs before every Tab (platform/widgets/TabChain).
void SettleRadioGroups(QWidget* window);
template <std::size_t N>
void MakeRadioGroup(const std::array<QRadioButton*, N>& buttons)
{
    MakeRadioGroup(QList<QRadioButton*>(buttons.begin(), buttons.end()));
}
