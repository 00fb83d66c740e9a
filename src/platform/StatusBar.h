#pragma once
// A status bar of numbered panels (1-based), each a text.
#include <QLabel>
#include <QStatusBar>
#include <QVector>

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    // Creates panels 1..count, each with its width in twips (0: stretches).
    void setPanels(const QVector<double>& widthsTwips);
    int PanelCount() const { return int(panels_.size()); }
    void setPanelText(int index, const QString& text);
    QString PanelText(int index) const;

private:
    QVector<QLabel*> panels_;
};
