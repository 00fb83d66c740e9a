#pragma once
// The grid export window: a caller hands it a grid with Config, the user picks
// the columns, names the file, the title and the worksheet, and OK writes them
// into the workbook with To_Execl.
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StatusBar.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <array>

class frmToExcel : public Form {
    QUILLON_FORM(frmToExcel)
public:
    frmToExcel();

    // The open export window, or a new one (not shown yet).
    static frmToExcel* Instance();
    // Shows the window without blocking, as a separate window.
    void ShowWindow();

    std::array<QLabel*, 3> Label1;
    std::array<QLineEdit*, 3> Text1;  // path, title, worksheet name
    QPushButton* Command1;            // the file dialog
    QCheckBox* Check1;
    QFrame* Shape1;
    FlexGrid* Grid1;                  // the column picker: headers and marks
    QPushButton* Command2;            // 确定
    QPushButton* Command3;            // 退出
    StatusBar* StatusBar1;
    // Sub-title of the sheet; empty unless the caller sets it.
    QString Tag;

    void Config(FlexGrid* grid, const QString& sheetName, const QString& title);
    // Writes the marked columns of grid into the worksheet of the file in the
    // path box; False after an empty path or any failure, the file as it was.
    bool To_Execl(FlexGrid* grid, const QString& title, const QString& sheetName);
    // "A1"-style name of a column index (from 0) and a row; empty from 156 on.
    static QString RangeNom(int column, int row);
    // Why the last To_Execl failed (empty after an empty path).
    QString LastErrorDescription() const { return lastError_; }

    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Grid1_Click();
    void Grid1_DblClick();

private:
    // The caller's grid; it may close while this window is open.
    QPointer<FlexGrid> sourceGrid_;
    QString lastError_;
    // The file the last To_Execl wrote, and whether the program to show it could not start.
    QString written_;
    bool notShown_ = false;
    // The folder the file dialog last chose; typed relative names are taken there.
    QString chosenFolder_;
    QString offeredFolder() const;
};
