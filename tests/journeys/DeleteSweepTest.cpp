// 删除 in every window of the menu: the record the keys chose is deleted (every question
// answered yes), and then the form no longer shows it and the focus is on a control the
// user sees and can use (not a vanished or disabled one, not an option left unchecked).
// Pressed again, 删除 acts on no record the window does not show.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/db/Db.h"
#include "platform/widgets/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPointer>
#include <QTest>

#include <map>

using namespace testsupport;

namespace {

class DeleteSweep : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};


// The texts of the chosen record that no other record of the list has.
QStringList OwnTexts(QWidget* list)
{
    QStringList records = Records(list);
    const QString chosen = CurrentRecord(list);
    records.removeOne(chosen);
    QStringList others;
    for (const QString& r : records)
        others += r.split('|');
    QStringList out;
    for (const QString& t : chosen.split('|'))
        if (t.size() >= 2 && !others.contains(t) && !t.front().isDigit())
            out << t;
    return out;
}

// Windows whose keys go on elsewhere after a delete, by their own rule: the control.
const std::map<QString, QString>& FocusAfterDelete()
{
    static const std::map<QString, QString> m = {
        // The form is left empty for the next mapping, typed from its first box.
        {QStringLiteral("收费年月性质对应科目设置"), QStringLiteral("Combo1")},
        // The makers are listed in a drop-down box, not in the tree of departments.
        {QStringLiteral("非本部门制单人设置"), QStringLiteral("Combo1")},
        // 删除 of the expense category takes the subject's category, not the subject: the
        // subject stays chosen in the tree, 删除 pressed on it.
        {QStringLiteral("会计科目设置/Command7"), QStringLiteral("Command7")},
    };
    return m;
}

// What the window still shows of the deleted record, and where the focus is wrong: after
// a delete the keys go on in the list the record left (or on the next record), never on a
// button that closes the window.
QString LeftOnTheForm(Form* w, const QStringList& own, QWidget* list = nullptr, const QString& command = QString(),
                      const QString& button = QString())
{
    QStringList why;
    auto shows = [&](QWidget* box, const QString& text) {
        if (box->isVisible() && own.contains(text.trimmed()))
            why << ControlName(box) + " still shows \"" + text.trimmed() + "\"";
    };
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(e->parentWidget()))
            shows(e, e->text());
    for (QComboBox* c : w->findChildren<QComboBox*>())
        shows(c, c->currentText());
    for (QRadioButton* r : w->findChildren<QRadioButton*>())
        if (r->isChecked())
            shows(r, r->text());
    for (QPlainTextEdit* e : w->findChildren<QPlainTextEdit*>())
        shows(e, e->toPlainText());
    QWidget* f = QApplication::focusWidget();
    if (!f || WindowOf(f) != w)
        why << "the focus left the window (on " + ControlName(f) + ")";
    else if (!f->isEnabled())
        why << "the focus is on " + ControlName(f) + ", which is disabled";
    else if (const QString hidden = Keyboard::FocusHidden(); !hidden.isEmpty())
        why << hidden;
    else if (auto* r = qobject_cast<QRadioButton*>(f); r && !r->isChecked())
        why << "the focus is on " + ControlName(f) + ", an option not checked";
    else if (ClosesTheWindow(f))
        why << "the focus is on " + ControlName(f) + ": the next Enter closes the window";
    else if (list && f != list && !list->isAncestorOf(f)) {
        auto other = FocusAfterDelete().find(command);
        if (other == FocusAfterDelete().end())
            other = FocusAfterDelete().find(command + "/" + button);
        if (other == FocusAfterDelete().end() || other->second != f->objectName())
            why << "the focus is on " + ControlName(f) + ", not on the list " + ControlName(list);
    }
    return why.join("; ");
}

}  // namespace

TEST_F(DeleteSweep, ADeletedRecordLeavesTheFormAndTheFocusStaysUsable)
{
    QStringList checked;
    for (const WindowBinding& b : WindowTable()) {
        const QStringList buttons = DeleteButtonsOf(b.command);
        for (const QString& button : buttons) {
            SCOPED_TRACE((b.command + "/" + button).toStdString());
            auto list = std::make_shared<QPointer<QWidget>>();
            Form* form = OpenShowingRecords(b.command);
            ASSERT_TRUE(form);
            *list = RecordList(form, form->findChild<QWidget*>(button));
            if (!*list) {
                CloseEveryWindow();
                continue;
            }
            QStringList own;
            QString chosen;
            {
                Keyboard k;
                k.tabTo((*list)->objectName()).press(Qt::Key_Down);
                ASSERT_TRUE(k.run()) << k.failure().toStdString();
                own = OwnTexts(*list);
                chosen = CurrentRecord(*list);
                Keyboard d;
                d.tabTo(button);
                if (!d.run()) {  // not usable on this record
                    CloseEveryWindow();
                    continue;
                }
            }
            // Every question answered yes, every message taken.
            QWidget* pressed = QApplication::focusWidget();
            ASSERT_TRUE(pressed) << "nothing has the focus on " << button.toStdString();
            QTest::keyClick(pressed, Qt::Key_Space);
            QApplication::processEvents();
            // A delete refused (the record is in use) leaves the record on the form, rightly.
            // A tree's records are not compared: whether one left it is not told here.
            const bool refused = *list && (Records(*list).isEmpty() || Records(*list).contains(chosen));
            if (refused)
                own.clear();
            const QString why = LeftOnTheForm(form, own, refused ? nullptr : list->data(), b.command, button);
            EXPECT_TRUE(why.isEmpty()) << b.command.toStdString() << "/" << button.toStdString() << " ("
                                       << own.join(",").toStdString() << "): " << why.toStdString()
                                       << " [" << msgs->texts().join(" | ").toStdString() << "]";
            msgs->clear();
            // Pressed again: disabled, refused, or about the record still shown, and
            // nothing but that record is touched.
            auto* again = form->findChild<QAbstractButton*>(button);
            if (*list && again && again->isVisible() && again->isEnabled()) {
                const QString shown = CurrentRecord(*list);
                const QStringList before = Records(*list);
                const auto stored = EveryStoredRow();
                bool focused = false;
                {
                    Keyboard k;  // gone before the press, so its questions meet the script (all yes)
                    k.tabTo(button);
                    focused = k.run();
                }
                if (focused) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                    QApplication::processEvents();
                    const QStringList changed = ChangedTables(stored, EveryStoredRow());
                    EXPECT_TRUE(!shown.isEmpty() || changed.isEmpty())
                        << b.command.toStdString() << "/" << button.toStdString()
                        << " pressed again with no record shown changed " << changed.join(",").toStdString()
                        << " [" << msgs->texts().join(" | ").toStdString() << "]";
                    if (*list) {
                        QStringList gone = before;
                        for (const QString& r : Records(*list))
                            gone.removeOne(r);
                        gone.removeOne(shown);
                        EXPECT_TRUE(gone.isEmpty()) << b.command.toStdString() << "/" << button.toStdString()
                                                    << " pressed again removed " << gone.join(", ").toStdString()
                                                    << " while showing \"" << shown.toStdString() << "\"";
                    }
                }
                msgs->clear();
            }
            CloseEveryWindow();
            checked << b.command + "/" + button;
        }
    }
    EXPECT_TRUE(checked.contains(QStringLiteral("收费年月性质对应科目设置/Command3"))) << checked.join(", ").toStdString();
}

// 收费年月性质对应科目设置: the mapping deleted leaves the form empty for the next one (no
// item, no nature checked, no subject), and the focus goes to its first box, 收费项目.
TEST_F(DeleteSweep, ADeletedChargePeriodMappingLeavesTheForm)
{
    Keyboard k;
    OpenByMenu(k, QStringLiteral("收费年月性质对应科目设置"))
        .tabTo("Combo2").press(Qt::Key_Down, 2)        // 停车收费: 收当年, 预收明年
        .tabTo("MSFlexGrid1").press(Qt::Key_Down, 2)   // 预收明年
        .tabTo("Command3").press(Qt::Key_Space)
        .expectMessage("是否要删除“停车费 预收明年”").press(Qt::Key_Y)
        .expectFocus("Combo1")
        .check("the form is empty", [] {
            QStringList left;
            if (auto* c = InFocusedWindow<QComboBox>("Combo1"); c && !c->currentText().isEmpty())
                left << "Combo1 shows " + c->currentText();
            for (QRadioButton* r : InFocusedWindow("Frame1")->findChildren<QRadioButton*>())
                if (r->isChecked())
                    left << r->text() + " checked";
            for (const char* box : {"Text1(0)", "Text1(1)"})
                if (auto* e = InFocusedWindow<QLineEdit>(box); e && !e->text().isEmpty())
                    left << QString::fromLatin1(box) + " shows " + e->text();
            return left.join(", ");
        });
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
    EXPECT_EQ(StoredRows("select 性质 from 收款年月性质对应科目设置 where 收费项目代号 = '2' order by 性质"), "收当年");
}

// 删除 pressed twice in a row (a double-click on it), every question answered yes: at
// most one record goes, in the list and, once the window is opened again, in the store.
TEST_F(DeleteSweep, TwoPressesInARowDeleteAtMostOneRecord)
{
    QStringList checked;
    for (const WindowBinding& b : WindowTable()) {
        const QStringList buttons = DeleteButtonsOf(b.command);
        for (const QString& button : buttons) {
            SCOPED_TRACE((b.command + "/" + button).toStdString());
            Form* form = OpenShowingRecords(b.command);
            ASSERT_TRUE(form);
            auto* del = form->findChild<QAbstractButton*>(button);
            QPointer<QWidget> list = RecordList(form, del);
            if (!list) {
                CloseEveryWindow();
                continue;
            }
            const QString name = list->objectName();
            {
                Keyboard k;
                k.tabTo(name).press(Qt::Key_Down);
                ASSERT_TRUE(k.run()) << k.failure().toStdString();
            }
            const QStringList before = Records(list);
            if (!del->isVisible() || !del->isEnabled()) {
                CloseEveryWindow();
                continue;
            }
            msgs->clear();
            // The first press's questions are answered yes; a question the second press
            // asks is about a record the user did not choose, and is answered no.
            QTest::mouseClick(del, Qt::LeftButton);
            msgs->declineQuestions(true);
            if (del->isVisible() && del->isEnabled())
                QTest::mouseClick(del, Qt::LeftButton);
            msgs->declineQuestions(false);
            QApplication::processEvents();
            const QString told = msgs->texts().join(" | ");
            if (list) {
                const QStringList gone = RecordsGone(before, Records(list));
                EXPECT_LE(gone.size(), 1) << b.command.toStdString() << "/" << button.toStdString() << " deleted "
                                          << gone.join(", ").toStdString() << " [" << told.toStdString() << "]";
            }
            CloseEveryWindow();
            msgs->clear();
            Form* again = OpenShowingRecords(b.command);
            ASSERT_TRUE(again);
            auto* reread = again->findChild<QWidget*>(name);
            const QStringList lost = RecordsGone(before, Records(reread));
            EXPECT_LE(lost.size(), 1) << b.command.toStdString() << "/" << button.toStdString() << ": the store lost "
                                      << lost.join(", ").toStdString() << " [" << told.toStdString() << "]";
            CloseEveryWindow();
            checked << b.command + "/" + button;
        }
    }
    for (const char* must : {"文件类型及名称设置/Command3", "文件类型及名称设置/Command4", "合同类型设置/Command3"})
        EXPECT_TRUE(checked.contains(QString::fromUtf8(must))) << must << " not pressed: " << checked.join(", ").toStdString();
}
