// Values stored as meant: every box of every window of the menu (each page and panel)
// that takes a code, an identifier, a number, an address, a URL or a date reads what comes
// by every road (keys, an input method's commit, Ctrl+V, the context menu's 粘贴, a drop)
// as the user meant it: full-width forms half-width, 。 a point. Names stay as typed. An
// identifier takes letters and digits only and a code no blank inside, by every road; a
// number box reads its range (NumberBoxes.h) and no other number, and text that comes in
// one piece is taken whole or refused whole.
#include "journeys/Journeys.h"
#include "journeys/NumberBoxes.h"
#include "journeys/SweepScenes.h"
#include "journeys/Sweeps.h"

#include "support/Roads.h"

#include "app/WindowTable.h"
#include "platform/widgets/DateBox.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Values.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>

using namespace testsupport;

namespace {

// Code: a record's own code; CodeName: a code a picker writes with its name beside it;
// Number: a number box of NumberBoxes(); DigitCode: a code of digits (and points);
// Serial: a document number's serial digits, one character each.
// Shut: a box whose window takes no typing there in the state it opens in.
enum class Kind { Name, Code, CodeName, Identifier, Number, DigitCode, Serial, Address, Date, Shut };

// What a box of each kind is given (full-width, as a Chinese input method's punctuation
// types it) and what it must hold after.
struct Sample {
    QString typed;
    QString meant;
};
Sample SampleOf(Kind k, const NumberBox* range = nullptr)
{
    switch (k) {
    case Kind::Name: return {"名称Ａ１", "名称Ａ１"};
    case Kind::Code:
    case Kind::CodeName: return {"Ａ１２", "A12"};
    case Kind::Identifier: return {"６６１５Ａ", "6615A"};
    case Kind::Number:
        if (range && range->decimals == 0)
            return {"３４", "34"};
        return {"１２。５", "12.5"};
    case Kind::DigitCode: return {"３４", "34"};
    case Kind::Serial: return {"００００", "0000"};
    case Kind::Address: return {"１９２。０。２。１１", "192.0.2.11"};
    case Kind::Date: return {"２００９－０１－０２", "2009-01-02"};
    case Kind::Shut: return {"名称Ａ１", ""};
    }
    return {};
}

// Every box a user types into, window by window (the menu command) and by its name.
const QHash<QString, Kind>& KnownBoxes()
{
    static const QHash<QString, Kind> boxes = {
        // Name
        {"专项权限设置/Combo1", Kind::Shut},
        {"报销审批路径设置/Text1(1)", Kind::Name},
        {"报销审批路径设置/Text4", Kind::Name},
        {"报销审批路径设置/Text3", Kind::Name},
        {"组策略/Text2", Kind::Name},
        {"组策略/Text5", Kind::Name},
        {"管理项目设置/Text9(1)", Kind::Name},
        {"管理项目设置/Text9(2)", Kind::Name},
        {"管理项目设置/Text9(3)", Kind::Name},
        {"管理项目设置/Text9(4)", Kind::Name},
        {"管理项目设置/Text9(5)", Kind::Name},
        {"管理项目设置/Text9(7)", Kind::Name},
        {"管理项目设置/Text9(8)", Kind::Name},
        {"管理项目设置/Text9(9)", Kind::Name},
        {"管理项目设置/Text9(11)", Kind::Name},
        {"管理项目设置/Text9(12)", Kind::Name},
        {"管理项目设置/Text9(14)", Kind::Name},
        {"管理项目设置/Text9(15)", Kind::Name},
        {"管理项目设置/Text9(16)", Kind::Name},
        {"文件类型及名称设置/Text2", Kind::Name},
        {"文件类型及名称设置/Text4", Kind::Name},
        {"文件类型及名称设置/Text7", Kind::Name},
        {"文件类型及名称设置/Text8", Kind::Serial},
        {"文件类型及名称设置/Text6", Kind::Name},
        {"文件类型及名称设置/Combo1", Kind::Name},
        {"文件类型及名称设置/Text5", Kind::Name},
        {"合同类型设置/Text2", Kind::Name},
        {"印章设置/Text1", Kind::Name},
        {"印章设置/Text2", Kind::Name},
        {"合同事务处理人设置/Text2", Kind::Name},
        {"票据类型设置/Text2", Kind::Name},
        {"票据类型设置/Text6", Kind::Name},
        {"票据类型设置/Combo1", Kind::Name},
        {"开票服务器及纳税人设置/Text1(3)", Kind::Name},
        {"开票服务器及纳税人设置/Text1(4)", Kind::Name},
        {"开票服务器及纳税人设置/Text1(5)", Kind::Name},
        {"管理处对应税控钥匙设置/Text1(3)", Kind::Name},
        {"供应商设置/Text2", Kind::Name},
        {"供应商设置/Text8", Kind::Name},
        {"供应商设置/Text9", Kind::Name},
        {"供应商设置/Text10", Kind::Name},
        {"供应商设置/Text11", Kind::Name},
        {"供应商设置/Text13", Kind::Name},
        {"供应商设置/Text14", Kind::Name},
        {"供应商设置/Text15", Kind::Name},
        {"供应商设置/Text16", Kind::Name},
        {"供应商设置/Text17", Kind::Name},
        {"供应商设置/Text18", Kind::Name},
        {"供应商设置/Text19", Kind::Name},
        {"供应商设置/Text20", Kind::Name},
        {"供应商设置/Combo2", Kind::Name},
        {"供应商设置/Text24", Kind::Name},
        {"会计科目类别设置/Text1", Kind::Name},
        {"收费项目设置/Text1(1)", Kind::Name},
        {"收费项目设置/Text1(2)", Kind::Name},
        {"收费项目设置/Text3", Kind::Name},
        {"押金项目设置/Text1(1)", Kind::Name},
        {"押金项目设置/Text1(2)", Kind::Name},
        {"押金项目设置/Text3", Kind::Name},
        {"会计科目设置/Text1(1)", Kind::Name},
        {"收费方式设置/Text1(0)", Kind::Name},
        {"收费方式设置/Text1(3)", Kind::Name},
        {"收费年月性质对应科目设置/Text1(1)", Kind::Name},
        {"房屋性质设置/Text7(1)", Kind::Name},
        // Code
        {"授权处理项目设置/Text1", Kind::CodeName},
        {"奖金类审批流程设置/Text1(0)", Kind::CodeName},
        {"奖金类审批流程设置/Text1(1)", Kind::CodeName},
        {"管理项目设置/Text9(6)", Kind::CodeName},
        {"文件类型及名称设置/Text1", Kind::Code},
        {"合同类型设置/Text4", Kind::Code},
        {"供应商设置/Text1", Kind::Code},
        {"收费项目设置/Text1(0)", Kind::Code},
        {"收费项目设置/Text2", Kind::CodeName},
        {"收费项目设置/Text4", Kind::CodeName},
        {"押金项目设置/Text2", Kind::CodeName},
        {"押金项目设置/Text4", Kind::CodeName},

        {"收费年月性质对应科目设置/Text1(0)", Kind::Code},
        {"房屋性质设置/Text7(0)", Kind::Code},
        {"增票开票项目设置/Text6", Kind::CodeName},
        {"收费方式设置/Text1(2)", Kind::CodeName},
        {"组策略/Text1", Kind::Code},
        {"票据类型设置/Text1", Kind::Code},
        {"签报流程设置/Text1", Kind::Code},
        {"合同类型设置/Text1", Kind::Code},
        {"报销审批路径设置/Text1(0)", Kind::Code},
        {"会计科目转换/Text1", Kind::Code},
        {"文件类型及名称设置/Text3", Kind::Code},
        {"管理项目设置/Text9(0)", Kind::Code},
        // Number
        {"报销审批路径设置/Text1(2)", Kind::Number},
        {"报销审批路径设置/Text1(3)", Kind::Number},
        {"组策略/Text4", Kind::Number},
        {"管理项目设置/Text9(13)", Kind::Number},
        {"印章设置/Text3", Kind::Number},
        {"印章设置/Text4", Kind::Number},
        {"票据类型设置/Text5", Kind::Number},
        {"供应商设置/Text12", Kind::Number},
        {"收费项目设置/Text1(3)", Kind::Number},
        {"押金项目设置/Text1(3)", Kind::Number},
        {"收费方式设置/Text1(1)", Kind::Number},
        // Digits of a code
        {"报销审批路径设置/txtLinkNumber", Kind::Number},
        {"会计科目设置/Text1(0)", Kind::DigitCode},
        {"票据类型设置/Text3", Kind::Number},
        {"票据类型设置/Text4", Kind::Number},
        {"票据类型设置/Text7", Kind::Number},
        {"开票服务器及纳税人设置/Text1(1)", Kind::Number},
        // Identifier
        {"开票服务器及纳税人设置/Text1(2)", Kind::Identifier},
        {"管理处对应税控钥匙设置/Text1(2)", Kind::Identifier},
        // Address
        {"开票服务器及纳税人设置/Text1(0)", Kind::Address},
        // Date
        {"供应商设置/Text3", Kind::Date},
        {"供应商设置/Text4", Kind::Date},
        {"供应商设置/Text25", Kind::Date},
        {"供应商设置/Text26", Kind::Date},
    };
    return boxes;
}

// The boxes the scene's window shows that take typing: line boxes and editable combo
// boxes, enabled and not read-only (a date box is a control of its own).
QList<QWidget*> TypedBoxes(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable())
                out << c;
            continue;
        }
        auto* e = qobject_cast<QLineEdit*>(w);
        if (!e || e->isReadOnly())
            continue;
        QWidget* p = e->parentWidget();
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || dynamic_cast<DateBox*>(p))
            continue;
        out << e;
    }
    return out;
}

class ValueSweep : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

// Gives the box text by the road, from empty; returns why the road could not, and counts
// the messages the box said on the way (told once a commit or a drop is over).
QString EnterInto(QWidget* box, Road road, const QString& text, int* told)
{
    QLineEdit* line = LineBox(box);
    box->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    line->selectAll();
    line->del();
    int count = 0;
    const MessageHandler before = SetMessageHandler([&count](const ShownMessage&) {
        ++count;
        return int(vb::vbOK);
    });
    const QString why = Enter(road, text);
    QApplication::processEvents();
    SetMessageHandler(before);
    if (told)
        *told = count;
    return why;
}

// What text that breaks a box's rule leaves in it: typed keys stop at the refused
// character (said), text in one piece is refused whole (said once).
struct Breaking {
    QString text;
    QString byKeys;  // what the keys leave
};

// The rules of a box's kind, by every road: an identifier takes letters and digits only, a
// code no blank inside; a number box reads its range and no other number.
void HoldToTheKindsRule(QWidget* box, const QString& key, Kind kind, const NumberBox* range)
{
    QVector<Breaking> breaking;
    if (kind == Kind::Identifier)
        breaking = {{QStringLiteral("6615测试"), "6615"}, {QStringLiteral("66 15"), "66 "}, {QStringLiteral("６６　１５"), "66 "}};
    else if (kind == Kind::Code)
        breaking = {{QStringLiteral("1　7"), "1 "}, {QStringLiteral("A B"), "A "}};
    else if (kind == Kind::Serial)
        breaking = {{QStringLiteral("0a0"), "00"}, {QStringLiteral("０　０"), "00"}, {QStringLiteral("0.5"), "05"}};
    else if (kind == Kind::Number && range && range->decimals == 0)
        breaking = {{QStringLiteral("１２．５"), QString()}, {QStringLiteral("12.5"), QString()}};
    QLineEdit* line = LineBox(box);
    for (const Breaking& b : breaking)
        for (Road road : AllRoads) {
            SCOPED_TRACE((key + " given " + b.text + " by " + RoadName(road)).toStdString());
            int told = 0;
            const QString why = EnterInto(box, road, b.text, &told);
            if (road == Road::InputMethod && !why.isEmpty())
                continue;
            if (road == Road::Keys) {
                // A number's point is its save's to refuse, as the window says.
                if (kind != Kind::Number) {
                    EXPECT_EQ(line->text().toStdString(), b.byKeys.toStdString());
                    EXPECT_GE(told, 1) << "the refused key was not said";
                }
                continue;
            }
            EXPECT_EQ(line->text().toStdString(), "") << "taken in part";
            EXPECT_EQ(told, 1) << "the refusal was not said once";
        }
    if (kind != Kind::Number)
        return;
    // The range, read by the box as its save reads it.
    const auto shown = [range](double v, int decimals) { return QString::number(v, 'f', decimals); };
    const double step = std::pow(10.0, -range->decimals);
    const QString inside[] = {shown(range->min, range->decimals), shown(range->max, range->decimals)};
    const QString outside[] = {shown(range->min - step, range->decimals), shown(range->max + step, range->decimals),
                               shown(range->min + step / 10, range->decimals + 1), QString(20, QLatin1Char('9'))};
    for (const QString& v : inside) {
        EnterInto(box, Road::Keys, v, nullptr);
        EXPECT_TRUE(ReadBox(box).has_value() && BoxNumber(box).has_value()) << key.toStdString() << " refuses " << v.toStdString();
    }
    for (const QString& v : outside) {
        EnterInto(box, Road::Keys, v, nullptr);
        if (line->text() == v)
            EXPECT_FALSE(ReadBox(box).has_value() || BoxNumber(box).has_value()) << key.toStdString() << " takes " << v.toStdString();
    }
    const std::optional<NumberRange> declared = NumberRangeOf(box);
    EXPECT_TRUE(declared && !RefusalOf(box).isEmpty()) << key.toStdString() << " has no range or no message";
}

// The boxes of the window that has the focus, each given its kind's sample by every road.
void TryEveryRoad(const QString& command, QStringList& unknown, QStringList& checked)
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = WindowOf(QApplication::focusWidget());
    if (!window) {
        ADD_FAILURE() << command.toStdString() << ": no window has the focus";
        return;
    }
    for (QWidget* box : TypedBoxes(window)) {
        const QString key = command + "/" + box->objectName();
        const Kind kind = KnownBoxes().value(key, Kind::Shut);
        const NumberBox* range = FindNumberBox(key);
        if (!KnownBoxes().contains(key) || (kind == Kind::Number && !range)) {
            if (!unknown.contains(key))
                unknown << key;
            continue;
        }
        const Sample sample = SampleOf(kind, range);
        QLineEdit* line = LineBox(box);
        const QString had = line->text();
        for (Road road : AllRoads) {
            const QString why = EnterInto(box, road, sample.typed, nullptr);
            // A box that takes no input method is given nothing by one.
            if (road == Road::InputMethod && !why.isEmpty())
                continue;
            EXPECT_EQ(line->text().toStdString(), sample.meant.toStdString())
                << key.toStdString() << " by " << RoadName(road) << (why.isEmpty() ? "" : ": ")
                << why.toStdString();
        }
        if (kind != Kind::Shut)
            HoldToTheKindsRule(box, key, kind, range);
        line->setText(had);
        checked << key;
    }
}

}  // namespace

TEST_F(ValueSweep, EveryBoxReadsEveryRoadAsMeant)
{
    QStringList unknown, checked;
    for (const Scene& s : SweepScenes()) {
        SCOPED_TRACE(s.name.toStdString());
        Keyboard k;
        ShowScene(k, s).check("every box by every road", [&] {
            TryEveryRoad(s.command, unknown, checked);
            return QString();
        });
        CloseModalWindows(k);
        EXPECT_TRUE(PlayScene(k)) << s.name.toStdString() << ": " << k.failure().toStdString();
        CloseEveryWindow();
    }
    EXPECT_TRUE(unknown.isEmpty()) << "boxes the sweep does not know: " << unknown.join(", ").toStdString();
    for (const char* reached : {"押金项目设置/Text2", "收费方式设置/Text1(1)", "文件类型及名称设置/Text8", "票据类型设置/Text4"})
        EXPECT_TRUE(checked.contains(QString::fromUtf8(reached))) << reached << " not reached: " << checked.join(", ").toStdString();
}

// The boxes a new record opens: every 新增 button of every window pressed by keys, then
// every box it leaves open to typing, by every road.
TEST_F(ValueSweep, EveryBoxOfANewRecordReadsEveryRoadAsMeant)
{
    QStringList unknown, checked;
    for (const WindowBinding& b : WindowTable()) {
        const QStringList adds = ControlsShownBy(b.command, [](QWidget* c) {
            auto* button = qobject_cast<QPushButton*>(c);
            return button && button->isEnabled() && button->text() == QStringLiteral("新增");
        });
        for (const QString& add : adds) {
            SCOPED_TRACE((b.command + " " + add).toStdString());
            Keyboard k;
            OpenByMenu(k, b.command).tabTo(add).press(Qt::Key_Space);
            AnswerMessages(k).check("every box by every road", [&] {
                TryEveryRoad(b.command, unknown, checked);
                return QString();
            });
            CloseModalWindows(k);
            EXPECT_TRUE(PlayScene(k)) << b.command.toStdString() << ": " << k.failure().toStdString();
            CloseEveryWindow();
        }
    }
    EXPECT_TRUE(unknown.isEmpty()) << "boxes the sweep does not know: " << unknown.join(", ").toStdString();
    EXPECT_TRUE(checked.contains("票据类型设置/Text1")) << checked.join(", ").toStdString();
}

// The grid cells that take a code or a number, each opened by its keys: the cell's box
// reads every road as its column means; text in one piece that holds a character its keys
// refuse is refused whole, with the cell's message.
TEST_F(ValueSweep, EveryCodeOrNumberCellReadsEveryRoadAsMeant)
{
    struct Cell {
        const char* name;
        QString command;
        std::function<void(Keyboard&)> open;  // leaves the focus in the cell's box
        Kind kind;
    };
    auto invoicingCell = [](int right) {
        return [right](Keyboard& k) {
            k.tabTo("Combo1").press(Qt::Key_Down).tabTo("MSFlexGrid1").press(Qt::Key_Down, 2)
                .press(Qt::Key_Right, right).press(Qt::Key_Return).expectFocus("Text1");
        };
    };
    const Cell cells[] = {
        {"增票开票项目设置 税控项目代号", "增票开票项目设置", invoicingCell(3), Kind::DigitCode},
        {"增票开票项目设置 税率", "增票开票项目设置", invoicingCell(5), Kind::Number},
        {"增票开票项目设置 税控项目名称", "增票开票项目设置", invoicingCell(4), Kind::Name},
        {"文件紧急程度及处理时限设置 处理时限", "文件紧急程度及处理时限设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).press(Qt::Key_Right).press(Qt::Key_Return).expectFocus("Text1");
         },
         Kind::Number},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.name);
        const Sample sample = SampleOf(c.kind);
        Keyboard k;
        OpenByMenu(k, c.command);
        c.open(k);
        k.check("the cell by every road", [&] {
            const MessageHandler before = SetMessageHandler([](const ShownMessage&) { return int(vb::vbOK); });
            QWidget* box = QApplication::focusWidget();
            QLineEdit* line = LineBox(box);
            for (Road road : AllRoads) {
                box->setFocus(Qt::MouseFocusReason);
                QApplication::processEvents();
                line->selectAll();
                line->del();
                const QString why = Enter(road, sample.typed);
                EXPECT_EQ(line->text().toStdString(), sample.meant.toStdString())
                    << c.name << " by " << RoadName(road) << (why.isEmpty() ? "" : ": ") << why.toStdString();
            }
            if (c.kind != Kind::Name)
                for (Road road : AllRoads) {
                    if (road == Road::Keys)
                        continue;  // a refused key is dropped, as the window's keys always were
                    int told = 0;
                    EnterInto(box, road, QStringLiteral("1２x。5"), &told);
                    EXPECT_EQ(line->text().toStdString(), "") << c.name << " took text in part by " << RoadName(road);
                    EXPECT_EQ(told, 1) << c.name << " did not say the refusal by " << RoadName(road);
                }
            // Esc throws the edit away.
            QTest::keyClick(box, Qt::Key_Escape);
            SetMessageHandler(before);
            return QString();
        });
        CloseModalWindows(k);
        EXPECT_TRUE(PlayScene(k)) << c.name << ": " << k.failure().toStdString();
        CloseEveryWindow();
    }
}
