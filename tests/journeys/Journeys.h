#pragma once
// Keyboard journeys: each opens a window by its menu command and does the window's job
// with keys sent only to the focused widget; then the stored rows are checked.
#include "support/DemoFixture.h"
#include "support/Keyboard.h"

#include <functional>

namespace testsupport {

struct Journey {
    // The test's name (ASCII-safe words are not needed: gtest prints it as given).
    const char* name;
    // The menu command that opens the window.
    const char* command;
    // The keys after the command ran (the window is open and has the focus).
    std::function<void(Keyboard&)> keys;
    // What the job stored and showed, checked with EXPECT_… after the keys.
    std::function<void(const Keyboard&)> verify;
    // Rows the journey needs beyond the demo company (run before the window opens).
    std::function<void()> prepare = {};
};

// The journeys of each area of the menu, kept beside each other in one table.
QVector<Journey> PermissionJourneys();
QVector<Journey> WorkflowJourneys();
QVector<Journey> AccountingJourneys();
QVector<Journey> OrganisationJourneys();
QVector<Journey> InvoicingJourneys();
QVector<Journey> DocumentJourneys();
QVector<Journey> ContractJourneys();
QVector<Journey> BudgetJourneys();
QVector<Journey> ShellJourneys();

// Shows the demo company's main window, active and focused, where a journey's first key
// (Alt, for the menu) goes.
void ShowMainWindow();

// The rows of a read, one text per row (columns joined by '|', rows by "; "), for
// comparing what a journey stored: EXPECT_EQ(StoredRows("select …"), "01|住宅; 02|商铺").
std::string StoredRows(const QString& sql, const QVariantList& params = {});

}  // namespace testsupport
