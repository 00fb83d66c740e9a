#pragma once
// Fills a list in one batch: every text goes in with one insertion (and so one layout),
// never item by item into a live view, which Qt makes quadratic in the number of items.
#include <QComboBox>
#include <QListWidget>
#include <QStringList>
#include <QVariantList>

#include <functional>

// Appends texts to list; dress, when given, then sets item i's data, flags or check
// state (the items already know their rows, so this stays linear).
void AddListItems(QListWidget* list, const QStringList& texts,
                  const std::function<void(QListWidgetItem* item, int i)>& dress = {});

// Appends texts to a drop-down list in one insertion, data[i] (when given) set as item i's
// data under role.
void AddComboItems(QComboBox* combo, const QStringList& texts, const QVariantList& data = {}, int role = Qt::UserRole);
