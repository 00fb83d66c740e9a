/*
 * Drives the seal register window and the seal-use window with simulated clicks and keys against a
 * test database, then checks the boxes, the grid, the messages recorded in msgs and the stored
 * rows. The Seals fixture loads the sample data and points the application path at a fresh folder,
 * so picture cache files land where a test can read them. Its helpers make pictures, read files
 * back, open the register, list the grid's names and fill the add state's boxes. SealUse builds on
 * it: it opens the seal-use window modally on a record key, and its choose helper picks a list
 * item the way a click would.
 */
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"

#include "contracts/frm合同审批会签路径.h"
#include "documents/FrmXZ文件类型及名称设置.h"
#include "documents/SealPicture.h"
#include "documents/frm印章设置.h"
#include "documents/frm用印设置.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/program/Shell.h"
#include "app/MDIForm1.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
#include <QTest>

using namespace testsupport;

namespace {
class Seals : public DbTest {
protected:
    void SetUp() override
    {
        // The base setup runs first so the database exists before loadDemo fills it.
        DbTest::SetUp();
        loadDemo();
        // Each test gets its own application folder, so a cache file such as Temp/<code>.HRE left
        // by one test is never seen by another.
        appDir = tempPath("app");
        QDir().mkpath(appDir);
        SetAppPath(appDir);
    }
    void TearDown() override
    {
        // The application path is cleared before the base teardown so no later code writes into
        // this test's folder.
        SetAppPath(QString());
        DbTest::TearDown();
    }
    // A picture file of the given size in pixels.
    QString picture(const QString& name, int w, int h)
    {
        // A filled RGB32 image saved as JPG is a real picture of exactly w by h pixels; for
        // example picture("wide.jpg", 2000, 50) is wider than the viewer but not taller.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = tempPath(name);
        image.save(path, "JPG");
        return path;
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        // The open result is not checked: a missing file reads as an empty array, which then fails
        // any comparison with stored bytes.
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    frm印章设置* openRegister()
    {
        auto* w = OpenForm<frm印章设置>();
        EXPECT_TRUE(w->isLoaded());
        return w;
    }
    static QStringList names(frm印章设置* w)
    {
        QStringList out;
        // Row 0 is the header, so seals start at row 1 and their names are in column 1.
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            out << w->MSFlexGrid1->TextMatrix(r, 1);
        return out;
    }
    // Fills the add state's boxes as the user does.
    void fill(frm印章设置* w, const QString& name, const QString& height, const QString& width, bool department = true,
              bool post = true)
    {
        Type(w->Text2, name);
        Type(w->Text3, height);
        Type(w->Text4, width);
        if (department) {
            // The department picker: Command1 opens the tree, the node keyed "$3" is selected and
            // Command10 confirms it, which the add test later finds stored as department "3".
            Click(w->Command1);
            w->TreeView1->setSelectedItem(w->TreeView1->NodeByKey("$3"));
            Click(w->Command10);
        }
        if (post) {
            Click(w->Command2);
            w->List1->setCurrentRow(0);
            // setCurrentRow does not emit itemClicked, so the click is emitted by hand; the add
            // test expects the first post to be stored as "31".
            emit w->List1->itemClicked(w->List1->item(0));
        }
    }
    // The folder SetUp makes and passes to SetAppPath; the cache test builds the expected cache
    // path from it.
    QString appDir;
};
}  // namespace

TEST_F(Seals, TheRegisterOpensMaximisedFromTheMenuAndListsSealsInUse)
{
    MDIForm1* main = MDIForm1::instance();
    main->resize(1400, 1000);
    main->show();
    // The menu path is used, not OpenForm, so the check covers the window that the menu itself
    // opens, maximised.
    main->MenuItem("印章设置")->trigger();
    auto* w = static_cast<frm印章设置*>(OpenInstance("frm印章设置"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->frame()->isMaximized());
    EXPECT_EQ(names(w), QStringList({"公司合同专用章", "公司公章"}));
    EXPECT_EQ(w->Command5->text(), "新增");
    EXPECT_FALSE(w->Command6->isEnabled());
    EXPECT_TRUE(w->Text2->isReadOnly());
    // Ended seals in red, after 查询.
    w->Check3->setChecked(true);
    EXPECT_EQ(names(w).size(), 2);
    Click(w->Command12);
    ASSERT_EQ(names(w).size(), 3);
    // indexOf counts from 0 while grid rows count from 1, so 1 is added to get the grid row.
    const int ended = names(w).indexOf("财务专用章") + 1;
    EXPECT_EQ(w->MSFlexGrid1->CellForeColor(ended, 1), QColor(255, 0, 0));
    ClickCell(w->MSFlexGrid1, ended, 1);
    // An ended seal cannot be ended again, yet Frame3 stays enabled for it.
    EXPECT_FALSE(w->Command7->isEnabled());
    EXPECT_TRUE(w->Frame3->isEnabled());
    // Child windows are closed and pending events processed before the main window is deleted, so
    // nothing is left referring to it.
    CloseChildWindows();
    QApplication::processEvents();
    delete main;
}

TEST_F(Seals, AShownSealWritesItsCacheFileAnewAndASealWithoutPictureShowsNone)
{
    auto* w = openRegister();
    ClickCell(w->MSFlexGrid1, 1, 1);
    const QString code = scalar("select 编号 from XZ印章设置 where 名称 = ?", {w->Text2->text()}).toString();
    // The cache file is named by the seal's code and kept under Temp in the application folder.
    const QString cache = QDir(appDir).filePath("Temp/" + code + ".HRE");
    // Showing a seal writes the stored bytes to the cache file anew, so the file matches the
    // database exactly.
    EXPECT_EQ(bytes(cache), scalar("select 文件 from XZ印章设置 where 编号 = ?", {code}).toByteArray());
    EXPECT_FALSE(w->Picture3->pixmap().isNull());
    EXPECT_EQ(w->Text6->text(), "21 综合管理部经理");
    EXPECT_EQ(w->Text7->text(), "林峰");
    // The stored picture is gone: an older cache file is not shown.
    exec("update XZ印章设置 set 文件 = NULL where 编号 = ?", {code});
    ClickCell(w->MSFlexGrid1, 1, 1);
    EXPECT_TRUE(w->Picture3->pixmap().isNull());
    EXPECT_FALSE(QFile::exists(cache));
    w->Unload();
}

TEST_F(Seals, AnAddIsCheckedInOrderAndStoresThePicturesBytes)
{
    auto* w = openRegister();
    Click(w->Command5);
    ASSERT_EQ(w->Command5->text(), "取消新增");
    struct Case {
        QString name, height, width;
        bool department, post, withPicture;
        QString message;
    };
    // Each case passes every check before the one it fails, so exactly one message (asserted
    // below) proves the checks run in this order and stop at the first failure.
    const std::vector<Case> cases = {
        {"", "4", "4", false, false, false, "请输入印章名称"},
        {"新章", "", "4", false, false, false, "请输入印章高度，单位厘米"},
        // A number outside the range is told the range, not asked for as if missing.
        {"新章", "0", "4", false, false, false, "印章高度只能是0.1到30之间的厘米数，最多两位小数"},
        {"新章", "-1", "4", false, false, false, "印章高度只能是0.1到30之间的厘米数，最多两位小数"},
        {"新章", "4", "-1", false, false, false, "印章宽度只能是0.1到30之间的厘米数，最多两位小数"},
        {"新章", "4", "四", false, false, false, "请输入印章宽度，单位厘米"},
        {"新章", "4", "inf", false, false, false, "请输入印章宽度，单位厘米"},
        {"新章", "4", "4", false, false, false, "请选择印章的管理部门"},
        {"新章", "4", "4", true, false, false, "请选择印章管理人"},
        {"新章", "4", "4", true, true, false, "请导入印章图片文件"},
        {"财务专用章", "4", "4", true, true, true, "财务专用章已经被使用，请输入不同的印章名称"},
        // Quoted as it would be stored; full-width letters are the same name to the
        // production database.
        {"财务专用章　", "4", "4", true, true, true, "财务专用章已经被使用，请输入不同的印章名称"},
        {"ＨＲ章 ", "4", "4", true, true, true, "ＨＲ章已经被使用，请输入不同的印章名称"},
    };
    // This extra row makes the full-width "ＨＲ章 " case collide; it is also why the count checked
    // after the loop is 4 (three loaded seals plus this one) and not more.
    exec("insert into XZ印章设置 (编号, 名称) values ('HR', 'hr章')");
    const QString file = picture("seal.jpg", 50, 40);
    for (const Case& c : cases) {
        // The first click cancels whatever add the last case left and the second starts a new one,
        // so every case begins with empty boxes.
        Click(w->Command5);
        Click(w->Command5);  // a fresh add
        msgs->clear();
        fill(w, c.name, c.height, c.width, c.department, c.post);
        if (c.withPicture) {
            files->answer(file);
            QTest::mouseClick(w->Label2, Qt::LeftButton);
        }
        Click(w->Command6);
        ASSERT_EQ(msgs->shown().size(), 1) << c.message.toStdString();
        EXPECT_EQ(msgs->last(), c.message);
        // Each refusal is shown with icon 0.
        EXPECT_EQ(msgs->shown()[0].icon(), 0);
    }
    EXPECT_EQ(count("XZ印章设置"), 4);

    msgs->clear();
    Click(w->Command5);
    Click(w->Command5);
    // Height 3.5 checks that a decimal value is accepted and stored as a number.
    fill(w, "发票专用章", "3.5", "4", true, true);
    files->answer(file);
    QTest::mouseClick(w->Label2, Qt::LeftButton);
    Click(w->Command6);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    const auto r = rows("select 编号, 文件, 高度, 宽度, 部门, 岗位 from XZ印章设置 where 名称 = '发票专用章'");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].value(1).toByteArray(), bytes(file));
    EXPECT_EQ(r[0].value(2).toDouble(), 3.5);
    EXPECT_EQ(r[0].value(4).toString(), "3");
    EXPECT_EQ(r[0].value(5).toString(), "31");
    const QString code = r[0].value(0).toString();
    // The new code is expected to be 15 characters long and to contain no '9'.
    EXPECT_EQ(code.size(), 15);
    EXPECT_FALSE(code.contains('9'));
    EXPECT_EQ(names(w).last(), "发票专用章");
    EXPECT_EQ(w->Command5->text(), "新增");
    EXPECT_TRUE(w->Command7->isEnabled());
    w->Unload();
}

// A name another console stored between the check and the insert gets the window's own
// message, and the boxes keep what was entered: the same name, or its full-width twin, which
// SQLite's unique index lets in beside it.
TEST_F(Seals, ANameStoredElsewhereMeanwhileGetsTheWindowsOwnMessage)
{
    auto* w = openRegister();
    const QString file = picture("seal.jpg", 50, 40);
    // A second connection to the same database file, standing for another console.
    OtherAdmin other(dbPath());
    // This starts the first add; each pass then cancels it and starts a fresh one.
    Click(w->Command5);
    // Each pair is the name typed here and the name the other console stores; the second stores a
    // full-width lower-case twin of "HR章".
    for (const auto& [typed, stored] : {std::pair<QString, QString>{"发票专用章", "发票专用章"}, {"HR章", "ｈｒ章"}}) {
        SCOPED_TRACE(stored.toStdString());
        msgs->clear();
        Click(w->Command5);
        Click(w->Command5);  // a fresh add
        fill(w, typed, "3.5", "4");
        files->answer(file);
        QTest::mouseClick(w->Label2, Qt::LeftButton);
        {
            // The hook runs just before the window's transaction, so the other row arrives after
            // the window's own name check has passed.
            BeforeTransaction hook([&] {
                other.exec("insert into XZ印章设置 (编号, 名称, 高度, 宽度) values (?, ?, 4, 4)", {stored, stored});
            });
            Click(w->Command6);
            EXPECT_TRUE(hook.fired());
        }
        EXPECT_EQ(msgs->texts(), QStringList({typed + "已经被使用，请输入不同的印章名称"}));
        EXPECT_EQ(count("XZ印章设置", "名称 = ?", {stored}), 1);
        // For the full-width pair, only the twin is stored; the typed name is not.
        EXPECT_EQ(count("XZ印章设置", "名称 = ?", {typed}), stored == typed ? 1 : 0);
        EXPECT_EQ(w->Text2->text(), typed);
        // The window stays in add mode with the typed name kept, so the user can correct it.
        EXPECT_EQ(w->Command5->text(), "取消新增");
    }
    w->Unload();
}

// The focus arriving in a department picker by Tab chooses no department: 确定 refuses.
TEST_F(Seals, ThePickersConfirmNeedsAChosenDepartment)
{
    auto* w = openRegister();
    ClickCell(w->MSFlexGrid1, 1, 1);
    // Command1 and Command9 both open the department tree, and both must refuse the same way.
    for (QPushButton* opener : {w->Command1, w->Command9}) {
        msgs->clear();
        const QString before5 = w->Text5->text(), before10 = w->Text10->text();
        Click(opener);
        w->TreeView1->clearSelection();
        w->TreeView1->setFocus(Qt::TabFocusReason);
        // NoUpdate makes the top item current without selecting it, which is how focus arriving by
        // Tab leaves the tree.
        w->TreeView1->selectionModel()->setCurrentIndex(w->TreeView1->indexFromItem(w->TreeView1->topLevelItem(0)),
                                                         QItemSelectionModel::NoUpdate);
        Click(w->Command10);
        EXPECT_EQ(msgs->texts(), QStringList({"请选择部门"})) << opener->objectName().toStdString();
        EXPECT_EQ(w->Text5->text(), before5);
        EXPECT_EQ(w->Text10->text(), before10);
        // Command11 closes the picker so the next opener starts from a closed tree.
        Click(w->Command11);
    }
    w->Unload();
}

// The picker's tree is built as it opens: by the keys alone, a department first built when
// its parent opened is taken with its posts.
TEST_F(Seals, ADepartmentBuiltAsThePickersTreeOpensIsTakenByKeys)
{
    auto* w = openRegister();
    Activate(w);
    TreeView* tree = w->TreeView1;
    // The department's node does not exist until its parent is opened, so finding it by key must
    // not depend on the tree being fully built.
    ASSERT_EQ(tree->BuiltNodeByKey("$11"), nullptr);  // 维修班 waits under 工程部
    Click(w->Command5);  // a new seal
    Click(w->Command1);
    ASSERT_TRUE(tree->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), tree);
    const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    // 工程部 is the third department under the company on screen, 维修班 its first.
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down})
        key(k);
    ASSERT_EQ(TreeView::Key(tree->currentItem()), "$11");
    key(Qt::Key_Return);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_FALSE(tree->isVisible());
    EXPECT_EQ(w->Text5->text(), "11 维修班");
    Click(w->Command2);
    // Opening the posts afterwards lists exactly one post, that of the department taken by keys.
    EXPECT_EQ(w->List1->count(), 1);
    w->Unload();
}

// The department picker opens on the seal's department (F4 in its box); Enter there takes
// it again and keeps the seal's post and holder, Esc keeps everything.
TEST_F(Seals, ThePickerOpensOnTheSealsDepartmentAndRetakingItKeepsThePost)
{
    auto* w = openRegister();
    Activate(w);
    ClickCell(w->MSFlexGrid1, 1, 1);
    const QString department = w->Text5->text(), post = w->Text6->text(), holder = w->Text7->text();
    ASSERT_FALSE(department.isEmpty());
    ASSERT_FALSE(post.isEmpty());
    // Escape runs first and Return second, so the Return pass starts from whatever Escape left,
    // and both must leave department, post and holder unchanged.
    for (Qt::Key closing : {Qt::Key_Escape, Qt::Key_Return}) {
        w->Text5->setFocus(Qt::OtherFocusReason);
        // F4 in the department box opens the picker with the seal's current department as the
        // current item.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        ASSERT_EQ(QApplication::focusWidget(), w->TreeView1);
        ASSERT_NE(w->TreeView1->currentItem(), nullptr);
        EXPECT_EQ(w->TreeView1->currentItem()->text(0), department);
        QTest::keyClick(QApplication::focusWidget(), closing);
        EXPECT_FALSE(w->Picture4->isVisible());
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        EXPECT_EQ(w->Text5->text(), department);
        EXPECT_EQ(w->Text6->text(), post);
        EXPECT_EQ(w->Text7->text(), holder);
    }
    w->Unload();
}

TEST_F(Seals, APictureThatCannotBeReadAddsNoSeal)
{
    auto* w = openRegister();
    Click(w->Command5);
    fill(w, "新章", "4", "4");
    const QString file = picture("gone.jpg", 20, 20);
    files->answer(file);
    QTest::mouseClick(w->Label2, Qt::LeftButton);
    // The file is removed after it was chosen, so the save fails while reading it, and the count
    // stays at the three loaded seals.
    QFile::remove(file);
    Click(w->Command6);
    EXPECT_EQ(count("XZ印章设置"), 3);
    ASSERT_FALSE(msgs->shown().isEmpty());
    w->Unload();
}

TEST_F(Seals, AnEditIsCheckedLikeAnAddAndEndingStoresDateAndReason)
{
    auto* w = openRegister();
    ClickCell(w->MSFlexGrid1, 2, 1);
    const QString name = w->Text2->text();
    // Letters in the height box get the same message as an empty box.
    Type(w->Text3, "abc");
    Click(w->Command6);
    EXPECT_EQ(msgs->last(), "请输入印章高度，单位厘米");
    Type(w->Text3, "5");
    Click(w->Command6);
    EXPECT_EQ(scalar("select 高度 from XZ印章设置 where 名称 = ?", {name}).toDouble(), 5.0);
    // Column 2 of the grid shows the height, so the save also refreshes the row.
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 2), "5");

    msgs->clear();
    // Answering 否 to the first confirmation must leave the reason panel Picture5 hidden.
    msgs->answer(vb::vbNo);
    Click(w->Command7);
    EXPECT_EQ(msgs->last(), "是否要停止使用" + name + "这个印章？");
    EXPECT_FALSE(w->Picture5->isVisible());
    Click(w->Command7);
    ASSERT_TRUE(w->Picture5->isVisible());
    // Command13 with an empty reason is refused before anything is written.
    Click(w->Command13);
    EXPECT_EQ(msgs->last(), "请输入终止使用原因");
    w->Text11->setPlainText("印章磨损");
    Click(w->Command13);
    const auto r = rows("select 作废日期, 作废原因 from XZ印章设置 where 名称 = ?", {name});
    // The end date stored is today, read back through Db::ToDateTime.
    EXPECT_EQ(Db::ToDateTime(r[0].value(0)).date(), QDate::currentDate());
    EXPECT_EQ(r[0].value(1).toString(), "印章磨损");
    EXPECT_EQ(w->MSFlexGrid1->CellForeColor(2, 1), QColor(255, 0, 0));
    EXPECT_FALSE(w->Command7->isEnabled());
    w->Unload();
}

// A seal may be destroyed from the day it went out of use up to today, both days included.
TEST_F(Seals, ADestructionFallsBetweenTheEndOfUseAndTodayBothIncluded)
{
    auto* w = openRegister();
    // Clicking Check3 includes ended seals, which is needed because only an ended seal can be
    // destroyed.
    Click(w->Check3);  // the seals out of use too
    // 查询 re-reads the grid, and the row is then found by name because its position depends on the
    // query.
    auto showSeal = [&] {
        Click(w->Command12);
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            if (w->MSFlexGrid1->TextMatrix(r, 1) == "财务专用章")
                ClickCell(w->MSFlexGrid1, r, 1);
    };
    // Tomorrow and today are computed at run time so the boundary cases do not depend on the day
    // the test runs.
    const QString tomorrow = QDate::currentDate().addDays(1).toString("yyyy-MM-dd");
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    struct Case {
        QString day, message;
    };
    // 财务专用章 went out of use on 2024-06-30.
    const Case cases[] = {
        {"2024-06-29", "销毁日期不能早于终止使用日期！"},
        {tomorrow, "销毁日期不能晚于今天！"},
        {"2024-06-30", ""},
        {today, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.toStdString());
        // The destruction fields are reset before each case, so a day accepted in an earlier case
        // does not carry over.
        exec("update XZ印章设置 set 已销毁 = 0, 销毁日期 = null, 销毁人 = null where 名称 = '财务专用章'");
        showSeal();
        ASSERT_EQ(w->Text2->text(), "财务专用章");
        msgs->clear();
        Type(w->Text8, c.day);
        Type(w->Text9, "王强");
        Click(w->Command4);
        EXPECT_EQ(msgs->texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        const QVariant stored = scalar("select 销毁日期 from XZ印章设置 where 名称 = '财务专用章'");
        // A refused day stores nothing; an accepted one is stored as that very day.
        if (c.message.isEmpty())
            EXPECT_EQ(Db::ToDateTime(stored).date().toString("yyyy-MM-dd"), c.day);
        else
            EXPECT_TRUE(stored.isNull());
    }
    w->Unload();
}

TEST_F(Seals, AnEditOrEndOfASealRemovedElsewhereSaysSo)
{
    auto* w = openRegister();
    ClickCell(w->MSFlexGrid1, 2, 1);
    const QString name = w->Text2->text();
    // The seal is deleted after it is shown, so the window still holds the old row while saving
    // and ending.
    exec("delete from XZ印章设置 where 名称 = ?", {name});
    Type(w->Text3, "5");
    Click(w->Command6);
    EXPECT_EQ(msgs->texts(), QStringList({"该印章已被删除，未作修改"}));
    // The grid is not updated for a seal that no longer exists.
    EXPECT_NE(w->MSFlexGrid1->TextMatrix(2, 2), "5");
    msgs->clear();
    Click(w->Command7);
    w->Text11->setPlainText("印章磨损");
    Click(w->Command13);
    EXPECT_EQ(msgs->last(), "该印章已被删除，未作修改");
    EXPECT_NE(w->MSFlexGrid1->CellForeColor(2, 1), QColor(255, 0, 0));
    w->Unload();
}

TEST_F(Seals, ARowIsHighlightedOnlyWhileItsSealIsShown)
{
    auto* w = openRegister();
    // Returns the top row of the first selected range, or 0 when nothing is selected; row 0 is the
    // header, so 0 never means a seal.
    auto highlighted = [&] {
        const auto ranges = w->MSFlexGrid1->selectedRanges();
        return ranges.isEmpty() ? 0 : ranges.first().topRow();
    };
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(w->Text2->text(), "");
    // Right after opening, 取消新增 shows the last seal; otherwise the seal shown before.
    Click(w->Command5);
    Click(w->Command5);
    // Straight after opening, with no seal shown yet, cancelling shows the last row, here row 2.
    EXPECT_EQ(w->Text2->text(), w->MSFlexGrid1->TextMatrix(2, 1));
    EXPECT_EQ(highlighted(), 2);
    ClickCell(w->MSFlexGrid1, 1, 1);
    Click(w->Command5);
    // Starting an add removes the highlight even though a seal was shown.
    EXPECT_EQ(highlighted(), 0);
    Click(w->Command5);
    EXPECT_EQ(w->Text2->text(), w->MSFlexGrid1->TextMatrix(1, 1));
    EXPECT_EQ(highlighted(), 1);
    // 查询 empties the boxes and leaves no seal highlighted.
    Click(w->Command12);
    EXPECT_EQ(w->Text2->text(), "");
    EXPECT_EQ(highlighted(), 0);
    // currentRow below 1 means neither a seal row nor a stale current row remains.
    EXPECT_LT(w->MSFlexGrid1->currentRow(), 1);
    w->Unload();
}

TEST_F(Seals, TheViewerShowsScrollBarsOnlyWhereThePictureIsLarger)
{
    auto* w = openRegister();
    // The frame size is fixed so the viewer's size, and with it when scroll bars are needed, is
    // the same on every run.
    w->frame()->resize(1200, 900);
    Click(w->Command5);
    files->answer(picture("wide.jpg", 2000, 50));
    QTest::mouseClick(w->Label2, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(w->HScroll1->isVisible());
    EXPECT_FALSE(w->VScroll1->isVisible());
    files->answer(picture("small.jpg", 20, 20));
    QTest::mouseClick(w->Label2, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(w->HScroll1->isVisible());
    EXPECT_FALSE(w->VScroll1->isVisible());
    w->Unload();
}

namespace {
class SealUse : public Seals {
protected:
    // The window is created with new and handed to inModal, which runs body while the window is
    // open modally.
    void inWindow(const QString& key, bool contract, const std::function<void(frm用印设置*)>& body)
    {
        auto* w = new frm用印设置;
        // setRecord is given the key and whether it names a countersign path (true) or a document
        // name (false).
        w->setRecord(key, contract);
        inModal(w, body);
    }
    static void choose(frm用印设置* w, const QString& text)
    {
        // ASSERT inside a void helper returns only from the helper, so the calling test carries on
        // after a failure.
        const auto items = w->List1->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        w->List1->setCurrentItem(items[0]);
        // setCurrentItem does not emit itemClicked, so it is emitted by hand as a mouse click
        // would.
        emit w->List1->itemClicked(items[0]);
    }
};
}  // namespace

TEST_F(SealUse, ADocumentNamesSealIsChosenOrSetToNone)
{
    inWindow("HT001", false, [&](frm用印设置* w) {
        EXPECT_EQ(w->windowTitle(), "行政文件用印设置");
        QStringList items;
        for (int i = 0; i < w->List1->count(); ++i)
            items << w->List1->item(i)->text();
        // 无 comes first, followed by the seals in use; the ended seal is not offered.
        EXPECT_EQ(items, QStringList({"无", "公司公章", "公司合同专用章"}));
        EXPECT_EQ(w->Text1->text(), "公司合同专用章");
        choose(w, "公司公章");
        EXPECT_TRUE(w->Image1->isVisible());
        choose(w, "无");
        EXPECT_EQ(w->Text1->text(), "");
        EXPECT_FALSE(w->Image1->isVisible());
        Click(w->Command1);
    });
    // Choosing 无 and confirming stores NULL, not an empty name.
    EXPECT_TRUE(scalar("select 印章名称 from XZ文件名称 where 文件编号 = 'HT001'").isNull());
    EXPECT_EQ(msgs->texts(), QStringList({"行政文件用印设置成功！"}));
    EXPECT_EQ(msgs->shown()[0].title, "系统提示");
}

// The window opens on the seal the record names: highlighted, its picture shown, and the
// keys go on from it (↑ reaches the seal above, not 无); a record without one opens on 无.
TEST_F(SealUse, TheListOpensOnTheSealStored)
{
    for (bool contract : {false, true}) {
        SCOPED_TRACE(contract ? "合同会签用印设置" : "行政文件用印设置");
        // The path row is given a seal first so both kinds of record open on the same seal.
        if (contract)
            exec("update 合同会签路径设置 set 印章名称 = '公司合同专用章' where 路径编号 = '01-0001'");
        inWindow(contract ? "01-0001" : "HT001", contract, [&](frm用印设置* w) {
            ASSERT_NE(w->List1->currentItem(), nullptr);
            EXPECT_EQ(w->List1->currentItem()->text(), "公司合同专用章");
            EXPECT_TRUE(w->List1->currentItem()->isSelected());
            EXPECT_TRUE(w->Image1->isVisible());
            EXPECT_EQ(w->Text1->text(), "公司合同专用章");
            // Up from the stored seal reaching 公司公章 proves the stored seal is the list's current
            // item, not just the text shown.
            QTest::keyClick(w->List1, Qt::Key_Up);
            EXPECT_EQ(w->Text1->text(), "公司公章");
        });
    }
    exec("update XZ文件名称 set 印章名称 = null where 文件编号 = 'HT001'");
    inWindow("HT001", false, [&](frm用印设置* w) {
        ASSERT_NE(w->List1->currentItem(), nullptr);
        EXPECT_EQ(w->List1->currentItem()->text(), "无");
        EXPECT_FALSE(w->Image1->isVisible());
        EXPECT_EQ(w->Text1->text(), "");
    });
}

TEST_F(SealUse, KeysThroughTheListShowTheSealReached)
{
    inWindow("HT001", false, [&](frm用印设置* w) {
        choose(w, "无");
        // Down from 无 reaches the first seal, and Home goes back to 无, which clears the text.
        QTest::keyClick(w->List1, Qt::Key_Down);
        EXPECT_EQ(w->List1->currentItem()->text(), "公司公章");
        EXPECT_EQ(w->Text1->text(), "公司公章");
        QTest::keyClick(w->List1, Qt::Key_End);
        EXPECT_EQ(w->Text1->text(), "公司合同专用章");
        QTest::keyClick(w->List1, Qt::Key_Home);
        EXPECT_EQ(w->Text1->text(), "");
    });
}

// The focus arriving in the list by Tab chooses no seal: 确定 then stores nothing.
TEST_F(SealUse, TabbingIntoTheListChoosesNoSeal)
{
    inWindow("HT001", false, [&](frm用印设置* w) {
        ASSERT_EQ(w->Text1->text(), "公司合同专用章");
        w->List1->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(w->Text1->text(), "公司合同专用章");
        Click(w->Command1);
    });
    EXPECT_EQ(scalar("select 印章名称 from XZ文件名称 where 文件编号 = 'HT001'").toString(), "公司合同专用章");
    EXPECT_EQ(msgs->texts(), QStringList({"用印设置没有改变，未做修改。"}));
}

TEST_F(SealUse, AnEndedSealIsReportedAndAnUnchangedChoiceWritesNothing)
{
    exec("update XZ文件名称 set 印章名称 = '财务专用章' where 文件编号 = 'XZ003'");
    // The trigger aborts any update of the table, so the test would fail if the window wrote
    // anything.
    exec("create trigger no_write before update on XZ文件名称 begin select raise(abort, '不应写入'); end");
    inWindow("XZ003", false, [&](frm用印设置* w) {
        EXPECT_EQ(w->Text1->text(), "财务专用章");
        Click(w->Command1);
        // Nothing written, no success: the window stays for a choice.
        EXPECT_TRUE(w->isVisible());
        // The window is unloaded here because a refused confirmation leaves it open and inModal
        // would otherwise not return.
        w->Unload();
    });
    EXPECT_EQ(msgs->texts(), QStringList({"原设置的印章在印章列表中没有找到，可能该印章已经停止使用，请选择新的印章！",
                                          "原设置的印章“财务专用章”已经停止使用，您没有选择新的印章，用印设置未做修改！"}));
    // A seal still in use, unchanged: no success either.
    msgs->clear();
    inWindow("HT001", false, [&](frm用印设置* w) { Click(w->Command1); });
    EXPECT_EQ(msgs->texts(), QStringList({"用印设置没有改变，未做修改。"}));
}

TEST_F(SealUse, AChoiceForARecordThatIsGoneSaysNothingWasSaved)
{
    struct Case {
        QString key;
        bool contract;
        QString message;
    };
    // Both cases use a key with no row; only the message differs between document names and
    // countersign paths.
    const Case cases[] = {
        {"NO-SUCH", false, "该文件名称已不存在，用印设置没有保存！"},
        {"NO-SUCH", true, "该会签路径已不存在，用印设置没有保存！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        msgs->clear();
        inWindow(c.key, c.contract, [&](frm用印设置* w) {
            choose(w, "公司公章");
            Click(w->Command1);
        });
        EXPECT_EQ(msgs->texts(), QStringList({c.message}));
    }
}

TEST_F(SealUse, ASealIsShownAtItsRealSize)
{
    exec("update XZ印章设置 set 宽度 = 4, 高度 = 3 where 名称 = '公司公章'");
    inWindow("XZ001", false, [&](frm用印设置* w) {
        choose(w, "公司公章");
        // Pixels per millimetre are the physical DPI over 25.4; at 96 DPI, 4 cm gives 40 × 3.78 ≈
        // 151 pixels.
        const double mmX = w->physicalDpiX() / 25.4, mmY = w->physicalDpiY() / 25.4;
        EXPECT_NEAR(w->Image1->width(), 40 * mmX, 1);
        EXPECT_NEAR(w->Image1->height(), 30 * mmY, 1);
        // The picture's centre must lie on the middle of Picture1, within one pixel.
        EXPECT_NEAR(w->Image1->x() + w->Image1->width() / 2.0, w->Picture1->width() / 2.0, 1);
    });
}

TEST_F(SealUse, ACountersignPathChoosesItsSealFromItsRow)
{
    auto* paths = new frm合同审批会签路径;
    paths->setContractType("合同类型“设备维保合同”的审批（会签）路径", "01");
    // The outer handler runs once the paths window is shown; it registers the inner handler before
    // clicking, so the handler is ready when the seal-use window opens.
    modal->then([&](QWidget*) {
        modal->then([&](QWidget* child) {
            auto* w = static_cast<frm用印设置*>(child);
            EXPECT_EQ(w->windowTitle(), "合同会签用印设置");
            EXPECT_EQ(w->Text1->text(), "公司公章");
            choose(w, "公司合同专用章");
            Click(w->Command1);
        });
        // Column 10 of a path's row is the one that opens the seal-use window for that path.
        ClickCell(paths->MSFlexGrid1, 1, 10);
    });
    ShowModal(paths);
    QApplication::processEvents();
    EXPECT_EQ(scalar("select 印章名称 from 合同会签路径设置 where 路径编号 = '01-0001'").toString(), "公司合同专用章");
    EXPECT_EQ(msgs->last(), "合同会签用印设置成功！");
}

TEST_F(Seals, TheHintBandRunsAlongTheViewersEdgeClearOfAChosenPicture)
{
    auto* w = openRegister();
    Click(w->Command5);
    ASSERT_TRUE(w->Label2->isVisible());
    files->answer(picture("small.jpg", 60, 60));
    QTest::mouseClick(w->Label2, Qt::LeftButton);
    ASSERT_FALSE(w->Picture3->pixmap().isNull());
    // The hint band stays visible after a picture is chosen, since clicking it chooses another
    // picture.
    EXPECT_TRUE(w->Label2->isVisible());  // still the way to choose another picture
    const QRect viewer = w->Picture2->geometry();
    const QRect band = w->Label2->geometry();
    // The band lies along the viewer's bottom edge and spans its whole width.
    EXPECT_EQ(band.bottom(), viewer.bottom());
    EXPECT_EQ(band.width(), viewer.width());
    // A picture smaller than the viewer stands in its middle, above the band.
    const QRect shown(w->Picture3->mapTo(w->Frame1, QPoint(0, 0)), w->Picture3->size());
    EXPECT_FALSE(shown.intersects(band));
    w->Unload();
}
