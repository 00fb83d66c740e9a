// What a user typing in Tab order meets: each value lands in the box beside its label,
// an option group goes the way its buttons stand and enters on the one checked now, and
// a 新增 leaves the focus where the new record is typed. Keys go only to the focused widget.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/RichTextBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>

using namespace testsupport;

namespace {

class TabOrderKeys : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

// Fails unless the focus is on the option button with this name and it is checked.
std::function<QString()> OnChecked(const QString& name)
{
    return [name] {
        auto* b = qobject_cast<QRadioButton*>(QApplication::focusWidget());
        if (!b || b->objectName() != name)
            return "the focus is on " + ControlName(QApplication::focusWidget()) + ", not " + name;
        return b->isChecked() ? QString() : name + " has the focus but is not checked";
    };
}

}  // namespace

// 供应商单位基本信息 filled the way a user fills a form: a value, Tab, the next value. Every
// value is stored in the column of the box its label names.
TEST_F(TabOrderKeys, DetailsTypedInTabOrderLandInTheirBoxes)
{
    const QStringList typed = {"华新电梯有限公司", "Huaxin Lifts", "宁波", "江东区中山路1号"};
    const QStringList afterDate = {"200", "电梯维修", "张明", "李红", "13900009999", "0574-1234567",
                                   "0574-7654321", "建设银行江东支行", "6227000011112222", "外商独资(欧美)", "年检合格"};
    Keyboard k;
    OpenByMenu(k, "供应商设置")
        .tabTo("MSFlexGrid1").press(Qt::Key_Down)  // GF001
        .tabTo("Command6").press(Qt::Key_Space)    // 下一步: the details
        .tabTo("Text8");
    for (const QString& v : typed)
        k.press(Qt::Key_A, Qt::ControlModifier).type(v).press(Qt::Key_Tab);
    // The date box, left as it is, then on with Tab alone.
    k.expectFocus("DTPicker1").tabTo("Text12");
    for (const QString& v : afterDate)
        k.press(Qt::Key_A, Qt::ControlModifier).type(v).press(Qt::Key_Tab);
    k.tabTo("Command5").press(Qt::Key_Space);
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
    EXPECT_EQ(StoredRows("select 中文名称, 英文名称, 公司所在地, 详细地址, 注册资金, 业务范围, 总经理, 联系人, 联系人电话, "
                         "公司电话, 传真, 开户行, 帐号, 企业类型, 备注 from 供方单位基本信息 where 供应商编号 = 'GF001'"),
              "华新电梯有限公司|Huaxin Lifts|宁波|江东区中山路1号|200|电梯维修|张明|李红|13900009999|0574-1234567|"
              "0574-7654321|建设银行江东支行|6227000011112222|外商独资(欧美)|年检合格");
}

// 文件模板设置's 对齐 stands 左 居中 右 on screen: the arrows go that way, and Tab enters the
// group on the button checked now, also when the editor checked it as the cursor moved.
TEST_F(TabOrderKeys, TheAlignmentGroupFollowsTheScreenAndTheCheckedButton)
{
    auto aligned = [](int block, Qt::Alignment want) {
        return [block, want] {
            auto* editor = InFocusedWindow<RichTextBox>("Text3");
            if (!editor)
                return QStringLiteral("no editor");
            const Qt::Alignment a = editor->document()->findBlockByNumber(block).blockFormat().alignment();
            const bool left = !(a & (Qt::AlignHCenter | Qt::AlignRight));
            return (want == Qt::AlignLeft ? left : bool(a & want)) ? QString()
                                                                   : QStringLiteral("paragraph %1 is aligned otherwise").arg(block + 1);
        };
    };
    // Back from the editor over 文字保护 to the group.
    auto toTheGroup = [](Keyboard& k) { k.tabTo("Check3(3)", true).press(Qt::Key_Tab, Qt::ShiftModifier); };
    Keyboard k;
    OpenByMenu(k, "文件类型及名称设置")
        .tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("MSFlexGrid2").press(Qt::Key_Down).tabTo("Command13")
        .press(Qt::Key_Space).waitFor("the template window", [] { return QApplication::activeModalWidget() != nullptr; })
        .tabTo("Text3").type("ab").press(Qt::Key_Return);  // the template opens on a centred heading
    toTheGroup(k);
    k.check("on 居中, as the template loaded it", OnChecked("Option1(2)"))
        .press(Qt::Key_Right).check("→ to 右对齐", OnChecked("Option1(1)"))
        .press(Qt::Key_Right).check("→ round to 左对齐", OnChecked("Option1(0)"))
        .press(Qt::Key_Right).check("→ to 居中", OnChecked("Option1(2)"))
        .press(Qt::Key_Left).check("← to 左对齐", OnChecked("Option1(0)"))
        .tabTo("Text3").check("the second paragraph left", aligned(1, Qt::AlignLeft))
        .check("the first still centred", aligned(0, Qt::AlignHCenter))
        .press(Qt::Key_Up);  // the editor shows the first paragraph's 居中
    toTheGroup(k);
    k.check("on 居中, checked as the cursor moved", OnChecked("Option1(2)")).tabTo("Text3").press(Qt::Key_Down);
    toTheGroup(k);
    k.check("on 左对齐, checked as the cursor moved", OnChecked("Option1(0)"))
        .press(Qt::Key_W, Qt::ControlModifier)
        .waitFor("no modal window", [] { return QApplication::activeModalWidget() == nullptr; });
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
}

// Every window's 新增 that opens a new record leaves the focus in its first box: Enter
// again must not press the same button, now 取消, and cancel the record.
TEST_F(TabOrderKeys, NewPutsTheFocusInTheNewRecord)
{
    struct Case {
        const char* name;
        const char* command;
        std::function<void(Keyboard&)> toTheButton;
        const char* button;
        const char* firstBox;
    };
    const QVector<Case> cases = {
        {"报销审批路径设置's steps", "报销审批路径设置",
         [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down); }, "comSAdd", "txtLinkNumber"},
        {"奖金类审批流程设置's steps", "奖金类审批流程设置",
         [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down); }, "Command6", "Text1(0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString button = c.button;
        Keyboard k;
        OpenByMenu(k, QString::fromUtf8(c.command));
        c.toTheButton(k);
        k.tabTo(button).press(Qt::Key_Return).expectFocus(c.firstBox)
            .press(Qt::Key_Return).check("the new step is still being added", [button] {
                auto* b = InFocusedWindow<QPushButton>(button);
                return b && b->text() == QStringLiteral("取消") ? QString() : QStringLiteral("the new step was cancelled");
            });
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        CloseEveryWindow();
    }
}

// The same over every window of the menu: a 新增 or 增加 pressed by keys that turns into 取消
// does not keep the focus.
TEST_F(TabOrderKeys, NoNewButtonKeepsTheFocusOnItsCancel)
{
    QStringList failures, checked;
    for (const WindowBinding& b : WindowTable()) {
        Form* w = b.open();
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        QStringList buttons;
        for (QPushButton* p : w->findChildren<QPushButton*>())
            if (p->isVisible() && p->isEnabled() && (p->text() == QStringLiteral("新增") || p->text() == QStringLiteral("增加")))
                buttons << p->objectName();
        CloseEveryWindow();
        for (const QString& name : buttons) {
            auto stayed = std::make_shared<bool>(false);
            Keyboard k;
            OpenByMenu(k, b.command).tabTo(name).press(Qt::Key_Space).check("where the focus went", [name, stayed] {
                auto* p = qobject_cast<QPushButton*>(QApplication::focusWidget());
                *stayed = p && p->objectName() == name && p->text().startsWith(QStringLiteral("取消"));
                return QString();
            });
            k.run();
            if (*stayed)
                failures << b.command + "/" + name;
            checked << b.command + "/" + name;
            CloseEveryWindow();
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << "the focus stays on 取消 after 新增 in " << failures.join(", ").toStdString()
                                    << "\n(checked " << checked.join(", ").toStdString() << ")";
}
