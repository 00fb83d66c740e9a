#pragma once
// Invoicing items per office: every active charge item mapped onto an item of the
// office's tax-control device (code, name, tax rate, taxable subject); the mapping of
// one office copied to others; the office's export numbering and the directories of
// its file interface.
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/DirList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/TreeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <array>

class GridCellEditor;

class frm开票项目设置 : public Form {
    QUILLON_FORM(frm开票项目设置)
public:
    frm开票项目设置();

    std::array<QLabel*, 15> Label1{};
    QComboBox* Combo1;           // the office chooser
    std::array<ClickLabel*, 1> Label2{};  // 应用到其他项目
    std::array<QFrame*, 1> Shape1{};      // its pressed-button frame
    FlexGrid* MSFlexGrid1;
    QLineEdit* Text1;            // the in-cell editor
    QPushButton* Command3;       // "…" of the subject column
    QPushButton* Command1;       // 保存
    QPushButton* Command2;       // 退出
    StatusBar* StatusBar1;

    // Subject panel
    QFrame* Picture5;
    TreeView* TreeView1;
    QLineEdit* Text6;
    QPushButton* Command11;      // 确定
    ClickLabel* Image5;

    // Apply panel
    QFrame* Picture1;
    ClickLabel* Image1;
    QListWidget* List1;
    QCheckBox* Check1;           // 选择全部
    QPushButton* Command4;       // 应用

    // Numbering panel
    QFrame* Picture4;
    std::array<QLineEdit*, 2> Text5{};  // 编号字, 起始编号
    QPushButton* Command10;      // 确定
    ClickLabel* Image4;

    // Directories panel and its picker
    QFrame* Picture2;
    std::array<QLineEdit*, 4> Text2{};
    std::array<QPushButton*, 4> Command6{};
    QPushButton* Command5;       // 保存
    ClickLabel* Image2;
    QFrame* Picture3;
    DriveListBox* Drive1;
    DirListBox* Dir1;
    QLineEdit* Text3;            // the chosen directory
    QLineEdit* Text4;            // renames a new folder
    QPushButton* Command9;       // 新建文件夹
    QPushButton* Command7;       // 确定
    QPushButton* Command8;       // 取消
    ClickLabel* Image3;

    void Form_Load() override;

    void 科目列表();
    void 获取编号();
    void LoadOfficeItems();
    void OpenCellEditor();
    void SaveTaxItems();
    void ApplyTaxItems();
    void OpenApplyPanel();
    void Command3_Click();
    void Command11_Click();
    void SaveNumbering();
    void SaveInterfaceDirectories();
    void Command6_Click(int index);
    void Command7_Click();
    void NewFolder();
    void RenameNewFolder();

    // The chosen office's code and name; empty when none is chosen.
    QString OfficeCode() const;
    QString OfficeName() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // What a grid row stands for, beside what it shows.
    struct ItemRow {
        QString dh;               // SetupSFXM.DH
        QString name;             // SetupSFXM.XM
        QString defaultSubject;   // the item's own taxable subject (code)
        QString defaultText;      // and its text as column 3 shows it
        QString subject;          // the subject column 3 shows (code)
        QString storedCode;       // SKDH and 税率 as read for the office (null: no stored row),
        QString storedRate;       // kept as they are while the cells still show them
        // The office's stored line names an item deleted or ended: listed marked, and
        // removed by a save once its three device cells are emptied.
        bool lapsed = false;
    };

    bool itemKey(QKeyEvent* e);
    void commitCell();
    void hidePanels(bool apply);
    void hidePicker();
    void updatePreview();
    int dataRows() const;

    GridCellEditor* editor_ = nullptr;
    QVector<ItemRow> items_;     // one per grid data row, in grid order
    // The lines of the items in force when the window opened; an office's stored lines for
    // any other item (deleted, ended, or added since) follow them, marked where lapsed.
    int listedItems_ = 0;
    QString loadedOffice_;       // the office whose rows the grid shows
    // The list names the office whose rows the grid shows (none before the first is read).
    void showLoadedOffice();
    QString chosenSubject_;      // the subject (code) picked in the subject panel
    int pickerBox_ = -1;         // the directory box the picker serves
    QString newFolder_;          // the folder Text4 renames
};
