#pragma once
// A group of option buttons as the keyboard knows it: one Tab stop, entered on the
// checked button (the first shown and enabled one when none is checked); ← ↑ and → ↓
// move to the previous and next button and check it, as a click does (its clicked
// signal runs the window's handler), going round at the ends.
#include <QList>

#include <array>

class QRadioButton;

void MakeRadioGroup(const QList<QRadioButton*>& buttons);
template <std::size_t N>
void MakeRadioGroup(const std::array<QRadioButton*, N>& buttons)
{
    MakeRadioGroup(QList<QRadioButton*>(buttons.begin(), buttons.end()));
}
