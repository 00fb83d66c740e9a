#pragma once
// Fills a list in one batch: every text goes in with one insertion (and so one layout),
// never item by item into a live view, which Qt makes quadratic in the number of items.
#include <QListWidget>
#include <QStringList>

#include <functional>

// Appends texts to list; dress, when given, then sets item i's data, flags or check
// state (the items already know their rows, so this stays linear).
void AddListItems(QListWidget* list, const QStringList& texts,
                  const std::function<void(QListWidgetItem* item, int i)>& dress = {});
