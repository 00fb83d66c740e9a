#pragma once
// The date box of every window: year, month and day ("yyyy-MM-dd") with a calendar that
// drops down. It reads a date typed as users type it: digits alone (each part moves on
// when it is complete: "20150618", or "2015" "6" "18"), a typed separator ending a part
// ("2015-06-18", "2015/6/18", "2015.6.18", full-width ones too), ← and → moving between
// the parts. Tab and Shift+Tab leave it as they leave any box, never moving between its
// parts, so a date half typed is never finished in the next box.
#include <QDateEdit>

class DateBox : public QDateEdit {
public:
    explicit DateBox(const QDate& date, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // An input method's commit is read as the same characters typed one by one; its
    // preedit is not shown (a date holds no letters being spelled).
    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    // A digit went into the part the caret is in since it got there: a separator then
    // ends that part; one typed right after a part moved on by itself is already done.
    bool typedInPart_ = false;
};
