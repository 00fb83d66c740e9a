#pragma once
// The console's font dialog: family, style, size and underline, in Chinese. Its size box
// takes the sizes Chinese documents use (五号 is 10.5 points), so it opens on the size the
// caller shows, where the toolkit's own dialog rounds to whole points.
#include "platform/dialogs/Dialogs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

class FontDialog : public QDialog {
public:
    explicit FontDialog(const FontChoice& start, QWidget* parent = nullptr);
    // What the boxes show now; size 0 while the size box holds no size.
    FontChoice choice() const;

    QLineEdit* familyBox;
    QListWidget* families;
    QListWidget* styles;
    QLineEdit* sizeBox;
    QListWidget* sizes;
    QCheckBox* underline;
    QLabel* sample;

private:
    void showSample();
};
