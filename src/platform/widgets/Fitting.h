#pragma once
// How a window or panel larger than the room it has (the main window's area, the screen's
// work area, what its window shows) is brought into it: its grids, lists and trees give up
// rows first, down to the least height each keeps, and what lies below them moves up; what
// is still too large scrolls in a scroll area, which brings a control taking the focus into
// view. Child windows of the main window are fitted by the window host; a window that
// stands on its own is fitted to its screen as it is shown, a panel as it opens.
#include <QPointer>
#include <QRect>
#include <QScrollArea>

class Form;

// The least height a grid, list or tree keeps when it gives up rows: the one declared with
// kGivesUpHeight, or else, for any list or grid, what shows a few rows under its heading.
// -1 for a control that gives up nothing.
int LeastHeight(const QWidget* w);

// Gives up to `over` pixels of holder's height (a negative `over` gives back what was
// given, most recent first, as far as -over): the grids, lists and trees it holds shrink
// towards their least heights where a band across the holder, or down a grid's own column,
// cuts nothing else; whatever lies below the band in its column moves up (the small gaps
// between controls kept), and each holder the band crosses shrinks with it. A column gives
// its rows whatever its neighbours in other columns need: where the holder cannot be made
// small enough, every list ends at its least height. The pages of a stack behind the one
// shown count for nothing, nor does a bar docked at the bottom. The holder itself is left
// as it is: returns how far its content's height changed.
int GiveUpHeight(QWidget* holder, int over);

// How much more holder's grids, lists and trees could give up in one band (across it or
// down a column): 0 once they have given all they can.
int HeightLeftToGive(QWidget* holder);

// The content of a window larger than its room: it scrolls inside a frame fitted to the
// room, as any scroll area does (the scroll bars tell where it is, the window opens at its
// top). Inside a child window's frame it is the frame's widget; for a window on its own it
// is the window on the screen, with the window's title, owner and modality. Closing the
// frame closes the window it holds, so the window's own questions on closing still come.
class FittedContent : public QScrollArea {
public:
    explicit FittedContent(QWidget* form);

    QWidget* form() const { return form_; }
    // The window on the screen (a window on its own that scrolls), not a child window's content.
    bool ownWindow() const { return ownWindow_; }
    // Scrolls as little as shows w, where w is out of sight.
    void bringIntoView(QWidget* w);
    void toStart();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend void FitToScreen(Form* window);
    QPointer<QWidget> form_;
    // The window on the screen, not the content of a child window's frame (which is
    // without a parent for a while as its frame goes).
    bool ownWindow_ = false;
};

// The scroll frame the window's content is in, or null.
FittedContent* FittedContentOf(const QWidget* form);

// A window on its own (separate or modal), once shown: fitted to the work area of its
// screen, its title bar and borders too. Its grids give up rows; then, where it is still
// larger, it scrolls in a frame of its own; it is placed inside the work area. Once the
// window manager has framed it and it is kept inside, the window (its frame where it
// scrolls) carries kPlacedOnScreen.
// It is fitted again whenever its screen changes size, work area or scaling, when it moves
// to another screen, and when it shows another page (RefitToScreen).
void FitToScreen(Form* window);
inline constexpr const char* kPlacedOnScreen = "placedOnScreen";

// A window on its own fitted again to its screen as it is now: the rows its lists gave up
// given back, then given up and scrolled as for the room it has now, and placed inside it.
void RefitToScreen(Form* window);

// A panel or picker shown over a window: no larger than what the window shows of the
// panel's holder (the screen's work area, the part of a scrolling window in view; not the
// window's owner), its lists giving up rows, and moved inside it. The edge its window put
// it on (its top under a box or heading, its bottom over a box) stays while its lists can
// give up rows for what runs out past the other edge; a list given up so has its height
// back when it opens where there is room.
void FitPanel(QWidget* panel);

// Which scroll bars a content of this size needs in a room of that size (a bar across
// takes height, one down takes width, either can bring on the other); need grows by them.
struct ScrollBarsNeeded {
    bool across = false, down = false;
    QSize need;
    ScrollBarsNeeded(QSize content, const QSize& room, int bar);
};

// Where a rectangle's top left goes so that it lies inside another: moved back over the
// right and bottom edges first, so one larger than the other keeps its top left in sight.
QPoint KeptInside(QRect r, const QRect& inside);
