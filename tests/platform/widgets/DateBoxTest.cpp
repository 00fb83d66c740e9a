// The date box on its own: the roads the menu's sweeps do not take. A date left half typed
// when a click takes the focus elsewhere, a year begun over the month, the paste of the
// box's own menu, and the window's own refusal message.
#include "support/Fixture.h"

#include "platform/program/Application.h"
#include "platform/widgets/DateBox.h"
#include "platform/input/Input.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using testsupport::MessageScript;

namespace {

struct DateWindow {
    QWidget window;
    DateBox* box = new DateBox(QDate(2015, 6, 18), &window);
    QLineEdit* other = new QLineEdit(&window);

    DateWindow()
    {
        window.resize(300, 120);
        box->setGeometry(10, 10, 160, 26);
        other->setGeometry(10, 60, 160, 26);
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus(Qt::TabFocusReason);  // the year selected
    }
    // Keys of the text (full-width ones too, as a keyboard layout may type them).
    void type(const QString& text)
    {
        for (const QChar c : text) {
            QWidget* to = QApplication::focusWidget();
            const auto key = c.unicode() < 0x80 ? Qt::Key(QChar(c).toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Press, to, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, to, key, QString(c), Qt::NoModifier);
        }
    }
    QString shown() const { return box->date().toString(QStringLiteral("yyyy-MM-dd")); }
};

}  // namespace

// A click elsewhere while the date is half typed: a date is kept as typed; one that is
// none is refused once the focus has moved, and the focus comes back to the box.
TEST(DateBoxAlone, AClickElsewhereFinishesTheTyping)
{
    MessageScript msgs;
    DateWindow w;
    w.type("2016-2-3");
    QTest::mouseClick(w.other, Qt::LeftButton);
    EXPECT_EQ(w.shown(), "2016-02-03");
    EXPECT_TRUE(msgs.shown().isEmpty());

    // Over the month, "13" may still begin a year: only the click ends it, refused.
    w.other->setFocus(Qt::TabFocusReason);
    w.box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.box, Qt::Key_Right);
    w.type("13");
    QTest::mouseClick(w.other, Qt::LeftButton);
    EXPECT_EQ(w.shown(), "2016-02-03");
    QTRY_COMPARE(msgs.texts(), QStringList{QStringLiteral("请输入正确的日期格式！如：2009-01-01")});
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.box));
}

// A year typed over the month, "19…" as much as "20…", is a whole date from the year.
TEST(DateBoxAlone, AYearTypedOverTheMonthIsReadFromTheYear)
{
    MessageScript msgs;
    DateWindow w;
    for (const char* typed : {"1998-07-09", "20011231"}) {
        w.box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.box, Qt::Key_Right);
        w.type(QString::fromLatin1(typed));
        QTest::keyClick(w.box, Qt::Key_Tab);
        EXPECT_EQ(w.shown(), QDate::fromString(QString::fromLatin1(typed).remove('-'), "yyyyMMdd").toString("yyyy-MM-dd"))
            << typed;
    }
    EXPECT_TRUE(msgs.shown().isEmpty()) << msgs.last().toStdString();
}

// The paste of the box's own menu reads the clipboard as Ctrl+V does; the refusal is the
// window's own message.
TEST(DateBoxAlone, TheMenusPasteIsReadAsAPasteAndTheRefusalIsTheWindows)
{
    MessageScript msgs;
    DateWindow w;
    w.box->setRefusal(QStringLiteral("日期不对"), vb::vbInformation, QStringLiteral("标题"));
    const auto pasteByMenu = [&w](const QString& text) {
        QApplication::clipboard()->setText(text);
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                if (a->text().startsWith(QStringLiteral("粘贴")))
                    a->trigger();
            menu->close();
        });
        QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(5, 5), w.box->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w.box, &e);
    };
    pasteByMenu(QStringLiteral("２０２０／０１／０２"));
    EXPECT_EQ(w.shown(), "2020-01-02");
    pasteByMenu(QStringLiteral("2020-02-30"));
    EXPECT_EQ(w.shown(), "2020-01-02");
    QTRY_COMPARE(msgs.shown().size(), 1);  // told once the menu has closed
    EXPECT_EQ(msgs.shown()[0].text, "日期不对");
    EXPECT_EQ(msgs.shown()[0].title, "标题");
    EXPECT_EQ(msgs.shown()[0].icon(), vb::vbInformation);
}

namespace {
// How the user comes to a part: → from the year, a click in it, a double-click on it.
enum class Choose { Keys, Click, DoubleClick };

void ChoosePart(DateWindow& w, int part, Choose how)
{
    QLineEdit* e = w.box->findChild<QLineEdit*>();
    if (how == Choose::Keys) {
        // From the year, as after Tab; the typing under way ends at the first arrow.
        QTest::keyClick(w.box, Qt::Key_Left);
        QTest::keyClick(w.box, Qt::Key_Left);
        for (int i = 0; i < part; ++i)
            QTest::keyClick(w.box, Qt::Key_Right);
        return;
    }
    // Inside the part's digits: "yyyy-MM-dd" has them from 0, 5 and 8.
    const int inside = part == 0 ? 2 : part == 1 ? 6 : 9;
    int x = 0;
    while (x < e->width() && e->cursorPositionAt(QPoint(x, e->height() / 2)) != inside)
        ++x;
    if (how == Choose::Click)
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(x, e->height() / 2));
    else
        QTest::mouseDClick(e, Qt::LeftButton, {}, QPoint(x, e->height() / 2));
}
const char* const PartName[] = {"year", "month", "day"};
const char* const ChooseName[] = {"keys", "click", "double-click"};
}  // namespace

// A whole date typed over any part is read by one rule, whatever date the box shows: the
// last day of a month, 29 February, or the date just typed (the box not left in between).
TEST(DateBoxAlone, AWholeDateOverEachPartIsTakenWhateverTheBoxShows)
{
    MessageScript msgs;
    DateWindow w;
    const QDate shownDates[] = {QDate(2015, 1, 31), QDate(2016, 2, 29), QDate(2015, 4, 30), QDate(2015, 2, 28)};
    const QString wholes[] = {"2015-06-18", "2029-02-28", "2031-12-31", "2030-04-30", "1999-12-31", "20240229",
                              "2024/2/29", "2013-1-9", QStringLiteral("２０３０－０４－３０"), QStringLiteral("2012。3。1")};
    for (const Choose how : {Choose::Keys, Choose::Click, Choose::DoubleClick})
        for (int part = 0; part < 3; ++part)
            for (bool justTyped : {false, true})
                for (const QDate& shown : shownDates) {
                    w.other->setFocus(Qt::TabFocusReason);
                    w.box->setDate(shown);
                    w.box->setFocus(Qt::TabFocusReason);
                    for (const QString& whole : wholes) {
                        SCOPED_TRACE(QStringLiteral("%1 over the %2 by %3, the box showing %4")
                                         .arg(whole, PartName[part], ChooseName[int(how)], w.shown())
                                         .toStdString());
                        ChoosePart(w, part, how);
                        w.type(whole);
                        const QString meant = ParseDate(HalfWidth(whole))->toString("yyyy-MM-dd");
                        EXPECT_EQ(w.shown().toStdString(), meant.toStdString());
                        EXPECT_TRUE(msgs.shown().isEmpty()) << msgs.last().toStdString();
                        msgs.clear();
                        if (!justTyped)
                            break;  // one date from each shown date; the others follow one another
                    }
                    QTest::keyClick(w.box, Qt::Key_Tab);
                }
}

// A date that does not exist, typed over a part right after another date was typed, is
// refused and leaves the date the box showed before it, not an older one.
TEST(DateBoxAlone, ARefusalLeavesTheDateShownBeforeTheTyping)
{
    MessageScript msgs;
    DateWindow w;
    const QString impossible[] = {"2015-02-30", "2015-13-01", "20230229", "2015-04-31"};
    for (const Choose how : {Choose::Keys, Choose::Click, Choose::DoubleClick})
        for (int part = 0; part < 3; ++part)
            for (const QString& bad : impossible) {
                SCOPED_TRACE(QStringLiteral("%1 over the %2 by %3").arg(bad, PartName[part], ChooseName[int(how)]).toStdString());
                w.other->setFocus(Qt::TabFocusReason);
                w.box->setDate(QDate(2010, 1, 1));  // as stored
                w.box->setFocus(Qt::TabFocusReason);
                w.type("2016-07-19");
                ChoosePart(w, part, how);
                // The message box takes the keys from the refused digit on.
                for (const QChar c : bad)
                    if (msgs.shown().isEmpty())
                        w.type(QString(c));
                EXPECT_EQ(msgs.texts().join("/").toStdString(), "请输入正确的日期格式！如：2009-01-01");
                EXPECT_EQ(w.shown().toStdString(), "2016-07-19");
                EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.box));
                msgs.clear();
                // The keys go on: the next date is taken.
                ChoosePart(w, part, how);
                w.type("2017-08-20");
                QTest::keyClick(w.box, Qt::Key_Tab);
                EXPECT_EQ(w.shown().toStdString(), "2017-08-20");
                EXPECT_TRUE(msgs.shown().isEmpty()) << msgs.last().toStdString();
            }
}

// The calendar names months and days in Chinese whatever the process's locale (the tests
// run in the C locale); a Chinese system locale is kept as it is.
TEST(DateBoxAlone, TheCalendarSpeaksChinese)
{
    EXPECT_EQ(ConsoleLocale(QLocale(QLocale::English, QLocale::UnitedStates)), QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(ConsoleLocale(QLocale::c()), QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(ConsoleLocale(QLocale(QLocale::Chinese, QLocale::Taiwan)), QLocale(QLocale::Chinese, QLocale::Taiwan));

    MessageScript msgs;
    DateWindow w;
    QTest::keyClick(w.box, Qt::Key_F4);
    auto* calendar = qobject_cast<QCalendarWidget*>(QApplication::activePopupWidget()
                                                        ? QApplication::activePopupWidget()->findChild<QCalendarWidget*>()
                                                        : nullptr);
    ASSERT_NE(calendar, nullptr);
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text().toStdString(), "六月");
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    QStringList names;
    for (int c = 0; c < days->model()->columnCount(); ++c)
        names << days->model()->index(0, c).data().toString();  // the first row names the days
    EXPECT_TRUE(names.contains(QStringLiteral("周一")) || names.contains(QStringLiteral("一"))) << names.join(" ").toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}
