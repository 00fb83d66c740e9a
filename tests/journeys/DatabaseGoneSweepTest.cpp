// The database file deleted under the open console: every command of every window of the
// menu, pressed with a record shown, says so in Chinese through its window's own report,
// lets no error out of its handler, and writes nothing.
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/Application.h"
#include "platform/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

using namespace testsupport;

namespace {

class DatabaseGoneSweep : public DemoTest, public ::testing::WithParamInterface<QString> {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

// Buttons that only close their window: they read and write nothing.
bool Closes(const QAbstractButton* b)
{
    const QString text = b->text().remove(QLatin1Char('&')).remove(QLatin1Char(' '));
    return text.startsWith(QStringLiteral("关闭")) || text.startsWith(QStringLiteral("退出")) || text.startsWith(QStringLiteral("返回"));
}

QStringList Commands()
{
    QStringList out;
    for (const WindowBinding& b : WindowTable())
        out << b.command;
    return out;
}

}  // namespace

TEST_P(DatabaseGoneSweep, EveryCommandSaysSoInChineseAndWritesNothing)
{
    const QString command = GetParam();
    {
        Keyboard k;
        OpenByMenu(k, command);
        ASSERT_TRUE(k.run()) << k.failure().toStdString();
    }
    QPointer<Form> form = WindowOf(QApplication::focusWidget());
    ASSERT_TRUE(form);
    // A record shown, so the commands that need one act.
    if (const QList<QWidget*> views = RecordViews(form); !views.isEmpty()) {
        Keyboard k;
        k.tabTo(views.first()->objectName()).press(Qt::Key_Down);
        ASSERT_TRUE(k.run()) << k.failure().toStdString();
    }
    const auto stored = EveryStoredRow();
    ASSERT_TRUE(QFile::remove(dbPath()));
    const int escapedBefore = Application::EscapedErrors();
    const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    QStringList names;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (!b->isCheckable() && !b->objectName().isEmpty() && !Closes(b))
            names << b->objectName();
    QStringList pressed;
    for (const QString& name : names) {
        if (!form)
            break;
        auto* b = form->findChild<QAbstractButton*>(name);
        if (!b || !b->isVisible() || !b->isEnabled())
            continue;
        msgs->clear();
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
        pressed << name;
        EXPECT_EQ(Application::EscapedErrors(), escapedBefore) << command.toStdString() << "/" << name.toStdString()
                                                               << " let an error out of its handler ["
                                                               << msgs->texts().join(" | ").toStdString() << "]";
        for (const QString& text : msgs->texts())
            EXPECT_TRUE(text.contains(chinese)) << command.toStdString() << "/" << name.toStdString() << " said \""
                                                << text.toStdString() << "\"";
    }
    EXPECT_FALSE(pressed.isEmpty() && form) << command.toStdString() << ": no command pressed";
    // Read through the connection, which still holds the deleted file.
    QStringList changed;
    try {
        changed = ChangedTables(stored, EveryStoredRow());
    } catch (const std::exception&) {
        changed << "(the store cannot be read)";
    }
    EXPECT_TRUE(changed.isEmpty()) << command.toStdString() << " wrote to " << changed.join(", ").toStdString()
                                   << " after pressing " << pressed.join(", ").toStdString();
    CloseEveryWindow();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, DatabaseGoneSweep, ::testing::ValuesIn(Commands()),
                         [](const ::testing::TestParamInfo<QString>& info) { return "w" + std::to_string(info.index); });
