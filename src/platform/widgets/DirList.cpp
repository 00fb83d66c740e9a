/*
 * Lists the drives in a drop-down and, in a list, the open directory with its ancestors and
 * subdirectories. Every entry keeps its cleaned native path under PathRole. setPath and fill
 * rebuild the list from that path, and Change announces a new drive or path.
 */
#include "platform/widgets/DirList.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>

namespace {
// Each entry's full path is kept here, so its indented text never has to be read back as a path.
constexpr int PathRole = Qt::UserRole;

// Every path stored or compared goes through here, so "/a/./b/" and "/a/b" match.
QString Native(const QString& path) { return QDir::toNativeSeparators(QDir::cleanPath(path)); }
}  // namespace

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent)
{
    for (const QFileInfo& root : QDir::drives())
        addItem(Native(root.absoluteFilePath()));
    connect(this, &QComboBox::activated, this, [this] { emit Change(); });
}

QString DriveListBox::Drive() const { return currentText(); }

// The longest drive text that begins the path wins, ignoring case. Change is emitted only when the
// selection actually moves.
void DriveListBox::setDrive(const QString& path)
{
    const QString native = Native(QFileInfo(path).absoluteFilePath());
    int best = -1;
    for (int i = 0; i < count(); ++i)
        if (native.startsWith(itemText(i), Qt::CaseInsensitive) && (best < 0 || itemText(i).size() > itemText(best).size()))
            best = i;
    if (best >= 0 && best != currentIndex()) {
        setCurrentIndex(best);
        emit Change();
    }
}

DirListBox::DirListBox(QWidget* parent) : ListBox(parent)
{
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        setPath(item->data(PathRole).toString());
    });
    setPath(QDir::currentPath());
}

void DirListBox::setPath(const QString& path)
{
    const QString native = Native(QFileInfo(path).absoluteFilePath());
    // The same path with entries already listed does nothing and emits no Change; an empty list is
    // filled even for the same path.
    if (native == path_ && count() > 0)
        return;
    path_ = native;
    fill();
    emit Change();
}

// Rebuilds for directories made or removed since, without emitting Change.
void DirListBox::Refresh() { fill(); }

QListWidgetItem* DirListBox::EntryOf(const QString& path) const
{
    const QString native = Native(path);
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(PathRole).toString() == native)
            return item(i);
    return nullptr;
}

void DirListBox::fill()
{
    clear();
    const QIcon open = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The ancestors from the root down, then the open directory.
    QStringList chain;
    // For "/home/u" the chain is "/", "/home", "/home/u", shown as "/", "  home", "    u", with
    // subdirectories indented six spaces.
    QDir d(QDir::fromNativeSeparators(path_));
    chain.prepend(d.absolutePath());
    while (d.cdUp())
        chain.prepend(d.absolutePath());
    int depth = 0;
    for (const QString& p : chain) {
        const QString name = QDir(p).isRoot() ? Native(p) : QFileInfo(p).fileName();
        auto* entry = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, this);
        entry->setData(PathRole, Native(p));
        ++depth;
    }
    // The last ancestor row, the open directory itself, is made current.
    setCurrentRow(count() - 1);
    const QFileInfoList subs = QDir(QDir::fromNativeSeparators(path_))
                                   .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& s : subs) {
        auto* entry = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + s.fileName(), this);
        entry->setData(PathRole, Native(s.absoluteFilePath()));
    }
    subdirectories_ = int(subs.size());
}

void DirListBox::keyPressEvent(QKeyEvent* e)
{
    // Enter opens the current entry, as a double-click does.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem()) {
        setPath(currentItem()->data(PathRole).toString());
        return;
    }
    QListWidget::keyPressEvent(e);
}
