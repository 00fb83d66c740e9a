#include "documents/frmXZ文件辅助选项设置.h"
#include "common/StoredReferences.h"

#include "common/References.h"
#include "platform/input/Input.h"

#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/ListFill.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"

#include <QEvent>
#include <optional>
#include <QHash>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {
bool Guarded(const std::function<void()>& body) { return Guard(body, ErrorWording::NumberLineText); }

// A long list lays out every option to size it, shaping each text. Texts that differ only
// in their digits take the same fonts and so the same height; their width counts only
// where it could pass the list's width, and there each text is measured itself.
class OptionSizes : public QStyledItemDelegate {
public:
    explicit OptionSizes(QListWidget* list) : QStyledItemDelegate(list), list_(list) {}
    // Before a fill: the list's items are plain texts in its own font.
    void forget()
    {
        sizes_.clear();
        QStyle* style = list_->style();
        room_ = list_->contentsRect().width() - style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
        margins_ = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1) + 2;
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        QString key = text;
        for (QChar& c : key)
            if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
                c = QLatin1Char('0');
        const auto known = sizes_.constFind(key);
        if (known == sizes_.cend()) {
            const QSize size = QStyledItemDelegate::sizeHint(option, index);
            sizes_.insert(key, size);
            return size;
        }
        if (known->width() >= room_ || FlexGrid::TextWidthBound(option.font, text) + margins_ >= room_)
            return QStyledItemDelegate::sizeHint(option, index);
        return *known;
    }

private:
    QListWidget* list_;
    mutable QHash<QString, QSize> sizes_;
    int room_ = 0;  // nothing is taken from the texts that stand for others until forget()
    int margins_ = 0;
};
}  // namespace

frmXZ文件辅助选项设置::frmXZ文件辅助选项设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("文件辅助选项设置"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setFixedSize(twips::toPx(6000), twips::toPx(5400));

    auto label = [this](int i, const QString& caption, double left, double top) {
        Label1[i] = twips::Placed(new QLabel(caption, this), QStringLiteral("Label1(%1)").arg(i), left, top, 900, 255);
    };
    label(0, QStringLiteral("文件编号"), 120, 165);
    Text1[0] = twips::Placed(new QLineEdit(this), QStringLiteral("Text1(0)"), 1080, 120, 1500, 315);
    Text1[0]->setReadOnly(true);
    label(1, QStringLiteral("文件名称"), 2760, 165);
    Text1[1] = twips::Placed(new QLineEdit(this), QStringLiteral("Text1(1)"), 3720, 120, 2160, 315);
    Text1[1]->setReadOnly(true);
    label(2, QStringLiteral("选项列表"), 120, 600);
    List1 = twips::Placed(new ListBox(this), QStringLiteral("List1"), 120, 900, 5760, 2760);
    List1->setItemDelegate(new OptionSizes(List1));
    label(3, QStringLiteral("选项"), 120, 3825);
    Text2 = twips::Placed(new QLineEdit(this), QStringLiteral("Text2"), 1080, 3780, 4800, 315);
    LimitToColumn(Text2, QStringLiteral("XZ文件辅助选项"), QStringLiteral("选项"));
    auto button = [this](const QString& name, const QString& caption, double left) {
        return twips::Placed(new QPushButton(caption, this), name, left, 4320, 1095, 375);
    };
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("新增"), 1080);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("确定"), 2280);
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("删除"), 3480);
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("退出"), 4680);
    StatusBar1 = twips::Named(new StatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, height() - 20, width(), 20);

    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { Guarded([&] { List1_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { Guarded([&] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Guarded([&] { Command2_Click(); }); });
    connect(Command4, &QPushButton::clicked, this, [this] { Unload(); });
}

bool frmXZ文件辅助选项设置::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Guarded([&] { Activate(); });
    return Form::event(e);
}

void frmXZ文件辅助选项设置::Activate()
{
    // Read before the list empties: a read that fails keeps the options and the one shown.
    const QVector<Db::Row> options =
        Db::Query(QStringLiteral("SELECT ID, 选项 FROM XZ文件辅助选项 WHERE 文件编号 = ? ORDER BY ID"), {Text1[0]->text()});
    // Coming back to the window must not lose what the user was typing: the option (or the
    // new one) being edited and its text survive the refill.
    const bool again = filled_;
    const bool wasAdding = adding();
    const QString typed = Text2->text();
    const int selectedFrom = Text2->selectionStart();
    const int selected = int(Text2->selectedText().size());
    const int cursor = Text2->cursorPosition();
    // The typed text comes back with its cursor and selection: back from a message, the text
    // at fault stays selected for the next keys to replace.
    auto keepTyped = [&] {
        if (Text2->text() != typed)
            Text2->setText(typed);
        if (selectedFrom < 0)
            Text2->setCursorPosition(cursor);
        else if (cursor == selectedFrom)
            Text2->setSelection(selectedFrom + selected, -selected);
        else
            Text2->setSelection(selectedFrom, selected);
    };
    QListWidgetItem* before = List1->currentItem();
    const std::optional<qint64> shownId = before ? std::optional<qint64>(idOf(before)) : std::nullopt;
    const bool wasSelected = before && before->isSelected();
    filled_ = true;

    List1->clear();
    static_cast<OptionSizes*>(List1->itemDelegate())->forget();
    ids_.clear();
    QStringList texts;
    for (const Db::Row& r : options) {
        ids_ << r.value(0).toLongLong();
        texts << (r.isNull(1) ? QString() : r.value(1).toString());
    }
    AddListItems(List1, texts);
    const int shownRow = shownId ? int(ids_.indexOf(*shownId)) : -1;
    if (again && wasAdding) {
        if (List1->count() > 0) {
            const QSignalBlocker quiet(List1);
            List1->setCurrentRow(shownRow >= 0 ? shownRow : 0, QItemSelectionModel::NoUpdate);
        }
        Command1->setText(QStringLiteral("取消"));
        Command3->setEnabled(false);
        keepTyped();
        return;
    }
    if (again && wasSelected && shownRow >= 0) {
        List1->setCurrentRow(shownRow);
        List1_Click();
        keepTyped();
        return;
    }
    if (List1->count() > 0) {
        List1->setCurrentRow(0);
        List1_Click();
        return;
    }
    Command1->setText(QStringLiteral("取消"));
    Command3->setEnabled(false);
}

void frmXZ文件辅助选项设置::List1_Click()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item || !item->isSelected())
        return;
    Text2->setText(item->text());
    Command1->setText(QStringLiteral("新增"));
    Command3->setEnabled(true);
}

void frmXZ文件辅助选项设置::Command1_Click()
{
    if (!adding()) {
        Command1->setText(QStringLiteral("取消"));
        // A new option is no listed one: nothing stays highlighted.
        List1->clearSelection();
        Text2->clear();
        Text2->setFocus();
        Command3->setEnabled(false);
        return;
    }
    // Back to the option chosen before, shown and highlighted again.
    QListWidgetItem* item = List1->currentItem();
    if (!item)
        return;
    {
        const QSignalBlocker quiet(List1);
        item->setSelected(true);
    }
    Text2->setText(item->text());
    Command1->setText(QStringLiteral("新增"));
    Command3->setEnabled(true);
    Text2->setFocus();
}

bool frmXZ文件辅助选项设置::writtenUnlessDuplicate(const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const AppError& e) {
        // Another console stored the option between the check and the write; the box
        // keeps what was typed.
        if (!Db::IsDuplicateKey(e))
            throw;
        Refuse(Text2, Text2->text() + QStringLiteral(" 已经存在"));
        return false;
    }
}

void frmXZ文件辅助选项设置::Command2_Click()
{
    // An option is known by its text within its document: the blanks around it make no other.
    Text2->setText(TrimName(Text2->text()));
    const UniqueKey& option = DeclaredKey(QStringLiteral("XZ文件辅助选项"), {QStringLiteral("文件编号"), QStringLiteral("选项")});
    if (Text2->text().isEmpty()) {
        Refuse(Text2, QStringLiteral("请输入选项内容"));
        return;
    }
    if (!adding()) {
        QListWidgetItem* item = List1->currentItem();
        if (!item || !item->isSelected()) {
            Refuse(List1, QStringLiteral("请先在列表中选择要修改的选项"));
            return;
        }
        // One option text per document, on a change as on an add.
        if (KeyTaken(option, {Text1[0]->text(), Text2->text()}, idOf(item))) {
            Refuse(Text2, Text2->text() + QStringLiteral(" 已经存在"));
            return;
        }
        int changed = 0;
        if (!writtenUnlessDuplicate([&] {
                changed = Db::Exec(QStringLiteral("UPDATE XZ文件辅助选项 SET 选项 = ? WHERE ID = ?"), {Text2->text(), idOf(item)});
            }))
            return;
        if (changed == 0)
            throw AppError(3021, QStringLiteral("该选项已不存在"));
        item->setText(Text2->text());
        return;
    }
    if (KeyTaken(option, {Text1[0]->text(), Text2->text()})) {
        Refuse(Text2, Text2->text() + QStringLiteral(" 已经存在"));
        return;
    }
    qint64 id = 0;
    // A document name deleted or revoked at another console since the window opened takes
    // no option.
    QString lapsed;
    if (!writtenUnlessDuplicate([&] {
            Db::Transaction t;
            lapsed = LapsedRowRefusal(QStringLiteral("XZ文件辅助选项"), {{QStringLiteral("文件编号"), Text1[0]->text()}});
            if (!lapsed.isEmpty())
                return;
            id = Db::Insert(QStringLiteral("INSERT INTO XZ文件辅助选项 (文件编号, 选项) VALUES (?, ?)"),
                            {Text1[0]->text(), Text2->text()}, QStringLiteral("ID"));
            t.commit();
        }))
        return;
    if (!lapsed.isEmpty()) {
        Refuse(Text2, lapsed);
        return;
    }
    auto* item = new QListWidgetItem(Text2->text(), List1);
    ids_.append(id);
    List1->setCurrentItem(item);
    List1_Click();
}
