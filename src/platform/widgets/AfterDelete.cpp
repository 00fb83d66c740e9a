#include "platform/widgets/AfterDelete.h"

#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/TreeView.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QPointer>
#include <memory>

namespace {
int RecordsIn(QWidget* list)
{
    if (auto* g = qobject_cast<FlexGrid*>(list))
        return g->Rows();
    if (auto* l = qobject_cast<QListWidget*>(list))
        return l->count();
    if (auto* t = qobject_cast<TreeView*>(list))
        return int(t->AllNodes().size());
    return 0;
}
}  // namespace

void KeysToListAfterDelete(QAbstractButton* button, QWidget* list)
{
    auto before = std::make_shared<int>(-1);
    QPointer<QWidget> target(list);
    // pressed comes before the window's own handler, clicked (connected later) after it.
    QObject::connect(button, &QAbstractButton::pressed, list, [before, target] {
        *before = target ? RecordsIn(target) : -1;
    });
    QObject::connect(button, &QAbstractButton::clicked, list, [before, target] {
        if (!target || *before < 0)
            return;
        const bool fewer = RecordsIn(target) < *before;
        *before = -1;
        // The window may not be active again yet (the delete's question has only just
        // closed): the list is then the control its window gives the keys on activation.
        if (fewer && target->isVisible() && target->isEnabled())
            target->setFocus(Qt::OtherFocusReason);
    });
}
