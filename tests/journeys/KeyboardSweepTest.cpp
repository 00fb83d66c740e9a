// The keyboard in every state the crawl reaches (every window of the menu, its pages, the
// panels and windows its buttons and cells open, 新增, after a delete, a save, a refusal),
// with keys sent only to the focused widget. In each state, from one reach of it:
//  - the Tab chain follows the screen: top to bottom, left to right, a frame or panel
//    finished before the next, a box's … right after it, Shift+Tab the same way back,
//    never on a control the user cannot see;
//  - every Tab stop shows the focus plainly: the control drawn with the focus and drawn
//    again once Tab has moved on differ by a mark about as plain, for the outline it
//    marks, as a push button's focus frame, in the program's own style;
//  - every stop that is not a box to type in, a list, a tree or a grid acts by keys as on
//    a click (Space presses a button, ticks a box, opens a drop-down's list; the arrows
//    turn a tab bar's pages): a control that does nothing by keys takes no focus.
#include "journeys/Crawler.h"
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/MDIForm1.h"
#include "app/WindowTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/DropDown.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/FrameStyle.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace testsupport;

namespace {

// ---- the Tab chain ----------------------------------------------------------------

// Windows whose order is their own, not the screen's: 会计科目设置 leaves its tree for last,
// 票据类型设置 its grid and 显示已终止 for last, and 电子发票接口设置 runs from 关闭 back to
// the address box. The round is still walked there; only its order is not judged.
const QStringList kOwnOrder = {"会计科目设置", "票据类型设置", "电子发票接口设置"};

bool OwnOrder(const CrawlState& s)
{
    if (!kOwnOrder.contains(s.command))
        return false;
    const QVector<CrawlState>& states = CrawlStates(s.command);
    return !states.isEmpty() && s.window == states.first().window;
}

QRect Place(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

QString Named(QWidget* w)
{
    const QRect r = Place(w);
    return ControlName(w) + QStringLiteral(" at (%1,%2)").arg(r.x()).arg(r.y());
}

// The ancestors of a and b (or themselves) that share a parent; null when one holds the other.
std::pair<QWidget*, QWidget*> UnderCommonParent(QWidget* a, QWidget* b)
{
    if (a == b || a->isAncestorOf(b) || b->isAncestorOf(a))
        return {nullptr, nullptr};
    QWidget* pa = a;
    while (pa->parentWidget() && !pa->parentWidget()->isAncestorOf(b))
        pa = pa->parentWidget();
    QWidget* pb = b;
    while (pb->parentWidget() != pa->parentWidget())
        pb = pb->parentWidget();
    return {pa, pb};
}

// True when b stands plainly before a on screen: above it (but not in a column to its
// right, where the next column starts at the top again), or on its row and to its left
// (a row: they overlap by half the taller one's height). Places that could be read either
// way (a tall list beside a column of boxes) are not judged.
bool StandsBefore(QWidget* a, QWidget* b)
{
    auto [pa, pb] = UnderCommonParent(a, b);
    if (!pa)
        return false;
    const QRect ra = pa->geometry(), rb = pb->geometry();
    const int tol = 3;
    if (rb.bottom() <= ra.top() + tol && ra.bottom() > rb.bottom() && rb.left() + tol < ra.right())
        return true;
    const int overlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top());
    const bool row = overlap >= std::max(ra.height(), rb.height()) / 2;
    return row && rb.right() <= ra.left() + tol;
}

// The one round of stops in what a walk saw; empty with why set when there is none.
QList<QWidget*> Round(const QList<QPointer<QWidget>>& seen, QString& why)
{
    if (seen.isEmpty() || !seen.first())
        return why = QStringLiteral("nothing has the focus"), QList<QWidget*>();
    const int again = int(seen.indexOf(seen.first(), 1));
    if (again < 0)
        return why = "the walk never came back to " + ControlName(seen.first()), QList<QWidget*>();
    QList<QWidget*> round;
    for (int i = 0; i < again; ++i) {
        if (!seen[i])
            return why = QStringLiteral("the focus went nowhere"), QList<QWidget*>();
        if (round.contains(seen[i].data()))
            return why = "Tab came back to " + ControlName(seen[i]) + " before the round was done", QList<QWidget*>();
        round << seen[i].data();
    }
    return round;
}

// Why the round of stops does not follow the screen; empty when it does. Exactly one
// step goes back (from the last stop to the first), and none of the others does.
QString OutOfOrder(const QList<QWidget*>& round)
{
    const int n = int(round.size());
    int wraps = 0;
    QString why;
    for (int i = 0; i < n; ++i) {
        QWidget* a = round[i];
        QWidget* b = round[(i + 1) % n];
        if (!StandsBefore(a, b))
            continue;
        if (++wraps > 1)
            return why;
        // The step back may only be from the last stop to the first.
        QString wrong;
        for (QWidget* other : round) {
            if (other != b && StandsBefore(b, other))
                wrong = Named(other) + " stands before " + Named(b) + ", where the round starts";
            if (other != a && StandsBefore(other, a))
                wrong = Named(other) + " stands after " + Named(a) + ", where the round ends";
        }
        why = wrong.isEmpty() ? "Tab goes from " + Named(a) + " back to " + Named(b) + " more than once"
                              : "Tab goes from " + Named(a) + " back to " + Named(b) + ", but " + wrong;
        if (!wrong.isEmpty())
            return why;
    }
    return QString();
}

// The Tab stops a round could hold: the shown controls that take Tab.
int StopsIn(QWidget* window)
{
    int n = 0;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            ++n;
    return n;
}

// ---- the focus mark ---------------------------------------------------------------

// The control as the window shows it, over what lies beneath; what its neighbours draw
// on a focus change is not its mark.
QImage Shot(QWidget* w)
{
    QWidget* top = w->window();
    return top->grab(QRect(w->mapTo(top, QPoint(0, 0)), w->size())).toImage().convertToFormat(QImage::Format_RGB32);
}

// What the mark is drawn around: the current tab of a tab bar, the box and text of an
// option or check box however wide the control is laid out, the whole of anything else.
QRect MarkedArea(QWidget* w)
{
    if (auto* bar = qobject_cast<QTabBar*>(w))
        return bar->tabRect(bar->currentIndex());
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        return QRect(QPoint(0, 0), w->size().boundedTo(w->sizeHint()));
    return w->rect();
}

// The length of the area's outline the window shows: a side cut off by the window's edge
// cannot carry a mark.
int ShownOutline(QWidget* w)
{
    const QRect area = MarkedArea(w);
    const QRect shown = area.intersected(w->visibleRegion().boundingRect());
    if (shown.isEmpty())
        return 0;
    int length = 0;
    if (shown.top() == area.top())
        length += shown.width();
    if (shown.bottom() == area.bottom())
        length += shown.width();
    if (shown.left() == area.left())
        length += shown.height();
    if (shown.right() == area.right())
        length += shown.height();
    return length;
}

// How plain a focus mark is: the pixels that changed by a contrast a user sees, for each
// pixel of the outline of what it marks (a line drawn all round scores about 1).
double MarkStrength(const QImage& with, const QImage& without, int outline)
{
    if (with.size() != without.size() || outline <= 0)
        return 0;
    int seen = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QRgb a = with.pixel(x, y), b = without.pixel(x, y);
            const int d = qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
            if (d >= 48)
                ++seen;
        }
    return seen / double(outline);
}

// A push button's focus frame in the program's style: the measure the marks are held to.
double ButtonMark()
{
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* a = new QPushButton(QStringLiteral("确定"));
    auto* b = new QPushButton(QStringLiteral("取消"));
    layout->addWidget(a);
    layout->addWidget(b);
    w.show();
    QApplication::setActiveWindow(&w);
    a->setFocus();
    QApplication::processEvents();
    const QImage with = Shot(a);
    b->setFocus();
    QApplication::processEvents();
    return MarkStrength(with, Shot(a), ShownOutline(a));
}

// ---- acting by keys ---------------------------------------------------------------

// Boxes to type in, lists, trees and grids answer other keys than Space.
bool TakesOtherKeys(QWidget* w)
{
    auto* combo = qobject_cast<QComboBox*>(w);
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w) || (combo && combo->isEditable()) ||
           (w && w->parentWidget() && TakesOtherKeys(w->parentWidget()) && w->parentWidget()->focusProxy() == w);
}

// The stops a key like Space is for; an empty drop-down does nothing on a click either.
bool Pressable(QWidget* w)
{
    auto* combo = qobject_cast<QComboBox*>(w);
    return w && !TakesOtherKeys(w) && !(combo && combo->count() == 0);
}

// The name Tab finds a stop again by: its own, or its control's.
QString StopName(QWidget* f) { return !f ? QString() : !f->objectName().isEmpty() ? f->objectName() : ControlName(f); }

// The file and font dialogs the keys opened (answered as cancelled).
int& ChooserDialogs()
{
    static int n = 0;
    return n;
}

// What the user sees of the window and the program: where the focus is, what is shown,
// the texts of the boxes, the windows and lists open. A key that acts changes it.
QString SeenByUser(QWidget* window)
{
    QStringList seen;
    seen << ControlName(QApplication::focusWidget()) << QString::number(ChooserDialogs());
    if (QWidget* m = QApplication::activeModalWidget())
        seen << "modal " + m->objectName();
    if (QWidget* p = QApplication::activePopupWidget())
        seen << "popup " + p->objectName();
    if (!window)
        return seen.join("|");
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        seen << w->objectName();
        if (auto* box = qobject_cast<QLineEdit*>(w))
            seen << box->text();
        else if (auto* bar = qobject_cast<QTabBar*>(w))
            seen << QString::number(bar->currentIndex());
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            seen << b->text() + (b->isChecked() ? "✓" : "");
    }
    return seen.join("|");
}

// The visible windows of the program and the visible controls of the state's window: what
// the key opened is what was not there before it.
struct Opened {
    QList<QPointer<QWidget>> windows;
    QSet<QWidget*> shown;
};

Opened Look(QWidget* window)
{
    Opened b;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible())
            b.windows << top;
        for (Form* f : top->findChildren<Form*>())
            if (f->isVisible())
                b.windows << f;
    }
    if (window)
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisible())
                b.shown.insert(w);
    return b;
}

void SendKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = Keyboard::KeyTarget();
    if (!target)
        return;
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    QPointer<QWidget> guard(target);
    QTest::sendKeyEvent(QTest::Press, target, key, text, mods);
    if (guard)
        QTest::sendKeyEvent(QTest::Release, guard, key, text, mods);
}

// While it lives, message boxes are answered as Esc answers them (No, Cancel, OK) and
// windows shown modally close at once; what the keys showed is counted, so a check can
// press several stops in one go.
class Answering {
public:
    Answering()
    {
        messages_ = SetMessageHandler([this](const ShownMessage& m) {
            ++shown;
            told << m.text;
            switch (m.buttons()) {
            case vb::vbOKCancel: return int(vb::vbCancel);
            case vb::vbYesNo: return int(vb::vbNo);
            case vb::vbYesNoCancel: return int(vb::vbCancel);
            case vb::vbRetryCancel: return int(vb::vbCancel);
            case vb::vbAbortRetryIgnore: return int(vb::vbAbort);
            default: return int(vb::vbOK);
            }
        });
        modal_ = SetModalHandler([this](QWidget* w) {
            ++shown;
            told << ControlName(w);
        });
    }
    ~Answering()
    {
        SetMessageHandler(std::move(messages_));
        SetModalHandler(std::move(modal_));
    }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;
    int shown = 0;
    QStringList told;

private:
    MessageHandler messages_;
    ModalHandler modal_;
};

// A key, and the turns of the event loop what it started takes to show.
void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    SendKey(key, mods);
    QApplication::processEvents();
}

// What one walk round a state finds.
struct Walk {
    QPointer<QWidget> window;
    // The panel shown as a picker that had the focus: Tab goes round its own controls.
    QPointer<QWidget> panel;
    int count = 0;
    QList<QPointer<QWidget>> forth, back;
    QString hidden;
    QPointer<QWidget> last;
    QImage lastShot;
    QMap<QWidget*, double> marks;
    QMap<QWidget*, QString> names;
    QStringList pressable, closers;
    QStringList readOnly;  // read-only boxes met as stops: judged by F4, their one key
};

// Notes where the focus is after a Tab: for the chain, and for the mark of the stop it left.
void NoteStop(Walk& w, QList<QPointer<QWidget>>& seen)
{
    QWidget* f = QApplication::focusWidget();
    // A box that keeps Tab for its own parts (a date's) is one stop here.
    if (seen.isEmpty() || seen.last() != f)
        seen.append(f);
    if (w.hidden.isEmpty() && f) {
        const QString why = Keyboard::FocusHidden();
        if (!why.isEmpty())
            w.hidden = ControlName(f) + ": " + why;
        if (!why.isEmpty() && qEnvironmentVariableIsSet("QUILLON_SWEEP_TRACE"))
            for (QWidget* p = f; p; p = p->parentWidget())
                qInfo("  %s %s geo %d,%d %dx%d vis %d", p->metaObject()->className(), qUtf8Printable(p->objectName()), p->x(), p->y(),
                      p->width(), p->height(), int(p->visibleRegion().boundingRect().width()));
    }
    // A stop that went with the focus (a picker's list, closed as Tab leaves it) shows no
    // mark to compare; it is judged where it stays.
    if (w.last && w.last != f && ShownOutline(w.last) > 0) {
        const double m = MarkStrength(w.lastShot, Shot(w.last), ShownOutline(w.last));
        w.marks[w.last] = qMax(w.marks.value(w.last), m);
    }
    const bool inside = f && w.window && w.window->isAncestorOf(f);
    w.last = inside ? f : nullptr;
    if (!inside)
        return;
    w.lastShot = Shot(f);
    w.names[f] = ControlName(f) + " (" + f->metaObject()->className() + ")";
    const QString name = StopName(f);
    if (Pressable(f) && !w.pressable.contains(name) && !w.closers.contains(name))
        (ClosesTheWindow(f) ? w.closers : w.pressable) << name;
    if (auto* box = qobject_cast<QLineEdit*>(f); box && box->isReadOnly() && !w.readOnly.contains(name))
        w.readOnly << name;
}

// Walks the Tab chain round the window with the focus, forth and back.
bool WalkRound(Walk& w, QString& why)
{
    QWidget* f = QApplication::focusWidget();
    w.window = StateWindow();
    if (!w.window || !f || !w.window->isAncestorOf(f)) {
        why = "the focus is not in the window but on " + ControlName(f);
        return false;
    }
    for (QWidget* p = f->parentWidget(); p && p != w.window && !w.panel; p = p->parentWidget())
        if (IsPicker(p) && !qobject_cast<QAbstractItemView*>(p))
            w.panel = p;
    // Enough presses for a round and more: a stop may have parts Tab visits one by one.
    w.count = StopsIn(w.window) * 3 / 2 + 4;
    w.last = f;
    w.lastShot = Shot(f);
    w.names[f] = ControlName(f) + " (" + f->metaObject()->className() + ")";
    Answering answering;
    for (int i = 0; i < w.count; ++i) {
        Key(Qt::Key_Tab);
        NoteStop(w, w.forth);
    }
    for (int i = 0; i < w.count; ++i) {
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        NoteStop(w, w.back);
    }
    if (answering.shown > 0) {
        why = "Tab showed " + answering.told.join(", ");
        return false;
    }
    return true;
}

// Why the walk's round does not follow the screen; empty when it does.
QString ChainFault(const Walk& w, bool ownOrder)
{
    // A panel (or window) whose one control takes Tab (a grid alone): Tab stays on it.
    if (w.forth.size() == 1 && w.forth.first() && w.back.size() == 1 && w.back.first() == w.forth.first()) {
        QWidget* in = w.panel ? w.panel.data() : w.window.data();
        int stops = 0;
        for (QWidget* c : in ? in->findChildren<QWidget*>() : QList<QWidget*>())
            stops += c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && c->focusProxy() == nullptr;
        if (stops == 1)
            return QString();
    }
    QString why;
    const QList<QWidget*> round = Round(w.forth, why);
    if (!why.isEmpty())
        return why;
    for (QWidget* c : round)
        if (!w.window || !w.window->isAncestorOf(c))
            return "Tab left the window for " + ControlName(c);
        else if (w.panel && !w.panel->isAncestorOf(c))
            return "Tab left the panel " + ControlName(w.panel) + " for " + ControlName(c);
    if (!w.hidden.isEmpty())
        return "Tab stops on a control the user cannot see, " + w.hidden;
    if (!ownOrder)
        if (QString order = OutOfOrder(round); !order.isEmpty())
            return order;
    // Shift+Tab goes the same round the other way, from where the walk forth ended.
    const int n = int(round.size());
    const int at = int(round.indexOf(w.forth.last()));
    for (int i = 0; i < w.back.size() && i < n; ++i) {
        QWidget* want = round[((at - 1 - i) % n + n) % n];
        if (w.back[i] != want)
            return "Shift+Tab went to " + ControlName(w.back[i]) + ", not back to " + ControlName(want);
    }
    return QString();
}

// Closes what a key opened over the state's window: a drop-down's list, a panel holding
// the focus, a window; and gives the window back the activation.
void BackInTheWindow(QWidget* windowNow, const Opened& before)
{
    // A key, or an Esc here, may close the window and delete it.
    const QPointer<QWidget> window = windowNow;
    int escapes = 0;
    for (int turn = 0; turn < 20; ++turn) {
        QApplication::processEvents();
        if (QWidget* p = QApplication::activePopupWidget()) {
            Key(Qt::Key_Escape);
            if (QApplication::activePopupWidget() == p)
                p->close();
            continue;
        }
        if (QWidget* m = QApplication::activeModalWidget(); m && m != window && !m->isAncestorOf(window)) {
            m->close();
            continue;
        }
        QPointer<Form> opened;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            QList<Form*> forms = top->findChildren<Form*>();
            if (auto* f = qobject_cast<Form*>(top))
                forms << f;
            for (Form* f : forms)
                if (!opened && f->isVisible() && f != window && !f->isAncestorOf(window) &&
                    f->objectName() != QLatin1String("MDIForm1") && !before.windows.contains(f))
                    opened = f;
        }
        if (opened) {
            opened->Unload();
            continue;
        }
        if (!window || !window->isVisible())
            return;
        QWidget* f = QApplication::focusWidget();
        bool inNew = false;
        for (QWidget* p = f; f && window->isAncestorOf(f) && p && p != window; p = p->parentWidget())
            inNew = inNew || !before.shown.contains(p);
        if (inNew && escapes < 4) {
            ++escapes;
            Key(Qt::Key_Escape);
            continue;
        }
        if (!window->isActiveWindow()) {
            QApplication::setActiveWindow(window->window());
            continue;
        }
        return;
    }
}

// Presses each stop by keys in turn, Tab bringing the focus to it; whatever the key
// opened is answered and closed before the next. Adds the stops that did nothing.
void PressEach(const Walk& w, const QStringList& stops, QStringList& idle, Qt::Key key = Qt::Key_Space)
{
    const QPointer<QWidget> window = w.window;
    for (const QString& stop : stops) {
        if (!window || !window->isVisible())
            return;
        bool found = false;
        for (int i = 0; i <= w.count; ++i) {
            QWidget* f = QApplication::focusWidget();
            if (f && window->isAncestorOf(f) && StopName(f) == stop) {
                found = true;
                break;
            }
            Key(Qt::Key_Tab);
        }
        if (!found) {
            if (qEnvironmentVariableIsSet("QUILLON_SWEEP_TRACE"))
                qInfo("not met again: %s", qUtf8Printable(stop));
            continue;  // gone with what an earlier key did: judged in the states that show it
        }
        QWidget* f = QApplication::focusWidget();
        const QString kind = QString::fromLatin1(f->metaObject()->className());
        if (qEnvironmentVariableIsSet("QUILLON_SWEEP_TRACE"))
            qInfo("press %s (%s)", qUtf8Printable(stop), qUtf8Printable(kind));
        int clicks = 0;
        QMetaObject::Connection counting;
        if (auto* b = qobject_cast<QAbstractButton*>(f))
            counting = QObject::connect(b, &QAbstractButton::clicked, b, [&clicks] { ++clicks; });
        const Opened before = Look(window);
        QString seen = SeenByUser(window);
        bool acted = false;
        {
            Answering answering;
            auto look = [&] {
                for (int turn = 0; turn < 3; ++turn)
                    QApplication::processEvents();
                const QString now = SeenByUser(window);
                acted = acted || clicks > 0 || answering.shown > 0 || now != seen;
                seen = now;
            };
            // A tab bar turns its pages with the arrows, as a click on a tab does; on
            // the last page only ← turns one.
            if (stop == QLatin1String("qt_tabwidget_tabbar")) {
                Key(Qt::Key_Right);
                look();
                Key(Qt::Key_Left);
                look();
            } else {
                Key(key);
                look();
            }
            BackInTheWindow(window, before);
        }
        QObject::disconnect(counting);
        if (!acted)
            idle << stop + " (" + kind + ")";
    }
}

}  // namespace

// The three checks, in every state of the menu's window for command.
static void TheKeysInEveryState(const QString& command)
{
    const QString styleBefore = QApplication::style()->name();
    QApplication::setStyle(new FrameStyle);
    static const double button = [] {
        const double m = ButtonMark();
        CloseEveryWindow();  // the main window active again
        return m;
    }();
    EXPECT_GT(button, 0.5) << "a push button's focus frame is not seen";
    SetFileDialogHandler([](const FileDialogRequest&) {
        ++ChooserDialogs();
        return QString();
    });
    SetFontDialogHandler([](const FontChoice& start) {
        ++ChooserDialogs();
        return start;
    });

    for (const QString& own : kOwnOrder)
        EXPECT_NE(FindWindowBinding(own), nullptr) << own.toStdString() << ", listed as keeping its own Tab order, is no window of the menu";
    CrawlSweep sweep;
    sweep.name = QStringLiteral("Keys");
    sweep.applies = WhereItHas({QStringLiteral("focus")});
    sweep.body = [](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        k.check("the keys in the state", [s, faults, cannot] {
            Walk w;
            QString why;
            if (!WalkRound(w, why)) {
                *faults << "Tab chain: " + why;
                return QString();
            }
            if (QString chain = ChainFault(w, OwnOrder(s)); !chain.isEmpty()) {
                *faults << "Tab chain: " + chain;
                if (qEnvironmentVariableIsSet("QUILLON_SWEEP_TRACE"))
                    for (const auto& c : w.forth)
                        qInfo("  forth %s", qUtf8Printable(c ? Named(c) : QStringLiteral("(none)")));
            }
            for (auto it = w.marks.cbegin(); it != w.marks.cend(); ++it)
                if (it.value() < button * 0.85)
                    *faults << "focus mark: " + w.names.value(it.key()) + QStringLiteral(" shows the focus at %1, a button's frame at %2")
                                                                           .arg(it.value(), 0, 'f', 2)
                                                                           .arg(button, 0, 'f', 2);
            for (const auto& c : w.forth)
                Judged(c);
            // A read-only box takes nothing typed: a Tab stop only where F4 opens its picker.
            // Pressed first, before the buttons' presses change what the window shows.
            QStringList unused;
            PressEach(w, w.readOnly, unused, Qt::Key_F4);
            for (const QString& stop : unused)
                *faults << "by keys: the read-only box " + stop + " is a Tab stop, where nothing is typed or picked";
            QStringList idle;
            PressEach(w, w.pressable + w.closers, idle);
            for (const QString& stop : idle)
                *faults << "by keys: " + stop + " takes the focus but does nothing by keys";
            Q_UNUSED(cannot);
            if (qEnvironmentVariableIsSet("QUILLON_SWEEP_LIST"))
                qInfo("%s: %d stops round%s, %d marks, pressed %s, F4 in %s", qUtf8Printable(s.name), int(w.forth.size()),
                      qUtf8Printable(w.panel ? " in the panel " + ControlName(w.panel) : QString()), int(w.marks.size()),
                      qUtf8Printable((w.pressable + w.closers).join(' ')), qUtf8Printable(w.readOnly.join(' ')));
            return QString();
        });
    };
    QElapsedTimer clock;
    clock.start();
    RunSweep(sweep, command);
    std::printf("Keys in %s took %.1f s\n", qUtf8Printable(command), clock.elapsed() / 1000.0);
    SetFileDialogHandler({});
    SetFontDialogHandler({});
    QApplication::setStyle(QStyleFactory::create(styleBefore));
}
static const bool registeredTheKeysInEveryState = RegisterCrawlSweep("TheKeysInEveryState", TheKeysInEveryState);
