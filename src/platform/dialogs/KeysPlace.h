#pragma once
// Who put the keys where they are: the user (Tab, the arrows, a click, typing) or the
// window itself (where a command or a reload left them). A question that destroys or
// ends a record defaults to 是 only when the user brought the keys to the command it asks
// about, so Enter, Enter never destroys or ends what the user did not choose.
class QEvent;
class QObject;

// Around the delivery of every event to a widget (the application's notify): a user's
// key, click or input method's text notes where the keys are, and a command pressed
// (Enter, Space, a click, a shortcut) is judged by whether the user brought the keys to
// where it was pressed since the last command. Keys the desktop's accessibility bus held
// and hands back (handedBack) are the user's as they are delivered, so a command is judged
// alike with the bus on or off.
class UserInput {
public:
    UserInput(QObject* receiver, QEvent* event, bool handedBack = false);
    ~UserInput();
    UserInput(const UserInput&) = delete;
    UserInput& operator=(const UserInput&) = delete;

private:
    enum class Kind { None, Move, Command, Release } kind_ = Kind::None;
};

// True while a command runs that the user pressed where the window had put the keys
// (no Tab, arrow or click of the user's brought them there since the last command).
bool KeysPlacedByWindow();
