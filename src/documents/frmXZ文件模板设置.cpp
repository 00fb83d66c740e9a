/*
 * Edits the template stored for one administrative file name, whose 行政文件ID is held in Tag, as
 * either RTF in a rich-text editor or an HTML page. Check1 switches between the editor panel and
 * the page view, and a source panel can be raised over either. On loading, the first XZ文件模板 row is
 * shown. An HTML body and its pictures are first written out as working files in HTMLTemplate and
 * then displayed from there. On saving, the RTF text or the page body is stored as UTF-16LE bytes
 * in one transaction, and the page's <img> sources are scanned again into XZ文件模板图片. The shared
 * state is pageText_ (the loaded page), PageFilePath (its file), and skipped_ (names that fell
 * outside HTMLTemplate), which is collected and then reported once.
 */
#include "documents/frmXZ文件模板设置.h"
#include "common/StoredReferences.h"

#include "common/References.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/dialogs/Messages.h"
#include "platform/formats/Rtf.h"
#include "platform/program/Shell.h"
#include "platform/formats/TextEncoding.h"
#include "platform/widgets/AccessibleNames.h"
#include "platform/widgets/DropDown.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "platform/core/WorkingFiles.h"
#include "platform/widgets/RadioGroup.h"
#include "shell/ModuleProcedures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

#include <utility>

namespace {
using twips::Placed;

// Every load and save binds Tag to the placeholder, and only the first row returned is ever used.
const QString RowStatement =
    QStringLiteral("SELECT  ID, 行政文件ID, 文件编号, 模板标题, 模板文件类型, 模板内容, czydh, updatedate")
    + QStringLiteral(" From XZ文件模板") + QStringLiteral(" Where 行政文件ID=?");

// The page is kept as UTF-16LE code units, two bytes a character, low byte first.
QByteArray Utf16Bytes(const QString& text)
{
    // For example, "A中" (U+0041, U+4E2D) becomes the four bytes 41 00 2D 4E.
    QByteArray out;
    out.resize(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        out[2 * i] = char(u & 0xff);
        out[2 * i + 1] = char(u >> 8);
    }
    return out;
}
QString Utf16Text(const QByteArray& bytes)
{
    // size/2 rounds down, so an odd trailing byte is dropped: 5 bytes give 2 characters.
    QString out(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = QChar(char16_t(uchar(bytes[2 * i]) | (uchar(bytes[2 * i + 1]) << 8)));
    return out;
}

// The part of a path after its last separator.
QString FileNameOf(const QString& path)
{
    // A path with no separator gives an empty name rather than itself, so "a.htm" alone yields "",
    // as does a path ending in a separator.
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? QString() : path.mid(cut + 1);
}

// A page file: the text and a line break, put in place of the earlier page only when
// written whole and on disk.
bool WritePage(const QString& path, const QString& text)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The CRLF ending written here is the one 获取网页内容 strips again from a page without body tags.
    const QByteArray bytes = (text + QStringLiteral("\r\n")).toUtf8();
    return f.write(bytes) == bytes.size() && f.commit();
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, double l, double t, double w, double h)
{
    return Placed(new QPushButton(caption, parent), name, l, t, w, h);
}
QLabel* LabelAt(QWidget* parent, const QString& name, const QString& text, double l, double t, double w)
{
    // Labels all take a fixed height of 255 twips; only their place and width vary.
    return Placed(new QLabel(text, parent), name, l, t, w, 255);
}

// Thirty RGB triples, read by index through SwatchColour; swatch i is laid out in column i/6 and
// row i%6 of the picker.
const int Palette[30][3] = {
    {224, 224, 224}, {192, 192, 192}, {128, 128, 128}, {64, 64, 64}, {192, 255, 255}, {128, 128, 255},
    {255, 192, 192}, {255, 0, 0}, {192, 0, 0}, {128, 0, 0}, {128, 255, 255}, {0, 0, 255},
    {255, 224, 192}, {255, 192, 128}, {255, 128, 0}, {192, 64, 0}, {0, 255, 255}, {0, 0, 192},
    {255, 255, 192}, {255, 255, 128}, {255, 255, 0}, {255, 255, 0}, {0, 192, 192}, {255, 192, 255},
    {192, 255, 192}, {128, 255, 128}, {0, 255, 0}, {0, 192, 0}, {192, 192, 255}, {255, 0, 255},
};

void Paint(QLabel* swatch, const QColor& c)
{
    // The colour is kept both as the Window background, which autoFillBackground makes visible,
    // and in the "colour" property.
    swatch->setAutoFillBackground(true);
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, c);
    swatch->setPalette(p);
    swatch->setProperty("colour", c);
}

// One format seen over a selection: a value, or mixed.
template <class T>
struct Seen {
    // any stays false until the first add. value keeps that first value, and mixed turns true once
    // any later value differs from it. Adding true, true, false gives any and mixed, with value
    // still true. Callers show value only when any is set and mixed is not.
    bool any = false, mixed = false;
    T value{};
    void add(const T& v)
    {
        if (!any) {
            any = true;
            value = v;
        } else if (!(v == value)) {
            mixed = true;
        }
    }
};
}  // namespace

// i must lie in 0..29, the rows of Palette.
QColor frmXZ文件模板设置::SwatchColour(int i) { return QColor(Palette[i][0], Palette[i][1], Palette[i][2]); }

frmXZ文件模板设置::frmXZ文件模板设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("文件模板设置"));
    // 15780 is the designed width that Form_Resize measures the button row's shift against.
    setTwipsSize(15780, 9300);

    Label1 = Placed(new QLabel(QStringLiteral("文件名称"), this), "Label1", 6000, 120, 3780, 375);
    Label1->setAlignment(Qt::AlignCenter);
    QPalette blue = Label1->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(blue);

    // The RTF view: toolbar and editor.
    Picture1 = Placed(new QWidget(this), "Picture1", 60, 540, 15615, 8100);
    Label3[0] = LabelAt(Picture1, QStringLiteral("Label3(0)"), QStringLiteral("文件内容"), 60, 90, 900);
    Label3[1] = LabelAt(Picture1, QStringLiteral("Label3(1)"), QStringLiteral("字体"), 1080, 90, 480);
    Text8 = Placed(new QLineEdit(QStringLiteral("宋体"), Picture1), "Text8", 1560, 45, 1500, 315);
    Command9 = Button(Picture1, "Command9", QString(), 3090, 45, 330, 315);
    Command9->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    NamePictureButton(Command9, QStringLiteral("选择字体"));
    Text9 = Placed(new QLineEdit(QStringLiteral("10.5"), Picture1), "Text9", 3450, 45, 600, 315);
    // A font size in points.
    TakesNumber(Text9, {1, 72, 1, QStringLiteral("字号只能是1到72之间的磅值，最多一位小数")});
    // No label of its own: it follows the font's.
    Text9->setAccessibleName(QStringLiteral("字号"));
    const char* styleNames[] = {"Check3(0)", "Check3(1)", "Check3(2)", "Check3(3)"};
    const QString styleCaptions[] = {QStringLiteral("B"), QStringLiteral("I"), QStringLiteral("U"), QStringLiteral("文字保护")};
    const double styleLeft[] = {4200, 4740, 5280, 8700};
    for (int i = 0; i < 4; ++i) {
        // The fourth box, 文字保护, is 1200 twips wide for its longer caption; the three style boxes
        // are 500.
        Check3[i] = Placed(new QCheckBox(styleCaptions[i], Picture1), styleNames[i], styleLeft[i], 60, i == 3 ? 1200 : 500, 285);
        // B, I and U read as letters: they are read as what they set.
        if (i < 3)
            Check3[i]->setAccessibleName(i == 0 ? QStringLiteral("粗体") : i == 1 ? QStringLiteral("斜体") : QStringLiteral("下划线"));
    }
    Label3[2] = LabelAt(Picture1, QStringLiteral("Label3(2)"), QStringLiteral("颜色"), 5880, 90, 480);
    Label20 = Placed(new ClickLabel(Picture1), "Label20", 6360, 60, 300, 285);
    Paint(Label20, Qt::black);
    // A swatch that opens the colours: read by what it does, as its label says.
    Label20->setAccessibleName(QStringLiteral("选择颜色"));
    Label3[3] = LabelAt(Picture1, QStringLiteral("Label3(3)"), QStringLiteral("对齐"), 6840, 90, 480);
    const char* alignNames[] = {"Option1(0)", "Option1(1)", "Option1(2)"};
    // Index 0, 1 and 2 mean left, right and centre throughout, and setAlignment and
    // ShowSelectionFormat rely on that order. alignLeft only sets where each button sits on
    // screen.
    const QStyle::StandardPixmap alignPictures[] = {QStyle::SP_ArrowLeft, QStyle::SP_ArrowRight, QStyle::SP_ArrowUp};
    const double alignLeft[] = {7320, 8040, 7680};  // left, centre, right from left to right
    for (int i = 0; i < 3; ++i) {
        Option1[i] = Placed(new QRadioButton(Picture1), alignNames[i], alignLeft[i], 60, 360, 285);
        Option1[i]->setIcon(style()->standardIcon(alignPictures[i]));
        Option1[i]->setToolTip(i == 0 ? QStringLiteral("左对齐") : i == 1 ? QStringLiteral("右对齐") : QStringLiteral("居中"));
        // The zero-size indicator leaves only the icon, so the checked button shows as a framed,
        // shaded toggle.
        Option1[i]->setStyleSheet(QStringLiteral(
            "QRadioButton { padding: 2px; border: 1px solid transparent; }"
            "QRadioButton::indicator { width: 0px; height: 0px; }"
            "QRadioButton:checked { border: 1px solid palette(dark); background: palette(midlight); }"));
    }
    Option1[0]->setChecked(true);
    MakeRadioGroup(Option1);
    Text3 = Placed(new RichTextBox(Picture1), "Text3", 60, 420, 15510, 7635);
    QFont editorFont(QStringLiteral("微软雅黑"));
    editorFont.setPointSizeF(10.5);
    // This default font is what ShowSelectionFormat reports for text that carries no family or
    // size of its own.
    Text3->document()->setDefaultFont(editorFont);
    // Sized for 5 columns of 300 twips and 6 rows of 240, plus 30 twips of margin on each side.
    Picture5 = Placed(new QWidget(Picture1), "Picture5", 6360, 360, 5 * 300 + 60, 6 * 240 + 60);
    Picture5->setAutoFillBackground(true);
    for (int i = 0; i < 30; ++i) {
        // Swatch 7, for example, lands in column 1 and row 1, at (330, 270).
        Label19[i] = Placed(new ClickLabel(Picture5), QStringLiteral("Label19(%1)").arg(i).toUtf8().constData(),
                            30 + (i / 6) * 300, 30 + (i % 6) * 240, 270, 210);
        Paint(Label19[i], SwatchColour(i));
    }
    Picture5->setVisible(false);

    // The HTML view and the source panel.
    Picture2 = Placed(new QWidget(this), "Picture2", 60, 540, 15615, 8100);
    WebBrowser1 = Placed(new QTextBrowser(Picture2), "WebBrowser1", 0, 0, 15570, 8055);
    // Local pages only: links are not followed, nothing is fetched from a network.
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setOpenExternalLinks(false);
    Picture2->setVisible(false);
    // The source panel is 8700 twips tall against the views' 8100, so when raised it also covers
    // the bottom row of buttons.
    Picture3 = Placed(new QWidget(this), "Picture3", 60, 540, 15615, 8700);
    Picture3->setAutoFillBackground(true);
    Text1 = Placed(new QPlainTextEdit(Picture3), "Text1", 0, 0, 15615, 8235);
    Label3[4] = LabelAt(Picture3, QStringLiteral("Label3(4)"), QStringLiteral("图片文件名"), 1560, 8377, 1000);
    Text2 = Placed(new QLineEdit(Picture3), "Text2", 2580, 8317, 2400, 315);
    Command8 = Button(Picture3, "Command8", QStringLiteral("提取图片"), 60, 8295, 1215, 375);
    Command6 = Button(Picture3, "Command6", QStringLiteral("保存"), 12900, 8295, 1215, 375);
    Command7 = Button(Picture3, "Command7", QStringLiteral("关闭"), 14220, 8295, 1215, 375);
    Picture3->setVisible(false);
    // Over the window's buttons, the source panel keeps Tab among its own controls.
    SetDropDownPanel(Picture3, {}, Text1);

    Check1 = Placed(new QCheckBox(QStringLiteral("采用HTML格式"), this), "Check1", 240, 8895, 1800, 285);
    Command5 = Button(this, "Command5", QStringLiteral("编辑模板文件"), 8400, 8790, 1455, 405);
    // The source editor is only offered in HTML mode; setHtmlMode shows and hides this button.
    Command5->setVisible(false);
    Command2 = Button(this, "Command2", QStringLiteral("导入模板"), 9960, 8790, 1215, 405);
    Command4 = Button(this, "Command4", QStringLiteral("清空模板"), 11280, 8790, 1215, 405);
    Command1 = Button(this, "Command1", QStringLiteral("保存模板"), 12600, 8790, 1215, 405);
    Command3 = Button(this, "Command3", QStringLiteral("退出"), 13920, 8790, 1215, 405);

    auto on = [this](QPushButton* b, void (frmXZ文件模板设置::*handler)()) {
        // Each click runs its handler through Guard, the same wrapper Form_Load uses.
        connect(b, &QPushButton::clicked, this, [this, handler] { Guard([&] { (this->*handler)(); }); });
    };
    on(Command1, &frmXZ文件模板设置::SaveTemplate);
    on(Command2, &frmXZ文件模板设置::ImportTemplate);
    on(Command4, &frmXZ文件模板设置::ClearTemplate);
    on(Command5, &frmXZ文件模板设置::EditPageSource);
    on(Command6, &frmXZ文件模板设置::SavePageSource);
    on(Command8, &frmXZ文件模板设置::ExtractPicture);
    on(Command9, &frmXZ文件模板设置::ChooseFont);
    // Closing only hides the panel. Its text is not written anywhere, and EditPageSource refills
    // it from the page the next time it is opened.
    connect(Command7, &QPushButton::clicked, this, [this] { Picture3->setVisible(false); });
    connect(Command3, &QPushButton::clicked, this, [this] { Unload(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });

    // The toolbar acts on the selection; showing the selection's format sets it without acting.
    for (int i = 0; i < 4; ++i)
        connect(Check3[i], &QCheckBox::clicked, this, [this, i](bool on) {
            // Only the one property is set, so merging it changes bold, italic, underline or
            // protection alone and leaves the rest of the formatting as it is.
            QTextCharFormat f;
            switch (i) {
            case 0: f.setFontWeight(on ? QFont::Bold : QFont::Normal); break;
            case 1: f.setFontItalic(on); break;
            case 2: f.setFontUnderline(on); break;
            default: f.setProperty(rtf::ProtectedProperty, on); break;
            }
            applyCharFormat(f);
        });
    for (int i = 0; i < 3; ++i)
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { setAlignment(i); });
    Label20->onClick = [this] {
        Picture5->setVisible(!Picture5->isVisible());
        // raise keeps the palette above the editor it overlaps.
        Picture5->raise();
    };
    for (int i = 0; i < 30; ++i)
        Label19[i]->onClick = [this, i] {
            // Picking a swatch repaints the colour button, closes the palette and colours the
            // selection, or the text typed next.
            Paint(Label20, SwatchColour(i));
            Picture5->setVisible(false);
            QTextCharFormat f;
            f.setForeground(SwatchColour(i));
            applyCharFormat(f);
        };
    // Both signals are needed: the cursor can move without the selection changing, and the
    // selection can change without the cursor moving.
    connect(Text3, &QTextEdit::cursorPositionChanged, this, [this] { ShowSelectionFormat(); });
    connect(Text3, &QTextEdit::selectionChanged, this, [this] { ShowSelectionFormat(); });
}

QString frmXZ文件模板设置::templateFolder() const { return AppPath() + QStringLiteral("/HTMLTemplate"); }

void frmXZ文件模板设置::Form_Load()
{
    Guard([&] {
        // The folders come first because showStored writes the page and its pictures into
        // HTMLTemplate.
        EnsureTemplateFolders(false);
        LoadTemplate();
    });
}

void frmXZ文件模板设置::Form_Resize()
{
    const double w = ScaleWidth(), h = ScaleHeight();
    const double left = 60, top = 540;
    // The two views leave 600 twips at the bottom for the button row, and the 45 twips on the
    // right keep a margin.
    const double pw = qMax(0.0, w - left - 45), ph = qMax(0.0, h - top - 600);
    twips::place(Picture1, left, top, pw, ph);
    twips::place(Picture2, left, top, pw, ph);
    twips::place(Picture3, left, top, pw, qMax(0.0, h - top));
    const double buttonsTop = h - 510;
    // The row of buttons keeps its right margin in a window narrower than designed.
    const double shift = qMin(0.0, w - 15780 + 120);
    const std::pair<QPushButton*, double> row[] = {
        {Command5, 8400}, {Command2, 9960}, {Command4, 11280}, {Command1, 12600}, {Command3, 13920}};
    for (const auto& [b, designedLeft] : row)
        b->move(twips::toPx(qMax(2100.0, designedLeft + shift)), twips::toPx(buttonsTop));
    // (405 − 180) / 2 puts the check box 112.5 twips below the buttons' top.
    Check1->move(Check1->x(), twips::toPx(buttonsTop + (405 - 180) / 2.0));
    Label1->move(qMax(0, (width() - Label1->width()) / 2), Label1->y());
    twips::place(Text3, 60, 420, qMax(0.0, pw - 60 - 45), qMax(0.0, ph - 420 - 45));
    twips::place(WebBrowser1, 0, 0, qMax(0.0, pw - 45), qMax(0.0, ph - 45));
    // The panel's new size is read back so that its buttons and editor follow its actual extent.
    const double sw = twips::fromPx(Picture3->width()), sh = twips::fromPx(Picture3->height());
    for (QPushButton* b : {Command6, Command7, Command8})
        b->move(b->x(), twips::toPx(sh - 405));
    // Command7 sits 1395 twips in from the right edge, and Command6 a further 1320 to its left.
    Command7->move(twips::toPx(sw - 1395), Command7->y());
    Command6->move(twips::toPx(sw - 1395 - 1320), Command6->y());
    twips::place(Text1, 0, 0, sw, qMax(0.0, sh - 465));
    Label3[4]->move(Label3[4]->x(), twips::toPx(sh - 405 + 82));
    Text2->move(Text2->x(), twips::toPx(sh - 405 + 22));
}

// ---- The two views ----

void frmXZ文件模板设置::setHtmlMode(bool on)
{
    // Setting the box here keeps it in step when the mode is changed from code, as showStored
    // does.
    Check1->setChecked(on);
    Picture2->setVisible(on);
    Picture1->setVisible(!on);
    Command5->setVisible(on);
    (on ? Picture2 : Picture1)->raise();
    // An open source panel stays on top of whichever view is now shown.
    if (Picture3->isVisible())
        Picture3->raise();
}

void frmXZ文件模板设置::Check1_Click() { setHtmlMode(Check1->isChecked()); }

void frmXZ文件模板设置::showBlank()
{
    WebBrowser1->clear();
    WebBrowser1->setSource(QUrl());
    // An empty pageText_ makes 获取网页内容 return nothing, so a save of this view asks whether to
    // create a blank template.
    pageText_ = QString();
}

void frmXZ文件模板设置::navigate(const QString& path)
{
    QFile f(path);
    // An unreadable file raises error 53 and leaves pageText_ and PageFilePath as they were.
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(53, QStringLiteral("文件未找到：") + QDir::toNativeSeparators(path));
    // Read in the page's own charset, or its Chinese text is lost when the body is stored.
    pageText_ = DecodeHtmlPage(f.readAll());
    if (pageText_.isNull())
        pageText_ = QStringLiteral("");
    // The page's own folder becomes the search path, so relative image sources such as
    // fileimg/a.png resolve.
    WebBrowser1->setSearchPaths({QFileInfo(path).absolutePath()});
    WebBrowser1->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    // PageFilePath is set only after the page loads. SaveTemplate stores its file name as 模板标题,
    // and SavePageSource writes back to it.
    PageFilePath = path;
}

void frmXZ文件模板设置::reportSkipped()
{
    if (skipped_.isEmpty())
        return;
    // All names gathered since the last report are shown in one message and then cleared; the same
    // name can appear more than once.
    MsgBox(QStringLiteral("以下文件名不在 HTMLTemplate 文件夹内，未读写：\r\n") + skipped_.join(QStringLiteral("\r\n")),
           vb::vbInformation, ProgramTitle());
    skipped_.clear();
}

void frmXZ文件模板设置::showStored(const Db::Row& row)
{
    // Only a type equal to "HTML", in any case, is read as a page; any other value, empty
    // included, is read as RTF.
    if (Db::Text(row, QStringLiteral("模板文件类型")).compare(QStringLiteral("HTML"), Qt::CaseInsensitive) == 0) {
        setHtmlMode(true);
        // The pictures are written out before the page is navigated to, so its relative image
        // sources find their files.
        下载模板图片(row.value(QStringLiteral("ID")).toLongLong());
        const QString body = Utf16Text(row.value(QStringLiteral("模板内容")).toByteArray());
        const QString title = Db::Text(row, QStringLiteral("模板标题"));
        const QString path = PathInside(templateFolder(), title);
        // A title containing a separator is refused even if PathInside accepts it, so page files
        // lie directly in HTMLTemplate.
        if (!path.isEmpty() && !title.contains(QLatin1Char('/')) && !title.contains(QLatin1Char('\\'))
            && WritePage(path, body)) {
            navigate(path);
        } else {
            // No working file for this title: the page is shown from the database alone.
            if (!title.isEmpty())
                skipped_ << title;
            // In this fallback PageFilePath is cleared, so the next save stores an empty title and
            // SavePageSource refuses to write.
            WebBrowser1->setHtml(body);
            pageText_ = body;
            PageFilePath.clear();
        }
        reportSkipped();
    } else {
        setHtmlMode(false);
        showBlank();
        // RTF is stored as UTF-16LE text, like a page body.
        Text3->setTextRTF(Utf16Text(row.value(QStringLiteral("模板内容")).toByteArray()));
    }
}

void frmXZ文件模板设置::LoadTemplate()
{
    // Tag holds the 行政文件ID. With no row, the page view is cleared but the mode and the RTF editor
    // are left as they are.
    const QVector<Db::Row> rows = Db::Query(RowStatement, {Tag.toLongLong()});
    if (rows.isEmpty()) {
        showBlank();
        return;
    }
    showStored(rows.first());
}

// ---- Saving ----

void frmXZ文件模板设置::SaveTemplate()
{
    EnsureTemplateFolders(true);
    const QVector<Db::Row> rows = Db::Query(RowStatement, {Tag.toLongLong()});
    const bool html = Check1->isChecked();
    // An editor without text is an empty page, whatever its RTF header says.
    const QString page = html ? 获取网页内容() : (Text3->document()->isEmpty() ? QString() : Text3->TextRTF());
    if (page.isEmpty()) {
        if (AskBeforeLoss(QStringLiteral("是否建立空白模板？"), vb::vbYesNo) != vb::vbYes) {
            // Declining reloads the stored row, which discards the unsaved edits; with no stored
            // row, nothing changes.
            if (!rows.isEmpty())
                showStored(rows.first());
            return;
        }
        if (!rows.isEmpty()) {
            // Its pictures go with it.
            const QVariant id = rows.first().value(QStringLiteral("ID"));
            // DeleteRecord reports, in out.places, the places still naming the template. When any
            // are reported, the message below is shown and the view is left as it was.
            const Outcome out = DeleteRecord(Record::PageTemplate, {id}, [&] {
                return Db::Exec(QStringLiteral("DELETE FROM XZ文件模板 WHERE ID = ?"), {id});
            });
            if (!out.places.isEmpty()) {
                MsgBox(StillNamedMessage(QStringLiteral("该文件模板"), out.places));
                return;
            }
            Text3->clear();
            showBlank();
            return;
        }
        // With no stored row, an empty RTF page stores nothing, while an empty HTML page goes on
        // to create a row with an empty body.
        if (!html)
            return;
    }

    const QString type = html ? QStringLiteral("HTML") : QStringLiteral("RTF");
    // The stored type follows the mode saved, so the next opening reads the page as what it is.
    Db::Transaction transaction;
    // Read again under the write lock: another console may have stored or deleted the
    // template, or deleted the name, since the window read it.
    if (!Db::Exists(QStringLiteral("SELECT ID FROM XZ文件名称 WHERE ID = ?"), {Tag.toLongLong()})) {
        MsgBox(QStringLiteral("该文件名称已被删除，模板没有保存！"), vb::vbOKOnly);
        return;
    }
    const QVector<Db::Row> stored = Db::Query(RowStatement, {Tag.toLongLong()});
    // The existence check and the re-read above come before any write, so each refusal returns
    // before a row is touched.
    qint64 id = 0;
    // A new template only for a name still in force: one revoked meanwhile takes none.
    if (stored.isEmpty())
        if (const QString lapsed = LapsedRowRefusal(QStringLiteral("XZ文件模板"), {{QStringLiteral("行政文件ID"), Tag.toLongLong()}});
            !lapsed.isEmpty()) {
            MsgBox(lapsed, vb::vbOKOnly);
            return;
        }
    if (stored.isEmpty()) {
        // An RTF template gets an empty title; only HTML pages name a working file.
        id = Db::Insert(QStringLiteral("INSERT INTO XZ文件模板 (行政文件ID, 模板标题, 模板文件类型, 模板内容) VALUES (?, ?, ?, ?)"),
                        {Tag.toLongLong(), html ? FileNameOf(PageFilePath) : QString(), type, Utf16Bytes(page)},
                        QStringLiteral("ID"));
    } else {
        id = stored.first().value(QStringLiteral("ID")).toLongLong();
        if (html)
            Db::Exec(QStringLiteral("UPDATE XZ文件模板 SET 模板内容 = ?, 模板文件类型 = ?, 模板标题 = ? WHERE ID = ?"),
                     {Utf16Bytes(page), type, FileNameOf(PageFilePath), id});
        else
            Db::Exec(QStringLiteral("UPDATE XZ文件模板 SET 模板内容 = ?, 模板文件类型 = ? WHERE ID = ?"),
                     {Utf16Bytes(page), type, id});
    }
    if (html) {
        // The page's pictures are replaced as a whole: old rows go, and the current <img> sources
        // are stored again under the same template ID.
        Db::Exec(QStringLiteral("Delete From XZ文件模板图片 Where TemplatID=?"), {id});
        ScanPagePictures(page, id);
    }
    transaction.commit();
    // Names skipped while scanning pictures are reported after the commit.
    reportSkipped();
}

// ---- Pages, pictures and working files ----

QString frmXZ文件模板设置::获取网页内容() const
{
    if (pageText_.isEmpty())
        return QString();
    // For "<html><body class=x>Hi</body></html>", openEnd is the '>' after "x" and close is the
    // last "</body", giving "Hi".
    const qsizetype open = pageText_.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    const qsizetype openEnd = open < 0 ? -1 : pageText_.indexOf(QLatin1Char('>'), open);
    const qsizetype close = pageText_.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive);
    if (open >= 0 && openEnd > open && close > openEnd)
        return pageText_.mid(openEnd + 1, close - openEnd - 1);
    // A body that is opened but never closed runs to the end of the page.
    if (open >= 0 && openEnd > open)
        return pageText_.mid(openEnd + 1);
    // A page without body tags is all body; the line break that ends a page file is not.
    QString all = pageText_;
    if (all.endsWith(QLatin1String("\r\n")))
        all.chop(2);
    else if (all.endsWith(QLatin1Char('\n')))
        all.chop(1);
    return all;
}

void frmXZ文件模板设置::ScanPagePictures(const QString& page, qint64 templateId)
{
    // An upper-cased copy lets "<img" and "src" match in any case; the positions found are passed
    // on against page itself.
    const QString upper = page.toUpper();
    qsizetype p = upper.indexOf(QLatin1String("<IMG"));
    while (p >= 0) {
        const qsizetype tagEnd = upper.indexOf(QLatin1Char('>'), p);
        qsizetype src = upper.indexOf(QLatin1String("SRC"), p + 4);
        // A src outside this tag belongs to no picture of it: the tag is skipped.
        if (src < 0 || (tagEnd >= 0 && src > tagEnd)) {
            p = upper.indexOf(QLatin1String("<IMG"), p + 4);
            continue;
        }
        保存网页图片(page, src, templateId);
        // 保存网页图片 moves src past the value it read, and qMax keeps the search moving forward even
        // when src did not advance.
        p = upper.indexOf(QLatin1String("<IMG"), qMax(src, p + 4));
    }
}

void frmXZ文件模板设置::保存网页图片(const QString& page, qsizetype& p, qint64 templateId)
{
    // src, blanks, "=", blanks, then the value in double or single quotes or bare.
    qsizetype i = p + 3;
    auto skipBlanks = [&] {
        while (i < page.size() && page.at(i).isSpace())
            ++i;
    };
    skipBlanks();
    // For example, "srcset=" stops here, since the character after "src" is not a blank or "=". p
    // is moved on and no row is written.
    if (i >= page.size() || page.at(i) != QLatin1Char('=')) {
        p = i;
        return;  // "src" inside another word or value: no picture
    }
    ++i;
    skipBlanks();
    QString name;
    if (i < page.size() && (page.at(i) == QLatin1Char('"') || page.at(i) == QLatin1Char('\''))) {
        // src='fileimg/a.png' yields the name fileimg/a.png, and p ends on the closing quote. An
        // unclosed quote takes the rest of the page.
        const QChar quote = page.at(i++);
        const qsizetype end = page.indexOf(quote, i);
        name = page.mid(i, (end < 0 ? page.size() : end) - i);
        p = end < 0 ? page.size() : end;
    } else {
        const qsizetype start = i;
        // A bare value runs to the next blank or '>': src=a.png> yields a.png, and p ends on the
        // '>'.
        while (i < page.size() && !page.at(i).isSpace() && page.at(i) != QLatin1Char('>'))
            ++i;
        name = page.mid(start, i - start);
        p = i;
    }

    Db::BlobField image;
    if (name.isEmpty()) {
        SaveFileToField(image, templateFolder() + QLatin1Char('/'));  // reports the unreadable name
    } else {
        const QString path = PathInside(templateFolder(), name);
        // A name resolving outside HTMLTemplate is listed for reportSkipped, and its row below is
        // stored with no image.
        if (path.isEmpty())
            skipped_ << name;
        else
            SaveFileToField(image, path);
    }
    // A row is written for every src value read, so the name is kept even when its file could not
    // be read.
    Db::Insert(QStringLiteral("INSERT INTO XZ文件模板图片 (TemplatID, ImageName, Image) VALUES (?, ?, ?)"),
               {templateId, name, image.value()}, QStringLiteral("ID"));
}

void frmXZ文件模板设置::下载模板图片(qint64 templateId)
{
    // Rows are written out in ID order, so a later row with the same name overwrites an earlier
    // one's file.
    const QVector<Db::Row> pictures = Db::Query(
        QStringLiteral("SELECT  ID, TemplatID, ImageName, Image") + QStringLiteral(" From XZ文件模板图片")
            + QStringLiteral(" Where TemplatID=? ORDER BY ID"),
        {templateId});
    for (const Db::Row& r : pictures) {
        const QString name = Db::Text(r, QStringLiteral("ImageName"));
        const QString path = PathInside(templateFolder(), name);
        if (path.isEmpty()) {
            // Empty names are passed over without being reported.
            if (!name.isEmpty())
                skipped_ << name;
            continue;
        }
        Db::BlobField image = Db::BlobField::fromValue(r.value(QStringLiteral("Image")));
        下载模板文件(image, path);
    }
}

void frmXZ文件模板设置::下载模板文件(Db::BlobField& field, const QString& path) { SaveFieldToFile(field, path); }

void frmXZ文件模板设置::EnsureTemplateFolders(bool atSave)
{
    QDir app(AppPath());
    // A missing HTMLTemplate is created together with fileimg, and failing to create it raises
    // error 75 whether loading or saving.
    if (!app.exists(QStringLiteral("HTMLTemplate"))) {
        if (!app.mkpath(QStringLiteral("HTMLTemplate/fileimg")))
            throw AppError(75, QStringLiteral("无法创建文件夹 HTMLTemplate"));
    } else if (!atSave && !app.exists(QStringLiteral("HTMLTemplate/fileimg"))) {
        app.mkpath(QStringLiteral("HTMLTemplate/fileimg"));
    }
}

// ---- Commands ----

void frmXZ文件模板设置::ImportTemplate()
{
    FileDialogRequest request;
    const bool html = Check1->isChecked();
    // The filter follows the current mode, so a page can only be imported into the HTML view and
    // an RTF file into the editor.
    request.filter = html ? QStringLiteral("网页格式文件 (*.Html *.Htm *.html *.htm)") : QStringLiteral("Rtf格式文件 (*.rtf)");
    const QString path = AskFileName(this, request);
    if (path.isEmpty())
        return;
    try {
        if (html) {
            navigate(path);
        } else {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                Text3->setTextRTF(QString::fromLatin1(f.readAll()));
        }
    } catch (const AppError&) {
        // a page that cannot be loaded is left unshown
    }
}

void frmXZ文件模板设置::ClearTemplate()
{
    // Only the view is cleared; the stored template changes only when the next save runs.
    if (Check1->isChecked())
        showBlank();
    else
        Text3->clear();
}

void frmXZ文件模板设置::EditPageSource()
{
    // The panel shows the body only, as 获取网页内容 cuts it, not the head or the body tag.
    Text1->setPlainText(获取网页内容());
    Picture3->setVisible(true);
    Picture3->raise();
}

void frmXZ文件模板设置::SavePageSource()
{
    const QString name = FileNameOf(PageFilePath);
    if (!IsPlainFileNamePart(name)) {
        MsgBox(QStringLiteral("网页模板还没有文件名，请先导入模板文件！"), vb::vbOKOnly);
        return;
    }
    // The panel's text becomes the whole page file in HTMLTemplate, and navigate then reloads it,
    // so the view and pageText_ follow the edit.
    const QString path = templateFolder() + QLatin1Char('/') + name;
    if (!WritePage(path, Text1->toPlainText()))
        throw AppError(75, QStringLiteral("路径/文件访问错误：") + QDir::toNativeSeparators(path));
    navigate(path);
}

void frmXZ文件模板设置::ExtractPicture()
{
    const QString selected = Text1->textCursor().selectedText();
    if (selected.isEmpty()) {
        Refuse(Text1, QStringLiteral("请选择源代码中的图片路径及文件名"), vb::vbOKOnly);
        return;
    }
    const qsizetype cut = qMax(PageFilePath.lastIndexOf(QLatin1Char('\\')), PageFilePath.lastIndexOf(QLatin1Char('/')));
    // The selection is read relative to the page's folder. With PageFilePath D:/pages/a.htm and
    // the selection img/p1.jpg, the source is D:/pages/img/p1.jpg.
    const QString source = (cut < 0 ? PageFilePath : PageFilePath.left(cut + 1)) + selected;
    if (source.contains(QLatin1Char('"')) || !QFileInfo(source).isFile()) {
        Refuse(Text1, QStringLiteral("所选图片路径及文件名有误"), vb::vbOKOnly);
        return;
    }
    const qsizetype dot = source.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && dot > qMax(source.lastIndexOf(QLatin1Char('/')), source.lastIndexOf(QLatin1Char('\\'))))
        lastExtension_ = source.mid(dot + 1);
    const QString name = Text2->text();
    if (!IsPlainFileNamePart(name)) {
        Refuse(Text2, QStringLiteral("请输入图片的名称") + QStringLiteral("\r\n") + QStringLiteral("【提醒】请修改源代码中的文件名"),
               vb::vbOKOnly);
        return;
    }
    // The copy goes to fileimg/<name>.<extension>. The user must then change the source to that
    // name, as the prompt reminds them.
    const QString target = templateFolder() + QStringLiteral("/fileimg/") + name + QLatin1Char('.') + lastExtension_;
    // An existing file is never overwritten; a new name has to be entered.
    if (QFileInfo::exists(target)) {
        Refuse(Text2, QStringLiteral("文件名重复，请输入新的文件名"), vb::vbOKOnly);
        return;
    }
    if (!QFile::copy(source, target))
        throw AppError(75, QStringLiteral("路径/文件访问错误：") + QDir::toNativeSeparators(target));
}

// ---- The toolbar ----

void frmXZ文件模板设置::applyCharFormat(const QTextCharFormat& f)
{
    QTextCursor c = Text3->textCursor();
    // A selection gets the format directly, and merging into the current format as well makes the
    // text typed next carry it. With no selection, only the text typed next is affected.
    if (c.hasSelection())
        c.mergeCharFormat(f);
    Text3->mergeCurrentCharFormat(f);
}

void frmXZ文件模板设置::setAlignment(int index)
{
    const QTextCursor c = Text3->textCursor();
    // Protected text keeps its paragraphs as they are.
    if (c.hasSelection() ? Text3->EditTouchesProtected() : Text3->IsProtectedAt(c.position()))
        return;
    QTextBlockFormat b;
    b.setAlignment(index == 0 ? Qt::AlignLeft : index == 1 ? Qt::AlignRight : Qt::AlignHCenter);
    // c is const, so a copy does the merge. It applies to every paragraph the selection touches.
    QTextCursor(c).mergeBlockFormat(b);
}

void frmXZ文件模板设置::ChooseFont()
{
    const QTextCharFormat current = Text3->currentCharFormat();
    FontChoice start;
    start.name = Text8->text();
    // An empty or unreadable size box starts the dialog at 0.
    start.size = BoxNumber(Text9).value_or(0);
    start.bold = current.fontWeight() >= QFont::DemiBold;
    start.italic = current.fontItalic();
    start.underline = current.fontUnderline();
    const FontChoice chosen = AskFont(this, start);
    Text8->setText(chosen.name);
    // A chosen size of 0 leaves the size box as it was.
    if (chosen.size > 0)
        Text9->setText(QString::number(chosen.size));
    QTextCharFormat f;
    // An empty family box or an unreadable size leaves that property of the text unchanged.
    if (!Text8->text().isEmpty())
        f.setFontFamilies({Text8->text()});
    if (const auto size = BoxNumber(Text9))
        f.setFontPointSize(*size);
    f.setFontWeight(chosen.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(chosen.italic);
    f.setFontUnderline(chosen.underline);
    for (int i = 0; i < 3; ++i) {
        // The style boxes follow the choice; weight, italic and underline are applied in the one
        // merged format below.
        const QSignalBlocker quiet(Check3[i]);
        Check3[i]->setChecked(i == 0 ? chosen.bold : i == 1 ? chosen.italic : chosen.underline);
    }
    applyCharFormat(f);
}

void frmXZ文件模板设置::ShowSelectionFormat()
{
    const QTextCursor c = Text3->textCursor();
    Seen<QString> family;
    Seen<double> size;
    Seen<bool> bold, italic, underline, protect;
    Seen<QRgb> colour;
    Seen<int> align;
    auto see = [&](const QTextCharFormat& f) {
        family.add(f.fontFamilies().toStringList().value(0, Text3->document()->defaultFont().family()));
        // Text without a family or size of its own reports the document's default font, 微软雅黑 at
        // 10.5.
        size.add(f.fontPointSize() > 0 ? f.fontPointSize() : Text3->document()->defaultFont().pointSizeF());
        bold.add(f.fontWeight() >= QFont::DemiBold);
        italic.add(f.fontItalic());
        underline.add(f.fontUnderline());
        protect.add(f.property(rtf::ProtectedProperty).toBool());
        // Text with no foreground brush counts as black.
        colour.add(f.foreground().style() == Qt::NoBrush ? qRgb(0, 0, 0) : f.foreground().color().rgb());
    };
    if (c.hasSelection()) {
        const int start = c.selectionStart(), end = c.selectionEnd();
        // Every paragraph from the one holding the selection's start up to its end adds its
        // alignment, and every fragment that overlaps the selection adds its character format.
        for (QTextBlock b = Text3->document()->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
            align.add(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (f.position() < end && f.position() + f.length() > start)
                    see(f.charFormat());
            }
        }
    } else {
        see(Text3->currentCharFormat());
        align.add(int(c.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
    }
    // Shown only: the boxes' click handlers would apply the shown state again.
    const QSignalBlocker q0(Check3[0]), q1(Check3[1]), q2(Check3[2]), q3(Check3[3]);
    const QSignalBlocker a0(Option1[0]), a1(Option1[1]), a2(Option1[2]);
    if (colour.any && !colour.mixed)
        Paint(Label20, QColor(colour.value));
    if (align.any && !align.mixed) {
        const int a = align.value;
        // The AlignHCenter bit picks centre and AlignRight picks right; anything else, justified
        // text included, shows as left.
        Option1[a & Qt::AlignHCenter ? 2 : a & Qt::AlignRight ? 1 : 0]->setChecked(true);
    }
    // A mixed value shows as an empty box, and a mixed style leaves its box unchecked.
    Text8->setText(family.any && !family.mixed ? family.value : QString());
    Text9->setText(size.any && !size.mixed ? QString::number(size.value) : QString());
    Check3[0]->setChecked(bold.any && !bold.mixed && bold.value);
    Check3[1]->setChecked(italic.any && !italic.mixed && italic.value);
    Check3[2]->setChecked(underline.any && !underline.mixed && underline.value);
    Check3[3]->setChecked(protect.any && !protect.mixed && protect.value);
}
