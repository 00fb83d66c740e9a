#pragma once
// Where the tables of this console name a charge item (SetupSFXM.DH), so an item still
// named somewhere is not deleted. A table that stores an item code adds one line to
// the list in ChargeItemUse.cpp.
#include "common/SubjectUse.h"

// Every place that names a charge item (table, column, how the user knows it).
const QVector<SubjectReference>& ChargeItemReferences();
// The places that still name the item, in list order; empty when none does.
QStringList ChargeItemUsedIn(const QString& code);
