#pragma once
// Two administrators at work, or a server that stops a read: a window whose read of the
// chosen record fails. The demo company over the stand-in SQL Server, and a way to make
// the next reads of a statement fail with a lock time-out.
#include "support/Fixture.h"
#include "support/SqlServerStandIn.h"
#include "platform/FlexGrid.h"

#include <memory>

namespace testsupport {

// The data row a grid highlights: current and selected; -1 when no row is current and
// none selected; -2 when the current row and the selection disagree.
inline int HighlightOf(FlexGrid* grid)
{
    const QModelIndex current = grid->currentIndex();
    QSet<int> selected;
    for (const QModelIndex& i : grid->selectionModel()->selectedIndexes())
        selected.insert(i.row());
    if (!current.isValid() || current.row() < grid->FixedRows())
        return selected.isEmpty() ? -1 : -2;
    return selected == QSet<int>{current.row()} ? current.row() : -2;
}

class FailedReadTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        saved_ = Db::BusyTimeout();
        Db::SetBusyTimeout(300);
        server_ = std::make_unique<SqlServerStandIn>();
        ASSERT_TRUE(server_->open(dbPath())) << msgs->last().toStdString();
        server_->clear();
    }
    void TearDown() override
    {
        DbTest::TearDown();
        server_.reset();
        Db::SetBusyTimeout(saved_);
    }
    SqlServerStandIn& server() { return *server_; }

    // Runs choose while the reads whose text holds match fail with a lock time-out;
    // the one message shown is the busy one.
    void failing(const QString& match, const std::function<void()>& choose)
    {
        msgs->clear();
        server().failFetch(match, 0, 1222);
        choose();
        server().failFetch({}, -1);
        EXPECT_EQ(msgs->shown().size(), 1) << msgs->texts().join(" / ").toStdString();
        EXPECT_TRUE(msgs->last().contains(Db::BusyText())) << msgs->last().toStdString();
        msgs->clear();
    }

private:
    std::unique_ptr<SqlServerStandIn> server_;
    int saved_ = 0;
};

}  // namespace testsupport
