/*
 * Numbered status panels, kept docked to the bottom of the parent, with optional date and time
 * panels. The clock source, tick interval and set of running clocks are statics shared by every
 * bar. ShowClock stores its panels, ticks once and starts the timer, and registers the bar so
 * SetClockSource can re-tick and restart it. The destructor unregisters it. Panels come from
 * setPanels, or are added on demand by setPanelText.
 */
#include "platform/widgets/StatusBar.h"

#include "platform/widgets/Twips.h"

#include <QDateTime>
#include <QEvent>
#include <QSet>

namespace {
// Function-local statics are built on first use.
StatusBar::ClockSource& clockSource()
{
    static StatusBar::ClockSource source;
    return source;
}
int& clockInterval()
{
    static int ms = 1000;
    return ms;
}
// The bars whose clocks run, so a new source reaches them at once.
QSet<StatusBar*>& runningClocks()
{
    static QSet<StatusBar*> bars;
    return bars;
}
// An empty source means the system time.
QDateTime Now() { return clockSource() ? clockSource()() : QDateTime::currentDateTime(); }
}  // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    connect(&clock_, &QTimer::timeout, this, [this] { tick(); });
    // Only the parent given here is watched for resize and show.
    if (parent)
        parent->installEventFilter(this);
}

// Unregistered so SetClockSource never reaches a destroyed bar.
StatusBar::~StatusBar() { runningClocks().remove(this); }

void StatusBar::SetClockSource(ClockSource source, int intervalMs)
{
    clockSource() = std::move(source);
    // intervalMs applies only with a source; an empty source always returns to 1000.
    clockInterval() = clockSource() ? intervalMs : 1000;
    for (StatusBar* bar : runningClocks()) {
        bar->tick();
        bar->clock_.start(clockInterval());
    }
}

bool StatusBar::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == parent() && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
        dock();
    return QStatusBar::eventFilter(watched, e);
}

void StatusBar::dock()
{
    auto* p = parentWidget();
    if (!p)
        return;
    const int h = sizeHint().height();
    // For a parent of 800x600 and a hinted height of 22, the bar takes (0, 578, 800, 22).
    setGeometry(0, p->height() - h, p->width(), h);
}

void StatusBar::ShowClock(int datePanel, int timePanel, const QString& timeFormat)
{
    datePanel_ = datePanel;
    timePanel_ = timePanel;
    timeFormat_ = timeFormat;
    tick();
    clock_.start(clockInterval());
    runningClocks().insert(this);
}

void StatusBar::tick()
{
    const QDateTime now = Now();
    // A panel number of 0 or less shows nothing.
    if (datePanel_ > 0)
        setPanelText(datePanel_, DateText(now.date()));
    if (timePanel_ > 0)
        setPanelText(timePanel_, now.time().toString(timeFormat_));
}

void StatusBar::setPanels(const QVector<double>& widthsTwips)
{
    for (QLabel* l : panels_) {
        removeWidget(l);
        delete l;
    }
    panels_.clear();
    for (int i = 0; i < widthsTwips.size(); ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("Panels(%1)").arg(i + 1));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // A positive width becomes a fixed minimum with stretch 0; other widths get stretch 1 and
        // share the space left.
        if (widthsTwips[i] > 0)
            l->setMinimumWidth(twips::toPx(widthsTwips[i]));
        addWidget(l, widthsTwips[i] > 0 ? 0 : 1);
        panels_.append(l);
    }
}

void StatusBar::setPanelText(int index, const QString& text)
{
    // An index past the end adds unstretched panels up to it; for example, with 2 panels, index 4
    // adds panels 3 and 4.
    while (panels_.size() < index) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("Panels(%1)").arg(panels_.size() + 1));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        addWidget(l);
        panels_.append(l);
    }
    panels_[index - 1]->setText(text);
}

QString StatusBar::PanelText(int index) const
{
    return index >= 1 && index <= panels_.size() ? panels_[index - 1]->text() : QString();
}
