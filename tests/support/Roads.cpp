/*
 * Sends text into the widget that has the focus by one of five roads, each reaching the control
 * the way a user would: key presses, an input method's commit, a clipboard paste by Ctrl+V or by
 * the line box's context menu, or a drag and drop. Enter returns an empty string when the text was
 * sent and a short reason when the road could not be taken, so the test can report it. LineBox
 * finds the line edit behind a control, which the menu and drop roads need as the target of their
 * events.
 */
#include "support/Roads.h"

#include "support/Gestures.h"
#include "support/InputMethod.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

namespace testsupport {

const char* RoadName(Road r)
{
    switch (r) {
    case Road::Keys: return "keys";
    case Road::InputMethod: return "input method";
    case Road::Paste: return "Ctrl+V";
    case Road::MenuPaste: return "context menu 粘贴";
    case Road::Drop: return "drop";
    }
    // Reached only for a value outside the enumeration, since every enumerator returns above.
    return "";
}

QLineEdit* LineBox(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e;
    // Qt gives a null line edit for a combo box that is not editable, so the caller still sees
    // nullptr there.
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->lineEdit();
    return nullptr;
}

QString Enter(Road road, const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return "nothing has the focus";
    switch (road) {
    case Road::Keys: TypeKeys(focus, text); return QString();
    // Compose's own answer is passed on: empty when the commit was made, otherwise its reason.
    case Road::InputMethod: return Compose(text);
    case Road::Paste:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
        return QString();
    case Road::MenuPaste: {
        QApplication::clipboard()->setText(text);
        QLineEdit* box = LineBox(focus);
        if (!box)
            return "no line box";
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(box, &menuEvent);
        // Lets the menu open and become the active popup before it is looked up.
        QApplication::processEvents();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return "no context menu";
        QAction* paste = nullptr;
        // Matched by object name or by English or Chinese text; when several actions match, the
        // last one wins.
        for (QAction* a : menu->actions())
            if (a->objectName() == "edit-paste" || a->text().contains("Paste") || a->text().contains("粘贴"))
                paste = a;
        if (!paste) {
            // Closed before returning so no popup stays open into the rest of the test.
            menu->close();
            return "no 粘贴 in the menu";
        }
        paste->trigger();
        menu->close();
        // Lets the triggered paste and the menu's closing take effect before the caller checks the
        // box.
        QApplication::processEvents();
        return QString();
    }
    case Road::Drop: {
        QLineEdit* box = LineBox(focus);
        if (!box)
            return "no line box";
        // The data lives on the stack, which is enough because both events are delivered
        // synchronously by sendEvent.
        QMimeData data;
        data.setText(text);
        const QPointF at(box->width() - 2, box->height() / 2);  // after the text
        // The drag enters the box before it drops, in the same order as a real drag.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        return QString();
    }
    }
    return QString();
}

}  // namespace testsupport
