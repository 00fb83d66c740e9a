#pragma once
// Seams for showing a window modally and for the file dialogs, so tests can act
// inside a modal window or answer a dialog without a nested event loop.
#include <QString>
#include <QWidget>
#include <functional>

// Shows the window modally and returns when it is closed or hidden.
void ShowModal(QWidget* window);

// Tests: called instead of the modal loop, after the window is shown; the window
// is closed afterwards unless the handler closed it already.
using ModalHandler = std::function<void(QWidget*)>;
// Returns the handler it replaces.
ModalHandler SetModalHandler(ModalHandler handler);

struct FileDialogRequest {
    bool save = false;
    QString title;
    QString filter;      // "Excel 文件 (*.xlsx)"
    QString initialPath;
    // An open dialog that also takes the name of a file not there yet.
    bool anyFile = false;
};
// Returns the chosen path, or empty text when the user cancels.
QString AskFileName(QWidget* parent, const FileDialogRequest& request);

using FileDialogHandler = std::function<QString(const FileDialogRequest&)>;
void SetFileDialogHandler(FileDialogHandler handler);

// Centres a top-level window on its owner window, or on the screen when owner is null.
void CentreWindow(QWidget* window, QWidget* owner = nullptr);

// The font dialog: seeded with a font and returning the chosen one (the starting
// values when the user cancels).
struct FontChoice {
    QString name;
    double size = 0;  // points; 0 when unknown
    bool bold = false;
    bool italic = false;
    bool underline = false;
};
FontChoice AskFont(QWidget* parent, const FontChoice& start);

using FontDialogHandler = std::function<FontChoice(const FontChoice&)>;
void SetFontDialogHandler(FontDialogHandler handler);
