// What a save stores from a box that takes a code, an identifier, a number or an address:
// the value as the user meant it, whichever road brought the text (full-width forms
// half-width, 。 a point), or a refusal in Chinese with nothing stored; the box then shows
// what the row holds. And a code typed where a record is meant must name one.
#include "journeys/Journeys.h"
#include "journeys/NumberBoxes.h"
#include "journeys/SweepScenes.h"
#include "journeys/Sweeps.h"

#include "support/Gestures.h"
#include "support/Roads.h"
#include "support/DefaultRoute.h"

#include "app/WindowTable.h"
#include "documents/DocumentHubChildren.h"
#include "documents/frmXZ文件默认流转路径设置.h"
#include "platform/db/Db.h"
#include "platform/widgets/Form.h"
#include "platform/input/Input.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>

#include <cmath>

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
    // Where typed keys leave another text than the roads of one piece (a key refused as it
    // comes, where a paste is refused whole): what the save then stores and says.
    QString storedByKeys = {};
    QString messageByKeys = {};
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
        // The blank is refused as it is typed; text in one piece is refused whole, and the
        // empty box is refused at the save.
        {"tax key identifier with a blank inside", TaxKey,
         [](Form* f) { ClickOffice(f, "02"); }, "Text1(2)", "６６１５　０００２",
         "Command1", "update 开票管理处对应税控钥匙设置 set 税控钥匙标识='x' where 管理处代号='02'",
         "select 税控钥匙标识 from 开票管理处对应税控钥匙设置 where 管理处代号='02'", "x", "不能为空", {}, "6615", "已保存"},
        {"tax key identifier with Chinese in it", TaxKey,
         [](Form* f) { ClickOffice(f, "02"); }, "Text1(2)", "661500000002测试",
         "Command1", "update 开票管理处对应税控钥匙设置 set 税控钥匙标识='x' where 管理处代号='02'",
         "select 税控钥匙标识 from 开票管理处对应税控钥匙设置 where 管理处代号='02'", "x", "不能为空", {}, "661500000002", "已保存"},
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
            QApplication::processEvents();  // a refusal is told once the commit or the drop is over
            msgs->clear();
            Click(Find<QPushButton>(f, c.save));
            QApplication::processEvents();
            const bool keys = road == Road::Keys && !c.storedByKeys.isEmpty();
            EXPECT_EQ(Stored(c.read).toStdString(), (keys ? c.storedByKeys : c.stored).toStdString())
                << msgs->texts().join(" / ").toStdString();
            const QString message = keys ? c.messageByKeys : c.message;
            if (!message.isEmpty())
                EXPECT_TRUE(msgs->last().contains(message)) << msgs->texts().join(" / ").toStdString();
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

namespace {
// A window with typed department (and post) boxes: how a new record is started, its boxes,
// its save and the rows it writes.
struct TypedReferences {
    const char* name;
    std::function<Form*()> open;
    std::function<void(Form*)> start;
    QString departmentBox, postBox;  // no post box: the department alone
    QString save;
    QString rows;
    bool postsWithHolders = false;  // its post list offers only posts someone holds
};

// Every row the read returns, every column, as text.
QString Dump(const QString& sql)
{
    QStringList out;
    for (const Db::Row& r : Db::Query(sql)) {
        QStringList cells;
        for (int i = 0; i < r.count(); ++i)
            cells << r.value(i).toString();
        out << cells.join('|');
    }
    return out.join('\n');
}
}  // namespace

// Every road into a typed department or post takes what the pickers offer and no more: the
// ended 市场拓展部 (6) with its ended post, a department under it (14), and, where the post
// list offers only posts with a holder, 出纳 (33), which has none, are refused with the
// window's message naming them, and nothing is stored; what the pickers offer is stored.
TEST_F(ValueSave, TypedDepartmentsAndPostsAreWhatThePickersOffer)
{
    auto command = [this](const char* c) { return [this, c] { return open(QString::fromUtf8(c)); }; };
    const TypedReferences windows[] = {
        {"奖金类审批流程设置's steps", command("奖金类审批流程设置"),
         [](Form* f) {
             ClickCell(Find<FlexGrid>(f, "MSFlexGrid1"), 1, 1);
             Click(Find<QPushButton>(f, "Command6"));
         },
         "Text1(0)", "Text1(1)", "Command2", "select * from 奖金类审批流程详细 order by ID", true},
        {"文件默认流转路径设置", [] {
             CloseEveryWindow();
             return Activate(OpenRouteOfXZ001("XZ001 名称  多级流转"));
         },
         [](Form* f) { Click(Find<QPushButton>(f, "Command6")); },
         "Text13", "Text1", "Command9", "select * from XZ文件默认流转路径设置 order by ID"},
        {"管理项目设置's 对应部门", command("管理项目设置"),
         [](Form* f) { ClickCell(Find<FlexGrid>(f, "Grid6"), 1, 1); },
         "Text9(6)", QString(), "Command3D20", "select * from 设置管理处 order by GYD_ID"},
    };
    struct Typed {
        QString department, post, message;
        bool withHolders;  // only where the post list offers posts with a holder
    };
    const Typed refused[] = {
        {"6", "61", "部门“6 市场拓展部”已终止，请重新选择部门！", false},
        {"14", "141", "部门“14 市场调研组”的上级部门已终止或已被删除，请重新选择部门！", false},
        {"3", "33", "岗位“33”不在所选部门的岗位列表中，请重新选择岗位！", true},
    };
    for (const TypedReferences& w : windows)
        for (const Typed& t : refused) {
            if (t.withHolders && !w.postsWithHolders)
                continue;
            for (Road road : AllRoads) {
                SCOPED_TRACE(std::string(w.name) + ", " + t.department.toStdString() + "/" + t.post.toStdString() + " by " + RoadName(road));
                const QString before = Dump(w.rows);
                Form* f = w.open();
                ASSERT_NE(f, nullptr);
                w.start(f);
                for (const auto& [box, text] : {std::pair{w.departmentBox, t.department}, std::pair{w.postBox, t.post}}) {
                    if (box.isEmpty())
                        continue;
                    auto* e = Find<QLineEdit>(f, box);
                    e->setFocus(Qt::MouseFocusReason);
                    QApplication::processEvents();
                    e->selectAll();
                    e->del();
                    const QString why = Enter(road, text);
                    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
                    QApplication::processEvents();
                }
                msgs->clear();
                Click(Find<QPushButton>(f, w.save));
                QApplication::processEvents();
                EXPECT_EQ(msgs->texts(), QStringList({t.message}));
                EXPECT_EQ(Dump(w.rows).toStdString(), before.toStdString());
            }
        }
}

namespace {
// How a number box's record is shown and saved by keys, and the rows its save would change.
struct NumberSave {
    std::function<void(Keyboard&)> reach;
    QString save;
    QString rows;             // a read of the rows the save writes
    bool digitKeys = false;   // the box's keys take digits only
};

QHash<QString, NumberSave> NumberSaves()
{
    const auto none = [](Keyboard&) {};
    const auto path = [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down); };  // BX001
    const NumberSave pathSave{path, "comSave", "select * from 报销审批路径设置 order by ID"};
    const auto office = [](Keyboard& k) { k.tabTo("Grid6").press(Qt::Key_Down); };  // 02 金桂园
    const auto seal = [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2); };  // 公司公章
    const auto fixedBill = [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down); };  // FP02, 定额
    const auto bill = [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down).press(Qt::Key_Up); };  // FP01
    const QString bills = "select * from 票据类型 order by ID";
    return {
        {"报销审批路径设置/Text1(2)", pathSave},
        {"报销审批路径设置/Text1(3)", pathSave},
        {"报销审批路径设置/txtLinkNumber",
         {[path](Keyboard& k) {
              path(k);
              k.tabTo("MSFlexGrid2").press(Qt::Key_Down);  // its first step
          },
          "comSSave", "select * from 报销审批路径 order by ID"}},
        {"组策略/Text4", {[](Keyboard& k) { k.tabTo("List1").press(Qt::Key_Down, 2); }, "Command2", "select * from [Group]"}},
        {"管理项目设置/Text9(13)", {office, "Command3D20", "select * from 设置管理处 order by GYD_ID"}},
        {"印章设置/Text3", {seal, "Command6", "select 宽度, 高度 from XZ印章设置 order by ID"}},
        {"印章设置/Text4", {seal, "Command6", "select 宽度, 高度 from XZ印章设置 order by ID"}},
        {"票据类型设置/Text3", {fixedBill, "Command2", bills, true}},
        {"票据类型设置/Text4", {bill, "Command2", bills}},
        {"票据类型设置/Text5", {bill, "Command2", bills}},
        {"票据类型设置/Text7", {bill, "Command2", bills}},
        {"供应商设置/Text12",
         {[](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("Command6").press(Qt::Key_Space); },  // GF001
          "Command5", "select * from 供方单位基本信息"}},
        {"收费项目设置/Text1(3)", {[](Keyboard& k) { k.tabTo("Grid1").press(Qt::Key_Up, 6); }, "Command1", "select * from SetupSFXM"}},
        {"押金项目设置/Text1(3)", {[](Keyboard& k) { k.tabTo("Grid1").press(Qt::Key_Up); }, "Command1", "select * from SetupSFXM"}},
        {"收费方式设置/Text1(1)",
         {[](Keyboard& k) { k.tabTo("MSFlexGrid2").press(Qt::Key_Down, 4); }, "Command2", "select * from 收款方式列表"}},  // POS刷卡
        {"开票服务器及纳税人设置/Text1(1)", {none, "Command1", "select * from 开票服务器及纳税人设置"}},
    };
}

QString Shown(double v, int decimals) { return QString::number(v, 'f', decimals); }
}  // namespace

// Every number box of the menu's windows, by keys: a number below its range, above it, with
// more places than it takes, or twenty 9s, is refused at the save with the box's message;
// the keys go on in the box, its text selected, and no row changes.
TEST_F(ValueSave, EveryNumberBoxRefusesANumberOutsideItsRange)
{
    const QHash<QString, NumberSave> saves = NumberSaves();
    for (const NumberBox& b : NumberBoxes()) {
        SCOPED_TRACE(b.key.toStdString());
        if (!saves.contains(b.key)) {
            ADD_FAILURE() << "no save for the number box " << b.key.toStdString();
            continue;
        }
        const NumberSave& way = saves[b.key];
        const QString command = b.key.section('/', 0, 0), box = b.key.section('/', 1);
        const double step = std::pow(10.0, -b.decimals);
        QStringList outside = {Shown(b.min - step, b.decimals), Shown(b.max + step, b.decimals),
                               Shown(b.min + step / 10, b.decimals + 1), QString(20, QLatin1Char('9'))};
        if (way.digitKeys)
            outside.removeIf([](const QString& v) { return !IsDigits(v); });
        const std::string before = StoredRows(way.rows);
        Keyboard k;
        OpenByMenu(k, command);
        way.reach(k);
        for (const QString& v : outside) {
            const QString step = box + " " + v;
            k.tabTo(box).press(Qt::Key_A, Qt::ControlModifier).type(v).tabTo(way.save).press(Qt::Key_Space)
                .waitFor(step + ": refused", [] {
                    static const QRegularExpression refusal(QStringLiteral("只能是|必须是"));
                    auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    return m && refusal.match(m->text()).hasMatch();
                })
                .press(Qt::Key_Return).expectFocus(box)
                .check(step + ": the text selected",
                       [] {
                           auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                           return e && e->selectedText() == e->text() ? QString() : QStringLiteral("not selected");
                       })
                .check(step + ": nothing stored", [&way, before] {
                    return StoredRows(way.rows) == before ? QString() : QStringLiteral("a row changed");
                });
        }
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        CloseModalWindows(k);
        CloseEveryWindow();
    }
}

// Numbers and identifiers no one meant, by every road: twenty 9s of copies, a tax rate of
// 200 %, an identifier with Chinese in it, letters for a serial number's digits, "12.5" committed, pasted or dropped into whole yuan
// (its keys refuse the point with the same message as it is typed, and take the digits after
// it: BillTypeTest.FaceValueRulesAndItsKeyFilter).
TEST_F(ValueSave, NumbersAndIdentifiersNoOneMeantAreNotStored)
{
    struct Case {
        const char* name;
        QString command;
        std::function<void(Keyboard&)> reach;
        QString box;
        QString typed;
        QString save;
        QString rows;
        QString never;  // what the rows must never come to hold
        bool keysDropPoints = false;  // its keys refuse a point as it comes, then take what follows
    };
    const Case cases[] = {
        {"twenty 9s copies", "票据类型设置", [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down); }, "Text4",
         QString(20, QLatin1Char('9')), "Command2", "select 份数 from 票据类型 where 票据类型代号='FP02'", "e+"},
        {"a tax rate of 200", "收费项目设置", [](Keyboard& k) { k.tabTo("Grid1").press(Qt::Key_Up, 6); }, "Text1(3)",
         "200", "Command1", "select 税率 from SetupSFXM where DH='2'", "200"},
        {"a tax key with Chinese", "管理处对应税控钥匙设置", [](Keyboard& k) { k.tabTo("List1").press(Qt::Key_Down); },
         "Text1(2)", QStringLiteral("661500000002测试"), "Command1", "select * from 开票管理处对应税控钥匙设置", "测试"},
        {"a taxpayer number with Chinese", "开票服务器及纳税人设置", [](Keyboard&) {}, "Text1(2)",
         QStringLiteral("661500000002测试"), "Command1", "select 纳税人识别号 from 开票服务器及纳税人设置", "测试"},
        {"a serial number's digits as letters", "文件类型及名称设置",
         [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("MSFlexGrid2").press(Qt::Key_Down); },  // XZ001
         "Text8", "abcde", "Command5", "select 流水号位数 from 编码规则 where 编号='XZ001'", "5"},
        {"12.5 yuan into whole yuan", "票据类型设置", [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down); }, "Text3",
         QStringLiteral("１２．５"), "Command2", "select 面值, 最大额 from 票据类型 where 票据类型代号='FP02'", "125", true},
    };
    for (const Case& c : cases)
        for (Road road : AllRoads) {
            if (road == Road::Keys && c.keysDropPoints)
                continue;
            SCOPED_TRACE(std::string(c.name) + " by " + RoadName(road));
            Keyboard k;
            OpenByMenu(k, c.command);
            c.reach(k);
            k.tabTo(c.box).press(Qt::Key_A, Qt::ControlModifier).press(Qt::Key_Delete);
            ASSERT_TRUE(k.run()) << k.failure().toStdString();
            const MessageHandler scripted = SetMessageHandler([](const ShownMessage&) { return int(vb::vbOK); });
            const QString why = Enter(road, c.typed);
            QApplication::processEvents();
            SetMessageHandler(scripted);
            if (road == Road::InputMethod && !why.isEmpty())
                continue;
            Keyboard save;
            save.tabTo(c.save).press(Qt::Key_Space);
            AnswerMessages(save);
            EXPECT_TRUE(save.run()) << save.failure().toStdString();
            const std::string after = StoredRows(c.rows);
            EXPECT_FALSE(QString::fromStdString(after).contains(c.never)) << after;
            CloseModalWindows(save);
            CloseEveryWindow();
        }
}

// A code another program stored with a blank before it (" FP01" beside "FP01") is its own
// record: chosen, changed and deleted, it is the one acted on, and the record without the
// blank is left as it was.
TEST_F(ValueSave, ACodeStoredWithABlankBeforeItIsFoundAsStored)
{
    struct Case {
        const char* name;
        QString code;
        QString command;
        QString insert;   // the record under " code"
        std::function<void(Form*)> choose;
        QString nameBox, save, remove;
        QString read;     // the name of the record of a code
    };
    auto chooseItem = [](const QString& list, const QString& text) {
        return [=](Form* f) {
            auto* l = Find<QListWidget>(f, list);
            for (int i = 0; i < l->count(); ++i)
                if (l->item(i)->text().startsWith(text)) {
                    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(i)).center());
                    return;
                }
            QStringList items;
            for (int i = 0; i < l->count(); ++i)
                items << l->item(i)->text();
            ADD_FAILURE() << "no item " << text.toStdString() << " in " << items.join("|").toStdString();
        };
    };
    const Case cases[] = {
        {"bill type", "FP01", "票据类型设置",
         "insert into 票据类型 (票据类型代号, 票据类型, 定额, 面值, 份数, 类别) values (' FP01', '旧发票', 0, 0, 50, '发票')",
         ClickRow("MSFlexGrid1", 1, " FP01"), "Text2", "Command2", "Command3",
         "select 票据类型 from 票据类型 where 票据类型代号 = ?"},
        {"house nature", "01", "房屋性质设置", "insert into FWXZK (FWXZ_DH, FWXZ_XZ) values (' 01', '旧住宅')",
         chooseItem("List9", " 01 "), "Text7(1)", "SSCommand2", "Command3D18", "select FWXZ_XZ from FWXZK where FWXZ_DH = ?"},
        {"charge item", "3", Charge, "insert into SetupSFXM (DH, XM, 对应科目, 显示名称, 收费类别) values (' 3', '旧停车费', '600103', '旧停车费', '停车收费')",
         ClickRow("Grid1", 1, " 3"), "Text1(1)", "Command1", "Command2", "select XM from SetupSFXM where DH = ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db::Exec(c.insert);
        const QString& code = c.code;
        const QString other = Db::Scalar(c.read, {code}).toString();
        ASSERT_FALSE(other.isEmpty());
        Form* f = open(c.command);
        ASSERT_NE(f, nullptr);
        c.choose(f);
        Type(Find<QLineEdit>(f, c.nameBox), "改名");
        msgs->clear();
        Click(Find<QPushButton>(f, c.save));
        EXPECT_EQ(msgs->texts().filter("错误").join(" / ").toStdString(), "");
        EXPECT_EQ(Db::Scalar(c.read, {" " + code}).toString().toStdString(), "改名") << msgs->texts().join(" / ").toStdString();
        EXPECT_EQ(Db::Scalar(c.read, {code}).toString(), other);
        f = open(c.command);
        c.choose(f);
        Click(Find<QPushButton>(f, c.remove));
        EXPECT_FALSE(Db::Scalar(c.read, {" " + code}).isValid()) << msgs->texts().join(" / ").toStdString();
        EXPECT_EQ(Db::Scalar(c.read, {code}).toString(), other);
    }
}
