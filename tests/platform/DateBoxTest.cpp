// The date box on its own: the roads the menu's sweeps do not take. A date left half typed
// when a click takes the focus elsewhere, a year begun over the month, the paste of the
// box's own menu, and the window's own refusal message.
#include "support/Fixture.h"

#include "platform/DateBox.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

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
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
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
