#pragma once
// Home and End in an open menu go to its first and last command, as menus do on the
// desktops users know (Qt's own menus take them only to scroll a menu too long for the
// screen). The arrows keep Qt's behaviour: ↑ on the first command goes round to the last.
class QMenu;

// Gives menu (and the menus opened from it, now or later) Home and End.
void HomeAndEndInMenu(QMenu* menu);
