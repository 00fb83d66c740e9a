#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {
// The dialog's size box: the box that shows a number.
QLineEdit* SizeBox(QWidget* dialog)
{
    for (QLineEdit* e : dialog->findChildren<QLineEdit*>()) {
        bool number = false;
        e->text().toDouble(&number);
        if (e->isVisible() && number)
            return e;
    }
    return nullptr;
}

// Asks for a font from start, and plays act in the dialog once it shows.
FontChoice AskWith(const FontChoice& start, const std::function<void(QWidget*)>& act)
{
    QTimer::singleShot(0, [act] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr) << "no font dialog";
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        act(d);
    });
    return AskFont(nullptr, start);
}
}  // namespace

// The dialog opens on the size the caller shows, 10.5 points (五号) as well as whole ones;
// a size typed (full-width digits too) is the size chosen, and 取消 keeps the start.
TEST(FontDialogs, OpenOnTheSizeShownAndGiveTheSizeTyped)
{
    const FontChoice start{QStringLiteral("宋体"), 10.5, false, false, false};
    struct Case {
        const char* name;
        const char* typed;  // into the size box; null: left as it opened
        bool accept;
        double size;
    };
    const Case cases[] = {
        {"opened and taken", nullptr, true, 10.5},
        {"12.5 typed", "12.5", true, 12.5},
        {"full-width ９ typed", "９", true, 9},
        {"14 typed, cancelled", "14", false, 10.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString opened;
        const FontChoice got = AskWith(start, [&](QWidget* d) {
            QLineEdit* size = SizeBox(d);
            ASSERT_NE(size, nullptr) << "no size box";
            opened = size->text();
            if (c.typed) {
                size->setFocus();
                size->selectAll();
                for (const QChar ch : QString::fromUtf8(c.typed))
                    QTest::sendKeyEvent(QTest::Click, size, ch.unicode() < 128 ? Qt::Key(ch.unicode()) : Qt::Key_unknown,
                                        QString(ch), Qt::NoModifier);
            }
            QWidget* keys = QApplication::focusWidget();
            QTest::keyClick(keys ? keys : d, c.accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        EXPECT_EQ(opened, QStringLiteral("10.5"));
        EXPECT_DOUBLE_EQ(got.size, c.size);
        EXPECT_EQ(got.name, start.name);
    }
}
