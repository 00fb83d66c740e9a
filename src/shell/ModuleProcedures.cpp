/*
 * Small helpers for the settings windows. GuardProc catches errors from a procedure body and
 * passes them to ShowProcError, which asks ShouldTell and words the message with UserDescription.
 * The file and blob transfers report their own failures in a message box and return false. Form
 * and column sizes are in twips, converted from pixels with the twips helpers.
 */
#include "shell/ModuleProcedures.h"

#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/input/Input.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "shell/WindowHost.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QSaveFile>

void CenterInMdi(Form* window)
{
    QMdiArea* area = MdiArea();
    if (!area || !window)
        return;
    // The viewport size is converted to twips to match the form's Width and Height. For example, a
    // viewport 9000 twips wide and a form 6000 twips wide give left = 1500. A form larger than the
    // viewport gets a negative offset.
    const float innerW = float(twips::fromPx(area->viewport()->width()));
    const float innerH = float(twips::fromPx(area->viewport()->height()));
    const float left = (innerW - float(window->Width())) / 2.0f;
    const float top = (innerH - float(window->Height())) / 2.0f;
    window->Move(left, top);
}

void AutoFitGridColumns(FlexGrid* grid, QWidget* fontWindow)
{
    const QFontMetrics fm(fontWindow ? fontWindow->font() : grid->font());
    for (int c = 0; c < grid->Cols(); ++c) {
        double width = 0;
        // Only columns whose fixed alignment is not general are measured; the others keep their
        // width. The width is the widest text in the column, in twips, plus 90.
        if (grid->FixedAlignment(c) != FlexGrid::flexAlignGeneral) {
            for (int r = 0; r < grid->Rows(); ++r) {
                const double w = twips::fromPx(fm.horizontalAdvance(grid->TextMatrix(r, c))) + 90;
                if (w > width)
                    width = w;
            }
        }
        if (width != 0)
            grid->setColWidth(c, qRound(width));
    }
}

int DigitKeyFilter(int keyAscii, QWidget*)
{
    // A full-width digit or minus is the digit the user means.
    if (keyAscii > 0 && keyAscii <= 0xFFFF)
        keyAscii = HalfWidth(QChar(char16_t(keyAscii))).unicode();
    // Accepts digits, backspace (8), Enter (13) and '-' (45). Any other key shows the message and
    // returns 0 in its place.
    if ((keyAscii >= 48 && keyAscii <= 57) || keyAscii == 8 || keyAscii == 13 || keyAscii == 45)
        return keyAscii;
    MsgBox(QStringLiteral("只能输入数字"), vb::vbOKOnly);
    return 0;
}

// Builds "number procedure", then the description on a new line when there is one. The third
// argument is not used.
void ShowProcError(long number, const QString& procedureName, const QString&, const QString& description)
{
    QString text = QString::number(number) + QLatin1Char(' ') + procedureName;
    if (!description.isEmpty())
        text += QStringLiteral("\r\n") + description;
    MsgBox(text, vb::vbOKOnly);
}

void ShowProcError(const AppError& e, const QString& procedureName)
{
    if (!ShouldTell(e))
        return;
    ShowProcError(e.number(), procedureName, QString(), UserDescription(e));
}

bool GuardProc(const QString& procedureName, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const AppError& e) {
        ShowProcError(e, procedureName);
    } catch (const std::exception& e) {
        // Any other standard exception is reported as error 5, with its what() text as the
        // description.
        ShowProcError(AppError(5, QString::fromUtf8(e.what())), procedureName);
    }
    return false;
}

// The third argument is ignored; this behaves exactly like GuardProc.
bool GuardProcError(const QString& procedureName, const std::function<void()>& body, const QString&)
{
    return GuardProc(procedureName, body);
}

void SelectComboItem(QComboBox* combo, const QString& text)
{
    // The selection is cleared first, so empty text or no match leaves nothing selected. Text of
    // spaces only still searches, for an item that trims to empty.
    combo->setCurrentIndex(-1);
    const QString wanted = text.trimmed();
    if (text.isEmpty())
        return;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).trimmed() == wanted) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

void ClearGridRows(FlexGrid* grid)
{
    // Shrinking to one row drops every row below the first; growing back to two adds a single row
    // after it.
    grid->setRows(1);
    grid->setRows(2);
}

bool SaveFileToField(Db::BlobField& field, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // A path that is there but cannot be read (a folder, no permission) is no missing file.
        MsgBox(QFileInfo::exists(path) ? QStringLiteral("路径/文件访问错误") : QStringLiteral("文件未找到"),
               vb::vbInformation, QStringLiteral("写图像数据出错!"));
        return false;
    }
    // For an empty file, true is returned and the field is left untouched, with no BeginEdit.
    if (f.size() == 0)
        return true;
    const QByteArray all = f.readAll();
    if (all.size() != f.size()) {
        MsgBox(f.errorString(), vb::vbInformation, QStringLiteral("写图像数据出错!"));
        return false;
    }
    field.BeginEdit();
    field.AppendChunk(all);
    return true;
}

bool SaveFieldToFile(Db::BlobField& field, const QString& path)
{
    if (field.isNull())
        return false;
    // A field shorter than 8 bytes returns false with no file and no message.
    const qint64 size = field.ActualSize();
    if (size < 8)
        return false;
    // Written beside the target and put in its place only when complete: a failure
    // leaves an existing file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        MsgBox(out.errorString(), vb::vbCritical, QStringLiteral("下载文件出错!"));
        return false;
    }
    // The remainder is read first, then whole 2048-byte chunks. For example, 5000 bytes are read
    // as 904, then 2048, then 2048.
    const qint64 rest = size % 2048;
    bool ok = true;
    if (rest > 0)
        ok = out.write(field.GetChunk(rest)) == rest;
    for (qint64 i = 0; ok && i < size / 2048; ++i)
        ok = out.write(field.GetChunk(2048)) == 2048;
    if (!ok) {
        // When the file reports no error, the shortfall came from the field's chunk.
        const QString why = out.error() != QFileDevice::NoError ? out.errorString() : QStringLiteral("读取字段数据出错");
        out.cancelWriting();
        MsgBox(why, vb::vbCritical, QStringLiteral("下载文件出错!"));
        return false;
    }
    if (!out.commit()) {
        MsgBox(out.errorString(), vb::vbCritical, QStringLiteral("下载文件出错!"));
        return false;
    }
    return true;
}

bool GroupNameTaken(const QString& groupId, const QString& groupName)
{
    // The name counts as taken only when it belongs to a group with a different ID. Parameters
    // bind in order: name, then ID.
    return Db::Exists(QStringLiteral("select * from [Group] where GroupName=? and GroupID<>?"), {groupName, groupId});
}

bool GroupIdExists(const QString& groupId)
{
    return Db::Exists(QStringLiteral("select * from [Group] where GroupID=?"), {groupId});
}
