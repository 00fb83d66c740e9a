// What a save stores from a box that takes a code, an identifier, a number or an address:
// the value as the user meant it, whichever road brought the text (full-width forms
// half-width, 。 a point), or a refusal in Chinese with nothing stored; the box then shows
// what the row holds. And a code typed where a record is meant must name one.
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "support/Gestures.h"
#include "support/Roads.h"

#include "app/WindowTable.h"
#include "platform/Db.h"
#include "platform/Form.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace testsupport;

namespace {

class ValueSave : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
    Form* open(const QString& command)
    {
        CloseEveryWindow();
        const WindowBinding* b = FindWindowBinding(command);
        return b ? Activate(b->open()) : nullptr;
    }
};

QString Stored(const QString& sql) { return Db::Scalar(sql).toString(); }

// A row of the grid chosen by a click, known by the text of one column.
std::function<void(Form*)> ClickRow(const QString& grid, int col, const QString& text)
{
    return [=](Form* f) {
        auto* g = Find<FlexGrid>(f, grid);
        const int row = GridRowOf(g, col, text);
        ASSERT_GT(row, 0) << text.toStdString();
        ClickCell(g, row, col);
    };
}

// The office whose code starts the list's item, chosen by a click.
void ClickOffice(Form* f, const QString& code)
{
    auto* list = Find<QListWidget>(f, "List1");
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(code + " ")) {
            list->scrollToItem(list->item(i));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
            return;
        }
    ADD_FAILURE() << "no office " << code.toStdString();
}

// One box, the value typed into it and what its save stores.
struct Saving {
    const char* name;
    QString command;
    std::function<void(Form*)> prepare;  // chooses the record, fills the other boxes
    QString box;
    QString typed;
    QString save;        // the button that saves
    QString reset;       // puts another value in the column first
    QString read;        // reads what the row holds
    QString stored;      // what it must hold; the reset value when the save refuses
    QString message;     // part of the message the save shows
    std::function<QString(Form*)> shown = {};  // what the window shows of the row afterwards
};

const QString Deposit = QStringLiteral("押金项目设置");
const QString Charge = QStringLiteral("收费项目设置");
const QString TaxKey = QStringLiteral("管理处对应税控钥匙设置");
const QString Server = QStringLiteral("开票服务器及纳税人设置");
const QString Payment = QStringLiteral("收费方式设置");

// The row shown again by a click: the subject box shows the subject as the row holds it.
std::function<QString(Form*)> SubjectShownAgain(const QString& code)
{
    return [code](Form* f) {
        ClickRow("Grid1", 1, code)(f);
        return Find<QLineEdit>(f, "Text2")->text();
    };
}
std::function<QString(Form*)> BoxText(const QString& box)
{
    return [box](Form* f) { return Find<QLineEdit>(f, box)->text(); };
}

QVector<Saving> Savings()
{
    const QString serverRow = "update 开票服务器及纳税人设置 set 开票服务器域名='old.example', 服务器端口号='1', 纳税人识别号='1'";
    return {
        {"deposit subject full-width", Deposit, ClickRow("Grid1", 1, "12"), "Text2", "２２４１０１", "Command1",
         "update SetupSFXM set 对应科目='600103' where DH='12'", "select 对应科目 from SetupSFXM where DH='12'", "224101",
         "", SubjectShownAgain("12")},
        {"charge subject full-width", Charge, ClickRow("Grid1", 1, "3"), "Text2", "６００１０３", "Command1",
         "update SetupSFXM set 对应科目='600101' where DH='3'", "select 对应科目 from SetupSFXM where DH='3'", "600103",
         "", SubjectShownAgain("3")},
        {"tax key identifier full-width", TaxKey,
         [](Form* f) { ClickOffice(f, "02"); }, "Text1(2)", "６６１５０００００００２",
         "Command1", "update 开票管理处对应税控钥匙设置 set 税控钥匙标识='x' where 管理处代号='02'",
         "select 税控钥匙标识 from 开票管理处对应税控钥匙设置 where 管理处代号='02'", "661500000002", "已保存",
         BoxText("Text1(2)")},
        {"tax key identifier with a blank inside", TaxKey,
         [](Form* f) { ClickOffice(f, "02"); }, "Text1(2)", "６６１５　０００２",
         "Command1", "update 开票管理处对应税控钥匙设置 set 税控钥匙标识='x' where 管理处代号='02'",
         "select 税控钥匙标识 from 开票管理处对应税控钥匙设置 where 管理处代号='02'", "x", "不能有空格"},
        {"server address full-width, ideographic points", Server, {}, "Text1(0)", "１９２。０。２。１１", "Command1",
         serverRow, "select 开票服务器域名 from 开票服务器及纳税人设置", "192.0.2.11", "已保存", BoxText("Text1(0)")},
        {"server host name full-width", Server, {}, "Text1(0)", "ｔａｘ．ｅｘａｍｐｌｅ．ｃｏｍ", "Command1", serverRow,
         "select 开票服务器域名 from 开票服务器及纳税人设置", "tax.example.com", "已保存", BoxText("Text1(0)")},
        {"server address that is no address", Server, {}, "Text1(0)", "１９２。０。２。３００", "Command1", serverRow,
         "select 开票服务器域名 from 开票服务器及纳税人设置", "old.example", "不是有效的域名或IP地址"},
        {"server port full-width", Server, {}, "Text1(1)", "８０８０", "Command1", serverRow,
         "select 服务器端口号 from 开票服务器及纳税人设置", "8080", "已保存", BoxText("Text1(1)")},
        {"taxpayer number full-width", Server, {}, "Text1(2)", "９１４４０３ＡＢ", "Command1", serverRow,
         "select 纳税人识别号 from 开票服务器及纳税人设置", "914403AB", "已保存", BoxText("Text1(2)")},
    };
}

}  // namespace

TEST_F(ValueSave, EveryRoadStoresTheValueMeantOrRefusesIt)
{
    for (const Saving& c : Savings()) {
        for (Road road : AllRoads) {
            SCOPED_TRACE(std::string(c.name) + " by " + RoadName(road));
            Db::Exec(c.reset);
            Form* f = open(c.command);
            ASSERT_NE(f, nullptr);
            if (c.prepare)
                c.prepare(f);
            auto* box = Find<QLineEdit>(f, c.box);
            ASSERT_NE(box, nullptr);
            box->setFocus(Qt::MouseFocusReason);
            QApplication::processEvents();
            box->selectAll();
            box->del();
            const QString why = Enter(road, c.typed);
            ASSERT_TRUE(why.isEmpty()) << why.toStdString();
            msgs->clear();
            Click(Find<QPushButton>(f, c.save));
            QApplication::processEvents();
            EXPECT_EQ(Stored(c.read).toStdString(), c.stored.toStdString()) << msgs->texts().join(" / ").toStdString();
            if (!c.message.isEmpty())
                EXPECT_TRUE(msgs->last().contains(c.message)) << msgs->texts().join(" / ").toStdString();
            else
                EXPECT_TRUE(msgs->texts().isEmpty()) << msgs->texts().join(" / ").toStdString();
            if (c.shown)
                EXPECT_TRUE(c.shown(f).startsWith(Stored(c.read))) << c.shown(f).toStdString();
        }
    }
}

// A code typed where a subject is meant must name one: a code the chart does not hold is
// refused with a message naming it and nothing is stored; a real one is stored (a new
// record and an existing one alike).
TEST_F(ValueSave, ATypedSubjectMustNameASubject)
{
    struct Case {
        const char* name;
        QString command;
        std::function<void(Form*)> prepare;
        QString box;
        QString save;
        QString read;   // what the record holds in the subject's column
        QString before; // what it held before
    };
    auto newItem = [](const QString& code, const QString& name) {
        return [code, name](Form* f) {
            auto* g = Find<FlexGrid>(f, "Grid1");
            ClickCell(g, g->Rows() - 1, 1);
            if (!Find<QLineEdit>(f, "Text1(0)")->isReadOnly())
                Type(Find<QLineEdit>(f, "Text1(0)"), code);
            Type(Find<QLineEdit>(f, "Text1(1)"), name);
            Type(Find<QLineEdit>(f, "Text3"), name);
        };
    };
    auto payment = [](Form* f) {
        auto* g = Find<FlexGrid>(f, "MSFlexGrid2");
        ClickCell(g, 1, 1);
        auto* fee = Find<QAbstractButton>(f, "Check1");
        if (!fee->isChecked())
            fee->click();
        Type(Find<QLineEdit>(f, "Text1(1)"), "0.5");
    };
    const Case cases[] = {
        {"existing deposit item", Deposit, ClickRow("Grid1", 1, "12"), "Text2", "Command1",
         "select 对应科目 from SetupSFXM where DH='12'", "224101"},
        {"existing charge item", Charge, ClickRow("Grid1", 1, "3"), "Text2", "Command1",
         "select 对应科目 from SetupSFXM where DH='3'", "600103"},
        {"charge item's tax subject", Charge, ClickRow("Grid1", 1, "3"), "Text4", "Command1",
         "select coalesce(应税科目, '') from SetupSFXM where DH='3'", ""},
        {"new charge item", Charge, newItem("88", "新收费项目"), "Text2", "Command1",
         "select coalesce(max(对应科目), '') from SetupSFXM where DH='88'", ""},
        {"new deposit item", Deposit, newItem("", "新押金项目"), "Text2", "Command1",
         "select coalesce(max(对应科目), '') from SetupSFXM where XM='新押金项目'", ""},
        {"payment method's fee subject", Payment, payment, "Text1(2)", "Command2",
         "select coalesce(对应科目, '') from 收款方式列表 where ID=(select min(ID) from 收款方式列表)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = Stored(c.read);
        EXPECT_EQ(before.toStdString(), c.before.toStdString());
        for (const QString& typed : {QStringLiteral("测试"), QStringLiteral("999999")}) {
            Form* f = open(c.command);
            ASSERT_NE(f, nullptr);
            c.prepare(f);
            Type(Find<QLineEdit>(f, c.box), typed);
            msgs->clear();
            Click(Find<QPushButton>(f, c.save));
            EXPECT_EQ(Stored(c.read).toStdString(), before.toStdString()) << typed.toStdString();
            EXPECT_TRUE(msgs->last().contains("“" + typed + "”不是会计科目"))
                << typed.toStdString() << ": " << msgs->texts().join(" / ").toStdString();
        }
        Form* f = open(c.command);
        c.prepare(f);
        Type(Find<QLineEdit>(f, c.box), "224102");
        msgs->clear();
        Click(Find<QPushButton>(f, c.save));
        EXPECT_EQ(Stored(c.read).toStdString(), "224102") << msgs->texts().join(" / ").toStdString();
    }
}

// A department or post typed where one is meant must name one (the bonus approval steps):
// a code that names nothing is refused naming it and no step is stored; real codes are.
TEST_F(ValueSave, TypedDepartmentsAndPostsMustNameOne)
{
    const QString steps = "select count(*) from 奖金类审批流程详细";
    const int before = Db::Scalar(steps).toInt();
    struct {
        QString department, post, message;
    } cases[] = {
        {"测试", "32", "部门“测试”不是部门，请重新确定部门"},
        {"3", "99", "岗位“99”不是岗位，请重新确定岗位"},
        {"3", "测试", "岗位“测试”不是岗位，请重新确定岗位"},
    };
    Form* f = open("奖金类审批流程设置");
    ASSERT_NE(f, nullptr);
    auto* flows = Find<FlexGrid>(f, "MSFlexGrid1");
    ClickCell(flows, 1, 1);
    Click(Find<QPushButton>(f, "Command6"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        Type(Find<QLineEdit>(f, "Text1(0)"), c.department);
        Type(Find<QLineEdit>(f, "Text1(1)"), c.post);
        msgs->clear();
        Click(Find<QPushButton>(f, "Command2"));
        EXPECT_EQ(msgs->texts(), QStringList({c.message}));
        EXPECT_EQ(Db::Scalar(steps).toInt(), before);
    }
    Type(Find<QLineEdit>(f, "Text1(0)"), "3");
    Type(Find<QLineEdit>(f, "Text1(1)"), "32");
    msgs->clear();
    Click(Find<QPushButton>(f, "Command2"));
    EXPECT_TRUE(msgs->texts().isEmpty()) << msgs->texts().join(" / ").toStdString();
    EXPECT_EQ(Db::Scalar(steps).toInt(), before + 1);
}
