// A chosen record whose read fails (a lock time-out while another administrator writes):
// the window keeps showing the record it showed, highlighted, or shows none, so a
// command that follows acts on what is shown.
#include "support/FailedRead.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"

#include "organisation/frm供应商设置.h"
#include "organisation/frm房屋性质设置.h"
#include "organisation/frm管理处设置.h"

using namespace testsupport;

namespace {

void ClickItem(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

class OrganisationFailedRead : public FailedReadTest {};

}  // namespace

TEST_F(OrganisationFailedRead, HouseNatureKeepsTheNatureShownAndItsCommandsActOnIt)
{
    auto* w = OpenWindow<frm房屋性质设置>();
    const auto boxes = [&] { return w->Text7[0]->text() + "|" + w->Text7[1]->text(); };
    const auto highlighted = [&] {
        const QList<QListWidgetItem*> sel = w->List9->selectedItems();
        const QString current = w->List9->currentItem() && w->List9->currentRow() >= 0 ? w->List9->currentItem()->text() : "";
        return current + "|" + (sel.size() == 1 ? sel.first()->text() : QString::number(sel.size()));
    };
    ClickItem(w->List9, 1);
    ASSERT_EQ(boxes(), "02|商铺");
    failing("where FWXZ_DH=?", [&] { ClickItem(w->List9, 2); });
    EXPECT_EQ(boxes(), "02|商铺");
    EXPECT_EQ(highlighted(), "02 商铺|02 商铺");

    // 删除 asks about the nature shown; 确定 changes it and no other.
    msgs->answer(vb::vbNo);
    Click(w->Command3D18);
    EXPECT_EQ(msgs->texts(), QStringList({"确信要删除02 商铺"}));
    msgs->clear();
    Type(w->Text7[1], "临街商铺");
    Click(w->SSCommand2);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(scalar("select FWXZ_XZ from FWXZK where FWXZ_DH='02'").toString(), "临街商铺");
    EXPECT_EQ(scalar("select FWXZ_XZ from FWXZK where FWXZ_DH='03'").toString(), "写字楼");

    // By the keys as well.
    w->List9->setFocus();
    failing("where FWXZ_DH=?", [&] { QTest::keyClick(w->List9, Qt::Key_Down); });
    EXPECT_EQ(boxes(), "02|临街商铺");
    EXPECT_EQ(highlighted(), "02 临街商铺|02 临街商铺");
    // Once the server answers again the next choice shows.
    ClickItem(w->List9, 2);
    EXPECT_EQ(boxes(), "03|写字楼");
    EXPECT_EQ(highlighted(), "03 写字楼|03 写字楼");
}

// An office is read whole (its row and its lock) before a box
// changes: whichever read fails, the office shown stays shown and highlighted.
TEST_F(OrganisationFailedRead, OfficesKeepTheOfficeShownWhicheverReadFails)
{
    auto* w = OpenWindow<frm管理处设置>();
    FlexGrid* g = w->Grid6;
    const int first = GridRowOf(g, 1, "01"), third = GridRowOf(g, 1, "03");
    ASSERT_EQ(HighlightOf(g), first);
    ASSERT_EQ(w->BoxText(1), "翠湖苑");
    const Qt::CheckState lock = w->Check1->checkState();
    for (const char* read : {"Select * From 设置管理处 Where GYD_ID=?", "From 房产信息编辑设定"}) {
        SCOPED_TRACE(read);
        failing(read, [&] { ClickCell(g, third, 2); });
        EXPECT_EQ(HighlightOf(g), first);
        EXPECT_EQ(w->BoxText(0), "01");
        EXPECT_EQ(w->BoxText(1), "翠湖苑");
        EXPECT_EQ(w->Check1->checkState(), lock);
    }
    msgs->answer(vb::vbNo);
    Click(w->Command3D22);
    EXPECT_EQ(msgs->texts(), QStringList({"确信要删除01管理处?"}));
}

// A nature added while the server times out the reads: it is listed, highlighted and shown
// as stored, and the add is not told as failed.
TEST_F(OrganisationFailedRead, AHouseNatureAddedIsShownWithoutReadingItBack)
{
    auto* w = OpenWindow<frm房屋性质设置>();
    Click(w->Command3D16);
    Type(w->Text7[0], "09");
    Type(w->Text7[1], "车库");
    msgs->clear();
    // The read of the nature stored fails; the check that the code is free (no row) does not.
    reads().start("SELECT * FROM FWXZK where FWXZ_DH=?", 1);
    Click(w->SSCommand2);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(count("FWXZK", "FWXZ_DH = '09'"), 1);
    ASSERT_NE(w->List9->currentItem(), nullptr);
    EXPECT_EQ(w->List9->currentItem()->text(), "09 车库");
    EXPECT_EQ(w->List9->selectedItems().size(), 1);
    EXPECT_EQ(w->Text7[0]->text() + "|" + w->Text7[1]->text(), "09|车库");
    EXPECT_EQ(w->Command3D16->text(), "新增");
}

// An office saved while the server times out its read-back: the save stands, is not told
// as failed, and its line shows what a read of it shows, never a blank line or the values
// of before.
TEST_F(OrganisationFailedRead, AnOfficeSavedButNotReadBackShowsWhatWasStored)
{
    auto* w = OpenWindow<frm管理处设置>();
    FlexGrid* g = w->Grid6;
    const auto line = [&](int r) {
        QStringList out;
        for (int c = 1; c <= 11; ++c)
            out << g->TextMatrix(r, c);
        return out.join('|');
    };
    const QString readBack = "Select * From 设置管理处 Where GYD_ID=?";
    Click(w->Command1);
    Type(w->Text9[0], "A1");
    Type(w->Text9[1], "新城");
    Type(w->Text9[2], "新城路1号");
    Type(w->Text9[3], "周洁");
    Type(w->Text9[4], "0571-1");
    Type(w->Text9[6], "7 翠湖苑管理处");
    w->Combo1->setCurrentIndex(1);
    msgs->clear();
    reads().start(readBack);
    Click(w->Command3D20);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(count("设置管理处", "GYD_DH = 'A1'"), 1);
    const int added = GridRowOf(g, 1, "A1");
    ASSERT_GT(added, 0);
    const QString written = line(added);

    // The office changed: its line shows the new name.
    Click(w->Command1);
    ClickCell(g, added, 2);
    ASSERT_EQ(w->BoxText(0), "A1");
    Type(w->Text9[1], "新城（改）");
    reads().start(readBack);
    Click(w->Command3D20);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(scalar("select GYD_Name from 设置管理处 where GYD_DH = 'A1'").toString(), "新城（改）");
    const QString changed = line(added);
    EXPECT_EQ(changed, QString(written).replace("|新城|", "|新城（改）|"));

    // Both as a read of the office shows them.
    w->BMSZCL();
    EXPECT_EQ(line(GridRowOf(g, 1, "A1")), changed);
}

// A supplier added while the server times out the read of its code: the add stands and is
// over, and the pages name the supplier added.
TEST_F(OrganisationFailedRead, ASupplierAddedButNotReadBackIsTheOneShown)
{
    auto* w = OpenWindow<frm供应商设置>();
    Click(w->Command1);
    Type(w->Text1, "N1");
    Type(w->Text2, "新供方");
    Type(w->Text3, "2009-01-01");
    msgs->clear();
    reads().start("SELECT 供应商编号 FROM 供方信息 WHERE ID = ?");
    Click(w->Command3);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(count("供方信息", "供应商编号 = 'N1'"), 1);
    EXPECT_EQ(w->Command1->text(), "新增");
    for (QLineEdit* code : {w->Text6, w->Text22, w->Text28})
        EXPECT_EQ(code->text(), "N1");
    EXPECT_EQ(w->Text7->text(), "新供方");
    // 确定 again changes the supplier added; no second one is tried.
    Type(w->Text2, "新供方（改）");
    Click(w->Command3);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(scalar("select 供应商名称 from 供方信息 where 供应商编号 = 'N1'").toString(), "新供方（改）");
}

// A supplier's pages fill as they are read: when one fails, no supplier is shown, so the
// departments page cannot store the empty ticks over the supplier's departments.
TEST_F(OrganisationFailedRead, SuppliersShowNoneWhenAPageOfTheChosenOneCannotBeRead)
{
    auto* w = OpenWindow<frm供应商设置>();
    FlexGrid* g = w->MSFlexGrid1;
    const int gf1 = GridRowOf(g, 1, "GF001"), gf3 = GridRowOf(g, 1, "GF003");
    for (const char* read : {"FROM 供方单位基本信息", "WHERE 供方服务内容信息.供应商编号 = ?", "FROM 供方对应部门 WHERE"}) {
        SCOPED_TRACE(read);
        ClickCell(g, gf3, 2);
        ASSERT_EQ(w->Text1->text(), "GF003");
        failing(read, [&] { ClickCell(g, gf1, 2); });
        EXPECT_EQ(HighlightOf(g), -1);
        EXPECT_EQ(w->Text1->text() + w->Text6->text() + w->Text22->text() + w->Text28->text(), "");
        EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
        Click(w->Command12);
        EXPECT_EQ(msgs->texts(), QStringList({"请先在列表中选择供应商！"}));
        msgs->clear();
        EXPECT_EQ(count("供方对应部门", "供应商编号='GF001'"), 3);
    }
}

// On SQLite the same read fails while another administrator's console holds the database
// exclusively (committing a large change); a write transaction it merely holds open lets
// reads through, the journal being kept beside the file.
class OrganisationFailedReadSqlite : public DbTest {};

TEST_F(OrganisationFailedReadSqlite, HouseNatureKeepsTheNatureShownWhileAnotherConsoleCommits)
{
    loadDemo();
    const int saved = Db::BusyTimeout();
    Db::SetBusyTimeout(300);
    auto* w = OpenWindow<frm房屋性质设置>();
    ClickItem(w->List9, 1);
    ASSERT_EQ(w->Text7[0]->text(), "02");
    OtherAdmin other(dbPath());
    other.lock();
    ClickItem(w->List9, 2);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(w->Text7[0]->text(), "03");
    other.unlock();

    other.exec("BEGIN EXCLUSIVE");
    ClickItem(w->List9, 1);
    other.exec("COMMIT");
    Db::SetBusyTimeout(saved);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().contains(Db::BusyText())) << msgs->last().toStdString();
    EXPECT_EQ(w->Text7[0]->text(), "03");
    EXPECT_EQ(w->List9->currentItem()->text(), "03 写字楼");
    EXPECT_EQ(w->List9->selectedItems(), QList<QListWidgetItem*>({w->List9->currentItem()}));
}
