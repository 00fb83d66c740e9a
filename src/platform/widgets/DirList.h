#pragma once
// The drive list and the directory list of the original toolkit. The directory list
// shows the open directory's ancestors, the directory itself and its subdirectories,
// indented; a click selects an entry, a double-click (or Enter) opens it and raises
// Change. The drive list offers the file system's roots and raises Change when the
// user or the window picks another.
#include <QComboBox>
#include "platform/widgets/ListBox.h"

class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);
    // The chosen root, in native form.
    QString Drive() const;
    // Picks the root that holds the path (raises Change when it differs).
    void setDrive(const QString& path);

signals:
    void Change();
};

class DirListBox : public ListBox {
    Q_OBJECT
public:
    explicit DirListBox(QWidget* parent = nullptr);
    // The open directory, in native form.
    QString Path() const { return path_; }
    // Opens a directory (raises Change when it differs).
    void setPath(const QString& path);
    // Reads the open directory's entries again; the open directory stays.
    void Refresh();
    // The entry of a path, or null.
    QListWidgetItem* EntryOf(const QString& path) const;
    // The number of subdirectories listed under the open directory.
    int ListCount() const { return subdirectories_; }

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fill();
    QString path_;
    int subdirectories_ = 0;
};
