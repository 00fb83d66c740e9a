#pragma once
// A label that acts as a button: a click with the left button raises Click. Tab reaches
// it like a button, Space or Enter presses it, and it shows the focus (the ring every
// control the style marks faintly gets).
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <functional>

class ClickLabel : public QLabel {
public:
    explicit ClickLabel(QWidget* parent = nullptr) : QLabel(parent) { setFocusPolicy(Qt::TabFocus); }
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr) : QLabel(text, parent)
    {
        setFocusPolicy(Qt::TabFocus);
    }
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QLabel::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
            onClick();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool press = e->modifiers() == Qt::NoModifier &&
                           (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter);
        if (!press) {
            QLabel::keyPressEvent(e);
            return;
        }
        if (onClick)
            onClick();
    }
};
