#include "shell/frmToExcel.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/program/Shell.h"
#include "platform/widgets/Twips.h"
#include "platform/workbook/Workbook.h"
#include "platform/core/WorkingFiles.h"
#include "shell/ModuleProcedures.h"
#include "shell/WindowHost.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QShortcut>

#include <new>
#include <stdexcept>

using platform::CellRange;
using platform::CellValue;
using platform::Workbook;
using platform::Worksheet;

namespace {

const QString kMark = QStringLiteral("√");

// "Excel Flie *.xls|*.xls|All flie *.*|*.*" as the file dialog takes filters.
QString dialogFilter(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        out << parts[i] + QStringLiteral(" (") + pattern.replace(QLatin1Char(';'), QLatin1Char(' '))
                + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

// Cell values compare as the original's variants do: an empty cell equals
// another empty cell, the number 0 and the empty text.
bool sameValue(const CellValue& a, const CellValue& b)
{
    if (a.isEmpty() && b.isEmpty())
        return true;
    if (a.isEmpty() || b.isEmpty()) {
        const CellValue& other = a.isEmpty() ? b : a;
        return (other.isNumber() && other.number() == 0)
            || (other.isText() && other.text().isEmpty());
    }
    return a == b;
}

}  // namespace

frmToExcel::frmToExcel()
{
    setObjectName(ClassName());
    // A fixed dialog without caption or taskbar button.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setFixedSize(twips::toPx(5070), twips::toPx(3795));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xB6, 0xC2, 0xD3));
    setPalette(pal);
    setStyleSheet(QStringLiteral("frmToExcel { border: 1px solid #808080; }"));

    const QStringList captions = {QStringLiteral("Excel文件路径和名称"), QStringLiteral("文档标题"),
                                  QStringLiteral("工作表名称")};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(captions[i], this);
        Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        Label1[i]->setStyleSheet(QStringLiteral("color: #004000;"));
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
    }
    Command1 = new QPushButton(QStringLiteral("…"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Check1 = new QCheckBox(QStringLiteral("输出时启动Microsoft Excel程序"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setStyleSheet(QStringLiteral("color: #004000;"));
    Check1->setChecked(true);
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Grid1 = new FlexGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // No label of its own: it lists the columns written out.
    Grid1->setAccessibleName(QStringLiteral("导出的列"));
    Grid1->setRows(2);
    Grid1->setCols(1);
    Grid1->setFixedRows(1);
    Grid1->setFixedCols(0);
    Command2 = new QPushButton(QStringLiteral("确定"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("退出"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    StatusBar1 = new StatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    twips::place(Label1[0], 120, 90, 3000, 255);
    twips::place(Text1[0], 120, 360, 4440, 300);
    twips::place(Command1, 4575, 360, 330, 300);
    twips::place(Label1[1], 120, 780, 1050, 255);
    twips::place(Text1[1], 1200, 750, 3705, 300);
    twips::place(Label1[2], 120, 1170, 1050, 255);
    twips::place(Text1[2], 1200, 1140, 3705, 300);
    twips::place(Check1, 120, 1515, 4000, 270);
    twips::place(Shape1, 120, 1845, 4785, 1095);
    twips::place(Grid1, 150, 1875, 4725, 1035);
    twips::place(Command2, 2520, 3030, 1095, 375);
    twips::place(Command3, 3780, 3030, 1095, 375);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // A press on a column's header makes that column the current one, so a click or
    // double-click there marks the column the user pointed at.
    connect(Grid1, &FlexGrid::MouseDown, this, [this](Qt::MouseButton, const QPoint&) {
        Guard([this] {
            if (Grid1->MouseRow() >= 0 && Grid1->MouseRow() < Grid1->FixedRows() && Grid1->MouseCol() >= 0)
                Grid1->setCol(Grid1->MouseCol());
        });
    });
    connect(Grid1, &FlexGrid::Click, this, [this] { Grid1_Click(); });
    connect(Grid1, &FlexGrid::DblClick, this, [this] { Grid1_DblClick(); });
    // Space marks the current column or takes its mark away, as a click and a double-click do.
    connect(Grid1, &FlexGrid::KeyPress, this, [this](int key) {
        if (key != ' ' || Grid1->Col() < 0)
            return;
        if (Grid1->TextMatrix(1, Grid1->Col()).isEmpty())
            Guard([this] {
                Grid1->setTextMatrix(1, Grid1->Col(), kMark);
                Grid1->setColAlignment(Grid1->Col(), FlexGrid::flexAlignCenterCenter);
            });
        else
            Grid1_DblClick();
    });
    // The window has no title bar: Esc is its way out, as 退出.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, [this] { Command3_Click(); });
}

frmToExcel* frmToExcel::Instance()
{
    if (auto* open = static_cast<frmToExcel*>(OpenInstance(ClassName())))
        return open;
    return new frmToExcel;
}

void frmToExcel::ShowWindow()
{
    ShowForm(ClassName(), Placement::Separate, [this] { return this; });
}

void frmToExcel::Form_Load() { CenterInMdi(this); }

void frmToExcel::Config(FlexGrid* grid, const QString& sheetName, const QString& title)
{
    Guard(
        [&] {
            sourceGrid_ = grid;
            if (!grid)
                throw AppError(91, QStringLiteral("对象变量或 With 块变量未设置"));
            Grid1->setCols(grid->Cols());
            for (int c = 0; c < grid->Cols(); ++c) {
                Grid1->setTextMatrix(0, c, grid->TextMatrix(0, c));
                Grid1->setFixedAlignment(c, grid->FixedAlignment(c));
                Grid1->setTextMatrix(1, c, kMark);
            }
            if (grid->FixedRows() == 2)
                for (int c = 0; c < grid->Cols(); ++c) {
                    const QString second = grid->TextMatrix(1, c);
                    if (Grid1->TextMatrix(0, c).trimmed() != second.trimmed())
                        Grid1->setTextMatrix(0, c, Grid1->TextMatrix(0, c) + QLatin1Char('(') + second
                                                       + QLatin1Char(')'));
                }
            AutoFitGridColumns(Grid1, this);
            // A column without a header can be neither seen nor chosen.
            for (int c = 0; c < Grid1->Cols(); ++c)
                if (Grid1->TextMatrix(0, c).isEmpty()) {
                    Grid1->setColWidth(c, 0);
                    Grid1->setTextMatrix(1, c, QString());
                }
            Text1[1]->setText(title);
            Text1[2]->setText(sheetName);
        },
        ErrorWording::NumberSpaceText);
}

void frmToExcel::Grid1_Click()
{
    // Only a press marks a column; the keys merely move.
    if (Grid1->ClickByKeys())
        return;
    Guard([this] {
        Grid1->setTextMatrix(1, Grid1->Col(), kMark);
        Grid1->setColAlignment(Grid1->Col(), FlexGrid::flexAlignCenterCenter);
    });
}

void frmToExcel::Grid1_DblClick()
{
    Guard([this] { Grid1->setTextMatrix(1, Grid1->Col(), QString()); });
}

void frmToExcel::Command1_Click()
{
    Guard(
        [this] {
            FileDialogRequest request;
            // The content written is a .xlsx workbook: the dialog offers that type.
            request.filter = dialogFilter(QStringLiteral("Excel Flie *.xlsx|*.xlsx|All flie *.*|*.*"));
            request.initialPath = offeredFolder();
            request.anyFile = true;
            QString chosen = AskFileName(this, request);
            // A name typed later is taken in the folder the dialog chose.
            if (!chosen.isEmpty())
                chosenFolder_ = QFileInfo(chosen).absolutePath();
            // A new file gets the extension of what it will hold.
            if (!chosen.isEmpty() && !QFileInfo(chosen).exists())
                chosen = platform::WorkbookFileName(chosen);
            if (!chosen.isEmpty())
                Text1[0]->setText(QDir::toNativeSeparators(chosen));
        },
        ErrorWording::NumberSpaceText);
}

void frmToExcel::Command2_Click()
{
    Guard([this] {
        if (Text1[1]->text().isEmpty() || Text1[2]->text().isEmpty()) {
            Refuse(Text1[1]->text().isEmpty() ? Text1[1] : Text1[2], QStringLiteral("请输入标题内容"), vb::vbOKOnly);
            return;
        }
        if (To_Execl(sourceGrid_, Text1[1]->text(), Text1[2]->text())) {
            // The window closes: it says first where the file went.
            MsgBox(QStringLiteral("已输出到 ") + QDir::toNativeSeparators(written_)
                       + (notShown_ ? QStringLiteral("，但本机没有可以打开这个文件的电子表格程序。") : QStringLiteral("。")),
                   vb::vbInformation);
            Unload();
        } else
            // The path is what the user can mend: a folder that is not there, a file in use.
            Refuse(Text1[0], QStringLiteral("输出到Excel失败: ") + lastError_, vb::vbInformation);
    });
}

void frmToExcel::Command3_Click() { Unload(); }

QString frmToExcel::offeredFolder() const { return chosenFolder_.isEmpty() ? AppPath() : chosenFolder_; }

QString frmToExcel::RangeNom(int column, int row)
{
    QString name;
    if (column >= 0 && column <= 25)
        name = QChar(65 + column);
    else if (column >= 26 && column <= 155)
        name = QString(QChar(65 + column / 26 - 1)) + QChar(65 + column % 26);
    else
        return QString();
    return name + QString::number(row);
}

bool frmToExcel::To_Execl(FlexGrid* grid, const QString& title, const QString& sheetName)
{
    lastError_.clear();
    written_.clear();
    notShown_ = false;
    if (Text1[0]->text().isEmpty()) {
        MsgBox(QStringLiteral("请确定输出的文件名"), vb::vbOKOnly, ProgramTitle());
        return false;
    }
    // A typed name: a relative one is taken inside the folder offered, never the process's.
    QString path = TypedFilePath(offeredFolder(), Text1[0]->text(), &lastError_);
    if (path.isEmpty())
        return false;
    try {
        if (!grid)
            throw AppError(91, QStringLiteral("要输出的表格已经关闭"));
        if (!QFileInfo(path).isFile()) {
            // A new file gets the extension of what it holds; the box shows the name used.
            path = platform::WorkbookFileName(path);
            Text1[0]->setText(path);
            if (!QFileInfo(path).isFile())
                Workbook::create().save(path);
        }

        Workbook book = Workbook::open(path);
        int index = -1;
        for (int i = 0; i < book.sheetCount(); ++i)
            if (book.sheetName(i) == sheetName)
                index = i;
        if (index < 0) {
            index = book.addSheet();
            book.renameSheet(index, sheetName);
        }
        book.setWindowVisible(true);
        book.setSheetVisible(index, true);
        // The workbook opens on the report, as on a sheet just added.
        book.activateSheet(index);
        Worksheet& ws = book.sheet(index);

        // Everything from A1 to the end of what the sheet holds goes.
        if (const auto used = ws.usedRange())
            ws.clear(CellRange::block(1, 1, used->lastRow, used->lastCol));

        ws.setValue(1, 1, title);
        ws.setValue(2, 1, Tag);
        ws.setValue(3, 1, QStringLiteral("打印日期：")
                              + QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));

        int n = 0;
        for (int i = 0; i < grid->Cols(); ++i)
            if (!Grid1->TextMatrix(1, i).isEmpty())
                ws.setColumnWidth(++n, grid->ColWidth(i) / 100.0);

        const int rows = grid->Rows();
        for (int r = 0; r < rows; ++r) {
            n = 0;
            for (int i = 0; i < grid->Cols(); ++i) {
                if (Grid1->TextMatrix(1, i).isEmpty())
                    continue;
                const QString format =
                    grid->ColAlignment(i) >= 6 ? QStringLiteral("0.00_ ") : QStringLiteral("@");
                const QString name = RangeNom(n, r + 4);
                if (name.isEmpty())
                    throw AppError(1004, QStringLiteral("最多只能输出156列"));
                ws.setNumberFormat(CellRange::parse(name), format);
                ++n;
                ws.setValue(r + 4, n, grid->TextMatrix(r, i));
            }
        }

        if (n == 0)
            throw AppError(1004, QStringLiteral("没有选择要输出的列"));
        for (int row = 1; row <= 3; ++row)
            ws.merge(CellRange::block(row, 1, row, n));

        using platform::HAlign;
        using platform::VAlign;
        ws.setHorizontalAlignment(CellRange::rows(1, 1), HAlign::Center);
        ws.setHorizontalAlignment(CellRange::rows(2, 2), HAlign::Center);
        ws.setHorizontalAlignment(CellRange::rows(3, 3), HAlign::Right);
        ws.setHorizontalAlignment(CellRange::rows(4, 4), HAlign::Center);
        for (int row = 1; row <= 4; ++row)
            ws.setVerticalAlignment(CellRange::rows(row, row), VAlign::Center);

        const CellRange block = CellRange::block(4, 1, rows + 3, n);
        ws.setBorders(block, platform::BorderLine::Thin);
        ws.setFont(CellRange::rows(1, 1), {{}, 18.0, {}});
        ws.setFont(CellRange::rows(2, 2), {{}, 12.0, {}});
        ws.setFont(CellRange::rows(3, 3), {{}, 10.0, {}});
        ws.setFont(block, {{}, 10.5, {}});

        if (grid->FixedRows() == 2) {
            // Repeated texts of the first header row become one cell over their
            // columns; a column whose two header rows agree becomes one cell two rows high.
            for (int i = 1; i <= n; ++i) {
                int end = 0;
                for (int j = i + 1; j <= n; ++j) {
                    if (sameValue(ws.value(4, j), ws.value(4, i))) {
                        end = j;
                        if (j < n)
                            continue;
                    }
                    break;
                }
                if (end > 0) {
                    for (int k = end; k > i; --k)
                        ws.setValue(4, k, QString());
                    ws.merge(CellRange::block(4, i, 4, end));
                    i = end;
                }
                // Under the last column of a run the vertical merge would
                // overlap the run's merge; the run stays as it is.
                const CellRange down = CellRange::block(4, i, 5, i);
                if (sameValue(ws.value(4, i), ws.value(5, i)) && !ws.overlapsMerge(down)) {
                    ws.setValue(5, i, QString());
                    ws.merge(down);
                }
            }
        }

        book.save(path);
        written_ = QFileInfo(path).absoluteFilePath();
        notShown_ = Check1->isChecked() && !ShellOpen(written_);
        return true;
    } catch (const platform::WorkbookError& e) {
        lastError_ = e.text();
    } catch (const AppError& e) {
        lastError_ = UserDescription(e);
    } catch (const std::out_of_range&) {
        lastError_ = QStringLiteral("下标越界");
    } catch (const std::bad_alloc&) {
        lastError_ = QStringLiteral("内存不足");
    } catch (const std::exception& e) {
        lastError_ = QString::fromUtf8(e.what());
    }
    return false;
}
