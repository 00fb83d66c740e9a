// The database out of reach under the open console: held by another program's exclusive
// lock (every read fails too), then its file deleted (every write fails). Every command of
// every state the crawl reaches (each window of the menu, its pages and panels, 新增, the
// windows its buttons and cells open, after a delete, a save or a refusal), pressed with
// the first record chosen, says so in Chinese, lets no error out of its handler, and
// writes nothing.
#include "journeys/Crawler.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"
#include "support/BusyPointer.h"
#include "support/FailingReads.h"

#include "platform/db/Db.h"
#include "platform/program/Application.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

using namespace testsupport;

namespace {

// The commands the window shows now: its buttons (not those that only close it) and its
// labels that act when clicked, by name.
QList<QPointer<QWidget>> Commands(QWidget* window)
{
    QList<QPointer<QWidget>> out;
    QStringList names;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisible() || !c->isEnabled() || c->objectName().isEmpty() || names.contains(c->objectName()))
            continue;
        auto* b = qobject_cast<QAbstractButton*>(c);
        auto* label = dynamic_cast<ClickLabel*>(c);
        if ((b && !b->isCheckable() && !ClosesTheWindow(b)) || (label && label->onClick)) {
            names << c->objectName();
            out << c;
        }
    }
    return out;
}

// Where the state shows no record, the first record of the window's first list chosen
// (while the database is in reach), so the commands that need one act.
void ChooseFirstRecord(QWidget* window, Mode mode)
{
    auto* form = qobject_cast<Form*>(window);
    if (!form || (mode != Mode::Shown && mode != Mode::AfterDelete))
        return;  // 新增 and a refusal keep their boxes; a save shows the saved record
    const QList<QWidget*> views = RecordViews(form);
    if (views.isEmpty() || !CurrentRecord(views.first()).isEmpty())
        return;
    Quiet quiet;
    NoDialogs none(window);
    PressRow(views.first(), 0, Qt::LeftButton);
    QApplication::processEvents();
}

// Presses the command: what it said must be Chinese, and no error may leave its handler.
void Press(QWidget* window, QWidget* c, const QString& outage, QStringList& faults)
{
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    Quiet quiet;
    NoDialogs none(window);
    const int escapedBefore = Application::EscapedErrors();
    const QString name = c->objectName();
    QTest::mouseClick(c, Qt::LeftButton);
    QApplication::processEvents();
    if (Application::EscapedErrors() != escapedBefore)
        faults << outage + ": " + name + " let an error out of its handler [" + quiet.told.join(" | ") + "]";
    for (const QString& text : quiet.told)
        if (!text.contains(chinese))
            faults << outage + ": " + name + " said \"" + text + "\"";
    if (QWidget* p = QApplication::activePopupWidget())
        p->close();
    if (const QString why = PointerLeftBusy(); !why.isEmpty()) {
        faults << outage + ": after " + name + ", " + why + " [" + quiet.told.join(" | ") + "]";
        // Taken down, so the next command is judged on its own.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        for (QWidget* w : QApplication::allWidgets())
            if (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::WaitCursor)
                w->unsetCursor();
    }
}

}  // namespace

static void EveryCommandSaysSoInChineseAndWritesNothing(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("DatabaseGone");
    sweep.applies = WhereItHas({QStringLiteral("command")});
    sweep.body = [](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        const Mode mode = s.mode;
        k.check("the database out of reach, every command pressed", [faults, cannot, mode] {
            QPointer<QWidget> window = StateWindow();
            if (!window)
                return QStringLiteral("no window has the focus");
            const auto stored = EveryStoredRow();
            const QString path = Db::DbConnection().database().databaseName();
            // Each command from the state, a record chosen where none is shown: first with
            // the database locked by another program, which lets go after the press.
            QStringList names, pressed;
            for (const QPointer<QWidget>& c : Commands(window))
                names << c->objectName();
            auto find = [&window](const QString& name) -> QWidget* {
                if (!window || !window->isVisible())
                    return nullptr;
                for (const QPointer<QWidget>& c : Commands(window))
                    if (c && c->objectName() == name)
                        return c;
                return nullptr;
            };
            for (const QString& name : names) {
                if (!window || !window->isVisible())
                    break;
                ChooseFirstRecord(window, mode);
                QWidget* c = find(name);
                if (!c)
                    continue;
                FailingReads locked(Server::SQLite, path);
                if (!locked.open())
                    return QStringLiteral("the database cannot be locked");
                locked.setPointerChecked(false);  // judged after each press, below
                locked.start(QString());
                Db::SetBusyTimeout(20);  // every read fails alike, sooner
                Press(window, c, QStringLiteral("locked"), *faults);
                pressed << name;
                Judged(name);
            }
            // Then with its file deleted: reads go on through the open connection, every
            // write fails.
            if (window && window->isVisible() && !QFile::remove(path))
                return QStringLiteral("the database file cannot be deleted");
            for (const QString& name : names) {
                if (!window || !window->isVisible())
                    break;
                ChooseFirstRecord(window, mode);
                if (QWidget* c = find(name)) {
                    Press(window, c, QStringLiteral("gone"), *faults);
                    pressed << name;
                }
            }
            if (pressed.isEmpty())
                *cannot = QStringLiteral("-");  // a state with no command to press
            // Read through the connection, which still holds the deleted file.
            QStringList changed;
            try {
                changed = ChangedTables(stored, EveryStoredRow());
            } catch (const std::exception&) {
                changed << "(the store cannot be read)";
            }
            if (!changed.isEmpty())
                *faults << "wrote to " + changed.join(", ") + " after pressing " + pressed.join(", ");
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredEveryCommandSaysSoInChineseAndWritesNothing =
    RegisterCrawlSweep("EveryCommandSaysSoInChineseAndWritesNothing", EveryCommandSaysSoInChineseAndWritesNothing);
