/*
 * Each function appends the texts with one addItems call and reaches the new items by their offset
 * from the count taken before the insertion.
 */
#include "platform/widgets/ListFill.h"

void AddListItems(QListWidget* list, const QStringList& texts, const std::function<void(QListWidgetItem*, int)>& dress)
{
    if (texts.isEmpty())
        return;
    // Updates are put back to their earlier state, not forced on, so a caller that already turned
    // them off keeps them off.
    const bool updates = list->updatesEnabled();
    list->setUpdatesEnabled(false);
    const int first = list->count();
    list->addItems(texts);
    if (dress)
        for (int i = 0; i < texts.size(); ++i)
            dress(list->item(first + i), i);
    list->setUpdatesEnabled(updates);
}

void AddComboItems(QComboBox* combo, const QStringList& texts, const QVariantList& data, int role)
{
    if (texts.isEmpty())
        return;
    const int first = combo->count();
    combo->addItems(texts);
    // Extra data past the texts is ignored; missing data leaves the later items without any.
    for (int i = 0; i < data.size() && i < texts.size(); ++i)
        combo->setItemData(first + i, data[i], role);
}
