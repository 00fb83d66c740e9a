#pragma once
// The date box of every window: year, month and day ("yyyy-MM-dd") with a calendar that
// drops down. It reads a date typed as users type it: digits alone (each part moves on
// when it is complete: "20150618", or "2015" "6" "18"), a typed separator ending a part
// ("2015-06-18", "2015/6/18", "2015.6.18", full-width ones and 。 too), ← and → moving
// between the parts. What is typed over a part is read from that part; more than the
// parts from there take is a whole date read from the year, whatever part was selected
// and whatever date the box showed (Ctrl+A too). A whole date, once typed, is taken: the
// next digit begins another over the part then selected, as a key or a click ending the
// typing does. A paste, a drop or an input method's commit of a whole date is taken
// whatever part is selected; other text arrives as typed keys.
//
// A date that does not exist (month 13, 2015-02-30, a year of fewer than four digits) is
// never made into another: the box says the window's date message, goes back to the
// date it showed when the typing began and keeps the focus.
//
// F4 and Alt+↓ open the calendar: the arrows move in it, Enter takes the day, Esc keeps
// the date the box had; the focus comes back to the box. Tab and Shift+Tab leave the box
// as they leave any box, never moving between its parts.
#include <QDateEdit>

#include <functional>

class DateBox : public QDateEdit {
public:
    explicit DateBox(const QDate& date, QWidget* parent = nullptr);

    // The message a date that does not exist is refused with, and the message box's style
    // (vb::MsgBoxStyle bits) and title (empty: the program's title).
    void setRefusal(const QString& text, int style = 0, const QString& title = QString());
    // Text arriving at once (a paste, a drop, an input method's commit).
    void insertText(const QString& text);
    // Opens the calendar under the box.
    void showCalendar();
    // Ends the typing under way: false when what was typed is no date (refused).
    bool finishTyping();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Reading;
    void typeChar(QChar c);
    void startTyping();
    void showReading(const Reading& r);
    void refuse(bool later);
    Reading read(int first) const;
    bool wholeDateTyped() const;

    // The typing under way: the date before it, the part it began in, what was typed.
    bool typing_ = false;
    QDate before_;
    int first_ = 0;
    QString typed_;

    // A refusal told once the event that brought the text is over (a drop, a commit).
    bool deferRefusal_ = false;
    QString refusal_;
    int refusalStyle_ = 0;
    QString refusalTitle_;
};

// Shows a calendar under box (over it where the screen has no room below, inside the
// screen either way) on current; a day taken (Enter, a click) goes to take. Esc
// closes it taking nothing. The focus goes back to where it was (the box, or its …).
void ShowCalendar(QWidget* box, const QDate& current, std::function<void(const QDate&)> take);
