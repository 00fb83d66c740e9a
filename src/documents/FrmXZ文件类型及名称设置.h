#pragma once
// The document hub: document types at the left; under the shown type its document
// names with their number rule, routing mode and child windows; the attachment
// templates of the shown name at the bottom right.
#include "platform/db/Db.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class FrmXZ文件类型及名称设置 : public Form {
    QUILLON_FORM(FrmXZ文件类型及名称设置)
public:
    FrmXZ文件类型及名称设置();

    std::array<QGroupBox*, 2> Frame1{};  // 0 types, 1 names
    std::array<QLabel*, 6> Label1{};

    // Types.
    FlexGrid* MSFlexGrid1;
    QLineEdit* Text1;  // 类型编号
    QLineEdit* Text2;  // 类型名称
    QPushButton* Command1;  // 新增 / 取消
    QPushButton* Command2;  // 确定
    QPushButton* Command3;  // 删除
    QCheckBox* Check5;      // 允许有自定义文件

    // Names.
    FlexGrid* MSFlexGrid2;
    QLineEdit* Text3;  // 文件编号
    QLineEdit* Text4;  // 文件名称
    QCheckBox* Check1;  // 审批文件
    QGroupBox* Frame3;  // 文件属性
    std::array<QRadioButton*, 3> Option2{};  // 公告, 通知, 均不是
    QGroupBox* Frame2;  // 流程类型/适用范围
    std::array<QRadioButton*, 2> Option1{};  // 多级流程, 单级流程
    QCheckBox* Check6;      // 公用文件
    QPushButton* Command7;  // 流程设置
    QPushButton* Command15;  // 使用部门
    // Number rule.
    QLineEdit* Text7;   // 文头
    QCheckBox* Check2;  // 年
    QCheckBox* Check3;  // 月
    QCheckBox* Check4;  // 部门简称
    QLineEdit* Text8;   // 流水号位数, as that many zeros
    QPushButton* Command12;  // 用印设置
    QPushButton* Command13;  // 文档模板
    QPushButton* Command6;   // 新增 / 取消
    QPushButton* Command5;   // 确定
    QPushButton* Command4;   // 删除
    QPushButton* Command8;   // 退出

    // Attachment templates.
    QGroupBox* Frame4;
    FlexGrid* MSFlexGrid3;
    QLabel* Label4;
    QLineEdit* Text6;  // 模板标题
    QLabel* Label3;
    QComboBox* Combo1;  // 模板文件类型
    QLabel* Label2;
    QLineEdit* Text5;  // path of the file to store
    QPushButton* cmdBrowser;
    QPushButton* Command11;  // 新增 / 取消新增
    QPushButton* Command10;  // 上传
    QPushButton* Command9;   // 删除
    QPushButton* Command14;  // 查看

    StatusBar* StatusBar1;

    void Form_Load() override;

    // Types and names.
    void ShowDocumentType();
    void NewDocumentType();
    void SaveDocumentType();
    void DeleteDocumentType();
    void ShouDataToMsflexgrid2(const QVector<Db::Row>& names);
    void ShowDocumentName();
    void NewDocumentName();
    void SaveDocumentName();
    void DeleteDocumentName();
    void SetPublicFlag();
    void SetCustomDocumentSwitch();

    // Number rule of the name in Text3 and Text4.
    void 文号(const QVector<Db::Row>& rules);
    void 保存文号();

    // Routing mode and the child windows.
    void ChangeRoutingMode(int index);
    void 多级改单级();
    void 单级改多级();
    void OpenRouteWindow();
    void OpenUsingDepartmentsWindow();
    void OpenSealUseWindow();
    void OpenPageTemplateWindow();

    // Attachment templates.
    void LoadAttachmentTemplates();
    // The chosen template is gone: said, and the list read again.
    void attachmentGone();
    void NewAttachmentTemplate();
    void BrowseAttachmentFile();
    void ShowAttachmentTemplate();
    void UploadAttachmentTemplate();
    void ViewAttachmentTemplate();
    void DeleteAttachmentTemplate();

    // The stored ID of the shown type, name and template; 0 when none.
    qint64 ShownTypeId() const { return shownTypeId_; }
    qint64 ShownNameId() const { return shownNameId_; }
    qint64 ChosenAttachmentId() const { return chosenAttachmentId_; }
    // The 公用 flag a name row holds (its row data).
    int NameRowData(int row) const;

private:
    void prepareGrid(FlexGrid* grid);
    void writeNameRow(int row, const QVariant& id);
    void writeAttachmentRow(int row, qint64 id, const QString& title, const QString& type);
    void setNameRowData(int row, int value);
    int rowOfId(FlexGrid* grid, int idCol, qint64 id) const;
    void clearNameBoxes();
    void clearNamePart(bool keepRule = false);
    void resetAttachmentPane();
    QString shownNumber() const;
    bool newNameMode() const;
    bool multiLevelChosen() const { return Option1[0]->isChecked(); }
    void setRoutingChoice(int index);
    // Reads of a type's names, a name's number rule and its attachment templates.
    QVector<Db::Row> readNames(const QString& typeCode) const;
    QVector<Db::Row> readNumberRule(const QString& name, const QString& number) const;
    QVector<Db::Row> readAttachmentTemplates(const QString& number) const;
    void fillAttachmentTemplates(const QVector<Db::Row>& templates);
    // Puts the grid's highlight on the row of the record with id (none when it is not
    // listed: false), quietly: after a read that failed, the highlight is the record shown.
    bool highlightShown(FlexGrid* grid, int idCol, qint64 id);
    void markRoutingCell(const QString& number, const QString& kind);

    qint64 shownTypeId_ = 0;
    qint64 shownNameId_ = 0;
    qint64 chosenAttachmentId_ = 0;
    int routingChoice_ = 0;  // the option shown before the user's click
};
