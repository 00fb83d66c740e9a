#include "platform/widgets/Fitting.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/input/KeyFocus.h"
#include "platform/widgets/DropDown.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Twips.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <vector>

namespace {
// What a list, grid or tree that declares nothing keeps: a few rows under its heading.
constexpr double kLeastTwips = 1800;

bool IsListView(const QWidget* w)
{
    if (!qobject_cast<const QAbstractItemView*>(w))
        return false;
    // A view inside another view (a cell's editor) is part of it.
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p))
            return false;
    return true;
}

int Spare(const QWidget* w)
{
    const int least = LeastHeight(w);
    return least < 0 ? 0 : qMax(0, w->height() - least);
}

// A control a band may pass through between its children (a frame, a page, a panel laid
// out by hand); anything else is cut by a band across it.
bool Holder(const QWidget* w)
{
    if (qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QLabel*>(w) ||
        qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
        qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return false;
    if (w->layout() && !qobject_cast<const QStackedWidget*>(w))
        return false;
    const QObjectList& children = w->children();
    return std::any_of(children.begin(), children.end(), [](QObject* o) {
        auto* c = qobject_cast<QWidget*>(o);
        return c && !c->isWindow();
    });
}

// A hidden control laid over a grid or list (a cell's box or button) goes where the cell
// is when it shows, and a hidden picker or panel where it opens: a band leaves them.
bool OverAView(const QWidget* c)
{
    if (c->isVisibleTo(c->parentWidget()))
        return false;
    // A picker or panel is placed as it opens, and fitted then to what the window shows.
    if (IsPicker(c))
        return true;
    for (QObject* o : c->parentWidget()->children())
        if (auto* v = qobject_cast<QWidget*>(o); v && v != c && IsListView(v) && v->geometry().contains(c->geometry()))
            return true;
    return false;
}

// A page of a stack other than the one shown: the window is fitted again for each page as
// it shows, so the pages behind it count for nothing (the stack's layout sizes them).
bool PageBehind(const QWidget* c)
{
    auto* pages = qobject_cast<const QStackedWidget*>(c->parentWidget());
    return pages && pages->currentWidget() != c;
}

// A bar that keeps to the bottom edge of what holds it (a status bar): it goes where that
// edge goes, not with the controls above it.
bool Docked(const QWidget* c) { return qobject_cast<const QStatusBar*>(c); }

QList<QWidget*> ChildWidgets(const QWidget* holder)
{
    QList<QWidget*> out;
    for (QObject* o : holder->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow())
            out.append(c);
    return out;
}

// The part of a holder's width a band runs across: all of it, or one column, [left, right).
struct Span {
    static constexpr int kAll = std::numeric_limits<int>::max();
    int left = -kAll, right = kAll;
    bool whole() const { return left == -kAll && right == kAll; }
    bool meets(const QWidget* c) const { return c->x() < right && c->x() + c->width() > left; }
    bool holds(const QWidget* c) const { return c->x() >= left && c->x() + c->width() <= right; }
};

// The children of holder a band across span meets: not a hidden box over a view, a panel or
// a page behind; a docked bar only where the band runs across the whole holder (whose edge
// then moves up with it).
QList<QWidget*> Met(const QWidget* holder, const Span& span)
{
    QList<QWidget*> out;
    for (QWidget* c : ChildWidgets(holder))
        if (span.meets(c) && (span.whole() || !Docked(c)) && !PageBehind(c) && !OverAView(c))
            out.append(c);
    return out;
}

// The gap a band leaves between controls (in pixels at 96 dpi): a gap drawn smaller is kept
// whole, so that a band never makes boxes or buttons touch.
constexpr double kKeptGapTwips = 120;

// Where what stands above b in holder ends (among the controls given, docked bars aside),
// or holder's top: the gap above b begins there.
int AboveEnds(const QWidget* holder, const QRect& b, const QList<QWidget*>& children)
{
    int above = holder->contentsRect().top();
    for (QWidget* a : children)
        if (!Docked(a) && a->geometry() != b && a->x() < b.x() + b.width() && a->x() + a->width() > b.x() &&
            a->y() + a->height() <= b.y())
            above = qMax(above, a->y() + a->height());
    return above;
}

// How far (up to d) a band from y may move b up: the gap above it keeps what the band
// leaves of it, up to kKeptGapTwips, where the control above it does not shrink with it.
int GapRoom(const QWidget* holder, const QRect& b, int y, int d, const QList<QWidget*>& children)
{
    const int above = AboveEnds(holder, b, children);
    const int keep = qMin(b.y() - above, twips::toPx(kKeptGapTwips));
    // Between what is above and the band, the gap is kept as it is.
    return qMin(d, b.y() - y - qMax(0, keep - qMax(0, y - above)));
}

// How much (up to d) a band from y down across span of holder (in its coordinates) can take:
// each child it meets gives what lies in the band, a list by its spare rows, a holder by a
// band of its own; a child below moves up with the gap above it kept (a child that starts
// inside the band ends it there); a band across the whole holder keeps the gap above its
// bottom edge too, which moves up with it.
int BandRoom(const QWidget* holder, int y, int d, const Span& span = {})
{
    if (y < holder->contentsRect().top())
        return 0;
    const QList<QWidget*> met = Met(holder, span);
    const QList<QWidget*> all = span.whole() ? met : Met(holder, Span{});
    if (span.whole()) {
        const QRect inside = holder->contentsRect();
        d = GapRoom(holder, QRect(inside.left(), inside.bottom() + 1, inside.width(), 0), y, d, all);
    }
    for (QWidget* c : met) {
        if (d <= 0)
            return 0;
        const int top = c->y(), bottom = c->y() + c->height();
        if (bottom <= y)
            continue;
        if (top >= y) {
            d = GapRoom(holder, c->geometry(), y, d, all);
            continue;
        }
        // Across the band, or ending inside it: it gives as much as lies in the band.
        const int need = qMin(d, bottom - y);
        int can = 0;
        if (LeastHeight(c) >= 0)
            can = Spare(c);
        else if (Holder(c))
            can = BandRoom(c, y - top, need);
        if (can < need)
            d = can;
    }
    return qMax(0, d);
}

// The column of holder that its child c stands in, from y down: c's width, widened by every
// control reaching below y that stands partly in it, so that what moves up in the column
// moves whole and meets nothing that stays where it is.
Span ColumnOf(const QWidget* holder, const QWidget* c, int y)
{
    Span s{c->x(), c->x() + c->width()};
    const QList<QWidget*> children = ChildWidgets(holder);
    for (bool grown = true; grown;) {
        grown = false;
        for (QWidget* o : children)
            if (o->y() + o->height() > y && !s.holds(o) && Met(holder, s).contains(o)) {
                s.left = qMin(s.left, o->x());
                s.right = qMax(s.right, o->x() + o->width());
                grown = true;
            }
    }
    return s;
}

// How far down holder's controls reach (but a docked bar, which keeps to its edge), before a
// band down span from y takes d, and after.
int Extent(const QWidget* holder, int y = 0, int d = 0, const Span& span = {})
{
    int extent = 0;
    for (QWidget* c : Met(holder, Span{})) {
        if (Docked(c))
            continue;
        int bottom = c->y() + c->height();
        if (d > 0 && span.meets(c) && bottom > y)
            bottom -= c->y() >= y ? d : qMin(d, bottom - y);
        extent = qMax(extent, bottom);
    }
    return extent;
}

// The controls one band moved up and shrank, each by how much, to give back what it took.
struct Band {
    int taken = 0;
    QVector<QPair<QPointer<QWidget>, int>> moved, shrunk;
};

void SetHeight(QWidget* w, int h)
{
    if (w->minimumHeight() > h)
        w->setMinimumHeight(h);
    if (w->maximumHeight() < h)
        w->setMaximumHeight(h);
    w->resize(w->width(), h);
}

void Cut(QWidget* holder, int y, int d, Band& band, const Span& span = {})
{
    // Which controls stay where their cells are is known before the grids shrink.
    const QList<QWidget*> cut = Met(holder, span);
    for (QWidget* c : cut) {
        const int top = c->y(), bottom = c->y() + c->height();
        if (bottom <= y)
            continue;
        if (top >= y) {
            c->move(c->x(), top - d);
            band.moved.append({c, d});
            continue;
        }
        const int by = qMin(d, bottom - y);
        if (LeastHeight(c) < 0)
            Cut(c, y - top, by, band);
        SetHeight(c, c->height() - by);
        band.shrunk.append({c, by});
    }
}

// Gives a band back whole.
void GiveBack(const Band& band)
{
    for (const auto& [c, by] : band.moved)
        if (c)
            c->move(c->x(), c->y() + by);
    for (const auto& [c, by] : band.shrunk)
        if (c)
            SetHeight(c, c->height() + by);
}

// The bands a holder gave, most recent last; a child of the holder, gone with it.
class BandsGiven : public QObject {
public:
    explicit BandsGiven(QObject* holder) : QObject(holder) { setObjectName(QStringLiteral("bandsGiven")); }
    std::vector<Band> bands;
};

BandsGiven* BandsOf(QWidget* holder, bool make)
{
    for (QObject* o : holder->children())
        if (auto* b = dynamic_cast<BandsGiven*>(o))
            return b;
    return make ? new BandsGiven(holder) : nullptr;
}

int Top(const QWidget* w, const QWidget* holder) { return w->mapTo(holder, QPoint(0, 0)).y(); }

// A list of a panel or picker shown over the holder: the panel fits itself as it opens.
bool InPanel(const QWidget* list, const QWidget* holder)
{
    for (const QWidget* p = list; p && p != holder; p = p->parentWidget())
        if (IsPicker(p))
            return true;
    return false;
}

// A band a holder may give: where it runs (the holder fitted, or a holder inside it), from
// where, how much its lists give, and how much of the fitted holder's height it takes.
struct BandAt {
    QWidget* in = nullptr;
    int y = 0, room = 0, taken = 0;
    Span span;
    bool betterThan(const BandAt& o) const { return taken > o.taken || (taken == o.taken && room > o.room); }
};

// The band that takes the most of holder's height (up to limit), else the one that gives
// the most rows. A band starts inside a list that shows and has rows to spare, where those
// rows begin or where a control beside it ends; it runs across the whole holder, taking as
// much height as it gives, or down the list's column only (in the holder, or in a holder
// inside it, column by column), which takes only what the holder's lowest controls move up:
// a column gives its rows whatever its neighbours in other columns need.
BandAt BestBand(QWidget* holder, int limit)
{
    const QList<QWidget*> all = holder->findChildren<QWidget*>();
    BandAt best;
    const int extent = Extent(holder);
    for (QWidget* list : all) {
        const int spare = Spare(list);
        if (spare <= 0 || list->isWindow() || !list->isVisible() || InPanel(list, holder))
            continue;
        // The holders the list stands in, the fitted one first, each with its child on the way.
        QList<QWidget*> path;
        for (QWidget* c = list; c && c != holder; c = c->parentWidget())
            path.prepend(c);
        QWidget* in = holder;
        for (QWidget* child : std::as_const(path)) {
            if (in == holder || Holder(in)) {
                const int bottom = Top(list, in) + list->height();
                QList<int> starts{bottom - spare};
                for (QWidget* o : all)
                    if (!o->isWindow() && o != list && in->isAncestorOf(o))
                        if (const int end = Top(o, in) + o->height(); end > bottom - spare && end < bottom)
                            starts.append(end);
                for (int y : std::as_const(starts)) {
                    if (in == holder) {
                        const int d = BandRoom(holder, y, qMin(bottom - y, limit));
                        if (const BandAt across{holder, y, d, d, {}}; d > 0 && across.betterThan(best))
                            best = across;
                    }
                    const Span column = ColumnOf(in, child, y);
                    int d = BandRoom(in, y, bottom - y, column);
                    int taken = 0;
                    // A column of the holder fitted takes what its lowest controls move up:
                    // no more than the holder lacks.
                    for (; in == holder && d > 0; d -= taken - limit) {
                        taken = extent - Extent(holder, y, d, column);
                        if (taken <= limit)
                            break;
                    }
                    if (const BandAt down{in, y, d, taken, column}; d > 0 && down.betterThan(best))
                        best = down;
                }
            }
            in = child;
        }
    }
    return best;
}

// A control's own height set, fixed where it was fixed.
void SetOwnHeight(QWidget* w, int h)
{
    if (w->minimumHeight() == w->maximumHeight())
        w->setFixedHeight(h);
    else
        SetHeight(w, h);
}

// The frame the window manager puts round a window; before it has framed the window, the
// frame of its owner, or of the active window.
QMargins FrameMarginsOf(const QWidget* w)
{
    if (QWindow* h = w->windowHandle(); h && !h->frameMargins().isNull())
        return h->frameMargins();
    const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    for (const QWidget* o : {owner, static_cast<const QWidget*>(QApplication::activeWindow())})
        if (o && o != w && o->windowHandle() && !o->windowHandle()->frameMargins().isNull()) {
            QMargins m = o->windowHandle()->frameMargins();
            // A maximised owner shows no borders beside and below its title: a window that is
            // not maximised has them.
            const int border = std::max({m.left(), m.right(), m.bottom(), 4});
            return QMargins(border, m.top(), border, border);
        }
    return {};
}
// Moves a window inside the work area, its title bar and borders (m) too.
void PlaceInside(QWidget* window, const QRect& work, const QMargins& m)
{
    const QRect inner(window->geometry());
    const QPoint at = KeptInside(QRect(inner.topLeft() - QPoint(m.left(), m.top()), inner.size().grownBy(m)), work);
    // A window's position is where its frame stands, the frame's size known or not yet.
    if (at + QPoint(m.left(), m.top()) != inner.topLeft())
        window->move(at);
}

// What the work area leaves inside a window's frame m.
QSize RoomInside(const QRect& work, const QMargins& m)
{
    return QSize(work.width() - m.left() - m.right(), work.height() - m.top() - m.bottom());
}

// Waits for the window manager's frame round a window just shown (its size comes in a
// property of its own, with no event to the window), then keeps the frame inside, for the
// first moments only: the user may move it anywhere later. The moments are counted from
// when the window is framed (or, without a window manager, shown), not from the show: a
// loaded machine maps and frames it late.
class FramedPlacer : public QObject {
public:
    FramedPlacer(QWidget* window, const QRect& work) : QObject(window), window_(window), work_(work)
    {
        setObjectName(QStringLiteral("framedPlacer"));
        window->setProperty(kPlacedOnScreen, QVariant());
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWindow* handle = window_->windowHandle();
            const bool exposed = handle && handle->isExposed() && window_->isVisible();
            const bool frameless = window_->windowFlags().testFlag(Qt::FramelessWindowHint);
            const bool framed = exposed && (frameless || !handle->frameMargins().isNull());
            // The window manager may still move it a moment after framing it: kept inside
            // for a few ticks more.
            if (framed) {
                // A scrolling frame is sized before the window manager has framed it, with
                // the frame of the window it holds (a fixed one may have thinner borders):
                // once framed, it is made as small as keeps the frame inside.
                const QMargins m = handle->frameMargins();
                const QSize most = RoomInside(work_, m);
                if (auto* c = dynamic_cast<FittedContent*>(window_); c && c->ownWindow() && !most.isEmpty() &&
                    (c->width() > most.width() || c->height() > most.height()))
                    c->resize(c->size().boundedTo(most));
                PlaceInside(window_, work_, m);
            }
            // Shown a while and never framed: no window manager frames it.
            if ((framed && ++placed_ >= 6) || (exposed && ++shown_ >= 40))
                done();
            // Closed or hidden again (what the program does, not the window manager): nothing to place.
            else if (!window_->isVisible() && ++hidden_ >= 40)
                deleteLater();
        });
        timer_.start();
    }

private:
    void done()
    {
        timer_.stop();
        window_->setProperty(kPlacedOnScreen, true);
        deleteLater();
    }

    QWidget* window_;
    QRect work_;
    QTimer timer_;
    int shown_ = 0;
    int placed_ = 0;
    int hidden_ = 0;
};

// Fits a window on its own again when its screen changes (size, work area, scaling) or it
// moves to another screen: a child of the form, whichever window (the form, or its
// scrolling frame) stands on the screen for it.
class ScreenFitter : public QObject {
public:
    explicit ScreenFitter(Form* form) : QObject(form), form_(form)
    {
        setObjectName(QStringLiteral("screenFitter"));
        for (QScreen* s : QGuiApplication::screens())
            watch(s);
        connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) { watch(s); });
        // Another page shown: fitted for it (the pages behind count for nothing).
        for (QStackedWidget* pages : form->findChildren<QStackedWidget*>())
            connect(pages, &QStackedWidget::currentChanged, this, [this] {
                if (form_)
                    RefitToScreen(form_);
            });
        watchWindow();
    }

    // The window on the screen for the form now (its frame, once it scrolls in one).
    void watchWindow()
    {
        QWidget* w = form_ ? form_->window() : nullptr;
        QWindow* handle = w ? w->windowHandle() : nullptr;
        if (handle == handle_)
            return;
        if (handle_)
            disconnect(handle_, nullptr, this, nullptr);
        handle_ = handle;
        if (handle)
            connect(handle, &QWindow::screenChanged, this, [this] { queue(); });
    }

private:
    void watch(QScreen* s)
    {
        const auto changed = [this, s] {
            QWidget* w = form_ ? form_->window() : nullptr;
            if (w && w->screen() == s)
                queue();
        };
        connect(s, &QScreen::geometryChanged, this, changed);
        connect(s, &QScreen::availableGeometryChanged, this, changed);
        connect(s, &QScreen::logicalDotsPerInchChanged, this, changed);
        connect(s, &QScreen::physicalDotsPerInchChanged, this, changed);
    }
    // Once for a burst of changes (a new size comes with a new work area).
    void queue()
    {
        if (queued_)
            return;
        queued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                queued_ = false;
                if (form_)
                    RefitToScreen(form_);
                watchWindow();
            },
            Qt::QueuedConnection);
    }

    QPointer<Form> form_;
    QPointer<QWindow> handle_;
    bool queued_ = false;
};

ScreenFitter* ScreenFitterOf(Form* f)
{
    for (QObject* o : f->children())
        if (auto* fitter = dynamic_cast<ScreenFitter*>(o))
            return fitter;
    return nullptr;
}
}  // namespace

int LeastHeight(const QWidget* w)
{
    const QVariant declared = w->property(kGivesUpHeight);
    if (declared.isValid())
        return declared.toInt();
    return IsListView(w) ? twips::toPx(kLeastTwips) : -1;
}

int GiveUpHeight(QWidget* holder, int over)
{
    if (over < 0) {
        // Bands go back whole, most recent first, as far as the room allows.
        BandsGiven* given = BandsOf(holder, false);
        int back = 0;
        while (given && !given->bands.empty() && back + given->bands.back().taken <= -over) {
            GiveBack(given->bands.back());
            back += given->bands.back().taken;
            given->bands.pop_back();
        }
        return -back;
    }
    int taken = 0;
    for (int guard = 0; guard < 64 && taken < over; ++guard) {
        const BandAt at = BestBand(holder, over - taken);
        if (at.room <= 0)
            break;
        Band band;
        band.taken = at.taken;
        Cut(at.in, at.y, at.room, band, at.span);
        BandsOf(holder, true)->bands.push_back(std::move(band));
        taken += at.taken;
    }
    return taken;
}

int HeightLeftToGive(QWidget* holder) { return BestBand(holder, QWIDGETSIZE_MAX).room; }

// ---- the scroll frame ---------------------------------------------------------------------

FittedContent::FittedContent(QWidget* form) : form_(form)
{
    setProperty(kFittedContent, true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWindowTitle(form->windowTitle());
    setWindowIcon(form->windowIcon());
    {
        // Taken out of its own window: not a closing of the window.
        form->setProperty(kReframing, true);
        setWidget(form);
        form->setProperty(kReframing, QVariant());
    }
    form->installEventFilter(this);
    // The keys bring the control they reach into view; a press never moves what lies under
    // the pointer, nor does the focus given back after a message box.
    FollowKeyFocus(this, [this](QWidget* focus) {
        if (form_ && form_->isAncestorOf(focus))
            bringIntoView(focus);
    });
}

// The whole control, with a margin where there is room (a box's caret alone, which is all
// QScrollArea::ensureWidgetVisible shows of it, leaves the rest of it cut); one larger than
// the view shows its start, and one partly in view of that size stays.
void FittedContent::bringIntoView(QWidget* w)
{
    const QRect shown(-form_->pos(), viewport()->size());
    const QRect at(w->mapTo(form_, QPoint(0, 0)), w->size());
    const bool fits = at.width() <= shown.width() && at.height() <= shown.height();
    if (fits ? shown.contains(at) : shown.intersects(at))
        return;
    const auto follow = [](QScrollBar* bar, int start, int length, int view) {
        const int margin = qBound(0, (view - length) / 2, 8);
        int value = bar->value();
        if (length > view || start - margin < value)
            value = start - margin;
        else if (start + length + margin > value + view)
            value = start + length + margin - view;
        bar->setValue(value);
    };
    follow(horizontalScrollBar(), at.x(), at.width(), shown.width());
    follow(verticalScrollBar(), at.y(), at.height(), shown.height());
}

void FittedContent::toStart()
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void FittedContent::closeEvent(QCloseEvent* e)
{
    // The frame is also closed from the form's destroyed signal, when the form is no
    // longer a Form: the cast then gives null instead of a dangling downcast.
    auto* form = qobject_cast<Form*>(form_.data());
    if (form && !form->isUnloaded() && !form->close())
        e->ignore();
    else
        e->accept();
}

bool FittedContent::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == form_) {
        // The frame is the window: it shows, hides and is titled as the window it holds.
        QWidget* frame = ownWindow_ ? this : parentWidget();
        if (e->type() == QEvent::WindowTitleChange)
            setWindowTitle(form_->windowTitle());
        else if (e->type() == QEvent::HideToParent && frame)
            frame->hide();
        else if (e->type() == QEvent::ShowToParent && frame)
            frame->show();
    }
    return QScrollArea::eventFilter(watched, e);
}

FittedContent* FittedContentOf(const QWidget* form)
{
    QWidget* viewport = form ? form->parentWidget() : nullptr;
    auto* content = viewport ? dynamic_cast<FittedContent*>(viewport->parentWidget()) : nullptr;
    return content && content->form() == form ? content : nullptr;
}

// ---- windows on their own and panels ------------------------------------------------------

namespace {
// A list or tree shown as a picker: the height it has of its own, and the one it was fitted to.
constexpr const char* kOwnPanelHeight = "ownPanelHeight";
constexpr const char* kFittedPanelHeight = "fittedPanelHeight";

// A window's lists give up rows for the room; a scroll bar takes room from the other direction.
void GiveUpRowsFor(Form* f, const QSize& room, int bar)
{
    const int wider = f->width() > room.width() ? bar : 0;
    if (const int over = f->height() + wider - room.height(); over > 0)
        if (const int change = GiveUpHeight(f, over))
            SetOwnHeight(f, f->height() - change);
}
}  // namespace

void FitToScreen(Form* f)
{
    if (!f || !f->isWindow() || !f->isVisible() || f->isMaximized() || f->isFullScreen() || f->isMinimized())
        return;
    QScreen* screen = f->screen();
    if (!screen)
        return;
    const QRect work = screen->availableGeometry();
    const QMargins m = FrameMarginsOf(f);
    const QSize room = RoomInside(work, m);
    if (room.isEmpty())
        return;
    // Its lists give up rows first.
    const int bar = f->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, f);
    GiveUpRowsFor(f, room, bar);
    const auto [across, down, need] = ScrollBarsNeeded(f->size(), room, bar);
    QWidget* window = f;
    QRect inner = f->geometry();
    if (across || down) {
        // Then it scrolls in a frame of its own, which is the window from now on: owned,
        // titled and modal as the window was, with the keys where they were.
        const QPointer<QWidget> focus = f->focusWidget();
        QWidget* owner = f->parentWidget();
        const Qt::WindowFlags flags = f->windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint;
        const Qt::WindowModality modality = f->windowModality();
        const QPoint at = f->pos();
        auto* content = new FittedContent(f);
        content->ownWindow_ = true;
        content->setParent(owner, flags);
        content->setAttribute(Qt::WA_DeleteOnClose);
        content->setWindowModality(modality);
        content->setMaximumSize(f->size() + QSize(bar, bar));
        QObject::connect(f, &QObject::destroyed, content, [content] { content->deleteLater(); });
        inner.setSize(need.boundedTo(room));
        content->resize(inner.size());
        content->move(at);
        window = content;
        content->show();
        content->toStart();
        content->raise();
        content->activateWindow();
        if (focus && f->isAncestorOf(focus))
            focus->setFocus(Qt::OtherFocusReason);
    }
    PlaceInside(window, work, m);
    // The window manager frames and places it as it maps it: then the frame is kept inside.
    new FramedPlacer(window, work);
    if (ScreenFitter* fitter = ScreenFitterOf(f))
        fitter->watchWindow();
    else
        new ScreenFitter(f);
}

void RefitToScreen(Form* f)
{
    if (!f)
        return;
    FittedContent* frame = FittedContentOf(f);
    if (frame && !frame->ownWindow())
        return;  // a child window's content: the window host fits it to the main window's area
    QWidget* window = frame ? static_cast<QWidget*>(frame) : f;
    if (!window->isWindow() || !window->isVisible() || window->isMaximized() || window->isFullScreen() || window->isMinimized())
        return;
    QScreen* screen = window->screen();
    if (!screen)
        return;
    // What its lists gave up comes back first: the room may have grown.
    if (const int back = -GiveUpHeight(f, -QWIDGETSIZE_MAX))
        SetOwnHeight(f, f->height() + back);
    if (!frame) {
        FitToScreen(f);
        return;
    }
    // In its own scrolling frame: the frame is fitted to the room as the window was.
    const QRect work = screen->availableGeometry();
    const QMargins m = FrameMarginsOf(frame);
    const QSize room = RoomInside(work, m);
    if (room.isEmpty())
        return;
    const int bar = frame->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, frame);
    GiveUpRowsFor(f, room, bar);
    const QSize need = ScrollBarsNeeded(f->size(), room, bar).need;
    frame->setMaximumSize(f->size() + QSize(bar, bar));
    frame->resize(need.boundedTo(room));
    PlaceInside(frame, work, m);
    new FramedPlacer(frame, work);
}

void FitPanel(QWidget* panel)
{
    QWidget* holder = panel ? panel->parentWidget() : nullptr;
    if (!holder || panel->isWindow() || !panel->window()->isVisible())
        return;
    // What the user sees of its holder: cut by every holder above it in its window (a
    // scrolling window's view among them; the window's owner is no holder) and by the
    // screen's work area.
    QRect seen(holder->mapToGlobal(QPoint(0, 0)), holder->size());
    for (QWidget* w = holder; !w->isWindow() && (w = w->parentWidget());)
        seen &= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    if (QScreen* screen = panel->screen())
        seen &= screen->availableGeometry();
    seen.translate(-holder->mapToGlobal(QPoint(0, 0)));
    if (seen.isEmpty())
        return;
    // The window put the panel beside what it is for: under its box, below a heading, or
    // above the box where there was no room below. That edge stays where it is while the
    // panel can give up rows for what runs past the other one; only what is still out moves
    // it, over what it was put beside. Higher than what is seen, it takes all of that.
    const QRect at = panel->geometry();
    int over = panel->height() - seen.height();
    const bool keepBottom = over < 0 && at.top() < seen.top();
    if (over < 0)
        over = keepBottom ? seen.top() - at.top() : at.bottom() - seen.bottom();
    int change = 0;
    if (const int least = LeastHeight(panel); least >= 0) {
        // A list or tree on its own: down to its least height, and back up to its own height
        // (the one it had before it was fitted here, or that its window gave it since) as
        // the room allows.
        const QVariant fitted = panel->property(kFittedPanelHeight);
        const int own = fitted.isValid() && fitted.toInt() == panel->height() ? panel->property(kOwnPanelHeight).toInt()
                                                                              : panel->height();
        const int floor = qMin(qMin(least, own), seen.height());
        const int height = qMin(own, qMax(panel->height() - over, floor));
        change = panel->height() - height;
        if (change)
            SetOwnHeight(panel, height);
        panel->setProperty(kOwnPanelHeight, own);
        panel->setProperty(kFittedPanelHeight, panel->height());
    } else if ((change = GiveUpHeight(panel, over))) {
        SetOwnHeight(panel, panel->height() - change);
    }
    if (keepBottom)
        panel->move(panel->x(), panel->y() + change);
    if (const QPoint inside = KeptInside(panel->geometry(), seen); inside != panel->pos())
        panel->move(inside);
}

ScrollBarsNeeded::ScrollBarsNeeded(QSize content, const QSize& room, int bar) : need(content)
{
    for (int pass = 0; pass < 2; ++pass) {
        if (!across && need.width() > room.width()) {
            across = true;
            need.rheight() += bar;
        }
        if (!down && need.height() > room.height()) {
            down = true;
            need.rwidth() += bar;
        }
    }
}

QPoint KeptInside(QRect r, const QRect& inside)
{
    if (r.right() > inside.right())
        r.moveRight(inside.right());
    if (r.bottom() > inside.bottom())
        r.moveBottom(inside.bottom());
    if (r.left() < inside.left())
        r.moveLeft(inside.left());
    if (r.top() < inside.top())
        r.moveTop(inside.top());
    return r.topLeft();
}
