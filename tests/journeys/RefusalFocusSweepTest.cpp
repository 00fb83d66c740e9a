// A save refused in any window of the menu: after the message the keys go on in the box
// at fault, in the window that was active, its text selected so that what the user types
// next replaces it. Keys go only to the focused widget, the message is answered by Enter.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "budget/Frm预算计划体系设置.h"
#include "shell/WindowHost.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/dialogs/Messages.h"
#include "TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// Fixture for the sweep: each test starts with the main window shown and ends with the file dialog
// handler cleared, so a picture handed over in one test does not answer another test's dialog.
class RefusalSweep : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        // Shown after the base setup, so the menu the cases open their windows from is there.
        ShowMainWindow();
    }
    void TearDown() override
    {
        // Cleared before the base teardown, because APicture installs a handler that would
        // otherwise stay for the next test.
        SetFileDialogHandler({});
        DemoTest::TearDown();
    }
};

// One case of the sweep: how the window is reached, the keys that end in a refusal, the message
// expected and the control that must hold the focus once it is answered. prepare and also may be
// left empty.
struct Refusal {
    // SCOPED_TRACE shows it, so a failure names its case. It must outlive the case list, which is
    // why OutOfRange keeps the names it builds in a static list.
    const char* name;
    // The menu's command; empty for a window no command opens, which prepare shows.
    const char* command;
    // Fills the boxes and presses the command that refuses.
    std::function<void(Keyboard&)> keys;
    // What the message says, and the control that then holds the focus.
    const char* message;
    // The objectName that expectFocus checks after Enter answers the message.
    const char* focus;
    // Runs before the window is opened. APicture, for example, sets the file dialog's answer. An
    // empty function is skipped.
    std::function<void()> prepare = {};
    // What else holds after the message (the grid's cell at fault).
    std::function<QString()> also = {};
};

// 会计科目设置: the box at fault takes keys.
QString Editable()
{
    // Passes, by returning an empty string, only when the focused widget is a QLineEdit that is
    // not read-only. Any other widget, or none, fails with the text given. Every check here
    // returns an empty QString for a pass and the failure's wording otherwise.
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return e && !e->isReadOnly() ? QString() : QStringLiteral("the box takes no keys");
}

// The grid's cell at fault is in the column given.
std::function<QString()> OnColumn(int col)
{
    // The column is captured by value, so OnColumn(1) yields a check that passes only while a
    // FlexGrid has the focus and its current column is 1.
    return [col] {
        auto* g = qobject_cast<FlexGrid*>(QApplication::focusWidget());
        return g && g->currentColumn() == col ? QString() : QStringLiteral("not on column %1").arg(col);
    };
}

// Presses the commands named, one after the other, by Tab and Space.
std::function<void(Keyboard&)> Press(QStringList commands)
{
    // The list is captured by copy. For {"Command2", "Command1"} it tabs to Command2 and presses
    // Space, then does the same for Command1, so the refusal comes from the last command.
    return [=](Keyboard& k) {
        for (const QString& c : commands)
            k.tabTo(c).press(Qt::Key_Space);
    };
}

// 签报流程设置: the first 减免签报 flow chosen.
Keyboard& AFlow(Keyboard& k)
{
    // Down in Combo1 picks its first entry, then Down in MSFlexGrid1 moves onto the first flow
    // listed for it. The same Keyboard is returned, so a case can chain further keys.
    return k.tabTo("Combo1").press(Qt::Key_Down).tabTo("MSFlexGrid1").press(Qt::Key_Down);
}

// Keys that choose a record: the grids or lists named, the key pressed in the last
// (count times), then the command named, if any, pressed.
std::function<void(Keyboard&)> Keys(QStringList grids, Qt::Key key, int count, const char* command = nullptr)
{
    // The key is pressed count times in each grid or list named, in the order given, and not only
    // in the last one. Keys({"MSFlexGrid1", "MSFlexGrid2"}, Down, 1) presses Down once in each.
    return [=](Keyboard& k) {
        for (const QString& g : grids)
            k.tabTo(g).press(key, count);
        // Null, the default, presses no command, so the record is chosen and the box is then typed
        // into directly.
        if (command)
            k.tabTo(command).press(Qt::Key_Space);
    };
}

// A number outside the box's range, typed over what it holds, refused by the save.
Refusal OutOfRange(const char* command, std::function<void(Keyboard&)> reach, const char* box, const char* value,
                   const char* save, const char* message)
{
    // Refusal holds only a const char*, so each name built here is kept for the whole run: the
    // case list refers to it long after this call returns. For ("组策略", "Text4", "100") the name is
    // "组策略 Text4 100".
    static QList<QByteArray> names;
    names << QByteArray(command) + ' ' + box + ' ' + value;
    // The box typed into is also the focus expected after the message, since the refusal must land
    // on the box that holds the number.
    return {names.last().constData(), command,
            [=](Keyboard& k) {
                reach(k);
                // reach first moves to the record. retype then replaces the box's text with value,
                // and only after that is the save command pressed.
                k.retype(box, QString::fromUtf8(value)).tabTo(save).press(Qt::Key_Space);
            },
            message, box};
}

// 奖金类审批流程设置: JL-000001, 新增, its department and post typed, 确定.
std::function<void(Keyboard&)> NewBonusStep(const char* department, const char* post)
{
    return [=](Keyboard& k) {
        // Down in MSFlexGrid1 chooses JL-000001 and Command6 starts the new step. An empty
        // department or post retypes its box to empty before Command2 confirms.
        k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("Command6").press(Qt::Key_Space);
        k.retype("Text1(0)", QString::fromUtf8(department));
        k.retype("Text1(1)", QString::fromUtf8(post)).tabTo("Command2").press(Qt::Key_Space);
    };
}

// Waits until the focus is in the window of this objectName; the wait is named step, or
// by the window for none.
Keyboard& InWindow(Keyboard& k, const char* window, const QString& step = QString())
{
    // Converted once, so the wait compares against a QString on every poll.
    const QString name = QString::fromUtf8(window);
    // The wait passes once the focused widget's Form has this objectName. With no focused widget,
    // or none inside a Form, it keeps waiting. An empty step names the wait after the window.
    return k.waitFor(step.isEmpty() ? name : step, [name] {
        Form* f = WindowOf(QApplication::focusWidget());
        return f && f->objectName() == name;
    });
}

// 文件类型及名称设置: type 01's document n (XZ001, XZ002 …) shown.
Keyboard& ToDocument(Keyboard& k, int n)
{
    // The number is n padded to three digits: n = 3 gives "XZ003" and n = 12 gives "XZ012".
    const QString number = QStringLiteral("XZ%1").arg(n, 3, 10, QLatin1Char('0'));
    // Down in MSFlexGrid1 selects the first type, then n Downs in MSFlexGrid2 reach the nth
    // document. Text3 must show its number before anything else is typed.
    return k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("MSFlexGrid2").press(Qt::Key_Down, n)
        .check(number + " shown", Shows("Text3", number));
}

// 文件类型及名称设置: type 01's XZ003 with a box retyped, saved by 确定.
std::function<void(Keyboard&)> DocumentName(const char* box, const char* text)
{
    return [=](Keyboard& k) {
        // Always document 3 (XZ003). The box named is retyped, an empty text clearing it, and
        // Command5 saves.
        ToDocument(k, 3);
        k.retype(box, QString::fromUtf8(text)).tabTo("Command5").press(Qt::Key_Space);
    };
}

// 文件类型及名称设置: a new name of type 01 with its number and name.
std::function<void(Keyboard&)> NewDocumentName(const char* number, const char* name)
{
    return [=](Keyboard& k) {
        // Down picks the first type and Command6 starts a new name. An empty number or name leaves
        // that box empty before Command5.
        k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("Command6").press(Qt::Key_Space);
        k.retype("Text3", QString::fromUtf8(number));
        k.retype("Text4", QString::fromUtf8(name)).tabTo("Command5").press(Qt::Key_Space);
    };
}

// 收费年月性质对应科目设置: a new mapping to the subject typed, with the first item of the
// first class and the first nature if asked.
std::function<void(Keyboard&)> NewMapping(const char* subject, bool item, bool nature)
{
    return [=](Keyboard& k) {
        // Text1(1) always gets 应收账款; only the subject in Text1(0) varies between cases.
        k.tabTo("Text1(0)").type(QString::fromUtf8(subject)).tabTo("Text1(1)").type("应收账款");
        // With item false neither combo is touched, which is how the "no item" case reaches its
        // refusal. nature false likewise skips Option1(0).
        if (item)
            k.tabTo("Combo2").press(Qt::Key_Down).tabTo("Combo1").press(Qt::Key_Down);
        if (nature)
            k.tabTo("Option1(0)").press(Qt::Key_Space);
        k.tabTo("Command2").press(Qt::Key_Space);
    };
}

// 报销审批路径设置: a new path with its code, name and amounts, and the classes asked for
// (the first of each), chosen before the amounts when classesFirst, else after them.
std::function<void(Keyboard&)> NewPath(const char* code, const char* name, const char* low, const char* high,
                                       bool departments, bool kind, bool classesFirst)
{
    return [=](Keyboard& k) {
        // Captures k and the flags by reference. It is only called inside this lambda, while both
        // are still alive.
        auto classes = [&] {
            if (departments)
                k.tabTo("cobLB").press(Qt::Key_Down);
            if (kind)
                k.tabTo("cobBX").press(Qt::Key_Down);
        };
        // comAdd starts the new path before the four boxes are retyped.
        k.tabTo("comAdd").press(Qt::Key_Space);
        k.retype("Text1(0)", QString::fromUtf8(code));
        k.retype("Text1(1)", QString::fromUtf8(name));
        // classesFirst decides whether the combos are chosen before or after the amounts are
        // typed.
        if (classesFirst)
            classes();
        k.retype("Text1(2)", QString::fromUtf8(low));
        k.retype("Text1(3)", QString::fromUtf8(high));
        if (!classesFirst)
            classes();
        k.tabTo("comSave").press(Qt::Key_Space);
    };
}

// 报销审批路径设置: a new path BX009 of both classes with the amounts given.
std::function<void(Keyboard&)> NewPath(const char* low, const char* high)
{
    // Code BX009 and name 测试路径, with both classes chosen first. NewPath("200", "100") thus gives a
    // lower bound above the upper one.
    return NewPath("BX009", "测试路径", low, high, true, true, true);
}

// 文件紧急程度及处理时限设置: a new level of the name given, saved by 保存.
std::function<void(Keyboard&)> NewLevel(const char* name)
{
    return [=](Keyboard& k) {
        // An empty name types nothing, so Command4 saves the new row with its name blank.
        k.tabTo("Command3").press(Qt::Key_Space).expectFocus("Text1").type(QString::fromUtf8(name))
            .tabTo("Command4").press(Qt::Key_Space);
    };
}

// The file dialog hands over a small picture.
void APicture()
{
    // One temporary directory serves the whole run and is removed at exit. Each call rewrites
    // seal.bmp inside it.
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("seal.bmp"));
    // A 40 by 30 picture filled red, so the file dialog hands over a real image file.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(file);
    // Every file dialog request gets this path until the handler is cleared, which the sweep does
    // after each case.
    SetFileDialogHandler([file](const FileDialogRequest&) { return file; });
}

// 印章设置: a new seal with its name, sizes, department and post.
std::function<void(Keyboard&)> NewSeal(const char* name, const char* width, bool picture)
{
    return [=](Keyboard& k) {
        // Command5 starts the seal, Text3 gets 4 and Text4 the width. Command1 opens a tree whose
        // node is chosen by Home, Right, two Downs and Return. Command2 opens a list whose first
        // entry Down and Return choose.
        k.tabTo("Command5").press(Qt::Key_Space)
            .tabTo("Text2").type(QString::fromUtf8(name)).tabTo("Text3").type("4").tabTo("Text4").type(width)
            .tabTo("Command1").press(Qt::Key_Space).expectFocus("TreeView1")
            .press(Qt::Key_Home).press(Qt::Key_Right).press(Qt::Key_Down, 2).press(Qt::Key_Return)
            .tabTo("Command2").press(Qt::Key_Space).expectFocus("List1").press(Qt::Key_Down).press(Qt::Key_Return);
        // Without picture, Picture2 is never pressed, so the save meets no image.
        if (picture)
            k.tabTo("Picture2").press(Qt::Key_Space);
        // Command6 is the save that refuses.
        k.tabTo("Command6").press(Qt::Key_Space);
    };
}

// 印章设置: 财务专用章's destruction with the day and the person given.
std::function<void(Keyboard&)> Destroyed(const char* day, const char* person)
{
    return [=](Keyboard& k) {
        // Check3 and Command12 come first. Three Downs in MSFlexGrid1 then reach 财务专用章, which
        // Text2 must show before the destruction boxes are filled.
        k.tabTo("Check3").press(Qt::Key_Space).tabTo("Command12").press(Qt::Key_Space)
            .tabTo("MSFlexGrid1").press(Qt::Key_Down, 3).check("财务专用章 shown", Shows("Text2", "财务专用章"));
        // An empty day or person retypes that box to empty, which the "without its day" and "by no
        // one" cases rely on.
        k.retype("Text8", QString::fromUtf8(day));
        k.retype("Text9", QString::fromUtf8(person)).tabTo("Command4").press(Qt::Key_Space);
    };
}

// 管理项目设置: a new office with the boxes given (code, name, address, head), its
// department from the picker button and its type.
std::function<void(Keyboard&)> NewOffice(QStringList boxes)
{
    return [=](Keyboard& k) {
        // Command1 starts the office and must leave the focus in Text9(0).
        k.tabTo("Command1").press(Qt::Key_Space).expectFocus("Text9(0)");
        // Entry i goes to Text9(i). An empty entry is skipped, and a shorter list leaves the later
        // boxes blank, so {"07", "新城", "新城路1号"} saves with no head.
        for (int i = 0; i < boxes.size(); ++i)
            if (!boxes[i].isEmpty())
                k.tabTo(QStringLiteral("Text9(%1)").arg(i)).type(boxes[i]);
        // The tree picker opened by Command5 takes its top node by Home and Return, Combo1 takes
        // its first type, and Command3D20 saves.
        k.tabTo("Command5").press(Qt::Key_Space).expectFocus("TreeView1").press(Qt::Key_Home).press(Qt::Key_Return)
            .tabTo("Combo1").press(Qt::Key_Down)
            .tabTo("Command3D20").press(Qt::Key_Space);
    };
}

// The cases for the windows the menu opens. Each is aggregate-initialised, so prepare and also
// stay empty unless a sixth or seventh value is given.
QVector<Refusal> RefusalsOfMenuWindows()
{
    return {
        // 合同类型设置
        {"合同类型设置 a code taken", "合同类型设置",
         [](Keyboard& k) {
             // The add first asks a question (你未设置对应科目), answered by Y. The refusal about code 05
             // follows it.
             k.tabTo("Command2").press(Qt::Key_Space).tabTo("Text1").type("05").tabTo("Text2").type("测试合同")
                 .tabTo("Combo1").press(Qt::Key_Down).tabTo("Command1").press(Qt::Key_Space)
                 .expectMessage("你未设置对应科目").press(Qt::Key_Y);
         },
         "05编号已经存在，请输入新的合同类型编号", "Text1"},
        {"合同类型设置 no name", "合同类型设置",
         [](Keyboard& k) {
             // Code 09 is typed and no name, which reaches the empty-name check.
             k.tabTo("Command2").press(Qt::Key_Space).tabTo("Text1").type("09").tabTo("Command1").press(Qt::Key_Space);
         },
         "合同类型不能为空！", "Text2"},
        // 印章设置
        {"印章设置 no picture", "印章设置", NewSeal("TestSeal", "3", false), "请导入印章图片文件", "Picture2"},
        {"印章设置 a name taken", "印章设置", NewSeal("公司公章", "3", true), "公司公章已经被使用，请输入不同的印章名称",
         "Text2", APicture},
        {"印章设置 a width that is no number", "印章设置", NewSeal("TestSeal", "宽", true), "请输入印章宽度，单位厘米",
         "Text4", APicture},
        // 签报流程设置
        {"签报流程设置 a code taken", "签报流程设置",
         [](Keyboard& k) {
             // Code QB001 comes with a name and a class, so only the code can be refused.
             k.tabTo("Combo1").press(Qt::Key_Down).tabTo("Command7").press(Qt::Key_Space).expectFocus("Text1")
                 .type("QB001").tabTo("Text2").type("车位费减免").tabTo("Combo2").press(Qt::Key_Down)
                 .tabTo("Command6").press(Qt::Key_Space);
         },
         "流程代号已经被使用，请输入其他的代号！", "Text1"},
        {"签报流程设置 no name", "签报流程设置",
         [](Keyboard& k) {
             k.tabTo("Combo1").press(Qt::Key_Down).tabTo("Command7").press(Qt::Key_Space).expectFocus("Text1")
                 .type("QB009").tabTo("Command6").press(Qt::Key_Space);
         },
         "请输入流程名称", "Text2"},
        // 收费项目设置
        {"收费项目设置 a rate that is no number", "收费项目设置",
         [](Keyboard& k) {
             // Six Ups in Grid1 reach the item to change. Ctrl+A selects the rate, so abc replaces
             // it.
             k.tabTo("Grid1").press(Qt::Key_Up, 6)  // 2 停车费
                 .tabTo("Text1(3)").press(Qt::Key_A, Qt::ControlModifier).type("abc")
                 .tabTo("Command1").press(Qt::Key_Space);
         },
         "税率必须是数字", "Text1(3)"},
        {"收费项目设置 no name", "收费项目设置",
         [](Keyboard& k) {
             // Ctrl+A then Delete empties the name of an existing item before the save.
             k.tabTo("Grid1").press(Qt::Key_Up, 6)
                 .tabTo("Text1(1)").press(Qt::Key_A, Qt::ControlModifier).press(Qt::Key_Delete)
                 .tabTo("Command1").press(Qt::Key_Space);
         },
         "请输入项目", "Text1(1)"},
        // 房屋性质设置
        {"房屋性质设置 a code taken", "房屋性质设置",
         [](Keyboard& k) {
             // Command3D16 starts a new nature. Code 02 comes with a name, so the duplicate-code
             // check is what refuses.
             k.tabTo("Command3D16").press(Qt::Key_Space).tabTo("Text7(0)").type("02").tabTo("Text7(1)").type("厂房")
                 .tabTo("SSCommand2").press(Qt::Key_Space);
         },
         "代号重复，请重新输入！", "Text7(0)"},
        {"房屋性质设置 no name", "房屋性质设置",
         [](Keyboard& k) {
             k.tabTo("Command3D16").press(Qt::Key_Space).tabTo("Text7(0)").type("11").tabTo("SSCommand2").press(Qt::Key_Space);
         },
         "请输入代号及性质！", "Text7(1)"},
        // 收费方式设置
        {"收费方式设置 a method listed", "收费方式设置",
         [](Keyboard& k) {
             // Only the method's name is typed, and 现金 is one already set.
             k.tabTo("Command1").press(Qt::Key_Space).tabTo("Text1(0)").type("现金").tabTo("Command2").press(Qt::Key_Space);
         },
         "“现金”收款方式已经设置", "Text1(0)"},
        // 管理项目设置
        {"管理项目设置 a code taken", "管理项目设置", NewOffice({"02", "新城", "新城路1号", "周洁"}),
         "项目代号重复,请重新填写！", "Text9(0)"},
        {"管理项目设置 no address", "管理项目设置", NewOffice({"07", "新城", "", "周洁"}), "项目地址不能为空!。", "Text9(2)"},
        {"管理项目设置 no head", "管理项目设置", NewOffice({"07", "新城", "新城路1号"}), "项目负责人不能为空!。", "Text9(3)"},
        // 押金项目设置
        {"押金项目设置 no name", "押金项目设置",
         [](Keyboard& k) {
             // One Up in Grid1 chooses the deposit item whose name is then emptied.
             k.tabTo("Grid1").press(Qt::Key_Up)  // 13 门禁卡押金
                 .tabTo("Text1(1)").press(Qt::Key_A, Qt::ControlModifier).press(Qt::Key_Delete)
                 .tabTo("Command1").press(Qt::Key_Space);
         },
         "请输入押金项目名称！", "Text1(1)"},
        // 供应商设置
        {"供应商设置 no name", "供应商设置",
         [](Keyboard& k) {
             // Two Downs choose GF002, and its name is emptied before Command3.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2)  // GF002
                 .tabTo("Text2").press(Qt::Key_A, Qt::ControlModifier).press(Qt::Key_Delete)
                 .tabTo("Command3").press(Qt::Key_Space);
         },
         "请输入供应商名称！", "Text2"},
        // 票据类型设置
        {"票据类型设置 a code taken", "票据类型设置",
         [](Keyboard& k) {
             // FP01 comes with a name and 20 copies, so only the taken code can refuse.
             k.tabTo("Command1").press(Qt::Key_Space).expectFocus("Text1").type("FP01")
                 .tabTo("Text2").type("押金收据").tabTo("Text4").type("20")
                 .tabTo("Command2").press(Qt::Key_Space);
         },
         "FP01票据类型编号已经存在", "Text1"},
        {"电子发票接口设置 no address", "电子发票接口设置",
         [](Keyboard& k) { k.tabTo("Command1").press(Qt::Key_Space); }, "请输入URL", "Text1"},
        {"开票服务器及纳税人设置 a port out of range", "开票服务器及纳税人设置",
         [](Keyboard& k) {
             // 99999 is above 65535, the top of the range the message names.
             k.tabTo("Text1(1)").press(Qt::Key_A, Qt::ControlModifier).type("99999").tabTo("Command1").press(Qt::Key_Space);
         },
         "端口号必须是1到65535之间的整数", "Text1(1)"},
        {"管理处对应税控钥匙设置 no key", "管理处对应税控钥匙设置",
         [](Keyboard& k) { k.tabTo("List1").press(Qt::Key_Down, 2).tabTo("Command1").press(Qt::Key_Space); },
         "税控钥匙标识(开票终端标识)不能为空", "Text1(2)"},
        // 文件类型及名称设置: 新增 on a type chosen in the grid, and the new-type mode the window opens in.
        {"文件类型及名称设置 no type name", "文件类型及名称设置",
         [](Keyboard& k) {
             // The first type is chosen and checked in Text1. Command1 then starts a new type with
             // code 03 and no name.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).check("01 shown", Shows("Text1", "01"))
                 .tabTo("Command1").press(Qt::Key_Space).expectFocus("Text1").type("03")
                 .tabTo("Command2").press(Qt::Key_Space);
         },
         "请输入类型名称", "Text2"},
        {"文件类型及名称设置 a type code taken", "文件类型及名称设置",
         [](Keyboard& k) {
             // Code 02 is taken. Text2 is filled so that the name check passes first.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("Command1").press(Qt::Key_Space).expectFocus("Text1")
                 .type("02").tabTo("Text2").type("租赁文件").tabTo("Command2").press(Qt::Key_Space);
         },
         "02类型编号已经存在，请输入新的类型编号", "Text1"},
        {"文件类型及名称设置 a type code taken as the window opens", "文件类型及名称设置",
         [](Keyboard& k) {
             // No key comes before the typing, because the window opens with the focus already in
             // Text1.
             k.expectFocus("Text1").type("01").tabTo("Text2").type("租赁文件").tabTo("Command2").press(Qt::Key_Space);
         },
         "01类型编号已经存在，请输入新的类型编号", "Text1"},
        // The export window over it: a path into a folder that is not there.
        {"输出至Excel a folder that is not there", "管理项目设置",
         [](Keyboard& k) {
             // Command3D8 opens the export window over 管理项目设置. Keys are typed only once the focus
             // is inside frmToExcel.
             k.tabTo("Command3D8").press(Qt::Key_Space)
                 .waitFor("the export window", [] {
                     // frmToExcel is found from the focused widget's top-level window, so the wait
                     // passes only once that window holds the focus.
                     QWidget* f = QApplication::focusWidget();
                     return f && f->window()->objectName() == QLatin1String("frmToExcel");
                 })
                 .tabTo("Text1(0)").press(Qt::Key_A, Qt::ControlModifier).type("/no-such-folder-for-quillon/offices.xlsx")
                 .tabTo("Command2").press(Qt::Key_Space);
         },
         "输出到Excel失败", "Text1(0)"},
        // 会计科目设置
        {"会计科目设置 a code taken", "会计科目设置",
         [](Keyboard& k) {
             // comAdd puts the focus in Text1(0), and 1122 is a code already taken.
             k.tabTo("comAdd").press(Qt::Key_Space).expectFocus("Text1(0)").type("1122")
                 .tabTo("Text1(1)").type("其他应收").tabTo("comSave").press(Qt::Key_Space);
         },
         "科目代号重复,请重新输入!", "Text1(0)"},
        {"会计科目设置 no name", "会计科目设置",
         [](Keyboard& k) {
             // Code 1009 is typed and the name left empty.
             k.tabTo("comAdd").press(Qt::Key_Space).expectFocus("Text1(0)").type("1009").tabTo("comSave").press(Qt::Key_Space);
         },
         "科目名称不能为空!", "Text1(1)"},
        // 报销审批路径设置
        {"报销审批路径设置 an upper bound that is no number", "报销审批路径设置", NewPath("0", "-"), "金额上限必须是数字!",
         "Text1(3)"},
        {"报销审批路径设置 bounds the wrong way round", "报销审批路径设置", NewPath("200", "100"),
         "金额下限不能大于金额上限!", "Text1(2)"},
        // 文件紧急程度及处理时限设置: the name cell of the new row.
        {"文件紧急程度及处理时限设置 no name", "文件紧急程度及处理时限设置", NewLevel(""), "请输入紧急程度！", "MSFlexGrid1",
         {}, [] {
             // Passes when MSFlexGrid1 stands on column 1, the name cell, and fails otherwise,
             // including when the grid is not found.
             auto* g = InFocusedWindow<FlexGrid>("MSFlexGrid1");
             return g && g->currentColumn() == 1 ? QString() : QStringLiteral("not on the name cell");
         }},
        {"文件紧急程度及处理时限设置 a name taken", "文件紧急程度及处理时限设置", NewLevel("紧急"),
         "该紧急程度已经存在，紧急程度不能名称重复！", "MSFlexGrid1", {}, [] {
             // The same check as the case above: the duplicate name must also be answered on
             // column 1.
             auto* g = InFocusedWindow<FlexGrid>("MSFlexGrid1");
             return g && g->currentColumn() == 1 ? QString() : QStringLiteral("not on the name cell");
         }},
        // 合同事务处理人设置: 保存 of the new row with no holder taken.
        {"合同事务处理人设置 no holder", "合同事务处理人设置",
         [](Keyboard& k) {
             // Ctrl+Home goes to cell (1, 1), as the check bears out: two Downs and five Rights
             // give (3, 6), the 保存 cell, which Return presses. After the message the cell at fault
             // is (3, 3), on the same row.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down, 2)
                 .press(Qt::Key_Right, 5).check("on 保存", OnCell(3, 6)).press(Qt::Key_Return);
         },
         "请确定合同事务处理人", "MSFlexGrid1", {}, OnCell(3, 3)},
        // 组策略
        {"组策略 a code taken", "组策略",
         [](Keyboard& k) {
             // G02 comes with a name and 3, so only the code is refused.
             k.tabTo("Command1").press(Qt::Key_Space).tabTo("Text1").type("G02").tabTo("Text2").type("临时组")
                 .tabTo("Text4").type("3").tabTo("Command2").press(Qt::Key_Space);
         },
         "编号已存在,不能重复！", "Text1"},
        // 扫码支付接口设置
        {"扫码支付接口设置 an address that is no URL", "扫码支付接口设置",
         [](Keyboard& k) {
             // retype replaces whatever Text1 holds with text that is not an address.
             k.retype("Text1", QStringLiteral("pay here"));
             k.tabTo("Command1").press(Qt::Key_Space);
         },
         "接口URL不是有效的网址，请输入如 http://主机/路径 的地址", "Text1"},
        // 供应商设置: GF002's period the wrong way round.
        {"供应商设置 an end before the start", "供应商设置",
         [](Keyboard& k) {
             // Two Downs choose GF002. Its dates are then retyped so that the end falls a year
             // before the start.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2);
             k.retype("Text3", QStringLiteral("2020-01-01"));
             k.retype("Text4", QStringLiteral("2019-01-01"));
             k.tabTo("Command3").press(Qt::Key_Space);
         },
         "结束日期不能早于开始日期！", "Text4"},
        // 合同类型设置: 新增, then the command that refuses.
        {"合同类型设置 no code", "合同类型设置", Press({"Command2", "Command1"}), "合同类型编号不能为空！", "Text1"},
        {"合同类型设置 no category", "合同类型设置",
         [](Keyboard& k) {
             // The code and name are typed, but Combo1 is never touched.
             k.tabTo("Command2").press(Qt::Key_Space).tabTo("Text1").type("09").tabTo("Text2").type("测试合同")
                 .tabTo("Command1").press(Qt::Key_Space);
         },
         "合同类别不能为空！", "Combo1"},
        {"合同类型设置 delete while adding", "合同类型设置", Press({"Command2", "Command3"}), "请先在列表中选择要删除的合同类型！",
         "MSFlexGrid1"},
        // 签报流程设置: the 减免签报 flows.
        {"签报流程设置 no code", "签报流程设置",
         [](Keyboard& k) {
             // Command7 starts a flow and Command6 saves it at once, with Text1 empty.
             k.tabTo("Combo1").press(Qt::Key_Down).tabTo("Command7").press(Qt::Key_Space).tabTo("Command6").press(Qt::Key_Space);
         },
         "请输入流程代号", "Text1"},
        {"签报流程设置 no department class", "签报流程设置",
         [](Keyboard& k) {
             // The code and name are given, and Combo2 is left unchosen.
             k.tabTo("Combo1").press(Qt::Key_Down).tabTo("Command7").press(Qt::Key_Space).expectFocus("Text1")
                 .type("QB009").tabTo("Text2").type("测试流程").tabTo("Command6").press(Qt::Key_Space);
         },
         "请选择部门类别", "Combo2"},
        {"签报流程设置 no post chosen", "签报流程设置",
         [](Keyboard& k) { AFlow(k).tabTo("Command1").press(Qt::Key_Space); }, "请选择岗位", "List1"},
        {"签报流程设置 no step chosen", "签报流程设置",
         [](Keyboard& k) { AFlow(k).tabTo("Command2").press(Qt::Key_Space); }, "请选择流转节点",
         "List2"},
        {"签报流程设置 an end before the day set", "签报流程设置",
         [](Keyboard& k) {
             // AFlow returns k, so retype chains on the same Keyboard. 2000-01-01 is set in
             // DTPicker2 before Command8 saves.
             AFlow(k).retype("DTPicker2", QStringLiteral("2000-01-01"));
             k.tabTo("Command8").press(Qt::Key_Space);
         },
         "终止日期不能早于设置日期！", "DTPicker2"},
        // 会计科目设置
        {"会计科目设置 no code", "会计科目设置", Press({"comAdd", "comSave"}), "科目代号不为空!", "Text1(0)"},
        {"会计科目设置 a new category without a name", "会计科目设置", 
         [](Keyboard& k) { k.tabTo("TreeView1").press(Qt::Key_Down).tabTo("Command3").press(Qt::Key_Space).tabTo("Command4").press(Qt::Key_Space); },
         "对应费用类别不能为空,请设置对应费用类别!", "Text3(0)", {}, Editable},
        {"会计科目设置 a new category named as one there", "会计科目设置",
         [](Keyboard& k) {
             // Command3 starts a new category on the tree node chosen, and 差旅费 is typed as its
             // name.
             k.tabTo("TreeView1").press(Qt::Key_Down).tabTo("Command3").press(Qt::Key_Space).tabTo("Text3(0)").type("差旅费").tabTo("Command4").press(Qt::Key_Space);
         },
         "新增的费用类别名称已存在,请核对!", "Text3(0)", {}, Editable},
        // 开票服务器及纳税人设置
        {"开票服务器及纳税人设置 no server", "开票服务器及纳税人设置",
         [](Keyboard& k) { k.retype("Text1(0)", QString()).tabTo("Command1").press(Qt::Key_Space); }, "税控服务器域名不能为空！",
         "Text1(0)"},
        {"管理处对应税控钥匙设置 no password", "管理处对应税控钥匙设置",
         [](Keyboard& k) {
             // Two Downs choose the third entry of List1. A key is typed so that only the emptied
             // password is missing.
             k.tabTo("List1").press(Qt::Key_Down, 2);
             k.retype("Text1(2)", QStringLiteral("KEY09"));
             k.retype("Text1(3)", QString()).tabTo("Command1").press(Qt::Key_Space);
         },
         "税控钥匙密码不能为空！", "Text1(3)"},
        // 票据类型设置: 新增, then 保存 with a box left empty.
        {"票据类型设置 no code", "票据类型设置", Press({"Command1", "Command2"}), "请输入发票类型代号", "Text1"},
        {"票据类型设置 no name", "票据类型设置",
         [](Keyboard& k) { k.tabTo("Command1").press(Qt::Key_Space).tabTo("Text1").type("FP09").tabTo("Command2").press(Qt::Key_Space); },
         "请输入发票类型", "Text2"},
        {"票据类型设置 no copies", "票据类型设置",
         [](Keyboard& k) {
             // The code and name are typed, and Text4 is left empty.
             k.tabTo("Command1").press(Qt::Key_Space).tabTo("Text1").type("FP09").tabTo("Text2").type("测试票据")
                 .tabTo("Command2").press(Qt::Key_Space);
         },
         "请输入每本（箱）票据的份数", "Text4"},
        {"票据类型设置 a fixed bill without its face value", "票据类型设置",
         [](Keyboard& k) {
             // Check1 is pressed and the copies given, but no face value goes into Text3.
             k.tabTo("Command1").press(Qt::Key_Space).tabTo("Text1").type("FP09").tabTo("Text2").type("测试票据")
                 .tabTo("Check1").press(Qt::Key_Space).tabTo("Text4").type("20").tabTo("Command2").press(Qt::Key_Space);
         },
         "请输入面值", "Text3"},
        // 印章设置: 公司公章 put out of use without a reason, then 财务专用章 (out of use since
        // 2024-06-30) destroyed with a box of its record at fault.
        {"印章设置 out of use without a reason", "印章设置",
         [](Keyboard& k) {
             // Two Downs choose 公司公章, which Text2 must show. Command7 asks 是否要停止使用, answered by Y,
             // and Command13 saves with no reason.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2).check("公司公章 shown", Shows("Text2", "公司公章"))
                 .tabTo("Command7").press(Qt::Key_Space).expectMessage("是否要停止使用").press(Qt::Key_Y)
                 .tabTo("Command13").press(Qt::Key_Space);
         },
         "请输入终止使用原因", "Text11"},
        {"印章设置 a destruction without its day", "印章设置", Destroyed("", ""), "请输入销毁日期", "Text8"},
        {"印章设置 a destruction on no day", "印章设置", Destroyed("2024-13-45", "张三"), "请输入正确的日期格式！如：2009-01-01",
         "Text8"},
        {"印章设置 a destruction after today", "印章设置", Destroyed("2099-01-01", "张三"), "销毁日期不能晚于今天！", "Text8"},
        {"印章设置 a destruction by no one", "印章设置", Destroyed("2024-07-01", ""), "请输入销毁处理人", "Text9"},
        {"印章设置 a destruction before the end of use", "印章设置", Destroyed("2024-01-01", "张三"), "销毁日期不能早于终止使用日期！",
         "Text8"},
        // 供应商设置
        {"供应商设置 a new supplier without a number", "供应商设置", Press({"Command1", "Command3"}), "请输入供应商编号！", "Text1"},
        {"供应商设置 a new supplier with a number taken", "供应商设置",
         [](Keyboard& k) {
             // GF001 is a number already taken.
             k.tabTo("Command1").press(Qt::Key_Space).tabTo("Text1").type("GF001").tabTo("Text2").type("测试")
                 .tabTo("Command3").press(Qt::Key_Space);
         },
         "供应商编号已存在，请重新输入！", "Text1"},
        {"供应商设置 no start", "供应商设置",
         [](Keyboard& k) {
             // A new supplier GF009 with a name is started. Text3 is then retyped to empty, so the
             // save meets no start date.
             k.tabTo("Command1").press(Qt::Key_Space).tabTo("Text1").type("GF009").tabTo("Text2").type("测试");
             k.retype("Text3", QString()).tabTo("Command3").press(Qt::Key_Space);
         },
         "请输入开始日期！", "Text3"},
        {"供应商设置 a start on no day", "供应商设置",
         [](Keyboard& k) {
             // GF002 is chosen, and 2020-13-45 has month 13.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2);
             k.retype("Text3", QStringLiteral("2020-13-45")).tabTo("Command3").press(Qt::Key_Space);
         },
         "请输入正确的日期格式！如：2009-01-01", "Text3"},
        {"供应商设置 an end on no day", "供应商设置",
         [](Keyboard& k) {
             // The same as the case above, for the end date.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2);
             k.retype("Text4", QStringLiteral("2020-13-45")).tabTo("Command3").press(Qt::Key_Space);
         },
         "请输入正确的日期格式！如：2009-01-01", "Text4"},
        {"供应商设置 a capital that is no number", "供应商设置",
         [](Keyboard& k) {
             // One Down chooses the first supplier. Command6 is pressed before Text12 gets abc and
             // Command5 saves.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("Command6").press(Qt::Key_Space);
             k.retype("Text12", QStringLiteral("abc")).tabTo("Command5").press(Qt::Key_Space);
         },
         "注册资金必须是数字！", "Text12"},
        {"供应商设置 a new service without its content", "供应商设置",
         [](Keyboard& k) {
             // Command10 and then Command9 are pressed with Text24 still empty.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("Command6").press(Qt::Key_Space).tabTo("Command2").press(Qt::Key_Space)
                 .tabTo("Command10").press(Qt::Key_Space).tabTo("Command9").press(Qt::Key_Space);
         },
         "请输入服务内容！", "Text24"},
        {"供应商设置 no service chosen", "供应商设置",
         [](Keyboard& k) {
             // Command8 is pressed with no row of MSFlexGrid2 chosen.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("Command6").press(Qt::Key_Space).tabTo("Command2").press(Qt::Key_Space)
                 .tabTo("Command8").press(Qt::Key_Space);
         },
         "请先在列表中选择供应商服务！", "MSFlexGrid2"},
        {"供应商设置 no supplier chosen", "供应商设置", Press({"Command6", "Command2", "Command9"}), "请先在列表中选择供应商！",
         "MSFlexGrid1"},
        // Numbers outside a box's range, by keys, refused at the save.
        OutOfRange("组策略", Keys({"List1"}, Qt::Key_Down, 2), "Text4", "100", "Command2", "文件级别只能是0到99之间的整数!"),
        OutOfRange("票据类型设置", Keys({"MSFlexGrid1"}, Qt::Key_Down, 1), "Text4", "100000", "Command2",
                   "每本（箱）票据的份数只能是1到99999之间的整数"),
        OutOfRange("票据类型设置", Keys({"MSFlexGrid1"}, Qt::Key_Down, 1), "Text7", "1.5", "Command2",
                   "票据行数只能是0到999之间的整数"),
        OutOfRange("供应商设置", Keys({"MSFlexGrid1"}, Qt::Key_Down, 1, "Command6"), "Text12", "1000000000000", "Command5",
                   "注册资金只能是0到999999999999.99之间的金额"),
        OutOfRange("报销审批路径设置", Keys({"MSFlexGrid1"}, Qt::Key_Down, 1), "Text1(3)", "1000000000000", "comSave",
                   "金额上限只能是0到999999999999.99之间的金额"),
        OutOfRange("报销审批路径设置", Keys({"MSFlexGrid1", "MSFlexGrid2"}, Qt::Key_Down, 1), "txtLinkNumber", "1000", "comSSave",
                   "环节序号只能是1到999之间的整数!"),
        OutOfRange("报销审批路径设置", Keys({"MSFlexGrid1", "MSFlexGrid2"}, Qt::Key_Down, 1), "txtLinkNumber", "1.5", "comSSave",
                   "环节序号必须是整数!"),
        OutOfRange("管理项目设置", Keys({"Grid6"}, Qt::Key_Down, 1), "Text9(13)", "1000000000000", "Command3D20", "只能是"),
        OutOfRange("收费方式设置", Keys({"MSFlexGrid2"}, Qt::Key_Down, 4), "Text1(1)", "101", "Command2",
                   "手续费费率只能是0到100之间的百分数"),
        // Text that is no number at all (FP02 is a fixed bill, FP01 is not).
        OutOfRange("票据类型设置", Keys({"MSFlexGrid1"}, Qt::Key_Down, 1), "Text4", "abc", "Command2", "请输入数字"),
        OutOfRange("票据类型设置", [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down).press(Qt::Key_Up); }, "Text5", "abc", "Command2", "请输入数字"),
        OutOfRange("管理项目设置", Keys({"Grid6"}, Qt::Key_Down, 1), "Text9(13)", "abc", "Command3D20", "结帐差额基数必须是数字!"),
        OutOfRange("收费方式设置", Keys({"MSFlexGrid2"}, Qt::Key_Down, 4), "Text1(1)", "abc", "Command2", "请输入正确的手续费费率"),
        // 奖金类审批流程设置: a new step of JL-000001 with the department and post typed.
        {"奖金类审批流程设置 no department", "奖金类审批流程设置", NewBonusStep("", ""), "请选择部门！", "Text1(0)"},
        {"奖金类审批流程设置 no post", "奖金类审批流程设置", NewBonusStep("3", ""), "请选择岗位！", "Text1(1)"},
        {"奖金类审批流程设置 no such department", "奖金类审批流程设置", NewBonusStep("测试", "32"), "部门“测试”不是部门", "Text1(0)"},
        {"奖金类审批流程设置 no such post", "奖金类审批流程设置", NewBonusStep("3", "99"), "岗位“99”不是岗位", "Text1(1)"},
        {"奖金类审批流程设置 a post of another department", "奖金类审批流程设置", NewBonusStep("3", "41"),
         "岗位“41 工程部经理”不属于所选部门，请重新选择！", "Text1(1)"},
        // What the pickers do not offer: an ended department, a post nobody holds.
        {"奖金类审批流程设置 an ended department", "奖金类审批流程设置", NewBonusStep("6", "61"),
         "部门“6 市场拓展部”已终止，请重新选择部门！", "Text1(0)"},
        {"奖金类审批流程设置 a post nobody holds", "奖金类审批流程设置", NewBonusStep("3", "33"),
         "岗位“33”不在所选部门的岗位列表中", "Text1(1)"},
        {"管理项目设置 an ended department typed", "管理项目设置",
         [](Keyboard& k) {
             // One Down picks an office. 6 is typed straight into Text9(6), a department the
             // picker does not offer.
             k.tabTo("Grid6").press(Qt::Key_Down);
             k.retype("Text9(6)", QStringLiteral("6")).tabTo("Command3D20").press(Qt::Key_Space);
         },
         "部门“6 市场拓展部”已终止，请重新选择部门！", "Text9(6)"},
        // 收费方式设置
        {"收费方式设置 no name", "收费方式设置", Press({"Command1", "Command2"}), "请输入收款方式", "Text1(0)"},
        {"收费方式设置 a fee without its rate", "收费方式设置",
         [](Keyboard& k) {
             // Check1 is pressed, but no rate or subject is typed.
             k.tabTo("Command1").press(Qt::Key_Space).tabTo("Text1(0)").type("测试").tabTo("Check1").press(Qt::Key_Space)
                 .tabTo("Command2").press(Qt::Key_Space);
         },
         "请输入费率和对应科目", "Text1(1)"},
        {"收费方式设置 a fee posted to no subject", "收费方式设置",
         [](Keyboard& k) {
             // Rate 1 and subject 999999. The expected message is given only in part.
             k.tabTo("Command1").press(Qt::Key_Space).tabTo("Text1(0)").type("测试").tabTo("Check1").press(Qt::Key_Space)
                 .tabTo("Text1(1)").type("1").tabTo("Text1(2)").type("999999").tabTo("Command2").press(Qt::Key_Space);
         },
         "999999”不是", "Text1(2)"},
        {"房屋性质设置 a name taken", "房屋性质设置",
         [](Keyboard& k) {
             // 住宅 is a name already taken, and code 11 is free.
             k.tabTo("Command3D16").press(Qt::Key_Space).tabTo("Text7(0)").type("11").tabTo("Text7(1)").type("住宅")
                 .tabTo("SSCommand2").press(Qt::Key_Space);
         },
         "性质重复，请重新输入！", "Text7(1)"},
        {"房屋性质设置 a changed code taken", "房屋性质设置",
         [](Keyboard& k) {
             // No new record is started: Text7(0) is retyped in place to 02, a code already taken.
             k.retype("Text7(0)", QStringLiteral("02")).tabTo("SSCommand2").press(Qt::Key_Space);
         },
         "代号重复，请重新输入！", "Text7(0)"},
        {"增票开票项目设置 applied to no office", "增票开票项目设置",
         [](Keyboard& k) {
             // Label2(0) puts the focus in List1, and Command4 applies with nothing chosen in it.
             k.tabTo("Combo1").press(Qt::Key_Down).tabTo("Label2(0)").press(Qt::Key_Space).expectFocus("List1")
                 .tabTo("Command4").press(Qt::Key_Space);
         },
         "您没有选择要应用的项目，请选择项目后再应用", "List1"},
        {"增票开票项目设置 a row without its name", "增票开票项目设置",
         [](Keyboard& k) {
             // Two Downs and four Rights reach a cell that Return opens in Text1. It is emptied
             // and confirmed by Return, and Escape leaves the editor before Command1.
             k.tabTo("Combo1").press(Qt::Key_Down).tabTo("MSFlexGrid1").press(Qt::Key_Down, 2).press(Qt::Key_Right, 4)
                 .press(Qt::Key_Return).expectFocus("Text1").press(Qt::Key_A, Qt::ControlModifier).press(Qt::Key_Delete)
                 .press(Qt::Key_Return).press(Qt::Key_Escape).tabTo("Command1").press(Qt::Key_Space);
         },
         "数据不完整，请核对", "MSFlexGrid1"},
        {"增票开票项目设置 a rate out of range", "增票开票项目设置",
         [](Keyboard& k) {
             // The same cell has its text replaced by 200 and confirmed. The expected message is
             // given only as 税率.
             k.tabTo("Combo1").press(Qt::Key_Down).tabTo("MSFlexGrid1").press(Qt::Key_Down, 2).press(Qt::Key_Right, 4)
                 .press(Qt::Key_Return).expectFocus("Text1").press(Qt::Key_Return)
                 .press(Qt::Key_A, Qt::ControlModifier).type("200").press(Qt::Key_Return)
                 .tabTo("Command1").press(Qt::Key_Space);
         },
         "税率", "MSFlexGrid1"},
        // 文件类型及名称设置: the window opens on a new type; then type 01 and its XZ003.
        {"文件类型及名称设置 no type code", "文件类型及名称设置", Press({"Command2"}), "请输入类型编号", "Text1"},
        {"文件类型及名称设置 a type code still named", "文件类型及名称设置",
         [](Keyboard& k) {
             // The first type is chosen and checked, then its code is changed to 09.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).check("01 shown", Shows("Text1", "01"));
             k.retype("Text1", QStringLiteral("09")).tabTo("Command2").press(Qt::Key_Space);
         },
         "该文件类型", "Text1"},
        {"文件类型及名称设置 a name without its number", "文件类型及名称设置", NewDocumentName("", "测试文件"), "请输入文件编号", "Text3"},
        {"文件类型及名称设置 a name without its name", "文件类型及名称设置", DocumentName("Text4", ""), "请输入文件名称", "Text4"},
        {"文件类型及名称设置 a rule without its serial digits", "文件类型及名称设置", DocumentName("Text8", ""),
         "流水号位数只能输入1到10个数字", "Text8"},
        {"文件类型及名称设置 a name saved with none chosen", "文件类型及名称设置",
         [](Keyboard& k) {
             // 新增 is never pressed: the name typed into Text4 is saved with no row chosen, and the
             // focus must end on Command6.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("Text4").type("测试文件").tabTo("Command5").press(Qt::Key_Space);
         },
         "请先按“新增”新增文件名称，或在列表中选择要修改的文件名称！", "Command6"},
        {"文件类型及名称设置 a name with a number taken", "文件类型及名称设置", NewDocumentName("XZ001", "测试文件"),
         "XZ001编号已经存在，请输入新的文件编号", "Text3"},
        {"供应商设置 a service saved with none chosen", "供应商设置",
         [](Keyboard& k) {
             // The service content and date are typed, but Command9 saves with no service row
             // chosen.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("Command6").press(Qt::Key_Space).tabTo("Command2").press(Qt::Key_Space)
                 .tabTo("Text24").type("保洁").tabTo("Text25").type("2024-01-01").tabTo("Command9").press(Qt::Key_Space);
         },
         "请先在列表中选择供应商服务！", "MSFlexGrid2"},
        // 签报流程设置: a step moved with none chosen.
        {"签报流程设置 a move with no step chosen", "签报流程设置", [](Keyboard& k) { AFlow(k).tabTo("Command3").press(Qt::Key_Space); },
         "请选择流转节点", "List2"},
        // 会计科目类别设置: the window opens on the blank row's name; 保存 is its fourth cell.
        {"会计科目类别设置 no name", "会计科目类别设置",
         [](Keyboard& k) {
             // The focus starts in Text1. Return moves it to MSFlexGrid1, and three Rights reach
             // the fourth cell, 保存, from column 1. After the message, OnColumn(1) requires the
             // name cell again.
             k.expectFocus("Text1").press(Qt::Key_Return).expectFocus("MSFlexGrid1").press(Qt::Key_Right, 3)
                 .press(Qt::Key_Return);
         },
         "请输入类别", "MSFlexGrid1", {}, OnColumn(1)},
        {"会计科目类别设置 a name listed", "会计科目类别设置",
         [](Keyboard& k) {
             // 差旅费 is already listed.
             k.expectFocus("Text1").type("差旅费").press(Qt::Key_Return).expectFocus("MSFlexGrid1").press(Qt::Key_Right, 3)
                 .press(Qt::Key_Return);
         },
         "差旅费有重复，请输入新的类别", "MSFlexGrid1", {}, OnColumn(1)},
        {"会计科目类别设置 a name an ended category holds", "会计科目类别设置",
         [](Keyboard& k) {
             // 通讯费 is held by an ended category, and it is refused like a listed name.
             k.expectFocus("Text1").type("通讯费").press(Qt::Key_Return).expectFocus("MSFlexGrid1").press(Qt::Key_Right, 3)
                 .press(Qt::Key_Return);
         },
         "通讯费有重复，请输入新的类别", "MSFlexGrid1", {}, OnColumn(1)},
        // 管理项目设置: a new office without its department or type.
        {"管理项目设置 no department", "管理项目设置",
         [](Keyboard& k) {
             // Every box and the type are filled, but the department picker is never used, leaving
             // Text9(6) empty.
             k.tabTo("Command1").press(Qt::Key_Space).expectFocus("Text9(0)").type("07").tabTo("Text9(1)").type("新城")
                 .tabTo("Text9(2)").type("新城路1号").tabTo("Text9(3)").type("周洁").tabTo("Combo1").press(Qt::Key_Down)
                 .tabTo("Command3D20").press(Qt::Key_Space);
         },
         "对应部门不能为空！", "Text9(6)"},
        {"管理项目设置 no type", "管理项目设置",
         [](Keyboard& k) {
             // The department is chosen through the tree picker, and Combo1 is left alone.
             k.tabTo("Command1").press(Qt::Key_Space).expectFocus("Text9(0)").type("07").tabTo("Text9(1)").type("新城")
                 .tabTo("Text9(2)").type("新城路1号").tabTo("Text9(3)").type("周洁")
                 .tabTo("Command5").press(Qt::Key_Space).expectFocus("TreeView1").press(Qt::Key_Home).press(Qt::Key_Return)
                 .tabTo("Command3D20").press(Qt::Key_Space);
         },
         "请选择项目类别", "Combo1"},
        {"管理项目设置 a department that is not there", "管理项目设置",
         [](Keyboard& k) {
             // 99 is typed straight into Text9(6) rather than picked.
             k.tabTo("Command1").press(Qt::Key_Space).expectFocus("Text9(0)").type("07").tabTo("Text9(1)").type("新城")
                 .tabTo("Text9(2)").type("新城路1号").tabTo("Text9(3)").type("周洁").tabTo("Text9(6)").type("99")
                 .tabTo("Combo1").press(Qt::Key_Down).tabTo("Command3D20").press(Qt::Key_Space);
         },
         "对应部门不存在,请重新选择!", "Text9(6)"},
        // 收费年月性质对应科目设置: the window opens on a new mapping.
        {"收费年月性质对应科目设置 no subject", "收费年月性质对应科目设置", Press({"Command2"}), "请确定对应财务科目", "Text1(0)"},
        {"收费年月性质对应科目设置 no item", "收费年月性质对应科目设置", NewMapping("112201", false, false), "请确定日常收费项目",
         "Combo1"},
        {"收费年月性质对应科目设置 no nature", "收费年月性质对应科目设置", NewMapping("112201", true, false), "请确定年月性质",
         "Option1(0)"},
        {"收费年月性质对应科目设置 no such subject", "收费年月性质对应科目设置", NewMapping("999999", true, true),
         "对应科目代号“999999”不是会计科目", "Text1(0)"},
        {"收费年月性质对应科目设置 a mapping there", "收费年月性质对应科目设置", NewMapping("112201", true, true),
         "已经设置相应数据，不需新增！", "Combo1"},
        {"输出至Excel no title", "管理项目设置",
         [](Keyboard& k) {
             // The same export window as the missing-folder case. Here Text1(1) is emptied before
             // Command2.
             k.tabTo("Command3D8").press(Qt::Key_Space)
                 .waitFor("the export window", [] {
                     QWidget* f = QApplication::focusWidget();
                     return f && f->window()->objectName() == QLatin1String("frmToExcel");
                 })
                 .tabTo("Text1(1)").press(Qt::Key_A, Qt::ControlModifier).press(Qt::Key_Delete)
                 .tabTo("Command2").press(Qt::Key_Space);
         },
         "请输入标题内容", "Text1(1)"},
    };
}

// The refusals of the document and contract windows opened from other windows.
#include "journeys/RefusalCasesDocuments.inc"
// The refusals of the organisation, invoicing, accounting and budget windows' panels.
#include "journeys/RefusalCasesSettings.inc"

const QVector<Refusal>& Refusals()
{
    // Built once, on the first call, from the three lists in this order. Later calls return the
    // same vector.
    static const QVector<Refusal> cases = RefusalsOfMenuWindows() + RefusalsOfDocuments() + RefusalsOfSettings();
    return cases;
}

// The focus is in the active window, and a box at fault shows its whole text selected.
QString InTheActiveWindowSelected()
{
    // Fails when no widget holds the focus, or when the focus is in a top-level window other than
    // the active one.
    QWidget* f = QApplication::focusWidget();
    if (!f || f->window() != QApplication::activeWindow())
        return "the focus (on " + ControlName(f) + ") is not in the active window";
    // WindowOf gives the Form that holds the widget. Null means the focus is on something outside
    // every such window.
    if (!WindowOf(f))
        return "the focus left the settings window";
    auto* edit = qobject_cast<QLineEdit*>(f);
    // An empty line edit passes. Otherwise all of its text must be selected, so that a key typed
    // next replaces it.
    if (edit && !edit->text().isEmpty() && edit->selectedText() != edit->text())
        return "the text \"" + edit->text() + "\" is not selected";
    if (auto* lines = qobject_cast<QPlainTextEdit*>(f)) {
        const QString all = lines->toPlainText();
        // QTextCursor::selectedText marks line breaks as U+2029. Turning them into '\n' lets a
        // selection over several lines compare equal to toPlainText.
        const QString selected = lines->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        if (!all.isEmpty() && selected != all)
            return "the text \"" + all + "\" is not selected";
    }
    // An empty string means the check passed.
    return QString();
}

// A refusal in the sources: the file under src/, the lines of its call, and the call's
// text (blanks collapsed), by which the list below names it.
struct RefusalSite {
    // The path relative to the src directory, compared with the file part of each reached place.
    QString file;
    // The first and last line of the call, counted from one. A reached place counts for this site
    // when its line lies between them.
    int first = 0;
    int last = 0;
    // The call's text from its name to its closing parenthesis, with blanks collapsed. ListKey
    // uses its first 90 characters.
    QString call;
};

// Every call of Refuse and RefuseAtCell in the windows' sources.
QVector<RefusalSite> RefusalSites()
{
    QVector<RefusalSite> sites;
    // QUILLON_SOURCE_DIR is pasted into the literal at compile time, so the scan reads the source
    // tree.
    const QDir src(QStringLiteral(QUILLON_SOURCE_DIR "/src"));
    // Matches Refuse( or RefuseAtCell( as a whole word, so a longer name that merely ends in
    // Refuse is not taken.
    static const QRegularExpression call(QStringLiteral("\\b(Refuse|RefuseAtCell)\\s*\\("));
    // A line that starts with int, void or bool followed by the name declares or defines Refuse
    // itself, and is skipped.
    static const QRegularExpression definition(QStringLiteral("^\\s*(int|void|bool)\\s+(Refuse|RefuseAtCell)\\s*\\("));
    // Every .cpp and .h file under src, in all subdirectories.
    QDirIterator it(src.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = src.relativeFilePath(path);
        // Anything under platform/ is left out.
        if (file.startsWith(QLatin1String("platform/")))
            continue;
        QFile f(path);
        // A file that cannot be opened is skipped without a report.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QString trimmed = lines[i].trimmed();
            // A line whose first non-blank characters are // is skipped, so calls that are
            // commented out do not count.
            if (trimmed.startsWith(QLatin1String("//")) || definition.match(lines[i]).hasMatch())
                continue;
            const QRegularExpressionMatch m = call.match(lines[i]);
            if (!m.hasMatch())
                continue;
            // The call runs to the parenthesis that closes it.
            QString text;
            int depth = 0, end = i;
            bool open = false, done = false;
            for (int j = i; j < lines.size() && !done; ++j) {
                // On the first line the text starts at the match, so every key begins with Refuse
                // or RefuseAtCell and not with the code before it.
                const QString line = j == i ? lines[j].mid(m.capturedStart()) : lines[j];
                for (QChar ch : line) {
                    text += ch;
                    // depth counts open parentheses, and open makes a ')' count only after the
                    // call's own '(' was seen. Refuse(this, tr("x")) reaches depth 2, drops to 1
                    // at the first ')' and ends at the second, where depth is 0.
                    if (ch == QLatin1Char('(')) {
                        ++depth;
                        open = true;
                    } else if (ch == QLatin1Char(')') && --depth == 0 && open) {
                        done = true;
                        end = j;
                        break;
                    }
                }
                // Each line break becomes a space, so a call spread over several lines reads as
                // one once it is simplified.
                text += QLatin1Char(' ');
            }
            // A window's own wording of Refuse that hands on its caller's place is no refusal
            // of its own: its callers are.
            if (text.simplified().endsWith(QLatin1String(", where)")))
                continue;
            // i and end are zero-based indexes. Adding 1 gives the line numbers the reached places
            // are compared with: a call on indexes 9 to 11 has first 10 and last 12.
            sites.append({file, i + 1, end + 1, text.simplified()});
        }
    }
    return sites;
}

// Refusals the sweep does not drive yet, by file and the call's text, each with its reason.
// A refusal added to the sources and neither driven above nor named here fails the sweep.
const QVector<std::pair<const char*, const char*>>& NotDriven()
{
    // Each entry pairs a key, shaped as ListKey builds it, with its reason. The list is built
    // once.
    static const QVector<std::pair<const char*, const char*>> list = {
#include "journeys/RefusalsNotDriven.inc"
    };
    return list;
}

// The key is the file, a bar, and the first 90 characters of the call's text. An entry of
// NotDriven must match it exactly to count.
QString ListKey(const RefusalSite& s) { return s.file + QLatin1Char('|') + s.call.left(90); }

}  // namespace

TEST_F(RefusalSweep, AfterARefusalTheKeysGoOnInTheBoxAtFault)
{
    // Only what this sweep drives counts against the sources.
    ForgetRefusalsReached();
    // Each case opens its window, drives it and closes every window, so the next case starts from
    // the main window alone.
    for (const Refusal& c : Refusals()) {
        SCOPED_TRACE(c.name);
        if (c.prepare)
            c.prepare();
        Keyboard k;
        // *c.command reads the first character. An empty command gives '\0', and the journey then
        // waits for any settings window to take the focus.
        if (*c.command)
            OpenByMenu(k, QString::fromUtf8(c.command));
        else
            k.waitFor("the window", [] { return WindowOf(QApplication::focusWidget()) != nullptr; });
        c.keys(k);
        // Enter answers the message. The focus must then be on the control named, in the active
        // window, with its text selected.
        k.expectMessage(QString::fromUtf8(c.message)).press(Qt::Key_Return)
            // A window shown modally (one opened from another) stays modal after the message.
            .waitFor("the message closed", [] { return !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); })
            .expectFocus(QString::fromUtf8(c.focus))
            .check("the focus", InTheActiveWindowSelected);
        if (c.also)
            k.check("at fault", c.also);
        // A window opened modally from another is closed by its keys before the journey ends.
        CloseModalWindows(k);
        // The failure is reported together with every message shown during the case, so an
        // unexpected message is visible.
        EXPECT_TRUE(k.run()) << k.failure().toStdString() << "; messages: " << k.messageTexts().join(" / ").toStdString();
        // Cleared after each case, so a picture set by prepare does not answer a later case's
        // dialog.
        SetFileDialogHandler({});
        // A fresh Keyboard closes modal windows again, whatever became of k, before every window
        // is closed.
        Keyboard close;
        CloseModalWindows(close);
        close.run();
        CloseEveryWindow();
    }

    // Held against the sources: every refusal there was driven above or is named with its reason.
    const QStringList reached = RefusalsReached();
    const QVector<RefusalSite> sites = RefusalSites();
    // Fewer than 51 sites means the sources were not found or not read. The assert stops the test
    // here rather than letting an empty comparison pass.
    ASSERT_GT(sites.size(), 50) << "the sources were not found";
    QSet<QString> listed;
    // Only the keys are kept; the reasons serve readers of the list.
    for (const auto& [key, reason] : NotDriven())
        listed.insert(QString::fromUtf8(key));
    QStringList unknown, stale;
    QSet<QString> used, needed;
    for (const RefusalSite& site : sites) {
        bool hit = false;
        for (const QString& place : reached) {
            // lastIndexOf is used so that a colon earlier in the path does not split it.
            const qsizetype colon = place.lastIndexOf(QLatin1Char(':'));
            const int line = place.mid(colon + 1).toInt();
            if (place.left(colon) == site.file && line >= site.first && line <= site.last)
                hit = true;
        }
        const QString key = ListKey(site);
        if (listed.contains(key))
            used.insert(key);
        // A site neither hit nor listed is reported as a ready-made entry, {R"q(key)q", ""}, to be
        // pasted into the list with its reason. The raw string needs no escaping of the quotes in
        // the call.
        if (!hit && !listed.contains(key))
            unknown << QStringLiteral("{R\"q(%1)q\", \"\"},").arg(key);
        // needed gathers the keys of sites not driven. A listed key missing from it has had every
        // one of its sites hit.
        if (!hit)
            needed.insert(key);
    }
    // A listed key that matches no site has gone from the sources, and one whose sites were all
    // hit is driven now. Both are reported as stale.
    for (const QString& key : listed)
        if (!used.contains(key))
            stale << key + " (no longer in the sources)";
        else if (!needed.contains(key))
            stale << key + " (driven now)";
    // Both lists are checked with EXPECT, so one run reports new refusals and stale entries
    // together.
    EXPECT_TRUE(unknown.isEmpty()) << "refusals neither driven nor listed:\n" << unknown.join('\n').toStdString();
    EXPECT_TRUE(stale.isEmpty()) << "listed but driven or gone:\n" << stale.join('\n').toStdString();
}
