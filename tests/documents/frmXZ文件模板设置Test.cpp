/*
 * Tests the template-editing window, which is reached from the type-and-name hub by selecting a
 * type row, then a name row, then clicking Command13 to open it modally. Each test starts with
 * demo data and its own application directory, and checks the window's effects through the XZ文件模板
 * and XZ文件模板图片 tables and the files it writes under HTMLTemplate. Stored template text is compared
 * as UTF-16LE bytes. Message boxes, file pickers and the font dialog are answered through fixture
 * hooks set before the click that raises them. The cases cover RTF and HTML modes, picture
 * handling, source encodings, empty templates, formatting controls, the source panel, and rows
 * changed by others while the window is open.
 */
#include "support/Fixture.h"
#include "support/Gestures.h"

#include "documents/FrmXZ文件类型及名称设置.h"
#include "documents/frmXZ文件模板设置.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/formats/Rtf.h"
#include "platform/program/Shell.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>

#include <unistd.h>

using namespace testsupport;

namespace {

// Every test gets a fresh demo database and a private app directory, so HTMLTemplate files written
// by one test are never seen by another.
class PageTemplateTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        appDir = tempPath("app");
        QDir().mkpath(appDir);
        // Set before any window opens, because the window resolves HTMLTemplate and fileimg
        // against this path when it is shown.
        SetAppPath(appDir);
    }
    void TearDown() override
    {
        // Cleared here because the font test's handler captures a local by reference and must not
        // outlive that test.
        SetFontDialogHandler({});
        SetAppPath(QString());
        DbTest::TearDown();
    }

    // Opens the template window of a name from the hub's 文档模板 and runs body inside it.
    void inWindow(const QString& number, const std::function<void(frmXZ文件模板设置*)>& body)
    {
        // Grid rows start at 1 because row 0 holds the headers; if no row matches the type or
        // number, no window opens and the check on ran fails.
        auto* hub = OpenForm<FrmXZ文件类型及名称设置>();
        const QString type = scalar("select 文件类型 from XZ文件名称 where 文件编号=?", {number}).toString();
        for (int r = 1; r < hub->MSFlexGrid1->Rows(); ++r)
            if (hub->MSFlexGrid1->TextMatrix(r, 1) == type)
                ClickCell(hub->MSFlexGrid1, r, 1);
        for (int r = 1; r < hub->MSFlexGrid2->Rows(); ++r)
            if (hub->MSFlexGrid2->TextMatrix(r, 1) == number)
                ClickCell(hub->MSFlexGrid2, r, 1);
        bool ran = false;
        // The hook must be registered before the click, since the window is modal and the body has
        // to run while it is still open.
        modal->then([&](QWidget* child) {
            ran = true;
            auto* w = dynamic_cast<frmXZ文件模板设置*>(child);
            // A failed ASSERT here leaves only the lambda, so body is skipped while ran is already
            // true.
            ASSERT_TRUE(w);
            body(w);
        });
        Click(hub->Command13);
        EXPECT_TRUE(ran);
    }
    qint64 nameId(const QString& number) { return scalar("select ID from XZ文件名称 where 文件编号=?", {number}).toLongLong(); }
    // Truncate lets the encoding cases rewrite the same path with shorter contents without leaving
    // stale bytes behind.
    QString file(const QString& relative, const QByteArray& bytes)
    {
        const QString path = tempPath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // Returns empty bytes when the file is missing, so a missing file compares unequal to any
        // non-empty expectation.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Builds the UTF-16LE bytes that 模板内容 holds, low byte first for each code unit; for example, 请
    // (U+8BF7) becomes F7 8B.
    static QByteArray utf16(const QString& s)
    {
        QByteArray out;
        for (QChar c : s)
            out.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        return out;
    }
    QString appDir;
};

TEST_F(PageTemplateTest, ANameWithoutTemplateOpensInRtfModeAndSavesTheEditorsRtf)
{
    inWindow("XZ003", [&](frmXZ文件模板设置* w) {
        // Tag carries the name's ID as decimal text.
        EXPECT_EQ(w->Tag, QString::number(nameId("XZ003")));
        EXPECT_EQ(w->Label1->text(), "费用请示");
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
        EXPECT_FALSE(w->Check1->isChecked());
        EXPECT_TRUE(w->Picture1->isVisible());
        EXPECT_FALSE(w->Picture2->isVisible());
        EXPECT_FALSE(w->Command5->isVisible());
        EXPECT_TRUE(w->BrowserBlank());
        EXPECT_TRUE(QDir(appDir + "/HTMLTemplate/fileimg").exists());

        w->Text3->setFocus();
        TypeKeys(w->Text3, "请示");
        Click(w->Command1);
        ASSERT_EQ(count("XZ文件模板", "行政文件ID=?", {nameId("XZ003")}), 1);
        const Db::Row r = rows("select * from XZ文件模板 where 行政文件ID=?", {nameId("XZ003")}).first();
        EXPECT_EQ(Db::Int(r, "行政文件ID"), nameId("XZ003"));
        EXPECT_EQ(Db::Text(r, "模板文件类型"), "RTF");
        // In RTF mode no page file is involved, so the title stays empty.
        EXPECT_EQ(Db::Text(r, "模板标题"), "");
        const QString stored = w->Text3->TextRTF();
        EXPECT_EQ(r.value("模板内容").toByteArray(), utf16(stored));
        EXPECT_TRUE(stored.contains("\\u-29705?") && stored.contains("\\u31034?")) << stored.toStdString();

        // A second save rewrites the same row.
        w->Text3->setFocus();
        // Appending at the end makes the reopened text read 请示单 rather than having 单 inserted at
        // the old cursor.
        w->Text3->moveCursor(QTextCursor::End);
        TypeKeys(w->Text3, "单");
        Click(w->Command1);
        EXPECT_EQ(count("XZ文件模板", "行政文件ID=?", {nameId("XZ003")}), 1);
        EXPECT_EQ(scalar("select 模板内容 from XZ文件模板 where 行政文件ID=?", {nameId("XZ003")}).toByteArray(),
                  utf16(w->Text3->TextRTF()));
        // Neither save may raise a message box.
        EXPECT_TRUE(msgs->shown().isEmpty());
    });
    // The next opening shows it again.
    inWindow("XZ003", [&](frmXZ文件模板设置* w) { EXPECT_EQ(w->Text3->toPlainText(), "请示单"); });
}

TEST_F(PageTemplateTest, AnHtmlPageIsStoredAsItsBodyWithItsPicturesAndWrittenBackBeforeItIsShown)
{
    // Pictures are read relative to HTMLTemplate, not to the page's own folder; secret.png sits
    // one level above it, where ../secret.png points.
    file("app/HTMLTemplate/fileimg/a.jpg", "JPEG-BYTES-A");
    file("app/HTMLTemplate/fileimg/b.png", "PNG-BYTES-BB");
    file("app/secret.png", "SECRET-BYTES");
    const QString body =
        "<p>ab</p><img src=\"fileimg/a.jpg\"><IMG alt=x SRC=\"fileimg/b.png\"><img src=\"../secret.png\"><img src=''>";
    const QString page = file("elsewhere/notice.htm", ("<html><head><title>t</title></head><BODY class=x>" + body
                                                        + "</body></html>")
                                                           .toUtf8());
    inWindow("XZ001", [&](frmXZ文件模板设置* w) {
        Click(w->Check1);
        EXPECT_TRUE(w->Picture2->isVisible());
        EXPECT_TRUE(w->Command5->isVisible());
        files->answer(page);
        Click(w->Command2);
        EXPECT_EQ(w->PageFilePath, page);
        // Only the text between the body tags is kept, with the body tag's attributes dropped.
        EXPECT_EQ(w->获取网页内容(), body);
        Click(w->Command1);
    });
    const Db::Row r = rows("select * from XZ文件模板 where 行政文件ID=?", {nameId("XZ001")}).first();
    EXPECT_EQ(Db::Text(r, "模板文件类型"), "HTML");
    // The title comes from the imported file's name, without its folder.
    EXPECT_EQ(Db::Text(r, "模板标题"), "notice.htm");
    EXPECT_EQ(r.value("模板内容").toByteArray(), utf16(body));
    QStringList pictures;
    for (const Db::Row& p : rows("select ImageName, Image from XZ文件模板图片 where TemplatID=? order by ID", {r.value("ID")}))
        pictures << Db::Text(p, "ImageName") + "=" + (Db::IsNull(p, "Image") ? QString("NULL") : p.value(1).toString());
    // Every img gets a row in document order, even when its bytes were not read; those rows hold
    // NULL.
    EXPECT_EQ(pictures, QStringList({"fileimg/a.jpg=JPEG-BYTES-A", "fileimg/b.png=PNG-BYTES-BB", "../secret.png=NULL", "=NULL"}));
    // The empty name's read fails as the module procedure says; the picture outside is not read, and said so once.
    ASSERT_EQ(msgs->shown().size(), 2) << msgs->texts().join("|").toStdString();
    EXPECT_EQ(msgs->shown()[0].title, "写图像数据出错!");
    EXPECT_TRUE(msgs->shown()[1].text.contains("../secret.png"));

    // Shown again: the pictures and the page are written into HTMLTemplate, and the page read from there.
    QFile::remove(appDir + "/HTMLTemplate/fileimg/a.jpg");
    QFile::remove(appDir + "/HTMLTemplate/fileimg/b.png");
    // This picture holds only four bytes, which by the check below is too few to be written out.
    exec("insert into XZ文件模板图片 (TemplatID, ImageName, Image) values (?, 'fileimg/tiny.gif', X'01020304')", {r.value("ID")});
    exec("insert into XZ文件模板图片 (TemplatID, ImageName, Image) values (?, '/tmp/evil.gif', X'0102030405060708090A')",
         {r.value("ID")});
    msgs->clear();
    inWindow("XZ001", [&](frmXZ文件模板设置* w) {
        EXPECT_TRUE(w->Check1->isChecked());
        EXPECT_EQ(w->PageFilePath, appDir + "/HTMLTemplate/notice.htm");
        // The page is written back as the stored body plus CRLF, in UTF-8, and the window then
        // loads it from HTMLTemplate.
        EXPECT_EQ(read(appDir + "/HTMLTemplate/notice.htm"), (body + "\r\n").toUtf8());
        EXPECT_EQ(w->获取网页内容(), body);
        EXPECT_EQ(read(appDir + "/HTMLTemplate/fileimg/a.jpg"), QByteArray("JPEG-BYTES-A"));
        EXPECT_EQ(read(appDir + "/HTMLTemplate/fileimg/b.png"), QByteArray("PNG-BYTES-BB"));
        EXPECT_FALSE(QFile::exists(appDir + "/HTMLTemplate/fileimg/tiny.gif"));  // 7 bytes or fewer
        // An absolute picture name is not written anywhere; the single message checked after the
        // window closes names it.
        EXPECT_FALSE(QFile::exists("/tmp/evil.gif"));
    });
    ASSERT_EQ(msgs->shown().size(), 1) << msgs->texts().join("|").toStdString();
    EXPECT_TRUE(msgs->last().contains("/tmp/evil.gif"));
}

TEST_F(PageTemplateTest, AnImportedPageOrRtfFileIsReadInItsOwnEncodingAndStoredAsItsText)
{
    const QString body = "<p>行政通知：请于周一前提交</p>";
    const QString traditional = "<p>繁體中文通知</p>";
    struct Case {
        const char* name;
        QByteArray head;  // before the body, declaring the charset
        const char* encoding;
        QString body;
    };
    // Each case gives the charset declaration, the encoder used to produce the file's bytes, and
    // the text expected back; GB2312 and GBK declarations are fed GB18030 bytes, which cover these
    // characters.
    const Case cases[] = {
        {"gb2312", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">", "GB18030", body},
        {"GBK", "<META charset=GBK>", "GB18030", body},
        {"GB18030", "<meta charset='gb18030' />", "GB18030", body},
        {"Big5", "<meta http-equiv=Content-Type content=\"text/html;charset=big5\">", "Big5", traditional},
        {"utf-8", "<meta charset=\"utf-8\">", "UTF-8", body},
        // Nothing declared: UTF-8 when the bytes are UTF-8, the system code page otherwise.
        {"undeclared UTF-8", "", "UTF-8", body},
        {"undeclared code page", "", "GB18030", body},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the table makes each case's save insert a fresh row.
        exec("delete from XZ文件模板");
        QStringEncoder encode(c.encoding);
        const QByteArray bytes = "<html><head>" + c.head + "<title>t</title></head><body>" + QByteArray(encode(c.body))
                                 + "</body></html>";
        const QString page = file("elsewhere/notice.htm", bytes);
        inWindow("XZ001", [&](frmXZ文件模板设置* w) {
            Click(w->Check1);
            files->answer(page);
            Click(w->Command2);
            EXPECT_EQ(w->获取网页内容(), c.body);
            Click(w->Command1);
        });
        // Whatever the source encoding, the stored content is the decoded text as UTF-16LE.
        EXPECT_EQ(scalar("select 模板内容 from XZ文件模板 where 行政文件ID=?", {nameId("XZ001")}).toByteArray(), utf16(c.body));
    }

    // An RTF file with raw code-page bytes, a picture's binary data holding a brace.
    exec("delete from XZ文件模板");
    // \bin4 marks the next four bytes as raw picture data, braces included, so they must be
    // skipped by count rather than read as group delimiters, or the text after the picture would
    // be lost.
    const QString rtfFile = file("elsewhere/notice.rtf",
                                 "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \xcb\xce\xcc\xe5;}}\\f0 "
                                 "\xc4\xe3\xba\xc3{\\pict\\pngblip\\bin4 \x89}{\\}\xa3\xa1}");
    inWindow("XZ001", [&](frmXZ文件模板设置* w) {
        files->answer(rtfFile);
        Click(w->Command2);
        EXPECT_EQ(w->Text3->toPlainText(), "你好！");
        Click(w->Command1);
    });
    const QByteArray units = scalar("select 模板内容 from XZ文件模板 where 行政文件ID=?", {nameId("XZ001")}).toByteArray();
    QTextDocument stored;
    // Turns the stored code units back into a string (size / 2 units) and parses it again, so the
    // stored RTF must itself be readable.
    rtf::Read(QString::fromUtf16(reinterpret_cast<const char16_t*>(units.constData()), units.size() / 2), stored);
    EXPECT_EQ(stored.toPlainText(), "你好！");
}

TEST_F(PageTemplateTest, AnEmptyPageAsksWhetherToStoreAnEmptyTemplate)
{
    struct Case {
        bool stored;  // an RTF row exists
        bool html;
        int answer;
        int rowsAfter;
        const char* typeAfter;
    };
    // With no stored row, yes in HTML mode stores an empty HTML row and no stores nothing. In RTF
    // mode, yes still leaves no row, even when one was stored. No with a stored RTF row keeps that
    // row.
    const Case cases[] = {
        {false, true, vb::vbYes, 1, "HTML"}, {false, true, vb::vbNo, 0, ""}, {false, false, vb::vbYes, 0, ""},
        {true, false, vb::vbYes, 0, ""},     {true, true, vb::vbNo, 1, "RTF"},
    };
    const QByteArray rtfPage = utf16("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard stored}");
    for (const Case& c : cases) {
        // The pointer difference gives the case's index for the trace.
        SCOPED_TRACE(std::to_string(&c - cases));
        exec("delete from XZ文件模板");
        if (c.stored)
            exec("insert into XZ文件模板 (行政文件ID, 模板文件类型, 模板内容) values (?, 'RTF', ?)", {nameId("XZ002"), rtfPage});
        msgs->clear();
        inWindow("XZ002", [&](frmXZ文件模板设置* w) {
            // Check1 toggles on each click, so it is clicked only when the current mode differs
            // from the wanted one.
            if (c.html != w->Check1->isChecked())
                Click(w->Check1);
            Click(w->Command4);  // 清空模板
            msgs->answer(c.answer);
            Click(w->Command1);
            // The prompt appears exactly once, with yes/no buttons, in every case.
            EXPECT_EQ(msgs->texts(), QStringList({"是否建立空白模板？"}));
            EXPECT_EQ(msgs->shown().first().buttons(), vb::vbYesNo);
            EXPECT_EQ(count("XZ文件模板"), c.rowsAfter);
            if (c.rowsAfter)
                EXPECT_EQ(scalar("select 模板文件类型 from XZ文件模板").toString(), QString::fromUtf8(c.typeAfter));
            // Declining the prompt reloads the stored template, switching back to RTF mode even
            // though HTML mode was chosen.
            if (c.stored && c.answer == vb::vbNo) {
                // The stored template is shown again, in its own mode.
                EXPECT_FALSE(w->Check1->isChecked());
                EXPECT_EQ(w->Text3->toPlainText(), "stored");
            }
            Click(w->Command3);
        });
    }
    EXPECT_EQ(scalar("select length(模板内容) from XZ文件模板 where 模板文件类型='HTML'").toInt(), 0);
}

TEST_F(PageTemplateTest, SavingInTheOtherModeStoresTheTypeTheContentIs)
{
    exec("delete from XZ文件模板");
    exec("insert into XZ文件模板 (行政文件ID, 模板标题, 模板文件类型, 模板内容) values (?, 'old.htm', 'HTML', ?)",
         {nameId("XZ002"), utf16("<p>old</p>")});
    inWindow("XZ002", [&](frmXZ文件模板设置* w) {
        EXPECT_TRUE(w->Check1->isChecked());
        // Leaving HTML mode and saving must replace the HTML row's type and content in place, not
        // add a second row.
        Click(w->Check1);
        w->Text3->setPlainText("now rich text");
        Click(w->Command1);
    });
    EXPECT_EQ(scalar("select 模板文件类型 from XZ文件模板 where 行政文件ID=?", {nameId("XZ002")}).toString(), "RTF");
    EXPECT_EQ(count("XZ文件模板", "行政文件ID=?", {nameId("XZ002")}), 1);
    inWindow("XZ002", [&](frmXZ文件模板设置* w) {
        EXPECT_FALSE(w->Check1->isChecked());
        EXPECT_EQ(w->Text3->toPlainText(), "now rich text");
    });
}

TEST_F(PageTemplateTest, ShowingAMixedSelectionChangesNothingAndTheToolbarActsOnTheSelection)
{
    inWindow("XZ003", [&](frmXZ文件模板设置* w) {
        QTextDocument doc;
        QTextCursor c(&doc);
        QTextCharFormat bold, plain;
        bold.setFontWeight(QFont::Bold);
        bold.setFontFamilies({"Arial"});
        plain.setFontFamilies({"宋体"});
        c.insertText("BOLD", bold);
        c.insertText("plain", plain);
        // Loading through the RTF writer gives two runs that differ in weight and font family, so
        // the selection below is mixed.
        w->Text3->setTextRTF(rtf::Write(doc));
        QTextCursor sel = w->Text3->textCursor();
        sel.setPosition(0);
        // Positions 0 to 9 cover BOLD (4) and plain (5).
        sel.setPosition(9, QTextCursor::KeepAnchor);
        w->Text3->setTextCursor(sel);
        EXPECT_FALSE(w->Check3[0]->isChecked());  // mixed shows clear
        EXPECT_EQ(w->Text8->text(), "");
        // Only showing the mixed selection must not apply the cleared boxes to the text: nothing
        // becomes protected and the first run stays bold.
        EXPECT_TRUE(w->Text3->IsProtectedAt(0) == false);
        QTextCursor probe(w->Text3->document());
        probe.setPosition(2);
        EXPECT_GE(probe.charFormat().fontWeight(), QFont::Bold);  // still bold

        // The boxes act on the selection when the user clicks them.
        Click(w->Check3[1]);
        // Check3[1] makes the selection italic and Check3[3] protects it, as the two probes inside
        // plain show.
        Click(w->Check3[3]);
        EXPECT_TRUE(w->Text3->IsProtectedAt(6));
        probe.setPosition(7);
        EXPECT_TRUE(probe.charFormat().fontItalic());
        // Alignment is refused on protected text.
        Click(w->Option1[2]);
        EXPECT_FALSE(w->Text3->document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter);

        // Swatches 20 and 21 are one colour; a swatch colours the selection and hides the palette.
        EXPECT_EQ(frmXZ文件模板设置::SwatchColour(20), frmXZ文件模板设置::SwatchColour(21));
        // Label20 opens the palette; picking a swatch colours the whole selection (192, 0, 0) and
        // closes it again.
        w->Label20->onClick();
        EXPECT_TRUE(w->Picture5->isVisible());
        w->Label19[8]->onClick();
        EXPECT_FALSE(w->Picture5->isVisible());
        probe.setPosition(1);
        EXPECT_EQ(probe.charFormat().foreground().color(), QColor(192, 0, 0));
    });
}

TEST_F(PageTemplateTest, TheFontDialogStartsFromTheBoxesAndSetsBoxesAndSelection)
{
    FontChoice seen;
    // The handler records the starting choice it is given and returns it with the name, size and
    // underline changed.
    SetFontDialogHandler([&](const FontChoice& start) {
        seen = start;
        FontChoice chosen = start;
        chosen.name = "黑体";
        chosen.size = 12;
        chosen.underline = true;
        return chosen;
    });
    inWindow("XZ003", [&](frmXZ文件模板设置* w) {
        w->Text3->setPlainText("abc");
        w->Text3->selectAll();
        // A fractional size typed in the box reaches the dialog as 10.5, so the start comes from
        // the boxes rather than the selected text.
        Type(w->Text9, "10.5");
        Type(w->Text8, "宋体");
        Click(w->Command9);
        EXPECT_EQ(seen.name, "宋体");
        EXPECT_EQ(seen.size, 10.5);
        EXPECT_EQ(w->Text8->text(), "黑体");
        // A whole-number size is shown without a decimal part.
        EXPECT_EQ(w->Text9->text(), "12");
        EXPECT_FALSE(w->Check3[0]->isChecked());
        EXPECT_FALSE(w->Check3[1]->isChecked());
        EXPECT_TRUE(w->Check3[2]->isChecked());
        QTextCursor probe(w->Text3->document());
        probe.setPosition(2);
        EXPECT_TRUE(probe.charFormat().fontUnderline());
        EXPECT_EQ(probe.charFormat().fontPointSize(), 12);
        // RTF sizes count half-points, so 12 pt is written as \fs24.
        EXPECT_TRUE(w->Text3->TextRTF().contains("\\fs24\\ul"));
    });
}

}  // namespace

namespace {
TEST_F(PageTemplateTest, TheSourcePanelSavesThePageFileAndCopiesPicturesIntoFileimg)
{
    file("elsewhere/pic.gif", "GIF89a-picture");
    const QString page = file("elsewhere/page.htm", "<html><body><img src=\"pic.gif\"></body></html>");
    inWindow("XZ003", [&](frmXZ文件模板设置* w) {
        Click(w->Check1);
        // Without an imported page there is no file name to save the source under, so one message
        // is shown.
        Click(w->Command6);  // no page file yet: nothing to name the source by
        EXPECT_EQ(msgs->shown().size(), 1);
        msgs->clear();
        files->answer(page);
        Click(w->Command2);
        Click(w->Command5);
        EXPECT_TRUE(w->Picture3->isVisible());
        // The panel shows only the body of the page.
        EXPECT_EQ(w->Text1->toPlainText(), "<img src=\"pic.gif\">");

        auto select = [&](const QString& text) {
            QTextCursor c = w->Text1->textCursor();
            const int at = w->Text1->toPlainText().indexOf(text);
            c.setPosition(at);
            c.setPosition(at + text.size(), QTextCursor::KeepAnchor);
            w->Text1->setTextCursor(c);
        };
        // Successive Command8 clicks run through its checks: no selection, a selection that is not
        // a picture path, a valid path with no new name, a successful copy, and a repeat of the
        // same name; each failure gives one message, in that order.
        Click(w->Command8);
        select("src");
        Click(w->Command8);
        select("pic.gif");
        Click(w->Command8);
        Type(w->Text2, "logo");
        Click(w->Command8);
        Click(w->Command8);
        EXPECT_EQ(msgs->texts(), QStringList({"请选择源代码中的图片路径及文件名", "所选图片路径及文件名有误",
                                              "请输入图片的名称\r\n【提醒】请修改源代码中的文件名",
                                              "文件名重复，请输入新的文件名"}));
        // The copy takes the typed name plus the original extension, and its bytes are read from
        // the page's own folder.
        EXPECT_EQ(read(appDir + "/HTMLTemplate/fileimg/logo.gif"), QByteArray("GIF89a-picture"));

        // The source, rewritten to name the copy, is saved under the page's name in HTMLTemplate.
        const QString stored = appDir + "/HTMLTemplate/page.htm";
        w->Text1->setPlainText("<img src=\"fileimg/logo.gif\">");
        // Saving the source writes it under the page's file name in HTMLTemplate and repoints
        // PageFilePath there.
        Click(w->Command6);
        EXPECT_TRUE(w->Picture3->isVisible());
        EXPECT_EQ(w->PageFilePath, stored);
        EXPECT_EQ(read(stored), QByteArray("<img src=\"fileimg/logo.gif\">\r\n"));

        // Saved again, it is a complete new file in place of the earlier one, never rewritten
        // in place (where a kill during the write would leave it half-written): a second name
        // held on the earlier file keeps its bytes, and no temporary file stays behind.
        const QString held = tempPath("held.htm");
        // A second hard link to the saved file shows whether the next save replaces the file or
        // rewrites it in place.
        ASSERT_EQ(::link(QFile::encodeName(stored).constData(), QFile::encodeName(held).constData()), 0);
        w->Text1->setPlainText("<p><img src=\"fileimg/logo.gif\"></p>");
        Click(w->Command6);
        EXPECT_EQ(read(stored), QByteArray("<p><img src=\"fileimg/logo.gif\"></p>\r\n"));
        EXPECT_EQ(read(held), QByteArray("<img src=\"fileimg/logo.gif\">\r\n"));
        // Only the page remains in HTMLTemplate, with no leftover temporary file, hidden ones
        // included.
        EXPECT_EQ(QDir(appDir + "/HTMLTemplate").entryList(QDir::Files | QDir::Hidden), QStringList({"page.htm"}));
        Click(w->Command7);
        EXPECT_FALSE(w->Picture3->isVisible());
        Click(w->Command1);
    });
    // Pictures copied through the panel are stored with the template when it is saved.
    EXPECT_EQ(scalar("select Image from XZ文件模板图片 where ImageName='fileimg/logo.gif'").toByteArray(), QByteArray("GIF89a-picture"));
    EXPECT_EQ(scalar("select 模板标题 from XZ文件模板 where 行政文件ID=?", {nameId("XZ003")}).toString(), "page.htm");
}
}  // namespace

// Another console stored a template for the name, or deleted the name, after the window
// read it: the save writes over the stored template, and stores nothing for a name gone.
TEST_F(PageTemplateTest, ASaveWorksFromWhatIsStoredWhenItRuns)
{
    inWindow("XZ003", [&](frmXZ文件模板设置* w) {
        // This row is added after the window has read the name, so the save has to find it and
        // update it rather than insert a duplicate.
        exec("insert into XZ文件模板 (行政文件ID, 模板标题, 模板文件类型) values (?, '', 'RTF')", {nameId("XZ003")});
        w->Text3->setFocus();
        TypeKeys(w->Text3, "请示");
        Click(w->Command1);
        EXPECT_EQ(count("XZ文件模板", "行政文件ID=?", {nameId("XZ003")}), 1);
        EXPECT_EQ(scalar("select 模板内容 from XZ文件模板 where 行政文件ID=?", {nameId("XZ003")}).toByteArray(),
                  utf16(w->Text3->TextRTF()));

        // The ID is taken before the name row is deleted, since a lookup afterwards finds no row.
        const qint64 gone = nameId("XZ003");
        exec("delete from XZ文件名称 where 文件编号 = 'XZ003'");
        // With the templates cleared too, only a check that the name still exists keeps the save
        // from inserting a row.
        exec("delete from XZ文件模板");
        TypeKeys(w->Text3, "单");
        Click(w->Command1);
        EXPECT_EQ(msgs->texts(), QStringList({"该文件名称已被删除，模板没有保存！"}));
        EXPECT_EQ(count("XZ文件模板", "行政文件ID=?", {gone}), 0);
    });
}
