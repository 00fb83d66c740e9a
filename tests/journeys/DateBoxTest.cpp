// Dates typed as users type them, in every date box of the menu's windows: digits alone
// with the parts moving on by themselves, a typed separator ending a part, ← and →
// between the parts; and Tab leaving the box as it leaves any box. Keys go only to the
// focused widget.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/Form.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>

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

// Every date box a window of the menu shows when it opens: "2015-6-18" typed whole (the
// year moves on by itself, the "-" after it must not pass over the month) is read right,
// and Tab then leaves the box.
TEST_F(DateBoxes, EveryDateBoxReadsATypedDateAndTabLeavesIt)
{
    QStringList checked;
    for (const WindowBinding& b : WindowTable()) {
        const QStringList boxes = ControlsShownBy(b.command, [](QWidget* c) {
            return qobject_cast<QDateTimeEdit*>(c) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus);
        });
        for (const QString& box : boxes) {
            SCOPED_TRACE((b.command + "/" + box).toStdString());
            Keyboard k;
            OpenByMenu(k, b.command).tabTo(box).type("2015-6-18").press(Qt::Key_Tab)
                .check("the date", HoldsDate(box, QStringLiteral("2015-06-18"))).check("Tab left the box", LeftTheBox(box));
            EXPECT_TRUE(k.run()) << k.failure().toStdString();
            CloseEveryWindow();
            checked << b.command + "/" + box;
        }
    }
    EXPECT_TRUE(checked.contains(QStringLiteral("签报流程设置/DTPicker2"))) << checked.join(", ").toStdString();
}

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
