#pragma once
// The banner at the top of the main window and of the about box (810 twips high).
// Stretched, it keeps the picture's left side, repeats the 300-twip slice at x 8850
// as far as needed and closes with the picture's right end at the right edge.
#include <QPixmap>
#include <QWidget>

class BannerStrip : public QWidget {
public:
    // stretched: the main window's strip; otherwise the picture from the left edge.
    BannerStrip(const QPixmap& picture, bool stretched, QWidget* parent = nullptr);
    const QPixmap& picture() const { return picture_; }
    // What the box shows at its current size.
    QPixmap render() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap picture_;
    bool stretched_;
};
