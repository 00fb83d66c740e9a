// A key (a code, or a name that is the key) holds over every record, whatever the list shows
// and whatever blanks surround it: in every state where a window adds a record (新增, then
// its save) or renames one (a record chosen, then its save), the record is given another
// record's key — an ended record's, one with blanks of both widths before and after it, and
// its full-width twin (letters and digits) — and the save refuses it with the window's own
// duplicate message, quoting the key as it would be stored, storing nothing. The keys
// and their boxes come from the declaration (DeclaredKey) and the columns the boxes feed.
#include "journeys/Crawler.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "common/References.h"
#include "platform/db/Db.h"
#include "platform/input/ColumnLimit.h"
#include "platform/input/Input.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Values.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTest>
#include <QTextEdit>

#include <cstdio>
#include <memory>

using namespace testsupport;

namespace {

// A box that takes a record's key: it feeds the last column of a declared key of one column
// (a key within a scope the window sets itself is the window's own test's).
struct KeyBox {
    QPointer<QWidget> box;
    const UniqueKey* key = nullptr;
};

QLineEdit* LineOf(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        return e;
    if (auto* c = qobject_cast<QComboBox*>(box))
        return c->lineEdit();
    return nullptr;
}

bool Typable(QWidget* box)
{
    QLineEdit* line = LineOf(box);
    return box && box->isVisible() && box->isEnabled() && line && !line->isReadOnly();
}

// The frame a control stands in: its innermost group box, or the window.
QWidget* FrameOf(QWidget* w, QWidget* window)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p && p != window; p = p->parentWidget())
        if (qobject_cast<QGroupBox*>(p))
            return p;
    return window;
}

// The key boxes a save writes: those of the frame its button stands in (a window with a
// frame for each kind of record saves each with its own button).
QList<KeyBox> KeyBoxes(QWidget* window, QWidget* save)
{
    QList<KeyBox> out;
    QWidget* frame = FrameOf(save, window);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString column = ColumnOfBox(w);
        if (column.isEmpty() || !Typable(w) || !frame->isAncestorOf(w))
            continue;
        for (const UniqueKey& k : UniqueKeys())
            if (k.columns.size() == 1 && column.compare(k.table + "." + k.columns.first(), Qt::CaseInsensitive) == 0)
                out.append({w, &k});
    }
    return out;
}

QString Text(QWidget* box) { return LineOf(box) ? LineOf(box)->text() : QString(); }

// Puts the text in the box as the window would find it there: the save reads it again.
void Put(QWidget* box, const QString& text)
{
    if (auto* c = qobject_cast<QComboBox*>(box))
        c->setEditText(text);
    else if (QLineEdit* e = LineOf(box))
        e->setText(text);
}

// What the window's controls hold, to put into a new record's form: a copy of the record shown.
class Copy {
public:
    explicit Copy(QWidget* window)
    {
        // What a window keeps beside its boxes (a picture's file): as a pick would leave it.
        for (QWidget* w : window->findChildren<QWidget*>())
            if (const QVariant tag = w->property("Tag"); tag.isValid())
                tags_.append({w, tag});
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // Locked boxes too: a stored record's code is locked until 新增 opens it.
            if (!w->isVisible() || InsideAView(w, window))
                continue;
            if (qobject_cast<QLineEdit*>(w) &&
                (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
                continue;
            if (auto* e = qobject_cast<QLineEdit*>(w))
                values_.append({w, e->text()});
            else if (auto* c = qobject_cast<QComboBox*>(w))
                values_.append({w, c->isEditable() ? QVariant(c->currentText()) : QVariant(c->currentIndex())});
            else if (auto* d = qobject_cast<QDateEdit*>(w))
                values_.append({w, d->date()});
            else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
                values_.append({w, p->toPlainText()});
            else if (auto* t = qobject_cast<QTextEdit*>(w))
                values_.append({w, t->toPlainText()});
            else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
                values_.append({w, b->isChecked()});
        }
    }
    // Into the controls a new record's form lets the user change.
    void putBack() const
    {
        for (const auto& [w, v] : tags_)
            if (w)
                w->setProperty("Tag", v);
        for (const auto& [w, v] : values_) {
            if (!w || !w->isVisible() || !w->isEnabled())
                continue;
            // A box a picker fills (read-only) takes the copy's value as a pick would.
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                e->setText(v.toString());
            } else if (auto* c = qobject_cast<QComboBox*>(w)) {
                if (c->isEditable())
                    c->setEditText(v.toString());
                else if (v.toInt() >= 0)
                    c->setCurrentIndex(v.toInt());
            } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
                d->setDate(v.toDate());
            } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
                if (!p->isReadOnly())
                    p->setPlainText(v.toString());
            } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
                if (!t->isReadOnly())
                    t->setPlainText(v.toString());
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                if (v.toBool() || !qobject_cast<QRadioButton*>(b))
                    b->setChecked(v.toBool());
            }
        }
    }

private:
    static bool InsideAView(QWidget* c, QWidget* top)
    {
        for (QWidget* p = c->parentWidget(); p && p != top; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p))
                return true;
        return false;
    }
    QList<QPair<QPointer<QWidget>, QVariant>> values_;
    QList<QPair<QPointer<QWidget>, QVariant>> tags_;
};

// The end marks of the suite's tables: a row whose end date has come, or whose end flag is
// set, is ended.
QString EndedRows(const QString& table)
{
    static const QStringList dates = {"终止日期", "结束日期", "作废日期", "删除日期", "撤消日期"};
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    QStringList ended;
    const QSqlRecord columns = Db::DbConnection().database().record(table);
    for (int i = 0; i < columns.count(); ++i) {
        const QString name = columns.fieldName(i);
        if (dates.contains(name))
            ended << "([" + name + "] IS NOT NULL AND [" + name + "] <> '' AND [" + name + "] <= '" + today + "')";
        else if (name == QLatin1String("终止"))
            ended << "([" + name + "] IS NOT NULL AND [" + name + "] <> 0)";
    }
    return ended.join(" OR ");
}

// A key a row holds: an ended row's where ended is true (empty when none is ended), else a
// row's in force (among the rows the key holds for), other than `except`.
QString KeyOfARow(const UniqueKey& key, bool ended, const QString& except)
{
    const QString column = "[" + key.columns.first() + "]";
    QString where = column + " IS NOT NULL AND " + column + " <> '' AND " + column + " <> ?";
    const QString endedRows = EndedRows(key.table);
    if (ended) {
        if (endedRows.isEmpty())
            return QString();
        where += " AND (" + endedRows + ")";
    } else {
        if (!key.inForce.isEmpty())
            where += " AND " + key.inForce;
        if (!endedRows.isEmpty())
            where += " AND NOT (" + endedRows + ")";
    }
    return Db::Scalar("SELECT MIN(" + column + ") FROM [" + key.table + "] WHERE " + where, {except}).toString();
}

// A value of the box's column no row holds, near the one it had.
QString Fresh(const KeyBox& k, const QString& had)
{
    const QString was = TrimCode(had);
    const int room = LineOf(k.box)->maxLength();
    for (const QChar last : QStringLiteral("98765"))
        for (const QString& v : {was + last, was.left(qMax(0, room - 1)) + last, was.left(qMax(0, was.size() - 1)) + last}) {
            if (v.size() > room || v.isEmpty())
                continue;
            if (!Db::Exists("SELECT 1 FROM [" + k.key->table + "] WHERE [" + k.key->columns.first() + "] = ?", {v}))
                return v;
        }
    return was + "9";
}

// The text as the box's save stores it: a code box's read as a code (full-width forms
// half-width), a name's as typed, without the blanks around it.
QString AsStored(QWidget* box, const QString& text)
{
    const std::optional<ValueKind> kind = ValueKindOf(box);
    return kind && *kind != ValueKind::CodeAndName ? TrimCode(text) : TrimName(text);
}

// A message with the key quoted as it is stored taken out: the window's words. A message
// that quotes the text as typed (its blanks, the other width) reads otherwise.
QString Words(const QString& told, QWidget* box, const QString& key)
{
    QString out = told;
    if (const QString stored = AsStored(box, key); !stored.isEmpty())
        out.replace(stored, QStringLiteral("‹键›"));
    return out;
}

QStringList WithBlanks(const QString& key)
{
    return {" " + key, key + " ", QStringLiteral("　") + key, key + QStringLiteral("　"), QStringLiteral(" 　") + key + QStringLiteral("　 ")};
}

// The key with its letters and digits full-width: all of them, and the first alone (a name
// that mixes both widths). The production database takes either for the key itself.
QStringList FullWidthTwins(const QString& key)
{
    auto wide = [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 0x80 ? QChar(char16_t(c.unicode() - 0x21 + 0xFF01)) : c; };
    QString all = key, first = key;
    bool firstDone = false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        all[i] = wide(key.at(i));
        if (!firstDone && all.at(i) != key.at(i)) {
            first[i] = all.at(i);
            firstDone = true;
        }
    }
    QStringList out;
    for (const QString& t : {all, first})
        if (t != key && !out.contains(t))
            out << t;
    return out;
}

// Every key check the window makes while it lives.
class KeyChecks {
public:
    KeyChecks()
    {
        SetKeyCheckHook([this](const UniqueKey& key, const QVariantList&, bool taken) {
            if (taken)
                taken_ << &key;
        });
    }
    ~KeyChecks() { SetKeyCheckHook(nullptr); }
    void forget() { taken_.clear(); }
    bool found(const UniqueKey* key) const { return taken_.contains(key); }

private:
    QList<const UniqueKey*> taken_;
};

struct Press {
    bool stored = false;
    QString told;
};

Press Save(QAbstractButton* save)
{
    const auto rows = EveryStoredRow();
    Quiet quiet;
    save->setFocus(Qt::TabFocusReason);
    QTest::keyClick(save, Qt::Key_Space);
    QApplication::processEvents();
    return {!ChangedTables(rows, EveryStoredRow()).isEmpty(), quiet.told.join(" | ")};
}

// The key box given each value in turn, the record saved each time: refused, with the
// words of the first refusal, through the box's declared key, nothing stored. Returns
// false where the first value did not reach the key's check (the form is refused earlier).
bool EachRefused(const KeyBox& k, const QPointer<QAbstractButton>& save, const QStringList& values, QStringList& faults,
                 QString& cannot)
{
    KeyChecks checks;
    QString words;
    bool reached = true;
    for (int i = 0; i < values.size(); ++i) {
        if (!k.box || !save || !save->isVisible() || !save->isEnabled())
            return reached;
        const QString at = ControlName(k.box) + " given \"" + values[i] + "\"";
        Put(k.box, values[i]);
        checks.forget();
        const Press p = Save(save);
        if (p.stored) {
            faults << at + ": stored beside the record that holds it [" + p.told + "]";
            return reached;
        }
        if (!checks.found(k.key)) {
            // Refused by something else: the other values are still tried, nothing may be stored.
            if (i == 0) {
                cannot = at + ": refused before its key was checked [" + p.told + "]";
                reached = false;
            } else if (reached) {
                faults << at + ": refused without its key found taken [" + p.told + "]";
            }
            continue;
        }
        if (!reached)
            continue;
        if (p.told.isEmpty()) {
            faults << at + ": refused without a word";
            continue;
        }
        if (i == 0)
            words = Words(p.told, k.box, values[0]);
        else if (Words(p.told, k.box, values[i]) != words)
            faults << at + ": refused with \"" + p.told + "\", not the window's duplicate message (" + words + ")";
    }
    return reached;
}

// States the sweep cannot run in, and why.
std::map<QString, QString> CannotRun()
{
    return {};
}

}  // namespace

static void NoRecordTakesAnothersKey(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("KeysHeld");
    sweep.applies = WhereItHas({QStringLiteral("keyBox")});
    // Where the crawl reaches no new record and no save of a key typed (their own tests
    // try a taken key there).
    sweep.cannotRunIn = {
        {QStringLiteral("收费项目设置 › frm收费项目设置"), QStringLiteral("a new item begins on the grid's blank last row, which the crawl does not choose; a stored item's code is locked")},
        {QStringLiteral("押金项目设置 › frm押金项目设置"), QStringLiteral("a new item begins on the grid's blank last row, which the crawl does not choose; a stored item's code is locked")},
        {QStringLiteral("会计科目设置 › frm会计科目设置"), QStringLiteral("a subject is begun by 一级新增 (新增下级科目 ticked or not) and a category by 新增类别, neither of which the crawl takes for 新增; a stored subject's code is locked")},
        {QStringLiteral("会计科目类别设置 › frm会计科目类别设置"), QStringLiteral("a category's name is typed in its grid cell and stored as the cell is left: no save for the crawl to press")},
    };
    sweep.stepsShort = 2;
    sweep.cannotRun = CannotRun();
    sweep.skip = [](const CrawlState& s) {
        // A new record needs its 新增 and its save; a renamed one its save (on the record the
        // window opens on, where no row was chosen).
        if ((s.mode != Mode::AfterRefusal && s.mode != Mode::AfterSave) || s.steps.size() < (s.mode == Mode::AfterSave ? 1 : 2))
            return QStringLiteral("-");
        return QString();
    };
    sweep.body = [](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        const bool adding = s.mode == Mode::AfterRefusal;
        auto copy = std::make_shared<std::unique_ptr<Copy>>();
        if (adding) {
            // A record to copy into the new one: the first of the list the button acts on.
            Gesture(k, "the first record chosen", [list = s.list](QWidget* w) {
                if (auto* form = qobject_cast<Form*>(w)) {
                    QWidget* view = list.isEmpty() ? nullptr : form->findChild<QWidget*>(list);
                    for (QWidget* v : RecordViews(form))
                        if (!view && RowCount(v) > 0)
                            view = v;
                    if (view && RowCount(view) > 0)
                        PressRow(view, 0, Qt::LeftButton);
                }
                return QString();
            });
            Settle(k);
            k.check("the record copied", [copy] {
                if (QWidget* w = StateWindow())
                    *copy = std::make_unique<Copy>(w);
                return QString();
            });
        }
        if (s.steps.size() >= 2)
            s.steps[s.steps.size() - 2].play(k);
        Settle(k);
        Gesture(k, "another record's key, ended or with blanks, then " + s.button, [=, name = s.name, button = s.button](QWidget* w) -> QString {
            if (*copy)
                (*copy)->putBack();
            QApplication::processEvents();
            QPointer<QAbstractButton> save = qobject_cast<QAbstractButton*>(w->findChild<QWidget*>(button));
            const QList<KeyBox> boxes = KeyBoxes(w, save);
            if (boxes.isEmpty()) {
                *cannot = QStringLiteral("-");  // no key is typed here
                return QString();
            }
            if (!save || !save->isVisible() || !save->isEnabled()) {
                *cannot = button + " not usable";
                return QString();
            }
            QStringList notReached;
            int reached = 0;
            QHash<QWidget*, QString> shown;  // what the form shows in each key box
            for (const KeyBox& key : boxes)
                shown[key.box] = Text(key.box);
            for (const KeyBox& key : boxes) {
                if (!key.box || !Typable(key.box))
                    continue;
                // A new record's other keys are new, so that only this one is another record's;
                // a renamed record keeps its own.
                for (const KeyBox& other : boxes)
                    if (other.box && other.box != key.box && Typable(other.box))
                        Put(other.box, adding ? Fresh(other, shown[other.box]) : shown[other.box]);
                const QString own = shown[key.box];
                const QString taken = adding ? own : KeyOfARow(*key.key, false, own);
                if (taken.isEmpty()) {
                    notReached << ControlName(key.box) + ": no other record";
                    continue;
                }
                QStringList values{taken};
                if (key.key->inForce.isEmpty())
                    if (const QString ended = KeyOfARow(*key.key, true, own); !ended.isEmpty())
                        values << ended;
                values << WithBlanks(taken) << FullWidthTwins(taken);
                QString why;
                Judged(key.box);
                if (EachRefused(key, save, values, *faults, why))
                    ++reached;
                else
                    notReached << why;
            }
            // A state where no key could be tried says why; one where some could names the others.
            if (reached == 0 && faults->isEmpty())
                *cannot = notReached.join("; ");
            else if (!notReached.isEmpty())
                std::printf("KeysHeld in %s tried no key of %s\n", qUtf8Printable(name), qUtf8Printable(notReached.join("; ")));
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredNoRecordTakesAnothersKey = RegisterCrawlSweep("NoRecordTakesAnothersKey", NoRecordTakesAnothersKey);
