#pragma once
// Each test gets a fresh SQLite database built from db/schema.sql, a logged-in
// CurrentUser, scripted message boxes, modal windows and file dialogs.
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Messages.h"
#include "shell/CurrentUser.h"
#include "shell/WindowHost.h"
#include "support/QtPrinters.h"
#include "support/StatementCheck.h"

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// Records every message box and answers from a queue (an empty queue answers with
// the box's first button: OK, or Yes).
class MessageScript {
public:
    MessageScript();
    ~MessageScript();
    void answer(int result) { answers_.push_back(result); }
    // Runs action once, while the next message box is up (another administrator acting
    // while the user reads a question).
    void whileNextShown(std::function<void()> action) { whileShown_ = std::move(action); }
    const QVector<ShownMessage>& shown() const { return shown_; }
    QStringList texts() const;
    QString last() const { return shown_.isEmpty() ? QString() : shown_.last().text; }
    void clear() { shown_.clear(); }
    // While on, with no answer queued, every question is answered No (or Cancel): a user
    // who did not mean to act on the record asked about.
    void declineQuestions(bool on) { decline_ = on; }

private:
    bool decline_ = false;
    std::deque<int> answers_;
    QVector<ShownMessage> shown_;
    std::function<void()> whileShown_;
};

// Runs the queued actions inside windows shown modally, in order.
class ModalScript {
public:
    ModalScript();
    ~ModalScript();
    void then(std::function<void(QWidget*)> action) { actions_.push_back(std::move(action)); }
    int shownCount() const { return shown_; }

private:
    std::deque<std::function<void(QWidget*)>> actions_;
    int shown_ = 0;
};

// Answers file dialogs from a queue (empty text = Cancel).
class FileDialogScript {
public:
    FileDialogScript();
    ~FileDialogScript();
    void answer(const QString& path) { answers_.push_back(path); }

private:
    std::deque<QString> answers_;
};

// The text of db/schema.sql (or another file of db/).
QString ReadDbFile(const QString& name);
// Runs a batch of statements on the shared connection (SQLite only).
void ExecBatch(const QString& sql);

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Fixture rows for a test, and what a test reads back: not the console's statements,
    // so not checked for SQLite-only syntax.
    void exec(const QString& sql, const QVariantList& params = {})
    {
        CaptureOff off;
        Db::Exec(sql, params);
    }
    void batch(const QString& sql) { ExecBatch(sql); }
    void loadDemo();
    QVector<Db::Row> rows(const QString& sql, const QVariantList& params = {})
    {
        CaptureOff off;
        return Db::Query(sql, params);
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {})
    {
        CaptureOff off;
        return Db::Scalar(sql, params);
    }
    int count(const QString& table, const QString& where = QString(), const QVariantList& params = {});
    // Every value stored, as text, by table and column ("table.column").
    QHash<QString, QStringList> storedTexts();

    // Shows w modally, as its opener does, and runs body inside it.
    template <class W>
    void inModal(W* w, const std::function<void(W*)>& body)
    {
        bool ran = false;
        modal->then([&](QWidget*) {
            ran = true;
            body(w);
        });
        ShowModal(w);
        QApplication::processEvents();
        EXPECT_TRUE(ran);
    }

    QString dbPath() const { return dir_.filePath(QStringLiteral("test.db")); }
    QString tempPath(const QString& name) const { return dir_.filePath(name); }

    MessageScript* msgs = nullptr;
    ModalScript* modal = nullptr;
    FileDialogScript* files = nullptr;
    // How often the program would have ended (tests never leave the event loop).
    int programEnds = 0;

private:
    QTemporaryDir dir_;
};

// Finds a named control of a window and fails the test when it is missing.
template <class T>
T* Find(QWidget* window, const QString& name)
{
    T* w = window->findChild<T*>(name);
    if (!w)
        ADD_FAILURE() << "no control " << name.toStdString() << " in " << window->objectName().toStdString();
    return w;
}

// Shows the window, makes it the active window and gives it the focus, as a user
// meets it: completion, focus and key handling only happen in an active window.
Form* Activate(Form* window);

// Unloads every settings window shown but the main one, so the next case opens afresh.
void UnloadEveryWindow();

// Opens a window the way the main window does and meets it as a user would.
template <class T>
T* OpenWindow(Placement placement = Placement::Child)
{
    T* w = OpenForm<T>(placement);
    Activate(w);
    return w;
}

// Presses a button as the user would.
void Click(QWidget* button);
// Replaces the text of a box as the user would type it.
void Type(QWidget* box, const QString& text);

}  // namespace testsupport
