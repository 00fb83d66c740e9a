/*
 * Test scaffolding for the console's database tests. Scripted handlers answer message boxes, modal
 * windows and file dialogs in place of a user, and DbTest gives each test a fresh SQLite file
 * copied from a schema built once per program. SetUp installs the scripts and the statement
 * capture before it opens the connection, so a failed open can report its message. TearDown closes
 * every window, fails the test on captured refused statements, closes the connection, and only
 * then removes the scripts. Free helpers activate, click and type into windows as a user would.
 */
#include "support/Fixture.h"

#include "platform/dialogs/Dialogs.h"
#include "shell/Connection.h"
#include "shell/ProgramEnd.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QSqlDriver>
#include <utility>
#include <sqlite3.h>

namespace testsupport {

MessageScript::MessageScript()
{
    // Every message is recorded first. The one-shot whileShown_ callback is emptied before it
    // runs, so a message it shows itself does not run it again.
    SetMessageHandler([this](const ShownMessage& m) {
        shown_.append(m);
        if (whileShown_)
            std::exchange(whileShown_, {})();
        // Queued answers are used in order before any default; e.g. a queue of {vbNo} answers only
        // the first message.
        if (!answers_.empty()) {
            int a = answers_.front();
            answers_.pop_front();
            return a;
        }
        // When declining, only button sets that offer Cancel or No are declined; any other set
        // falls through to the defaults below.
        if (decline_)
            switch (m.buttons()) {
            case vb::vbOKCancel:
            case vb::vbRetryCancel:
            case vb::vbYesNoCancel: return int(vb::vbCancel);
            case vb::vbYesNo: return int(vb::vbNo);
            default: break;
            }
        // The default is the affirmative button: vbAbortRetryIgnore gets vbAbort, vbYesNo and
        // vbYesNoCancel get vbYes, and a lone OK gets vbOK.
        switch (m.buttons()) {
        case vb::vbOKCancel: return int(vb::vbOK);
        case vb::vbAbortRetryIgnore: return int(vb::vbAbort);
        case vb::vbYesNoCancel:
        case vb::vbYesNo: return int(vb::vbYes);
        case vb::vbRetryCancel: return int(vb::vbRetry);
        default: return int(vb::vbOK);
        }
    });
}

// The handler captures this, so it is cleared before the script goes.
MessageScript::~MessageScript() { SetMessageHandler({}); }

QStringList MessageScript::texts() const
{
    QStringList out;
    for (const ShownMessage& m : shown_)
        out << m.text;
    return out;
}

ModalScript::ModalScript()
{
    // Every modal is counted, but each queued action serves only one modal, in order; modals past
    // the queue just count.
    SetModalHandler([this](QWidget* w) {
        ++shown_;
        if (!actions_.empty()) {
            auto a = std::move(actions_.front());
            actions_.pop_front();
            a(w);
        }
    });
}

ModalScript::~ModalScript() { SetModalHandler({}); }

FileDialogScript::FileDialogScript()
{
    SetFileDialogHandler([this](const FileDialogRequest&) {
        // With no answer queued the dialog returns an empty string.
        if (answers_.empty())
            return QString();
        QString a = answers_.front();
        answers_.pop_front();
        return a;
    });
}

FileDialogScript::~FileDialogScript() { SetFileDialogHandler({}); }

QString ReadDbFile(const QString& name)
{
    QFile f(QStringLiteral(QUILLON_SOURCE_DIR "/db/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read db/" + name.toStdString());
    return QString::fromUtf8(f.readAll());
}

void ExecBatch(const QString& sql)
{
    CaptureOff off;
    // Only a handle typed "sqlite3*" is cast, so any other driver throws instead of being misread;
    // sqlite3_exec then runs every statement in the text, not just the first.
    QVariant v = Db::DbConnection().database().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw std::runtime_error("batch needs the SQLite driver");
    sqlite3* h = *static_cast<sqlite3* const*>(v.data());
    char* err = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied before sqlite3_free releases it.
        std::string e = err ? err : "sqlite error";
        sqlite3_free(err);
        throw std::runtime_error(e);
    }
}

namespace {

// The schema is built once a program, into a file each test then copies: the same file a
// fresh build gives, without its 170 statements before every test.
QString EmptySchemaFile(std::string& error)
{
    // These statics keep the build to one attempt: a failure stays in failed and is returned to
    // each later test without retrying, and an empty path means no schema.
    static QTemporaryDir dir;
    static QString path;
    static std::string failed;
    if (path.isEmpty() && failed.empty()) {
        const QString file = dir.filePath(QStringLiteral("schema.db"));
        sqlite3* h = nullptr;
        char* err = nullptr;
        int rc = sqlite3_open(file.toUtf8().constData(), &h);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(h, ReadDbFile(QStringLiteral("schema.sql")).toUtf8().constData(), nullptr, nullptr, &err);
        failed = rc == SQLITE_OK ? std::string() : err ? std::string(err) : std::string("cannot build ") + file.toStdString();
        sqlite3_free(err);
        sqlite3_close(h);
        if (failed.empty())
            path = file;
    }
    error = failed;
    return path;
}

}  // namespace

void DbTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    {
        // A fresh file from the schema.
        std::string error;
        const QString schema = EmptySchemaFile(error);
        ASSERT_FALSE(schema.isEmpty()) << error;
        // QFile::copy does not overwrite, so this also fails if the test's file already exists.
        ASSERT_TRUE(QFile::copy(schema, dbPath())) << dbPath().toStdString();
    }
    programEnds = 0;
    // The program's end is counted rather than carried out, so a test can check for it and go on.
    SetEndProgramHandler([this] { ++programEnds; });
    msgs = new MessageScript;
    modal = new ModalScript;
    files = new FileDialogScript;
    // Every statement the console runs here must also run on SQL Server.
    Db::SetSqliteOpenHook(CaptureStatements);
    // Refused statements recorded before this test are discarded, so TearDown reports only this
    // test's.
    TakeRefusedStatements();
    ConnectionString = QStringLiteral("Provider=SQLite;Data Source=") + dbPath();
    ASSERT_TRUE(OpenConnection()) << msgs->last().toStdString();
    CurrentUser.setFields({QStringLiteral("1001"), QStringLiteral("张伟"), QStringLiteral("0101"), QStringLiteral("财务部"),
                           QStringLiteral("101"), QStringLiteral("财务经理"), QStringLiteral("01"), QStringLiteral("职能部门"),
                           QStringLiteral("01"), QStringLiteral("管理岗")});
}

void DbTest::TearDown()
{
    for (Form* f : OpenForms()) {
        f->setProperty("closingWithoutQuestions", true);
        f->frame()->close();
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    // Windows closed with a deferred delete are destroyed here, while the connection and the
    // scripts still exist.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    // The refused statements are taken before the connection closes, and the scripts are deleted
    // last, so messages shown while windows close are still answered.
    const QStringList refused = TakeRefusedStatements();
    if (!refused.isEmpty())
        ADD_FAILURE() << "statements that only SQLite runs:\n  " << refused.join("\n  ").toStdString();
    Db::DbConnection().close();
    SetEndProgramHandler([] {});
    delete files;
    delete modal;
    delete msgs;
    files = nullptr;
    modal = nullptr;
    msgs = nullptr;
}

void DbTest::loadDemo() { ExecBatch(ReadDbFile(QStringLiteral("demo.sql"))); }

QHash<QString, QStringList> DbTest::storedTexts()
{
    QHash<QString, QStringList> out;
    // Each key is "table.column", holding every value of that column in every table the schema
    // lists, read as text.
    for (const Db::Row& t : rows(QStringLiteral("select name from sqlite_master where type = 'table'"))) {
        const QString table = t.value(0).toString();
        for (const Db::Row& c : rows(QStringLiteral("select name from pragma_table_info(?)"), {table})) {
            const QString column = c.value(0).toString();
            QStringList& values = out[table + '.' + column];
            // Names read back from the schema itself, quoted.
            for (const Db::Row& v : rows(QStringLiteral("select \"%1\" from \"%2\"").arg(column, table)))
                values << v.value(0).toString();
        }
    }
    return out;
}

int DbTest::count(const QString& table, const QString& where, const QVariantList& params)
{
    CaptureOff off;
    // The where text is spliced in as given; only params are bound.
    QString sql = QStringLiteral("select count(*) from ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return Db::Scalar(sql, params).toInt();
}

void UnloadEveryWindow()
{
    // Unloading one form may delete others, so guarded pointers let the loop skip forms already
    // gone.
    QList<QPointer<Form>> open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* f = qobject_cast<Form*>(w))
            open << f;
        for (Form* f : w->findChildren<Form*>())
            open << f;
    }
    for (const QPointer<Form>& f : open)
        if (f && f->objectName() != QLatin1String("MDIForm1") && f->isVisible())
            f->Unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Form* Activate(Form* window)
{
    // A null window is passed straight back, so a call can wrap a lookup that found nothing.
    if (!window)
        return window;
    QWidget* top = window->frame()->window();
    top->show();
    top->raise();
    QApplication::setActiveWindow(top);
    top->activateWindow();
    // A window that never becomes active only fails the test; it is still returned.
    if (!QTest::qWaitForWindowActive(top))
        ADD_FAILURE() << "window " << window->objectName().toStdString() << " did not become active";
    // The window's own focus (a box its load focused) stays; otherwise the window takes it.
    if (!window->isAncestorOf(QApplication::focusWidget()))
        window->setFocus(Qt::ActiveWindowFocusReason);
    return window;
}

void Click(QWidget* button)
{
    if (auto* b = qobject_cast<QAbstractButton*>(button)) {
        // A real button is clicked through click(), which emits its signals without a mouse event.
        // Any other widget gets a left mouse click.
        b->click();
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

void Type(QWidget* box, const QString& text)
{
    // The line box is emptied and then given the text through insert, as typed text would be.
    // Multi-line boxes have their text replaced whole.
    if (auto* e = qobject_cast<QLineEdit*>(box)) {
        e->setFocus();
        e->selectAll();
        e->del();
        e->insert(text);
        return;
    }
    if (auto* t = qobject_cast<QTextEdit*>(box)) {
        t->setPlainText(text);
        return;
    }
    if (auto* t = qobject_cast<QPlainTextEdit*>(box)) {
        t->setPlainText(text);
        return;
    }
    ADD_FAILURE() << "cannot type into " << box->objectName().toStdString();
}

}  // namespace testsupport
