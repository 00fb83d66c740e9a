#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/FontDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {
// Asks for a font from start, and plays act in the dialog once it shows.
FontChoice AskWith(const FontChoice& start, const std::function<void(FontDialog*)>& act)
{
    QTimer::singleShot(0, [act] {
        auto* d = dynamic_cast<FontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr) << "no font dialog";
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
        QString opened, listed;
        const FontChoice got = AskWith(start, [&](FontDialog* d) {
            opened = d->sizeBox->text();
            listed = d->sizes->currentItem() ? d->sizes->currentItem()->text() : QString();
            if (c.typed) {
                d->sizeBox->setFocus();
                d->sizeBox->selectAll();
                QTest::keyClicks(d->sizeBox, QString::fromUtf8(c.typed));
            }
            QTest::keyClick(QApplication::focusWidget(), c.accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        EXPECT_EQ(opened, QStringLiteral("10.5"));
        EXPECT_EQ(listed, QStringLiteral("10.5"));
        EXPECT_DOUBLE_EQ(got.size, c.size);
        EXPECT_EQ(got.name, start.name);
    }
}
