#pragma once
// A status bar of numbered panels (1-based), each a text.
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QVector>
#include <functional>

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    // Like the control it stands for, the bar keeps to the bottom edge of its parent,
    // across the parent's width, at the height its panels need.
    explicit StatusBar(QWidget* parent = nullptr);
    ~StatusBar() override;
    // Creates panels 1..count, each with its width in twips (0: stretches).
    void setPanels(const QVector<double>& widthsTwips);
    int PanelCount() const { return int(panels_.size()); }
    void setPanelText(int index, const QString& text);
    QString PanelText(int index) const;

    // The one form of every date the console shows, whatever the locale.
    static QString DateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
    // Panels that show today's date and the time of day, kept current by the bar itself
    // (0: no such panel). Every clock of the console goes through here.
    void ShowClock(int datePanel, int timePanel, const QString& timeFormat = QStringLiteral("HH:mm:ss"));

    // Where the clocks read the time and how often they tick (tests). An empty source
    // restores the system clock and a tick each second; running clocks follow at once.
    using ClockSource = std::function<QDateTime()>;
    static void SetClockSource(ClockSource source, int intervalMs = 1000);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void tick();
    void dock();

    QVector<QLabel*> panels_;
    QTimer clock_;
    int datePanel_ = 0;
    int timePanel_ = 0;
    QString timeFormat_;
};
