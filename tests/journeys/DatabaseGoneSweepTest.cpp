// The database out of reach under the open console: its file deleted (every write fails),
// or held by another program's exclusive lock (every read fails too). Every command of
// every window of the menu, pressed with a record shown, says so in Chinese through its
// window's own report, lets no error out of its handler, and writes nothing.
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"
#include "support/FailingReads.h"

#include "app/WindowTable.h"
#include "platform/program/Application.h"
#include "platform/widgets/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <map>

using namespace testsupport;

namespace {

enum class Outage { FileGone, Locked };

class DatabaseGoneSweep : public DemoTest, public ::testing::WithParamInterface<std::tuple<QString, Outage>> {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

// Windows whose commands wait for a choice in a list first.
const std::map<QString, std::function<void(Keyboard&)>>& Prepare()
{
    static const std::map<QString, std::function<void(Keyboard&)>> m = {
        {QStringLiteral("签报流程设置"), [](Keyboard& k) { k.tabTo("Combo1").press(Qt::Key_Down); }},
        {QStringLiteral("增票开票项目设置"), [](Keyboard& k) { k.tabTo("Combo1").press(Qt::Key_Down); }},
    };
    return m;
}

// The categories window has no command buttons: its commands are cells of its grids,
// whose failures its own tests drive.
const QStringList& CellCommands()
{
    static const QStringList names = {QStringLiteral("会计科目类别设置")};
    return names;
}

QStringList Commands()
{
    QStringList out;
    for (const WindowBinding& b : WindowTable())
        if (!CellCommands().contains(b.command))
            out << b.command;
    return out;
}

}  // namespace

TEST_P(DatabaseGoneSweep, EveryCommandSaysSoInChineseAndWritesNothing)
{
    const QString command = std::get<0>(GetParam());
    const Outage outage = std::get<1>(GetParam());
    auto open = [&] {
        Keyboard k;
        OpenByMenu(k, command);
        if (auto p = Prepare().find(command); p != Prepare().end())
            p->second(k);
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        return QPointer<Form>(WindowOf(QApplication::focusWidget()));
    };
    auto usable = [](Form* f) {
        for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && !b->isCheckable() && !ClosesTheWindow(b))
                return true;
        return false;
    };
    QPointer<Form> form = open();
    ASSERT_TRUE(form);
    // A record shown, so the commands that need one act; unless the row opens a panel
    // that holds every command back, then none.
    if (const QList<QWidget*> views = RecordViews(form); !views.isEmpty()) {
        Keyboard k;
        k.tabTo(views.first()->objectName()).press(Qt::Key_Down);
        ASSERT_TRUE(k.run()) << k.failure().toStdString();
        if (!usable(form)) {
            CloseEveryWindow();
            form = open();
            ASSERT_TRUE(form);
        }
    }
    const auto stored = EveryStoredRow();
    std::unique_ptr<FailingReads> locked;
    if (outage == Outage::FileGone) {
        ASSERT_TRUE(QFile::remove(dbPath()));
    } else {
        locked = std::make_unique<FailingReads>(Server::SQLite, dbPath());
        ASSERT_TRUE(locked->open());
        locked->start(QString());
    }
    const int escapedBefore = Application::EscapedErrors();
    const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    QStringList names;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (!b->isCheckable() && !b->objectName().isEmpty() && !ClosesTheWindow(b))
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
    EXPECT_FALSE(pressed.isEmpty() && form) << command.toStdString() << ": no command pressed of "
                                            << names.join(", ").toStdString();
    // Read through the connection, which still holds the deleted file.
    locked.reset();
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

INSTANTIATE_TEST_SUITE_P(EveryWindow, DatabaseGoneSweep,
                         ::testing::Combine(::testing::ValuesIn(Commands()), ::testing::Values(Outage::FileGone, Outage::Locked)),
                         [](const auto& info) {
                             return (std::get<1>(info.param) == Outage::FileGone ? "gone" : "locked") + std::to_string(info.index);
                         });
