#pragma once
// Small procedures that windows of every subsystem share.
#include "platform/db/Db.h"

#include <QComboBox>
#include <QString>
#include <functional>

class Form;
class FlexGrid;
class QWidget;

// Centres a window in the main window's client area (negative when it is larger).
void CenterInMdi(Form* window);
// Widens each column whose fixed alignment is not general to its widest text + 90 twips.
void AutoFitGridColumns(FlexGrid* grid, QWidget* fontWindow);
// Digits, Backspace, Enter and "-" pass; any other key says so and is swallowed (0).
int DigitKeyFilter(int keyAscii, QWidget* textBox = nullptr);
// The error number, one blank and the procedure's name; the error's description, when
// there is one, on a second line. OK button, no icon, the program's title.
void ShowProcError(long number, const QString& procedureName, const QString& unused = QString(),
                   const QString& description = QString());
void ShowProcError(const AppError& e, const QString& procedureName);
// Runs a handler body and reports what it throws through ShowProcError; false then.
bool GuardProc(const QString& procedureName, const std::function<void()>& body);
// GuardProc under the name the payment-method and house-nature windows use.
bool GuardProcError(const QString& procedureName, const std::function<void()>& body, const QString& caption = QString());
void SelectComboItem(QComboBox* combo, const QString& text);
// Leaves the header row and one empty row.
void ClearGridRows(FlexGrid* grid);
// The whole file into the blob field as one piece; an empty file leaves it as it was.
bool SaveFileToField(Db::BlobField& field, const QString& path);
// The field into the file in 2048-byte pieces; False for Null or 7 bytes or fewer.
bool SaveFieldToFile(Db::BlobField& field, const QString& path);
bool GroupNameTaken(const QString& groupId, const QString& groupName);
bool GroupIdExists(const QString& groupId);
