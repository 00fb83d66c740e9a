#include "platform/widgets/NewRecord.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace {
bool TakesKeys(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}
}  // namespace

void KeysToNewRecord(QWidget* first)
{
    if (!first)
        return;
    QWidget* to = first;
    if (!(first->isVisible() && first->isEnabled())) {
        to = nullptr;
        for (QWidget* w = first->nextInFocusChain(); w && w != first; w = w->nextInFocusChain())
            if (w->window() == first->window() && TakesKeys(w)) {
                to = w;
                break;
            }
    }
    if (!to)
        return;
    to->setFocus(Qt::OtherFocusReason);
    if (auto* box = qobject_cast<QLineEdit*>(to))
        box->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(to); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}
