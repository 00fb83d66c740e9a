// Dates typed as users type them, in every date box of the menu's windows: digits alone
// with the parts moving on by themselves, a typed separator ending a part, ← and →
// between the parts; a whole date typed, pasted, dropped or committed by an input method
// over any part; a date that does not exist refused, never made into another; the
// calendar by keys; and Tab leaving the box as it leaves any box. Keys go only to the
// focused widget.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Values.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QDropEvent>
#include <QHash>
#include <QLineEdit>
#include <QMimeData>

using namespace testsupport;

namespace {

class DateBoxes : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

// Fails unless the focus has left the date box for another control of its window.
std::function<QString()> LeftTheBox(const QString& box)
{
    return [box] {
        QWidget* f = QApplication::focusWidget();
        for (QWidget* w = f; w; w = w->parentWidget())
            if (w->objectName() == box)
                return "Tab stayed in " + box;
        return WindowOf(f) ? QString() : QStringLiteral("the focus left the window");
    };
}

std::function<QString()> HoldsDate(const QString& box, const QString& date)
{
    return [box, date] {
        auto* d = InFocusedWindow<QDateTimeEdit>(box);
        if (!d)
            return box + " not found";
        const QString shown = d->date().toString(QStringLiteral("yyyy-MM-dd"));
        return shown == date ? QString() : box + " holds " + shown + ", not " + date;
    };
}

}  // namespace

namespace {
struct Typing {
    const char* name;
    std::function<void(Keyboard&)> keys;
    const char* stored;  // 注册日期 as stored
};
void PrintTo(const Typing& t, std::ostream* os) { *os << t.name; }

class SupplierRegistrationDate : public DateBoxes, public ::testing::WithParamInterface<Typing> {};

const Typing kTypings[] = {
    {"digits alone", [](Keyboard& k) { k.type("20150618"); }, "2015-06-18"},
    {"part by part", [](Keyboard& k) { k.type("2015").type("6").type("18"); }, "2015-06-18"},
    {"dashes", [](Keyboard& k) { k.type("2015-06-18"); }, "2015-06-18"},
    {"slashes, one digit", [](Keyboard& k) { k.type("2015/6/8"); }, "2015-06-08"},
    {"points", [](Keyboard& k) { k.type("2015.6.18"); }, "2015-06-18"},
    {"full-width", [](Keyboard& k) { k.type(QStringLiteral("２０１５－６－１８")); }, "2015-06-18"},
    {"an input method's commit", [](Keyboard& k) { k.compose(QStringLiteral("２０１５－６－１８")); }, "2015-06-18"},
    {"← to the month, typed over",
     [](Keyboard& k) { k.type("20150618").press(Qt::Key_Left).type("07"); }, "2015-07-18"},
    {"← ← → to the month", [](Keyboard& k) {
         k.type("20150618").press(Qt::Key_Left).press(Qt::Key_Left).press(Qt::Key_Right).type("1");
     }, "2015-01-18"},
};
}  // namespace

// 供应商单位基本信息: the registration date typed in each of the ways users type it is
// stored as meant; Tab then goes on to 注册资金, which keeps what is typed there.
TEST_P(SupplierRegistrationDate, IsStoredAsTypedAndTabGoesOnToTheCapital)
{
    Keyboard k;
    OpenByMenu(k, QStringLiteral("供应商设置"))
        .tabTo("MSFlexGrid1").press(Qt::Key_Down)  // GF001
        .tabTo("Command6").press(Qt::Key_Space)    // 下一步: company details
        .tabTo("DTPicker1");
    GetParam().keys(k);
    k.press(Qt::Key_Tab).expectFocus("Text12").press(Qt::Key_A, Qt::ControlModifier).type("500")
        .tabTo("Command5").press(Qt::Key_Space);
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
    EXPECT_EQ(StoredRows("select substr(注册日期, 1, 10), 注册资金 from 供方单位基本信息 where 供应商编号 = 'GF001'"),
              std::string(GetParam().stored) + "|500");
}

INSTANTIATE_TEST_SUITE_P(Typings, SupplierRegistrationDate, ::testing::ValuesIn(kTypings),
                         [](const ::testing::TestParamInfo<Typing>& info) { return "T" + std::to_string(info.index); });

// "2015", Tab, "06", Tab, "18" once gave 2015-12-06 and put 18 into 注册资金: Tab now
// leaves the date after its year, which alone has changed (GF001 was registered on
// 2015-05-20), and the next keys go to 注册资金.
TEST_F(DateBoxes, TabAfterTheYearLeavesTheDateBox)
{
    Keyboard k;
    OpenByMenu(k, QStringLiteral("供应商设置"))
        .tabTo("MSFlexGrid1").press(Qt::Key_Down)
        .tabTo("Command6").press(Qt::Key_Space)
        .tabTo("DTPicker1").type("2014").press(Qt::Key_Tab)
        .expectFocus("Text12")
        .check("the year taken", HoldsDate("DTPicker1", QStringLiteral("2014-05-20")));
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
}

namespace {

const QString kBadDate = QStringLiteral("请输入正确的日期格式");

// How the user comes to the part the text goes over.
enum class Over { Year, Month, Day, Whole };
// How the text arrives.
enum class Road { Typed, Pasted, Dropped, Composed };

struct DateForm {
    const char* name;
    Over over;
    Road road;
    QString text;
    const char* shown;  // the date the box shows afterwards; null: refused, the date before kept
};

// The clipboard holds text (copied elsewhere), then Ctrl+V.
Keyboard& Paste(Keyboard& k, const QString& text)
{
    return k.waitFor("text copied", [text] {
        QApplication::clipboard()->setText(text);
        return true;
    }).press(Qt::Key_V, Qt::ControlModifier);
}

// Text dragged from elsewhere and dropped on the focused box.
Keyboard& Drop(Keyboard& k, const QString& text)
{
    return k.waitFor("text dropped", [text] {
        QWidget* box = QApplication::focusWidget();
        if (auto* edit = box ? box->findChild<QLineEdit*>() : nullptr)
            box = edit;
        if (!box)
            return false;
        auto* data = new QMimeData;
        data->setParent(box);
        data->setText(text);
        const QPointF at(box->width() / 2.0, box->height() / 2.0);
        // Posted: a refusal's message box then runs in the event loop, not inside this step.
        QCoreApplication::postEvent(box, new QDragEnterEvent(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(box, new QDropEvent(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier));
        return true;
    });
}

Keyboard& Approach(Keyboard& k, Over over)
{
    switch (over) {
    case Over::Year:  // entered by Tab: the year is selected
        return k.press(Qt::Key_Tab, Qt::ShiftModifier).press(Qt::Key_Tab);
    case Over::Month:
        return k.press(Qt::Key_Tab, Qt::ShiftModifier).press(Qt::Key_Tab).press(Qt::Key_Right);
    case Over::Day:  // entered by Shift+Tab: the day is selected
        return k.press(Qt::Key_Tab).press(Qt::Key_Tab, Qt::ShiftModifier);
    case Over::Whole:
        return k.press(Qt::Key_A, Qt::ControlModifier);
    }
    return k;
}

Keyboard& Arrive(Keyboard& k, Road road, const QString& text)
{
    switch (road) {
    case Road::Typed:
        return k.type(text);
    case Road::Pasted:
        return Paste(k, text);
    case Road::Dropped:
        return Drop(k, text);
    case Road::Composed:
        return k.compose(text);
    }
    return k;
}

// In order: each refused form keeps the date the form before it left.
const DateForm kForms[] = {
    {"typed with dashes over the year", Over::Year, Road::Typed, QStringLiteral("2015-6-18"), "2015-06-18"},
    {"typed whole over the day", Over::Day, Road::Typed, QStringLiteral("2020-01-02"), "2020-01-02"},
    {"digits alone over the whole box", Over::Whole, Road::Typed, QStringLiteral("20210304"), "2021-03-04"},
    {"slashes over the month", Over::Month, Road::Typed, QStringLiteral("2022/5/6"), "2022-05-06"},
    {"ideographic full stops over the day", Over::Day, Road::Typed, QStringLiteral("2019。11。9"), "2019-11-09"},
    {"full-width over the whole box", Over::Whole, Road::Typed, QStringLiteral("２０１８／１２／３"), "2018-12-03"},
    {"blanks over the year", Over::Year, Road::Typed, QStringLiteral("2017 7 7"), "2017-07-07"},
    {"full-width pasted over the year", Over::Year, Road::Pasted, QStringLiteral("２０２０－０１－０２"), "2020-01-02"},
    {"full stops pasted over the month", Over::Month, Road::Pasted, QStringLiteral("2021。03。04"), "2021-03-04"},
    {"slashes pasted over the day", Over::Day, Road::Pasted, QStringLiteral("2022/5/6"), "2022-05-06"},
    {"points pasted over the whole box", Over::Whole, Road::Pasted, QStringLiteral(" 2023.7.8 "), "2023-07-08"},
    {"full-width digits pasted into the month", Over::Month, Road::Pasted, QStringLiteral("０９"), "2023-09-08"},
    {"dropped over the year", Over::Year, Road::Dropped, QStringLiteral("2024-02-29"), "2024-02-29"},
    {"committed over the day", Over::Day, Road::Composed, QStringLiteral("２０２５－１２－３１"), "2025-12-31"},
    {"February 30th typed", Over::Year, Road::Typed, QStringLiteral("2015-02-30"), nullptr},
    {"month 13 typed", Over::Year, Road::Typed, QStringLiteral("2015-13"), nullptr},
    {"month 0 typed", Over::Whole, Road::Typed, QStringLiteral("2015-0-"), nullptr},
    {"February 30th typed over the day", Over::Day, Road::Typed, QStringLiteral("2015-02-30"), nullptr},
    {"February 30th pasted", Over::Month, Road::Pasted, QStringLiteral("2015-02-30"), nullptr},
    {"month 13 pasted in digits alone", Over::Year, Road::Pasted, QStringLiteral("20151301"), nullptr},
    {"February 30th dropped", Over::Day, Road::Dropped, QStringLiteral("2015/2/30"), nullptr},
    {"month 13 committed", Over::Year, Road::Composed, QStringLiteral("２０１５－１３－０１"), nullptr},
    {"letters pasted", Over::Year, Road::Pasted, QStringLiteral("明天"), nullptr},
    {"a February date typed", Over::Year, Road::Typed, QStringLiteral("2023-02-10"), "2023-02-10"},
    {"day 31 typed over February's day", Over::Day, Road::Typed, QStringLiteral("31"), nullptr},
    {"a two-digit year", Over::Year, Road::Typed, QStringLiteral("23-"), nullptr},
};

}  // namespace

namespace {
// A date box of a window of the menu, and the keys that make it usable once the window is open.
struct Place {
    QString command;
    QString box;
    std::function<void(Keyboard&)> reach;
};

// Every date box of every window of the menu, shown or not when the window opens.
QVector<Place> DateBoxPlaces()
{
    const QHash<QString, std::function<void(Keyboard&)>> reach = {
        // 新增 of 减免签报 opens the flow editor.
        {QStringLiteral("签报流程设置/DTPicker1"),
         [](Keyboard& k) { k.tabTo("Combo1").press(Qt::Key_Down).tabTo("Command7").press(Qt::Key_Space).expectFocus("Text1"); }},
        // 减免签报's QB001: the date it ends is the shown flow's.
        {QStringLiteral("签报流程设置/DTPicker2"),
         [](Keyboard& k) { k.tabTo("Combo1").press(Qt::Key_Down).tabTo("MSFlexGrid1").press(Qt::Key_Home).check("QB001 shown", Shows("Text1", "QB001")); }},
        // GF001's company details.
        {QStringLiteral("供应商设置/DTPicker1"),
         [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("Command6").press(Qt::Key_Space); }},
    };
    QVector<Place> places;
    for (const WindowBinding& b : WindowTable()) {
        Form* w = b.open();
        QApplication::processEvents();
        QStringList names;
        if (w)
            for (QDateTimeEdit* d : w->findChildren<QDateTimeEdit*>())
                names << d->objectName();
        CloseEveryWindow();
        for (const QString& name : names)
            places.append({b.command, name, reach.value(b.command + "/" + name)});
    }
    return places;
}

QStringList Names(const QVector<Place>& places)
{
    QStringList names;
    for (const Place& p : places)
        names << p.command + "/" + p.box;
    return names;
}

Keyboard& Reach(Keyboard& k, const Place& p)
{
    OpenByMenu(k, p.command);
    if (p.reach)
        p.reach(k);
    return k.tabTo(p.box);
}
}  // namespace

// Every date box of every window of the menu, reached as a user reaches it: "2015-6-18"
// typed whole (the year moves on by itself, the "-" after it must not pass over the month)
// is read right, and Tab then leaves the box.
TEST_F(DateBoxes, EveryDateBoxReadsATypedDateAndTabLeavesIt)
{
    QStringList checked;
    for (const Place& p : DateBoxPlaces()) {
        const QString& box = p.box;
        SCOPED_TRACE((p.command + "/" + box).toStdString());
        Keyboard k;
        Reach(k, p).type("2015-6-18").press(Qt::Key_Tab)
            .check("the date", HoldsDate(box, QStringLiteral("2015-06-18"))).check("Tab left the box", LeftTheBox(box));
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        CloseEveryWindow();
        checked << p.command + "/" + box;
    }
    EXPECT_TRUE(checked.contains(QStringLiteral("签报流程设置/DTPicker2"))) << checked.join(", ").toStdString();
}

// Every date box the menu's windows show: each form of a date, typed, pasted, dropped or
// committed, over each part and over the whole box, is shown as meant; a date that does
// not exist is refused with the date message, the box keeps its date and the focus.
TEST_F(DateBoxes, EveryDateBoxTakesEachFormOverEachPartAndRefusesDatesThatDoNotExist)
{
    const QVector<Place> places = DateBoxPlaces();
    EXPECT_TRUE(Names(places).contains(QStringLiteral("签报流程设置/DTPicker1")) &&
                Names(places).contains(QStringLiteral("签报流程设置/DTPicker2")) &&
                Names(places).contains(QStringLiteral("供应商设置/DTPicker1")))
        << Names(places).join(", ").toStdString();
    for (const Place& p : places) {
        {
            const QString& box = p.box;
            SCOPED_TRACE((p.command + "/" + box).toStdString());
            Keyboard k;
            Reach(k, p);
            QString before;
            for (const DateForm& f : kForms) {
                const QString step = box + ": " + f.name;
                Arrive(Approach(k, f.over), f.road, f.text);
                if (f.shown) {
                    k.check(step, HoldsDate(box, QString::fromLatin1(f.shown)));
                    before = QString::fromLatin1(f.shown);
                } else {
                    k.expectMessage(kBadDate).press(Qt::Key_Return).expectFocus(box).check(step, HoldsDate(box, before));
                }
                // Tab leaves the box with what it shows.
                k.press(Qt::Key_Tab).check(step + ", after Tab", HoldsDate(box, f.shown ? QString::fromLatin1(f.shown) : before));
                k.press(Qt::Key_Tab, Qt::ShiftModifier);
            }
            EXPECT_TRUE(k.run()) << k.failure().toStdString();
            CloseEveryWindow();
        }
    }
}

namespace {
// Fails unless the keys go into the calendar of the date box.
std::function<QString()> InCalendar()
{
    return [] {
        for (QWidget* w = Keyboard::KeyTarget(); w; w = w->parentWidget())
            if (w->objectName() == QLatin1String("Calendar"))
                return QString();
        return QStringLiteral("the calendar does not have the keys");
    };
}
}  // namespace

// Every date box of the menu's windows: F4 and Alt+↓ open its calendar with the keys in it;
// → moves a day, Enter takes it; Esc keeps the date the box had; the focus is back in the
// box either way.
TEST_F(DateBoxes, EveryDateBoxOpensItsCalendarByKeys)
{
    const QVector<Place> places = DateBoxPlaces();
    EXPECT_GE(places.size(), 3) << Names(places).join(", ").toStdString();
    for (const Place& p : places) {
        {
            const QString& box = p.box;
            SCOPED_TRACE((p.command + "/" + box).toStdString());
            Keyboard k;
            Reach(k, p).type("2015-06-18")
                .press(Qt::Key_F4).check("F4 opened the calendar", InCalendar())
                .press(Qt::Key_Right).press(Qt::Key_Return).expectFocus(box)
                .check("the day taken", HoldsDate(box, QStringLiteral("2015-06-19")))
                .press(Qt::Key_Down, Qt::AltModifier).check("Alt+↓ opened the calendar", InCalendar())
                .press(Qt::Key_Down).press(Qt::Key_Left).press(Qt::Key_Escape).expectFocus(box)
                .check("Esc kept the date", HoldsDate(box, QStringLiteral("2015-06-19")))
                // The keys go on in the box.
                .type("2016-1-2").check("typed after the calendar", HoldsDate(box, QStringLiteral("2016-01-02")));
            EXPECT_TRUE(k.run()) << k.failure().toStdString();
            CloseEveryWindow();
        }
    }
}

// Every text box that takes a date (found by the reader it takes, in every window of the
// menu): F4 and Alt+↓ open the calendar on its date, Enter takes the day, Esc keeps what
// the box held, and the keys are back in the box. A box no reach below knows fails.
TEST_F(DateBoxes, EveryTextBoxOfADateOpensTheCalendarByKeys)
{
    const QHash<QString, std::function<void(Keyboard&)>> reach = {
        // GF002's boxes, and its services on the third page.
        {QStringLiteral("供应商设置/Text3"), [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2); }},
        {QStringLiteral("供应商设置/Text4"), [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2); }},
        {QStringLiteral("供应商设置/Text25"),
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2).tabTo("Command6").press(Qt::Key_Space).tabTo("Command2").press(Qt::Key_Space);
         }},
        {QStringLiteral("供应商设置/Text26"),
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2).tabTo("Command6").press(Qt::Key_Space).tabTo("Command2").press(Qt::Key_Space);
         }},
    };
    QStringList found;
    for (const WindowBinding& b : WindowTable()) {
        Form* w = b.open();
        QApplication::processEvents();
        QStringList names;
        if (w)
            for (QLineEdit* e : w->findChildren<QLineEdit*>())
                if (ValueKindOf(e) == ValueKind::Date)
                    names << e->objectName();
        CloseEveryWindow();
        for (const QString& name : names)
            found << b.command + "/" + name;
    }
    EXPECT_GE(found.size(), 2);
    for (const QString& place : found) {
        SCOPED_TRACE(place.toStdString());
        ASSERT_TRUE(reach.contains(place)) << "no way to " << place.toStdString() << " is known";
        const QString command = place.section(QLatin1Char('/'), 0, 0), box = place.section(QLatin1Char('/'), 1);
        auto holds = [box](const QString& text) {
            return [box, text] {
                auto* e = InFocusedWindow<QLineEdit>(box);
                return e && e->text() == text ? QString() : box + " holds " + (e ? e->text() : QStringLiteral("nothing"));
            };
        };
        Keyboard k;
        OpenByMenu(k, command);
        reach.value(place)(k);
        k.tabTo(box).press(Qt::Key_A, Qt::ControlModifier).type("2015-06-18")
            .press(Qt::Key_F4).check("F4 opened the calendar", InCalendar())
            .press(Qt::Key_Right).press(Qt::Key_Return).expectFocus(box).check("the day taken", holds("2015-06-19"))
            .press(Qt::Key_Down, Qt::AltModifier).check("Alt+↓ opened the calendar", InCalendar())
            .press(Qt::Key_Down).press(Qt::Key_Escape).expectFocus(box).check("Esc kept the date", holds("2015-06-19"));
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        CloseEveryWindow();
    }
}

// 供应商设置's registration date: a date that does not exist is refused and what the box
// held before is stored; a whole date pasted over the month is stored as meant.
TEST_F(DateBoxes, SupplierRegistrationDateStoresNoDateThatDoesNotExist)
{
    Keyboard k;
    OpenByMenu(k, QStringLiteral("供应商设置"))
        .tabTo("MSFlexGrid1").press(Qt::Key_Down)  // GF001, registered on 2008-05-20
        .tabTo("Command6").press(Qt::Key_Space)
        .tabTo("DTPicker1").type("2015-02-30").expectMessage(kBadDate).press(Qt::Key_Return).expectFocus("DTPicker1")
        .tabTo("Command5").press(Qt::Key_Space);
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
    EXPECT_EQ(StoredRows("select substr(注册日期, 1, 10) from 供方单位基本信息 where 供应商编号 = 'GF001'"), "2008-05-20");

    Keyboard again;
    again.tabTo("DTPicker1").press(Qt::Key_Right);
    Paste(again, QStringLiteral("２０１６／２／２９")).tabTo("Command5").press(Qt::Key_Space);
    ASSERT_TRUE(again.run()) << again.failure().toStdString();
    EXPECT_EQ(StoredRows("select substr(注册日期, 1, 10) from 供方单位基本信息 where 供应商编号 = 'GF001'"), "2016-02-29");
}

// 供应商设置: an end date before the start is refused; after 确定 the date boxes and the
// grids show the dates as stored, not as typed.
TEST_F(DateBoxes, SupplierDatesRefuseAnEndBeforeTheStartAndShowWhatWasStored)
{
    Keyboard k;
    OpenByMenu(k, QStringLiteral("供应商设置"))
        .tabTo("MSFlexGrid1").press(Qt::Key_Down)  // GF001
        .tabTo("Text3").press(Qt::Key_A, Qt::ControlModifier).type("20150228")
        .tabTo("Text4").press(Qt::Key_A, Qt::ControlModifier).type("2014/1/5")
        .tabTo("Command3").press(Qt::Key_Space).expectMessage("结束日期不能早于开始日期").press(Qt::Key_Return)
        .expectFocus("Text4")
        .check("nothing stored", [] {
            const std::string stored = StoredRows("select 开始日期 from 供方信息 where 供应商编号 = 'GF001'");
            return stored == "2020-01-01" ? QString() : QString::fromStdString("stored " + stored);
        })
        .press(Qt::Key_A, Qt::ControlModifier).type("2099/1/5")
        .tabTo("Command3").press(Qt::Key_Space)
        .check("the start as stored", Shows("Text3", "2015-02-28")).check("the end as stored", Shows("Text4", "2099-01-05"))
        .check("the list's start", GridOn("MSFlexGrid1", 1, 4, "2015-02-28"))
        // A service of GF001, its dates typed in other forms.
        .tabTo("Command6").press(Qt::Key_Space).tabTo("Command2").press(Qt::Key_Space)
        .tabTo("Command10").press(Qt::Key_Space).expectFocus("Text24").type("电梯加装")
        .tabTo("Text25").type("2015.3.1").tabTo("Text26").type("2015.2.1")
        .tabTo("Command9").press(Qt::Key_Space).expectMessage("结束日期不能早于开始日期").press(Qt::Key_Return)
        .expectFocus("Text26").press(Qt::Key_A, Qt::ControlModifier).type(QStringLiteral("２０１６／３／１"))
        .tabTo("Command9").press(Qt::Key_Space)
        .check("the service's start as stored", Shows("Text25", "2015-03-01"))
        .check("the service's end as stored", Shows("Text26", "2016-03-01"))
        .check("the services list", [] {
            auto* g = InFocusedWindow<FlexGrid>(QStringLiteral("MSFlexGrid2"));
            if (!g)
                return QStringLiteral("MSFlexGrid2 not found");
            const int r = g->Rows() - 1;
            const QString row = g->TextMatrix(r, 3) + "|" + g->TextMatrix(r, 4) + "|" + g->TextMatrix(r, 5);
            return row == QStringLiteral("电梯加装|2015-03-01|2016-03-01") ? QString() : "the list shows " + row;
        });
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
    EXPECT_EQ(StoredRows("select 开始日期, 结束日期 from 供方信息 where 供应商编号 = 'GF001'"), "2015-02-28|2099-01-05");
    EXPECT_EQ(StoredRows("select 开始日期, 结束日期 from 供方服务内容信息 where 服务内容 = '电梯加装'"), "2015-03-01|2016-03-01");
}

// 签报流程设置: a termination date before the flow's set date is refused and nothing is
// stored; on the set date itself the flow is ended.
TEST_F(DateBoxes, SignoffFlowEndsNoEarlierThanItWasSet)
{
    Keyboard k;
    OpenByMenu(k, QStringLiteral("签报流程设置"))
        .tabTo("Combo1").press(Qt::Key_Down)  // 减免签报: QB001, set on 2024-01-15
        .tabTo("MSFlexGrid1").press(Qt::Key_Home).check("QB001 shown", Shows("Text1", "QB001"))
        .tabTo("DTPicker2").type("2014-01-01")
        .tabTo("Command8").press(Qt::Key_Space).expectMessage("终止日期不能早于设置日期").press(Qt::Key_Return)
        .expectFocus("DTPicker2")
        .check("nothing stored", [] {
            const std::string stored = StoredRows("select ifnull(终止日期, '') from 签报流程 where 流程代号 = 'QB001'");
            return stored.empty() ? QString() : QString::fromStdString("stored " + stored);
        })
        .type("2024-01-15").tabTo("Command8").press(Qt::Key_Space)
        .expectMessage("终止日期为2024-01-15").press(Qt::Key_Y);
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
    EXPECT_EQ(StoredRows("select substr(终止日期, 1, 10) from 签报流程 where 流程代号 = 'QB001'"), "2024-01-15");
}

// 印章设置: the ended 财务专用章 destroyed by keys alone: 确定 with no date, with a date
// before the seal was ended and with one after today says so; the date by its calendar (F4, → Enter) and typed; the
// record stored and shown as stored.
TEST_F(DateBoxes, AnEndedSealIsDestroyedByKeys)
{
    Keyboard k;
    OpenByMenu(k, QStringLiteral("印章设置"))
        .tabTo("Check3").press(Qt::Key_Space).tabTo("Command12").press(Qt::Key_Space)
        .tabTo("MSFlexGrid1").press(Qt::Key_Down, 3).check("财务专用章 shown", Shows("Text2", "财务专用章"))
        .tabTo("Command4").press(Qt::Key_Space).expectMessage("请输入销毁日期").press(Qt::Key_Return).expectFocus("Text8")
        .type("2024-06-29").tabTo("Text9").type("王强")
        .tabTo("Command4").press(Qt::Key_Space).expectMessage("销毁日期不能早于终止使用日期").press(Qt::Key_Return)
        .expectFocus("Text8")
        .press(Qt::Key_A, Qt::ControlModifier).type("2024-02-30")
        .tabTo("Command4").press(Qt::Key_Space).expectMessage(kBadDate).press(Qt::Key_Return).expectFocus("Text8")
        // A destruction is recorded once it has happened.
        .press(Qt::Key_A, Qt::ControlModifier).type(QDate::currentDate().addDays(1).toString("yyyy-MM-dd"))
        .tabTo("Command4").press(Qt::Key_Space).expectMessage("销毁日期不能晚于今天").press(Qt::Key_Return)
        .expectFocus("Text8").check("the date selected", [] {
            auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return box && box->selectedText() == box->text() ? QString() : QStringLiteral("the date is not selected");
        })
        // The calendar from the box: Esc keeps what was typed.
        .press(Qt::Key_A, Qt::ControlModifier).type(QStringLiteral("２０２４。７。１"))
        .press(Qt::Key_F4).check("F4 opened the calendar", InCalendar())
        .press(Qt::Key_Right).press(Qt::Key_Escape).expectFocus("Text8").check("Esc kept the date", Shows("Text8", QStringLiteral("２０２４。７。１")))
        // … by Space: → Enter takes the next day.
        .tabTo("Command3").press(Qt::Key_Space).check("… opened the calendar", InCalendar())
        .press(Qt::Key_Right).press(Qt::Key_Return).expectFocus("Command3")
        .check("the day taken", Shows("Text8", "2024-07-02"))
        .tabTo("Command4").press(Qt::Key_Space)
        .check("no message", [&k] { return k.messages().size() == 4 ? QString() : k.messageTexts().join(" / "); });
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
    EXPECT_EQ(StoredRows("select 已销毁, substr(销毁日期, 1, 10), 销毁人 from XZ印章设置 where 名称 = '财务专用章'"),
              "1|2024-07-02|王强");
    EXPECT_EQ(StoredRows("select count(*) from XZ印章设置 where 已销毁 = 1"), "1");
}

// 供应商设置's 注册日期 and 签报流程设置's 终止日期: a whole date typed, then another typed
// over the month right away, then over the day; a date that does not exist typed over the
// month after that is refused and leaves the date the box showed; the command stores it.
TEST_F(DateBoxes, AWholeDateTypedAgainOverAPartIsTakenAndARefusalKeepsTheDateShown)
{
    struct Case {
        const char* command;
        std::function<void(Keyboard&)> reach;
        const char* box;
        std::function<void(Keyboard&)> store;
        const char* stored;  // the statement reading the date stored
    };
    const Case cases[] = {
        {"供应商设置",
         [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("Command6").press(Qt::Key_Space); },  // GF001
         "DTPicker1", [](Keyboard& k) { k.tabTo("Command5").press(Qt::Key_Space); },
         "select substr(注册日期, 1, 10) from 供方单位基本信息 where 供应商编号 = 'GF001'"},
        {"签报流程设置",
         [](Keyboard& k) {
             k.tabTo("Combo1").press(Qt::Key_Down).tabTo("MSFlexGrid1").press(Qt::Key_Home)
                 .check("QB001 shown", Shows("Text1", "QB001"));
         },
         "DTPicker2", [](Keyboard& k) { k.tabTo("Command8").press(Qt::Key_Space).expectMessage("终止日期为2026-07-19").press(Qt::Key_Y); },
         "select substr(终止日期, 1, 10) from 签报流程 where 流程代号 = 'QB001'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Keyboard k;
        OpenByMenu(k, QString::fromUtf8(c.command));
        c.reach(k);
        const QString box = QString::fromLatin1(c.box);
        // After a whole date the day is selected: ← goes to the month.
        k.tabTo(box).type("2025-06-18").check("the first date", HoldsDate(box, "2025-06-18"))
            .press(Qt::Key_Left).type("2026-07-18").check("a date over the month", HoldsDate(box, "2026-07-18"))
            .type("2026-07-19").check("a date over the day", HoldsDate(box, "2026-07-19"))
            .press(Qt::Key_Left).type("2026-02-30").expectMessage(kBadDate).press(Qt::Key_Return).expectFocus(box)
            .check("the date shown before", HoldsDate(box, "2026-07-19"));
        c.store(k);
        ASSERT_TRUE(k.run()) << k.failure().toStdString();
        EXPECT_EQ(StoredRows(c.stored), "2026-07-19");
        CloseEveryWindow();
    }
}
