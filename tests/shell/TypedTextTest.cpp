#include "support/DemoFixture.h"
#include "support/Gestures.h"
#include "support/InputMethod.h"
#include "support/Keyboard.h"

#include "accounting/frm会计科目设置.h"
#include "app/MDIForm1.h"
#include "app/WindowTable.h"
#include "documents/frm文件紧急程度及处理时限设置.h"
#include "documents/frm紧急程度时间段设置.h"
#include "invoicing/frm开票项目设置.h"
#include "invoicing/frm票据类型设置.h"
#include "permissions/frm专项权限设置.h"
#include "platform/input/ColumnLimit.h"

#include <QComboBox>
#include <QLineEdit>

using namespace testsupport;

namespace {

enum class Way { Keys, InputMethod };

// One box of a window, as a user meets it: the window opened and brought to where the
// box takes text, the box reached by Tab, the text entered, the window's command pressed.
struct Row {
    const char* name;
    std::function<Form*()> open;
    QString control;  // objectName of the box, reached by Tab
    QString input;
    std::function<void(Form*)> save;  // fills the other boxes and presses the command
    std::function<QString(Form*)> stored;
    QString expected;
    QStringList keyMessages;  // by keys: a refusing filter speaks once per key
    QStringList imMessages;   // by the input method: once for the commit
    bool takesInputMethod = true;  // false: a box locked in this state, refused by the platform
    // A box of a code or a number refuses a commit whole that holds a character its keys
    // refuse: what is then stored (by the input method; by keys, expected).
    std::optional<QString> imExpected = std::nullopt;
};

class TypedText : public DemoTest {
protected:
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QApplication::processEvents();
    }
    // Tab until the focus is on the named control (or inside it).
    static bool tabTo(const QString& name)
    {
        for (int i = 0; i < 80; ++i) {
            QWidget* f = QApplication::focusWidget();
            if (f && ControlName(f) == name)
                return true;
            key(Qt::Key_Tab);
        }
        return false;
    }
    QString scalarText(const QString& sql, const QVariantList& params = {})
    {
        const QVariant v = scalar(sql, params);
        return v.isNull() ? "<none>" : v.toString();
    }

    void run(Way way, const std::vector<Row>& table)
    {
        for (const Row& r : table) {
            SCOPED_TRACE(std::string(r.name) + (way == Way::Keys ? " by keys" : " by the input method"));
            Form* w = r.open();
            ASSERT_TRUE(w);
            QApplication::processEvents();
            ASSERT_TRUE(tabTo(r.control)) << "Tab never reached " << r.control.toStdString();
            // Empty it as a user would.
            key(Qt::Key_A, Qt::ControlModifier);
            key(Qt::Key_Delete);
            msgs->clear();
            if (way == Way::Keys) {
                TypeKeys(QApplication::focusWidget(), r.input);
            } else {
                ASSERT_EQ(AcceptsInputMethod(QApplication::focusWidget()), r.takesInputMethod);
                if (r.takesInputMethod)
                    ASSERT_EQ(Compose(r.input), "");
            }
            QApplication::processEvents();
            if (r.save)
                r.save(w);
            EXPECT_EQ(r.stored(w), way == Way::InputMethod && r.imExpected ? *r.imExpected : r.expected);
            EXPECT_EQ(msgs->texts(), way == Way::Keys ? r.keyMessages : r.imMessages);
            w->close();
            QApplication::processEvents();
        }
    }

    std::vector<Row> table()
    {
        auto chart = [] {
            auto* w = OpenWindow<frm会计科目设置>();
            Click(w->comAdd);  // 一级新增
            w->Text1[0]->setFocus();
            return static_cast<Form*>(w);
        };
        auto chartSave = [](const QString& name) {
            return [name](Form* f) {
                auto* w = static_cast<frm会计科目设置*>(f);
                Type(w->Text1[1], name);
                Click(w->comSave);
            };
        };
        auto billTypes = [](bool fixed) {
            return [fixed] {
                auto* w = dynamic_cast<frm票据类型设置*>(FindWindowBinding("票据类型设置")->open());
                Activate(w);
                if (w->Command1->text() == "新增")
                    Click(w->Command1);
                if (w->Check1->isChecked() != fixed)
                    Click(w->Check1);
                w->Text1->setFocus();
                return static_cast<Form*>(w);
            };
        };
        auto billSave = [](const QString& code) {
            return [code](Form* f) {
                auto* w = static_cast<frm票据类型设置*>(f);
                Type(w->Text1, code);
                Type(w->Text2, "票" + code);
                Type(w->Text4, "50");
                Click(w->Command2);
            };
        };
        auto billColumn = [this](const QString& code, const QString& column) {
            return [this, code, column](Form*) {
                return scalarText("select " + column + " from 票据类型 where 票据类型代号 = ?", {code});
            };
        };
        auto subjectName = [this](const QString& code) {
            return [this, code](Form*) { return scalarText("select 科目名称 from 财务科目 where 科目代号 = ?", {code}); };
        };
        const int kindWidth = ColumnWidth("票据类型", "类别");
        const int noteWidth = ColumnWidth("票据类型", "说明");
        const QString digitsOnly = "只能输入数字";
        const QString saved = "会计科目信息已经保存完毕,是否继续新增!";
        const QString codeRefused = "科目代号只能输入数字、小数点号和减号!";
        return {
            // 科目代号 takes digits, "." and "-" (a beep for the rest); full-width ones are the digits meant.
            {"会计科目设置 科目代号, Chinese", chart, "Text1(0)", "银行", chartSave("银行存款乙"),
             [this](Form*) { return scalarText("select count(*) from 财务科目 where 科目名称 = ?", {"银行存款乙"}); }, "0",
             {"科目代号不为空!"}, {codeRefused, "科目代号不为空!"}},
            {"会计科目设置 科目代号, full-width", chart, "Text1(0)", QString::fromUtf8("９９０１"), chartSave("现金９"),
             subjectName("9901"), QString::fromUtf8("现金９"), {saved}, {saved}},
            {"会计科目设置 科目代号, mixed", chart, "Text1(0)", QString::fromUtf8("99.０2号"), chartSave("零二"),
             subjectName("99.02"), "零二", {saved}, {codeRefused, "科目代号不为空!"}, true, "<none>"},
            // A name keeps what was typed, full-width forms included.
            {"会计科目设置 科目名称", [chart] {
                 Form* f = chart();
                 Type(static_cast<frm会计科目设置*>(f)->Text1[0], "9903");
                 return f;
             },
             "Text1(1)", QString::fromUtf8("银行存款（Ａ）"), [](Form* f) { Click(static_cast<frm会计科目设置*>(f)->comSave); },
             subjectName("9903"), QString::fromUtf8("银行存款（Ａ）"), {saved}, {saved}},
            // 票据种类, an editable combo box, holds no more than 票据类型.类别.
            {"票据类型设置 票据种类", billTypes(false), "Combo1", QString(kindWidth + 5, QChar(0x7968)), billSave("T25"),
             billColumn("T25", "类别"), QString(kindWidth, QChar(0x7968)), {}, {}},
            {"票据类型设置 用途", billTypes(false), "Text6", QString(noteWidth + 3, QChar(0x7528)), billSave("T26"),
             billColumn("T26", "说明"), QString(noteWidth, QChar(0x7528)), {}, {}},
            // 面值 takes digits; full-width digits are the digits meant, the rest refused by
            // keys with the range, a key at a time; a commit with the rest in it is refused whole.
            {"票据类型设置 面值", billTypes(true), "Text3", QString::fromUtf8("１2元"), billSave("T27"),
             billColumn("T27", "面值"), "12", {"面值只能是0到99999999之间的整数（元）"},
             {"面值只能是0到99999999之间的整数（元）", "请输入面值"}, true, "<none>"},
            // 时间长度: digits only, "只能输入数字" for the rest.
            {"紧急程度时间段设置 时间长度", [] {
                 MDIForm1::instance()->show();
                 MDIForm1::instance()->Show紧急程度时间段设置();
                 auto* w = dynamic_cast<frm紧急程度时间段设置*>(OpenInstance(frm紧急程度时间段设置::ClassName()));
                 Activate(w);
                 w->Text1->setFocus();
                 return static_cast<Form*>(w);
             },
             "Text1", QString::fromUtf8("３小时"), [](Form* f) { Click(static_cast<frm紧急程度时间段设置*>(f)->Command1); },
             [this](Form*) {
                 return scalarText("select 时间长度 from 紧急程度时间段设置 where 名称 = ?", {"紧急"});
             },
             "3", {digitsOnly, digitsOnly}, {digitsOnly}},
            // A grid cell's box: 税控盘对应项目编号 takes digits, full-width ones as the digits.
            {"增票开票项目设置 税控盘对应项目编号", [] {
                 auto* w = OpenWindow<frm开票项目设置>();
                 const int i = w->Combo1->findData("01");
                 w->Combo1->setCurrentIndex(i);
                 emit w->Combo1->activated(i);
                 ClickCell(w->MSFlexGrid1, 1, 4);
                 return static_cast<Form*>(w);
             },
             "Text1", QString::fromUtf8("０7号"), [](Form*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
             [](Form* f) { return static_cast<frm开票项目设置*>(f)->MSFlexGrid1->TextMatrix(1, 4); }, "07", {},
             {"税控盘对应项目编号只能是数字"}, true, ""},
            // 处理时限: digits and one point, full-width ones as meant; any other key is told.
            {"文件紧急程度及处理时限设置 处理时限", [] {
                 auto* w = OpenWindow<frm文件紧急程度及处理时限设置>();
                 ClickCell(w->MSFlexGrid1, 2, 2);
                 return static_cast<Form*>(w);
             },
             "Text1", QString::fromUtf8("２．5.天"), nullptr,
             [](Form* f) { return static_cast<frm文件紧急程度及处理时限设置*>(f)->MSFlexGrid1->TextMatrix(2, 2); }, "2.5",
             {"处理时限必须是数字", "处理时限必须是数字"}, {"处理时限必须是数字"}, true, ""},
            // The type list takes typing (an input method's too) only in new-type mode.
            {"专项权限设置 专项权限", [] {
                 auto* w = OpenWindow<frm专项权限设置>(Placement::Separate);
                 w->Combo1->setFocus();
                 return static_cast<Form*>(w);
             },
             "Combo1", "合同审批", nullptr, [](Form* f) { return static_cast<frm专项权限设置*>(f)->Combo1->currentText(); },
             "", {}, {}, false},
        };
    }
};

}  // namespace

TEST_F(TypedText, BoxesTakeKeysUnderTheirRules) { run(Way::Keys, table()); }

TEST_F(TypedText, BoxesTakeInputMethodTextUnderTheSameRules) { run(Way::InputMethod, table()); }

// A composition that is never committed is never stored.
TEST_F(TypedText, APendingCompositionIsNotStored)
{
    auto* w = OpenWindow<frm会计科目设置>();
    Click(w->comAdd);
    w->Text1[0]->setFocus();
    Type(w->Text1[0], "9904");
    ASSERT_TRUE(tabTo("Text1(1)"));
    ASSERT_EQ(Compose("现金"), "");
    ASSERT_EQ(StartComposing({"y", "yin", "yinhang"}), "");
    Click(w->comSave);
    EXPECT_EQ(scalarText("select 科目名称 from 财务科目 where 科目代号 = ?", {"9904"}), "现金");
}
