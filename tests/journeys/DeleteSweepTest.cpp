// 删除 in every window of the menu: the record the keys chose is deleted (every question
// answered yes), and then the form no longer shows it and the focus is on a control the
// user sees and can use (not a vanished or disabled one, not an option left unchecked).
// Pressed again, 删除 acts on no record the window does not show.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/Db.h"
#include "platform/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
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

// Windows whose record list fills only once something is chosen.
const std::map<QString, std::function<void(Keyboard&)>>& Prepare()
{
    static const std::map<QString, std::function<void(Keyboard&)>> m = {
        {QStringLiteral("收费年月性质对应科目设置"), [](Keyboard& k) { k.tabTo("Combo2").press(Qt::Key_Down, 2); }},
    };
    return m;
}

bool IsDeleteButton(const QAbstractButton* b)
{
    return b->isVisible() && b->text().remove(QLatin1Char('&')).remove(QLatin1Char(' ')).startsWith(QStringLiteral("删除"));
}

// The list of records the button deletes from: of the lists with records, the one
// nearest to it (sharing the innermost frame), the first in Tab order among equals.
QWidget* RecordList(Form* w, QWidget* button)
{
    auto depth = [](QWidget* x) {
        int d = 0;
        for (; x; x = x->parentWidget())
            ++d;
        return d;
    };
    auto shared = [&](QWidget* list) {
        QWidget* a = list;
        while (a && !a->isAncestorOf(button))
            a = a->parentWidget();
        return depth(a);
    };
    QWidget* best = nullptr;
    for (QWidget* c = w->nextInFocusChain(); c && c != w; c = c->nextInFocusChain()) {
        if (!w->isAncestorOf(c) || !c->isVisible() || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus))
            continue;
        bool records = false;
        if (auto* g = qobject_cast<FlexGrid*>(c))
            records = g->Rows() > g->FixedRows();
        else if (auto* l = qobject_cast<QListWidget*>(c))
            records = l->count() > 0;
        else if (auto* t = qobject_cast<TreeView*>(c))
            records = t->topLevelItemCount() > 0;
        if (records && (!best || shared(c) > shared(best)))
            best = c;
    }
    return best;
}

// The texts of every record of the list, one joined text per record.
QStringList Records(QWidget* list)
{
    QStringList out;
    if (auto* g = qobject_cast<FlexGrid*>(list)) {
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            QStringList cells;
            for (int c = g->FixedCols(); c < g->Cols(); ++c)
                cells << g->TextMatrix(r, c).trimmed();
            out << cells.join('|');
        }
    } else if (auto* l = qobject_cast<QListWidget*>(list)) {
        for (int r = 0; r < l->count(); ++r)
            out << l->item(r)->text().trimmed();
    }
    return out;
}

QString CurrentRecord(QWidget* list)
{
    if (auto* g = qobject_cast<FlexGrid*>(list)) {
        const int r = g->currentIndex().row();
        return r >= g->FixedRows() ? Records(list).value(r - g->FixedRows()) : QString();
    }
    if (auto* l = qobject_cast<QListWidget*>(list))
        return l->currentItem() ? l->currentItem()->text().trimmed() : QString();
    return QString();
}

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

bool ClosesTheWindow(const QWidget* f)
{
    auto* b = qobject_cast<const QAbstractButton*>(f);
    if (!b)
        return false;
    const QString t = b->text().remove(QLatin1Char('&')).remove(QLatin1Char(' '));
    return t.startsWith(QStringLiteral("关闭")) || t.startsWith(QStringLiteral("退出")) || t.startsWith(QStringLiteral("返回"));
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

// Every stored row of every table, to see whether a press changed anything.
std::map<QString, std::string> Everything()
{
    std::map<QString, std::string> out;
    for (const Db::Row& t : Db::Query(QStringLiteral("select name from sqlite_master where type = 'table' order by name")))
        out[t.value(0).toString()] = StoredRows("select * from \"" + t.value(0).toString() + "\"");
    return out;
}

QStringList Changed(const std::map<QString, std::string>& before, const std::map<QString, std::string>& after)
{
    QStringList out;
    for (const auto& [table, rows] : after)
        if (auto b = before.find(table); b == before.end() || b->second != rows)
            out << table;
    return out;
}

}  // namespace

TEST_F(DeleteSweep, ADeletedRecordLeavesTheFormAndTheFocusStaysUsable)
{
    QStringList checked;
    for (const WindowBinding& b : WindowTable()) {
        const QStringList buttons = ControlsShownBy(b.command, [](QWidget* c) {
            auto* btn = qobject_cast<QAbstractButton*>(c);
            return btn && IsDeleteButton(btn);
        });
        for (const QString& button : buttons) {
            SCOPED_TRACE((b.command + "/" + button).toStdString());
            auto list = std::make_shared<QPointer<QWidget>>();
            {
                Keyboard k;
                OpenByMenu(k, b.command);
                if (auto p = Prepare().find(b.command); p != Prepare().end())
                    p->second(k);
                ASSERT_TRUE(k.run()) << k.failure().toStdString();
            }
            Form* form = WindowOf(QApplication::focusWidget());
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
                const auto stored = Everything();
                bool focused = false;
                {
                    Keyboard k;  // gone before the press, so its questions meet the script (all yes)
                    k.tabTo(button);
                    focused = k.run();
                }
                if (focused) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                    QApplication::processEvents();
                    const QStringList changed = Changed(stored, Everything());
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
