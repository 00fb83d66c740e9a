#pragma once
// A status bar of numbered panels (1-based), each a text.
#include <QDate>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QVector>

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    // Like the control it stands for, the bar keeps to the bottom edge of its parent,
    // across the parent's width, at the height its panels need.
    explicit StatusBar(QWidget* parent = nullptr);
    // Creates panels 1..count, each with its width in twips (0: stretches).
    void setPanels(const QVector<double>& widthsTwips);
    int PanelCount() const { return int(panels_.size()); }
    void setPanelText(int index, const QString& text);
    QString PanelText(int index) const;

    // The one form of every date the console shows, whatever the locale.
    static QString DateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
    // Panels that show today's date and the time of day, kept current.
    void ShowClock(int datePanel, int timePanel, const QString& timeFormat = QStringLiteral("HH:mm:ss"));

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
