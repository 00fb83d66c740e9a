#pragma once
// Two administrators at work, or a server that stops a read: a window whose read of the
// chosen record fails. The demo company over the stand-in SQL Server, and a way to make
// the next reads of a statement fail with a lock time-out.
#include "support/FailingReads.h"
#include "support/Fixture.h"
#include "platform/widgets/FlexGrid.h"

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
        reads_ = std::make_unique<FailingReads>(Server::SqlServer, dbPath());
        ASSERT_TRUE(reads_->open()) << msgs->last().toStdString();
    }
    void TearDown() override
    {
        DbTest::TearDown();
        reads_.reset();
    }

    // Runs choose while the reads whose text holds match fail with a lock time-out;
    // the one message shown is the busy one.
    void failing(const QString& match, const std::function<void()>& choose)
    {
        msgs->clear();
        reads_->start(match);
        choose();
        reads_->stop();
        EXPECT_EQ(msgs->shown().size(), 1) << msgs->texts().join(" / ").toStdString();
        EXPECT_TRUE(msgs->last().contains(Db::BusyText())) << msgs->last().toStdString();
        msgs->clear();
    }
    // The reads that fail from start() until stop(), with no message expected here.
    FailingReads& reads() { return *reads_; }

    // Runs act while the reads whose text holds match fail (writes go through); what it
    // shows is left to the test.
    void whileReadsFail(const QString& match, const std::function<void()>& act)
    {
        reads_->start(match);
        act();
        reads_->stop();
    }

private:
    std::unique_ptr<FailingReads> reads_;
};

}  // namespace testsupport
