// After a refusal, in every state the crawl reaches, the keys go on where the user is: the
// message is shown, then the focus is on the box at fault (or on the control pressed,
// when no box is at fault) in the active window, that box takes the next key, and the
// refused press wrote nothing. Two refusals every window can make: 新增 saved blank, and
// the record shown saved with one of its boxes emptied.
#include "journeys/Crawler.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "platform/widgets/Form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace testsupport;

namespace {

bool Holds(QWidget* outer, QWidget* inner) { return outer && inner && (outer == inner || outer->isAncestorOf(inner)); }

// The box a user types into: an editable combo box stands for its line edit.
QWidget* BoxOf(QWidget* w)
{
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

// What is wrong with where the keys are after a refusal in window; empty when the focus is
// in it, in the active window, on a control the user sees and can use.
QString WhereTheKeysAre(QWidget* window)
{
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return QStringLiteral("nothing has the focus");
    if (f->window() != QApplication::activeWindow())
        return "the focus (on " + ControlName(f) + ") is not in the active window";
    if (!Holds(window, f))
        return "the focus left the window (on " + ControlName(f) + ")";
    if (!f->isEnabled())
        return "the focus is on " + ControlName(f) + ", which is disabled";
    if (const QString hidden = Keyboard::FocusHidden(); !hidden.isEmpty())
        return "the focus is on " + ControlName(f) + ", which the user cannot see: " + hidden;
    return QString();
}

// A refusal with no box at fault leaves the keys on the control pressed, or on the button
// its message tells the user to press ("请先按“新增”…"); never on another button.
QString OnAnotherButton(QWidget* f, QWidget* pressed, const QString& told)
{
    auto* b = qobject_cast<QAbstractButton*>(f);
    if (!b || b == pressed || b->isCheckable())
        return QString();
    const QString caption = b->text().remove(QLatin1Char('&')).simplified();
    if (!caption.isEmpty() && told.contains(QStringLiteral("“") + caption + QStringLiteral("”")))
        return QString();
    return "the focus is on the button " + ControlName(f) + ", neither a box nor the one pressed";
}

// The boxes of the record shown that a user can empty: visible, enabled, editable, not
// blank, outside the grids and lists.
QList<QPointer<QLineEdit>> FilledBoxes(QWidget* window)
{
    QList<QPointer<QLineEdit>> out;
    for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
        if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || e->text().trimmed().isEmpty())
            continue;
        bool inView = false;
        for (QWidget* p = e->parentWidget(); p && p != window; p = p->parentWidget())
            inView = inView || qobject_cast<QAbstractItemView*>(p);
        if (!inView)
            out << e;
    }
    return out;
}

void Retype(QLineEdit* box, const QString& text)
{
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    // Key by key, each carrying its character (any script), to the focused widget.
    for (const QChar ch : text) {
        const int key = ch.unicode() < 0x80 && ch.isLetterOrNumber() ? ch.toUpper().unicode() : int(Qt::Key_unknown);
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(type, key, Qt::NoModifier, QString(ch));
            if (QWidget* f = QApplication::focusWidget())
                QApplication::sendEvent(f, &e);
        }
    }
}

void PressByKeys(QAbstractButton* b)
{
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QApplication::processEvents();
}

// States the sweeps cannot run in, and why.
std::map<QString, QString> CannotRunBlank()
{
    return {
    };
}
std::map<QString, QString> CannotRunEmptied()
{
    return {
    };
}

}  // namespace

// 新增, then the save pressed by keys with the form blank: the message box shows, Enter
// answers it, and the keys then go on in the box at fault of the window the user is in.
static void AfterABlankSaveTheKeysGoOnInTheBoxAtFault(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("KeysAfterBlankRefusal");
    sweep.stepsShort = 1;
    sweep.skip = [](const CrawlState& s) { return s.mode == Mode::AfterRefusal ? QString() : QStringLiteral("-"); };
    sweep.cannotRun = CannotRunBlank();
    sweep.applies = WhereItHas({QStringLiteral("newSaved")});
    sweep.cannotRunIn = {
        {QStringLiteral("专项权限设置 › frm专项权限设置"),
         QStringLiteral("an empty 专项 confirmed joins the list as an empty name, as the window's rules say; nothing is stored")},
        {QStringLiteral("奖金类审批流程设置 › frm奖金类审批流程设置"),
         QStringLiteral("a flow is numbered by the window and may be saved with no department, as the window's rules say")},
    };
    sweep.body = [](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        struct Seen {
            std::map<QString, std::string> rows;
            QPointer<QWidget> window, pressed;
            QString told, typed;
            QPointer<QLineEdit> atFault;
            bool picker = false;
        };
        auto seen = std::make_shared<Seen>();
        Gesture(k, "press " + s.button + " by keys", [=, button = s.button](QWidget* w) -> QString {
            auto* save = qobject_cast<QAbstractButton*>(w->findChild<QWidget*>(button));
            if (!save || !save->isVisible() || !save->isEnabled()) {
                *cannot = button + " not usable";
                return QString();
            }
            seen->rows = EveryStoredRow();
            seen->window = w;
            seen->pressed = save;
            Judged(save);
            PressByKeys(save);
            return QString();
        });
        auto turns = std::make_shared<int>(0);
        k.waitFor("the message", [=] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen->told = box->text();
                return true;
            }
            return !seen->pressed || ++*turns > 20;
        });
        AnswerYes(k);
        Settle(k);
        k.check("where the keys are", [=] {
            if (!seen->pressed)
                return QString();
            if (seen->told.isEmpty()) {
                *faults << QStringLiteral("no message: the blank save was not refused");
                return QString();
            }
            QWidget* f = QApplication::focusWidget();
            QString why = WhereTheKeysAre(seen->window);
            if (why.isEmpty()) {
                why = OnAnotherButton(f, seen->pressed, seen->told);
                auto* e = qobject_cast<QLineEdit*>(f);
                if (why.isEmpty() && e && !e->isReadOnly() && !e->text().isEmpty() && e->selectedText() != e->text())
                    why = "the text \"" + e->text() + "\" of " + ControlName(f) + " is not selected";
            }
            if (!why.isEmpty())
                *faults << why + " [" + seen->told + "]";
            seen->atFault = qobject_cast<QLineEdit*>(f);
            if (seen->atFault)
                seen->typed = seen->atFault->text();
            return QString();
        });
        // The box at fault takes the next key: a digit where it is typed into, F4 where a
        // picker fills it (the picker takes the focus; Esc gives it back).
        k.check("the key for the box", [=] {
            seen->picker = seen->atFault && seen->atFault->isReadOnly();
            return QString();
        });
        k.type("7");
        k.check("the key taken", [=] {
            if (seen->atFault && !seen->atFault->isReadOnly() && seen->atFault->text() == seen->typed)
                *faults << ControlName(seen->atFault) + " did not take the key typed after the refusal";
            return QString();
        });
        Gesture(k, "F4 in a box a picker fills", [=](QWidget*) -> QString {
            if (!seen->picker || QApplication::focusWidget() != seen->atFault)
                return QString();
            QTest::keyClick(seen->atFault, Qt::Key_F4);
            return QString();
        });
        Settle(k);
        k.check("the picker open, nothing written", [=] {
            if (!seen->pressed)
                return QString();
            if (seen->picker && QApplication::focusWidget() == seen->atFault && !QApplication::activeModalWidget() &&
                !QApplication::activePopupWidget())
                *faults << ControlName(seen->atFault) + " takes no keys: typing is refused and F4 opens nothing [" + seen->told + "]";
            if (const QStringList changed = ChangedTables(seen->rows, EveryStoredRow()); !changed.isEmpty())
                *faults << "the refused save wrote to " + changed.join(", ") + " [" + seen->told + "]";
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredAfterABlankSaveTheKeysGoOnInTheBoxAtFault =
    RegisterCrawlSweep("AfterABlankSaveTheKeysGoOnInTheBoxAtFault", AfterABlankSaveTheKeysGoOnInTheBoxAtFault);

// The record the crawl saves, with each of its filled boxes emptied in turn and saved by
// keys: where the save refuses, the keys go on in the box emptied, which takes them, and
// nothing was written. A box the save takes empty is typed back and saved again.
static void AfterASaveWithABoxEmptiedTheKeysGoOnInThatBox(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("KeysAfterEmptiedRefusal");
    sweep.stepsShort = 1;
    sweep.skip = [](const CrawlState& s) { return s.mode == Mode::AfterSave ? QString() : QStringLiteral("-"); };
    sweep.cannotRun = CannotRunEmptied();
    sweep.applies = WhereItHas({QStringLiteral("save")});
    sweep.body = [](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        Gesture(k, "each box emptied, then " + s.button + " by keys", [=, button = s.button](QWidget* w) -> QString {
            QPointer<QWidget> window = w;
            QPointer<QAbstractButton> save = qobject_cast<QAbstractButton*>(w->findChild<QWidget*>(button));
            if (!save || !save->isVisible() || !save->isEnabled()) {
                *cannot = button + " not usable";
                return QString();
            }
            {
                // The record as shown may itself be refused (an ended record, a box at fault
                // the save reads before the others): then no emptied box is the fault.
                const auto rows = EveryStoredRow();
                Quiet quiet;
                ForgetRefusalsReached();
                Judged(save);
                PressByKeys(save);
                if (!window || !window->isVisible())
                    return QString();
                const QStringList changed = ChangedTables(rows, EveryStoredRow());
                if (!RefusalsReached().isEmpty() || (!quiet.told.isEmpty() && changed.isEmpty())) {
                    const QString told = quiet.told.join(" | ");
                    if (!changed.isEmpty())
                        *faults << "saved as shown: the refused save wrote to " + changed.join(", ") + " [" + told + "]";
                    QString why = WhereTheKeysAre(window);
                    if (why.isEmpty())
                        why = OnAnotherButton(QApplication::focusWidget(), save, told);
                    if (!why.isEmpty())
                        *faults << "saved as shown: " + why + " [" + told + "]";
                    return QString();
                }
            }
            for (const QPointer<QLineEdit>& box : FilledBoxes(w)) {
                if (!box || !window || !window->isVisible() || !save || !box->isVisible() || !box->isEnabled() ||
                    box->isReadOnly() || !save->isEnabled())
                    break;
                const QString was = box->text();
                const auto rows = EveryStoredRow();
                Quiet quiet;
                Retype(box, QString());
                if (!box->text().isEmpty())
                    continue;  // a box that keeps a value of its own
                Judged(box);
                ForgetRefusalsReached();
                PressByKeys(save);
                if (!window || !window->isVisible())
                    break;  // a 确定 that takes what was chosen and closes
                const QStringList changed = ChangedTables(rows, EveryStoredRow());
                const bool refused = !RefusalsReached().isEmpty() || (!quiet.told.isEmpty() && changed.isEmpty());
                if (refused && !changed.isEmpty())
                    *faults << ControlName(box) + " emptied: the refused save wrote to " + changed.join(", ") + " [" +
                                   quiet.told.join(" | ") + "]";
                if (!refused) {
                    // Taken empty (or not acted on): typed back as it was, and saved so.
                    if (box && box->isVisible() && box->isEnabled() && box->text().isEmpty()) {
                        Retype(box, was);
                        if (!changed.isEmpty() && save && save->isEnabled())
                            PressByKeys(save);
                    }
                    continue;
                }
                const QString told = quiet.told.join(" | ");
                QWidget* f = QApplication::focusWidget();
                QString why = WhereTheKeysAre(window);
                if (why.isEmpty() && !Holds(BoxOf(box), f))
                    why = "the focus is on " + ControlName(f) + ", not on " + ControlName(box) + ", the box emptied";
                if (!why.isEmpty()) {
                    *faults << ControlName(box) + " emptied: " + why + " [" + told + "]";
                } else {
                    QTest::keyClick(f, Qt::Key_7);
                    if (box->text().isEmpty())
                        *faults << ControlName(box) + " emptied: it takes no key after the refusal [" + told + "]";
                }
                if (box && box->isVisible() && box->isEnabled())
                    Retype(box, was);
            }
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredAfterASaveWithABoxEmptiedTheKeysGoOnInThatBox =
    RegisterCrawlSweep("AfterASaveWithABoxEmptiedTheKeysGoOnInThatBox", AfterASaveWithABoxEmptiedTheKeysGoOnInThatBox);
