#include "support/InputMethod.h"

#include "support/Keyboard.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QWidget>

namespace testsupport {

bool AcceptsInputMethod(QWidget* w)
{
    return w && w->testAttribute(Qt::WA_InputMethodEnabled) && w->inputMethodQuery(Qt::ImEnabled).toBool();
}

namespace {
QString Target(QPointer<QWidget>& out)
{
    QWidget* w = Keyboard::KeyTarget();
    if (!w)
        return QStringLiteral("nothing has the focus");
    if (!AcceptsInputMethod(w))
        return ControlName(w) + " has the focus but takes no input method";
    out = w;
    return QString();
}

QString SendPreedits(const QStringList& preedits)
{
    for (const QString& p : preedits) {
        QPointer<QWidget> w;
        const QString why = Target(w);
        if (!why.isEmpty())
            return why;
        QList<QInputMethodEvent::Attribute> attrs;
        attrs << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(p.size()), 1, QVariant());
        QInputMethodEvent e(p, attrs);
        QApplication::sendEvent(w, &e);
    }
    return QString();
}
}  // namespace

QString StartComposing(const QStringList& preedits) { return SendPreedits(preedits); }

QString Compose(const QString& commit, const QStringList& preedits)
{
    QStringList spelled = preedits;
    if (spelled.isEmpty())
        for (qsizetype i = 1; i <= commit.size(); ++i)
            spelled << QString(int(i), QLatin1Char('x'));
    QString why = SendPreedits(spelled);
    if (!why.isEmpty())
        return why;
    QPointer<QWidget> w;
    why = Target(w);
    if (!why.isEmpty())
        return why;
    QInputMethodEvent e;
    e.setCommitString(commit);
    QApplication::sendEvent(w, &e);
    return QString();
}

}  // namespace testsupport
