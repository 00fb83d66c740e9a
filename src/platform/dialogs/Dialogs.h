#pragma once
// Seams for showing a window modally and for the file dialogs, so tests can act
// inside a modal window or answer a dialog without a nested event loop.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QStringList>
#include <functional>
#include <source_location>

// The active window and its focused control while a box or dialog is up. A window
// manager gives the activation to whichever window it likes when the dialog goes away
// (a tool window's owner, the window behind), so the keys would go on in a window the
// user is not looking at: giveBack() activates the window again, the focus on the
// control that opened the dialog.
class KeptFocus {
public:
    KeptFocus();
    void giveBack() const;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

// The property a window carries while it is taken into a frame of its own (a window that
// scrolls): hidden on the way, it is not closing.
inline constexpr const char* kReframing = "reframing";

// Shows the window modally and returns when it is closed or hidden. What the window queued
// for itself as it showed (fitting itself to the screen) is done before it takes the keys.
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
// Afterwards the keys are back on the control that opened the dialog, in its window,
// whatever the window manager activated when the dialog went away.
QString AskFileName(QWidget* parent, const FileDialogRequest& request,
                    std::source_location where = std::source_location::current());

using FileDialogHandler = std::function<QString(const FileDialogRequest&)>;
void SetFileDialogHandler(FileDialogHandler handler);

// Where a window's frame stands: its geometry and the frame the window manager puts round
// it, as the window says now. (QWidget::frameGeometry keeps the frame it read first, which a
// busy window manager may report while it is still reparenting the window: nothing, or a
// frame larger than the window.)
QRect FrameGeometryOf(const QWidget* window);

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
FontChoice AskFont(QWidget* parent, const FontChoice& start, std::source_location where = std::source_location::current());

// The places in the sources whose dialogs were shown ("shell/frmToExcel.cpp:218", the
// path under src/), so a check can hold them against the dialogs the sources open.
QStringList DialogsReached();

using FontDialogHandler = std::function<FontChoice(const FontChoice&)>;
void SetFontDialogHandler(FontDialogHandler handler);
