/*
 * Tests the shared procedures the windows call: key filtering for numeric input, combo selection,
 * copying files into and out of blob fields, group lookups, grid helpers, centring in the MDI area
 * and error reporting. DbTest supplies the database and the msgs recorder of shown message boxes.
 * The local helpers make patterned bytes and write and read files, so blob round trips can be
 * compared byte for byte.
 */
#include "support/Fixture.h"

#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Twips.h"
#include "app/MDIForm1.h"
#include "shell/ModuleProcedures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace testsupport;

namespace {
class ModuleProcedures : public DbTest {};

// Repeats a to z, so a lost or reordered piece changes the content. For example, pattern(28) ends
// in "ab".
QByteArray pattern(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char('a' + i % 26);
    return b;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // Returns a marker for a missing file, so it never compares equal to real content or to an
    // empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
}  // namespace

TEST_F(ModuleProcedures, DigitKeyFilter)
{
    // Kept keys come back unchanged and rejected keys come back as 0. Each of the two rejected
    // cases shows one message, so two are expected.
    struct { int key; int kept; } cases[] = {{45, 45}, {13, 13}, {8, 8}, {48, 48}, {57, 57}, {46, 0}, {65, 0}};
    for (auto c : cases)
        EXPECT_EQ(DigitKeyFilter(c.key), c.kept) << c.key;
    ASSERT_EQ(msgs->shown().size(), 2);
    EXPECT_EQ(msgs->shown()[0].text, "只能输入数字");
    EXPECT_EQ(msgs->shown()[0].icon(), 0);
}

TEST_F(ModuleProcedures, SelectComboItemTrimsBothSides)
{
    QComboBox combo;
    combo.addItems({"B", "A", " A"});
    combo.setCurrentIndex(0);
    // Trimming " A " gives "A", which first matches index 1. The empty text and the lower-case "a"
    // match nothing, which leaves no item selected.
    SelectComboItem(&combo, " A ");
    EXPECT_EQ(combo.currentIndex(), 1);
    SelectComboItem(&combo, "");
    EXPECT_EQ(combo.currentIndex(), -1);
    SelectComboItem(&combo, "a");
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(ModuleProcedures, BlobFieldChunksAndFiles)
{
    Db::BlobField field;
    // An empty file leaves the field as it was.
    writeFile(tempPath("empty"), {});
    EXPECT_TRUE(SaveFileToField(field, tempPath("empty")));
    EXPECT_TRUE(field.isNull());
    // Seven bytes count as no content.
    writeFile(tempPath("seven"), "1234567");
    EXPECT_TRUE(SaveFileToField(field, tempPath("seven")));
    EXPECT_FALSE(SaveFieldToFile(field, tempPath("out7")));
    EXPECT_FALSE(QFile::exists(tempPath("out7")));
    Db::Exec("create table Blobs (ID integer primary key, Data blob)");
    for (int size : {8, 2048, 2049, 5000}) {
        writeFile(tempPath("in"), pattern(size));
        Db::BlobField f;
        ASSERT_TRUE(SaveFileToField(f, tempPath("in")));
        // Round trip through the database as the windows do.
        Db::Exec("delete from Blobs");
        Db::Exec("insert into Blobs (Data) values (?)", {f.value()});
        Db::BlobField back = Db::BlobField::fromValue(Db::Scalar("select Data from Blobs"));
        // Fills the output with a longer file first, so a short result proves the file was
        // truncated.
        writeFile(tempPath("out"), pattern(9000));  // a longer file is replaced whole
        ASSERT_TRUE(SaveFieldToFile(back, tempPath("out"))) << size;
        EXPECT_EQ(readFile(tempPath("out")), pattern(size)) << size;
    }
    EXPECT_FALSE(SaveFileToField(field, tempPath("no-such-file")));
    EXPECT_EQ(msgs->last(), "文件未找到");
    EXPECT_EQ(msgs->shown().last().title, "写图像数据出错!");
    // A path that is there but cannot be read is no missing file.
    EXPECT_FALSE(SaveFileToField(field, QFileInfo(tempPath("in")).path()));
    EXPECT_EQ(msgs->last(), "路径/文件访问错误");
}

TEST_F(ModuleProcedures, AFailedSaveFieldToFileLeavesTheExistingFileAsItWas)
{
    Db::BlobField field;
    writeFile(tempPath("in"), pattern(3000));
    ASSERT_TRUE(SaveFileToField(field, tempPath("in")));
    ASSERT_TRUE(SaveFieldToFile(field, tempPath("first")));
    // Its pieces are read: a second download gets short pieces and fails.
    writeFile(tempPath("keep"), "precious content");
    EXPECT_FALSE(SaveFieldToFile(field, tempPath("keep")));
    EXPECT_EQ(readFile(tempPath("keep")), "precious content");
    ASSERT_FALSE(msgs->shown().isEmpty());
    EXPECT_EQ(msgs->shown().last().title, "下载文件出错!");
    EXPECT_EQ(msgs->shown().last().icon(), vb::vbCritical);
    // Nothing is left beside it.
    EXPECT_EQ(QDir(QFileInfo(tempPath("keep")).path()).entryList({"keep*"}, QDir::Files), QStringList{"keep"});
}

TEST_F(ModuleProcedures, GroupLookupsCompareIdAndName)
{
    exec("insert into [Group] (GroupID, GroupName) values ('G1', '财务组'), ('G2', '工程组')");
    EXPECT_FALSE(GroupNameTaken("G1", "财务组"));
    EXPECT_TRUE(GroupNameTaken("G2", "财务组"));
    // A name containing quotes is matched as plain text and finds no row.
    EXPECT_FALSE(GroupNameTaken("G2", "x' or '1'='1"));
    EXPECT_TRUE(GroupIdExists("G2"));
    EXPECT_FALSE(GroupIdExists("G3"));
}

TEST_F(ModuleProcedures, GridHelpers)
{
    FlexGrid g;
    g.setRows(10);
    g.setCols(3);
    g.setTextMatrix(0, 0, "很长的列标题文字");
    g.setColWidth(2, 777);
    g.setFixedAlignment(0, FlexGrid::flexAlignCenterCenter);
    g.setFixedAlignment(1, FlexGrid::flexAlignLeftCenter);
    AutoFitGridColumns(&g, &g);
    EXPECT_EQ(g.ColWidth(2), 780);  // general alignment: untouched (777 twips round to whole pixels)
    EXPECT_EQ(g.ColWidth(1), 90);   // every text empty
    EXPECT_GT(g.ColWidth(0), 90 + 1000);
    ClearGridRows(&g);
    // Clearing leaves two rows, the header and one empty row.
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.TextMatrix(1, 0), "");
}

TEST_F(ModuleProcedures, CenterInMdi)
{
    MDIForm1* main = MDIForm1::instance();
    main->resize(1000, 800);
    main->show();
    Form f;
    f.setTwipsSize(3000, 1500);
    CenterInMdi(&f);  // not in the main window: placed in its own coordinates
    const double inner = twips::fromPx(main->mdiArea()->viewport()->width());
    // The tolerance of 15 twips allows for rounding to whole pixels.
    EXPECT_NEAR(f.Left(), (inner - f.Width()) / 2, 15);
    delete main;
}

TEST_F(ModuleProcedures, ShowProcErrorAddsTheDescriptionOnASecondLine)
{
    // GuardProc returns false when the body fails. It shows the procedure name on the first line
    // and the database's description on the second.
    EXPECT_FALSE(GuardProc(QStringLiteral("Command1_Click"), [] {
        Db::Exec(QStringLiteral("insert into 没有这张表 values (1)"));
    }));
    ASSERT_EQ(msgs->shown().size(), 1);
    const ShownMessage& m = msgs->shown().first();
    const QStringList lines = m.text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2) << m.text.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" Command1_Click"))) << m.text.toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("没有这张表"))) << m.text.toStdString();
    EXPECT_EQ(m.style, vb::vbOKOnly);
    EXPECT_EQ(m.title, ProgramTitle());

    msgs->clear();
    // With no description, the number and the procedure name are joined by one space, and there is
    // no second line.
    ShowProcError(7, QStringLiteral("Form_Load"));
    EXPECT_EQ(msgs->last(), QStringLiteral("7 Form_Load"));
}
