// Every Tab stop of every window of the menu that is not a box to type in, a list, a tree
// or a grid acts by keys as it acts on a click (on each tab page and in the panels the
// keys open): Space presses a button or ticks a box, opens a drop-down's list, chooses a
// picture; the arrows turn a tab bar's pages. A control that does nothing by keys takes
// no focus. Whatever the key opens is answered and closed before the next stop.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/SweepScenes.h"
#include "journeys/Sweeps.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/Form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>

using namespace testsupport;

namespace {

class PressByKeys : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

// Boxes to type in, lists, trees and grids answer other keys than Space.
bool TakesOtherKeys(QWidget* w)
{
    auto* combo = qobject_cast<QComboBox*>(w);
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w) || (combo && combo->isEditable()) ||
           (w && w->parentWidget() && TakesOtherKeys(w->parentWidget()) && w->parentWidget()->focusProxy() == w);
}

// What the user sees of the window and the program: where the focus is, what is shown,
// the texts of the boxes, the windows and lists open. A key that acts changes it.
QString Seen(QWidget* window, int fileDialogs)
{
    QStringList seen;
    seen << ControlName(QApplication::focusWidget()) << QString::number(fileDialogs);
    if (QWidget* m = QApplication::activeModalWidget())
        seen << "modal " + m->objectName();
    if (QWidget* p = QApplication::activePopupWidget())
        seen << "popup " + p->objectName();
    if (!window)
        return seen.join("|");
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        seen << w->objectName();
        if (auto* box = qobject_cast<QLineEdit*>(w))
            seen << box->text();
        else if (auto* bar = qobject_cast<QTabBar*>(w))
            seen << QString::number(bar->currentIndex());
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            seen << b->text() + (b->isChecked() ? "✓" : "");
    }
    return seen.join("|");
}

// The stops a key like Space is for; an empty drop-down does nothing on a click either.
bool Pressable(QWidget* w)
{
    auto* combo = qobject_cast<QComboBox*>(w);
    return w && !TakesOtherKeys(w) && !(combo && combo->count() == 0);
}

// The scene's stops Space is for, by the names Tab finds them again by: their own, or
// their control's.
QStringList PressableStops(const Scene& s)
{
    auto stops = std::make_shared<QStringList>();
    Keyboard k;
    WalkTabStops(k, s, [stops](QWidget* f) {
        const QString name = !f ? QString() : !f->objectName().isEmpty() ? f->objectName() : ControlName(f);
        if (Pressable(f) && !stops->contains(name))
            stops->append(name);
    });
    EXPECT_TRUE(PlayScene(k)) << k.failure().toStdString();
    CloseEveryWindow();
    return *stops;
}

}  // namespace

TEST_F(PressByKeys, EveryStopActsByKeysAsOnAClick)
{
    int fileDialogs = 0;
    SetFileDialogHandler([&fileDialogs](const FileDialogRequest&) {
        ++fileDialogs;
        return QString();
    });
    QStringList idle, checked;
    for (const Scene& s : SweepScenes()) {
        SCOPED_TRACE(s.name.toStdString());
        const QStringList stops = PressableStops(s);
        for (int at = 0; at < stops.size(); ++at) {
            auto before = std::make_shared<QString>();
            auto clicks = std::make_shared<int>(0);
            auto window = std::make_shared<QPointer<QWidget>>();
            auto kind = std::make_shared<QString>();
            Keyboard k;
            ShowScene(k, s).tabTo(stops[at].section(QLatin1Char('/'), 0, 0)).check("the stop, before the key", [&, before, clicks, window, kind] {
                QWidget* f = QApplication::focusWidget();
                *window = WindowOf(f);
                *kind = QString::fromLatin1(f->metaObject()->className());
                if (auto* b = qobject_cast<QAbstractButton*>(f))
                    QObject::connect(b, &QAbstractButton::clicked, b, [clicks] { ++*clicks; });
                *before = Seen(*window, fileDialogs);
                return QString();
            });
            auto acted = std::make_shared<bool>(false);
            auto look = [&, before, clicks, window, acted] {
                const QString now = Seen(*window, fileDialogs);
                *acted = *acted || *clicks > 0 || now != *before;
                *before = now;
                return QString();
            };
            // A tab bar turns its pages with the arrows, as a click on a tab does; on the
            // last page only ← turns one.
            if (stops[at] == QLatin1String("qt_tabwidget_tabbar"))
                k.press(Qt::Key_Right).check("→", look).press(Qt::Key_Left).check("←", look);
            else
                k.press(Qt::Key_Space).check("Space", look);
            k.check("the key acted", [&, kind, acted, at] {
                checked << s.name + ": " + stops[at] + " (" + *kind + ")";
                if (!*acted)
                    idle << s.name + ": " + stops[at] + " (" + *kind + ")";
                return QString();
            });
            AnswerMessages(k);
            // What else the key opened is closed with the scene.
            EXPECT_TRUE(PlayScene(k)) << stops[at].toStdString() << ": " << k.failure().toStdString();
            CloseEveryWindow();
        }
    }
    SetFileDialogHandler({});
    EXPECT_TRUE(idle.isEmpty()) << "stops that take the focus but do nothing by keys:\n" << idle.join("\n").toStdString();
    if (qEnvironmentVariableIsSet("QUILLON_SWEEP_LIST"))
        qInfo("%s", qUtf8Printable(checked.join("\n")));
}
