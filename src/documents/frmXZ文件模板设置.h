#pragma once
// The page template of one document name: rich text under a small formatting
// toolbar, or an HTML page with its pictures, shown in a browser that reads local
// files only, with a panel for its source.
#include "platform/widgets/ClickLabel.h"
#include "platform/db/Db.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/RichTextBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <array>

class frmXZ文件模板设置 : public Form {
    QUILLON_FORM(frmXZ文件模板设置)
public:
    frmXZ文件模板设置();

    // Set by the opener: the document name's ID.
    QString Tag;

    QLabel* Label1;  // the document name
    QWidget* Picture1;  // RTF view
    RichTextBox* Text3;
    std::array<QLabel*, 5> Label3{};
    QLineEdit* Text8;  // font name
    QPushButton* Command9;  // font dialog
    QLineEdit* Text9;  // font size
    std::array<QCheckBox*, 4> Check3{};  // B, I, U, 文字保护
    ClickLabel* Label20;  // colour swatch
    QWidget* Picture5;  // palette
    std::array<ClickLabel*, 30> Label19{};
    std::array<QRadioButton*, 3> Option1{};  // left, right, centre
    QWidget* Picture2;  // HTML view
    QTextBrowser* WebBrowser1;
    QWidget* Picture3;  // source panel
    QPlainTextEdit* Text1;
    QLineEdit* Text2;  // picture's new name
    QPushButton* Command8;  // 提取图片
    QPushButton* Command6;  // 保存
    QPushButton* Command7;  // 关闭
    QCheckBox* Check1;  // 采用HTML格式
    QPushButton* Command5;  // 编辑模板文件
    QPushButton* Command2;  // 导入模板
    QPushButton* Command4;  // 清空模板
    QPushButton* Command1;  // 保存模板
    QPushButton* Command3;  // 退出

    // The file the browser page was last loaded from ("" until one is).
    QString PageFilePath;

    void Form_Load() override;
    void Form_Resize() override;

    void LoadTemplate();
    void SaveTemplate();
    void ImportTemplate();
    void ClearTemplate();
    void EditPageSource();
    void SavePageSource();
    void ExtractPicture();
    void ChooseFont();
    void ShowSelectionFormat();
    void Check1_Click();

    // The page body as the page's file holds it (between the body tags; all of it without them).
    QString 获取网页内容() const;
    void ScanPagePictures(const QString& page, qint64 templateId);
    // From the "src" at p, stores the picture the attribute names; p ends after its value.
    void 保存网页图片(const QString& page, qsizetype& p, qint64 templateId);
    void 下载模板图片(qint64 templateId);
    void 下载模板文件(Db::BlobField& field, const QString& path);
    void EnsureTemplateFolders(bool atSave);

    // The browser shows nothing.
    bool BrowserBlank() const { return pageText_.isNull(); }
    // The palette's colours, by swatch.
    static QColor SwatchColour(int index);

private:
    void navigate(const QString& path);
    void showBlank();
    void showStored(const Db::Row& row);
    void setHtmlMode(bool on);
    void applyCharFormat(const QTextCharFormat& f);
    void setAlignment(int index);
    void reportSkipped();
    QString templateFolder() const;

    QString pageText_;  // the loaded page file's text; null for about:blank
    QString lastExtension_;
    QStringList skipped_;  // working-file names refused in one load or save
};
