// A save refused in any window of the menu: after the message the keys go on in the box
// at fault, in the window that was active, its text selected so that what the user types
// next replaces it. Keys go only to the focused widget, the message is answered by Enter.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

class RefusalSweep : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
    void TearDown() override
    {
        SetFileDialogHandler({});
        DemoTest::TearDown();
    }
};

struct Refusal {
    const char* name;
    const char* command;
    // Fills the boxes and presses the command that refuses.
    std::function<void(Keyboard&)> keys;
    // What the message says, and the control that then holds the focus.
    const char* message;
    const char* focus;
    std::function<void()> prepare = {};
};

// The file dialog hands over a small picture.
void APicture()
{
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("seal.bmp"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(file);
    SetFileDialogHandler([file](const FileDialogRequest&) { return file; });
}

// 印章设置: a new seal with its name, sizes, department and post.
std::function<void(Keyboard&)> NewSeal(const char* name, const char* width, bool picture)
{
    return [=](Keyboard& k) {
        k.tabTo("Command5").press(Qt::Key_Space)
            .tabTo("Text2").type(QString::fromUtf8(name)).tabTo("Text3").type("4").tabTo("Text4").type(width)
            .tabTo("Command1").press(Qt::Key_Space).expectFocus("TreeView1")
            .press(Qt::Key_Home).press(Qt::Key_Right).press(Qt::Key_Down, 2).press(Qt::Key_Return)
            .tabTo("Command2").press(Qt::Key_Space).expectFocus("List1").press(Qt::Key_Down).press(Qt::Key_Return);
        if (picture)
            k.tabTo("Picture2").press(Qt::Key_Space);
        k.tabTo("Command6").press(Qt::Key_Space);
    };
}

// 管理项目设置: a new office with the boxes given (code, name, address, head), its
// department from the picker button and its type.
std::function<void(Keyboard&)> NewOffice(QStringList boxes)
{
    return [=](Keyboard& k) {
        k.tabTo("Command1").press(Qt::Key_Space).expectFocus("Text9(0)");
        for (int i = 0; i < boxes.size(); ++i)
            if (!boxes[i].isEmpty())
                k.tabTo(QStringLiteral("Text9(%1)").arg(i)).type(boxes[i]);
        k.tabTo("Command5").press(Qt::Key_Space).expectFocus("TreeView1").press(Qt::Key_Home).press(Qt::Key_Return)
            .tabTo("Combo1").press(Qt::Key_Down)
            .tabTo("Command3D20").press(Qt::Key_Space);
    };
}

const QVector<Refusal>& Refusals()
{
    static const QVector<Refusal> cases = {
        // 合同类型设置
        {"合同类型设置 a code taken", "合同类型设置",
         [](Keyboard& k) {
             k.tabTo("Command2").press(Qt::Key_Space).tabTo("Text1").type("05").tabTo("Text2").type("测试合同")
                 .tabTo("Combo1").press(Qt::Key_Down).tabTo("Command1").press(Qt::Key_Space)
                 .expectMessage("你未设置对应科目").press(Qt::Key_Y);
         },
         "05编号已经存在，请输入新的合同类型编号", "Text1"},
        {"合同类型设置 no name", "合同类型设置",
         [](Keyboard& k) {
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
             k.tabTo("Grid1").press(Qt::Key_Up, 6)  // 2 停车费
                 .tabTo("Text1(3)").press(Qt::Key_A, Qt::ControlModifier).type("abc")
                 .tabTo("Command1").press(Qt::Key_Space);
         },
         "税率必须是数字", "Text1(3)"},
        {"收费项目设置 no name", "收费项目设置",
         [](Keyboard& k) {
             k.tabTo("Grid1").press(Qt::Key_Up, 6)
                 .tabTo("Text1(1)").press(Qt::Key_A, Qt::ControlModifier).press(Qt::Key_Delete)
                 .tabTo("Command1").press(Qt::Key_Space);
         },
         "请输入项目", "Text1(1)"},
        // 房屋性质设置
        {"房屋性质设置 a code taken", "房屋性质设置",
         [](Keyboard& k) {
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
             k.tabTo("Grid1").press(Qt::Key_Up)  // 13 门禁卡押金
                 .tabTo("Text1(1)").press(Qt::Key_A, Qt::ControlModifier).press(Qt::Key_Delete)
                 .tabTo("Command1").press(Qt::Key_Space);
         },
         "请输入押金项目名称！", "Text1(1)"},
        // 供应商设置
        {"供应商设置 no name", "供应商设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2)  // GF002
                 .tabTo("Text2").press(Qt::Key_A, Qt::ControlModifier).press(Qt::Key_Delete)
                 .tabTo("Command3").press(Qt::Key_Space);
         },
         "请输入供应商名称！", "Text2"},
        // 票据类型设置
        {"票据类型设置 a code taken", "票据类型设置",
         [](Keyboard& k) {
             k.tabTo("Command1").press(Qt::Key_Space).expectFocus("Text1").type("FP01")
                 .tabTo("Text2").type("押金收据").tabTo("Text4").type("20")
                 .tabTo("Command2").press(Qt::Key_Space);
         },
         "FP01票据类型编号已经存在", "Text1"},
        {"电子发票接口设置 no address", "电子发票接口设置",
         [](Keyboard& k) { k.tabTo("Command1").press(Qt::Key_Space); }, "请输入URL", "Text1"},
        {"开票服务器及纳税人设置 a port out of range", "开票服务器及纳税人设置",
         [](Keyboard& k) {
             k.tabTo("Text1(1)").press(Qt::Key_A, Qt::ControlModifier).type("99999").tabTo("Command1").press(Qt::Key_Space);
         },
         "端口号必须是1到65535之间的整数", "Text1(1)"},
        {"管理处对应税控钥匙设置 no key", "管理处对应税控钥匙设置",
         [](Keyboard& k) { k.tabTo("List1").press(Qt::Key_Down, 2).tabTo("Command1").press(Qt::Key_Space); },
         "税控钥匙标识(开票终端标识)不能为空", "Text1(2)"},
        // 文件类型及名称设置: 新增 on a type chosen in the grid, and the new-type mode the window opens in.
        {"文件类型及名称设置 no type name", "文件类型及名称设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).check("01 shown", Shows("Text1", "01"))
                 .tabTo("Command1").press(Qt::Key_Space).expectFocus("Text1").type("03")
                 .tabTo("Command2").press(Qt::Key_Space);
         },
         "请输入类型名称", "Text2"},
        {"文件类型及名称设置 a type code taken", "文件类型及名称设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("Command1").press(Qt::Key_Space).expectFocus("Text1")
                 .type("02").tabTo("Text2").type("租赁文件").tabTo("Command2").press(Qt::Key_Space);
         },
         "02类型编号已经存在，请输入新的类型编号", "Text1"},
        {"文件类型及名称设置 a type code taken as the window opens", "文件类型及名称设置",
         [](Keyboard& k) {
             k.expectFocus("Text1").type("01").tabTo("Text2").type("租赁文件").tabTo("Command2").press(Qt::Key_Space);
         },
         "01类型编号已经存在，请输入新的类型编号", "Text1"},
        // The export window over it: a path into a folder that is not there.
        {"输出至Excel a folder that is not there", "管理项目设置",
         [](Keyboard& k) {
             k.tabTo("Command3D8").press(Qt::Key_Space)
                 .waitFor("the export window", [] {
                     QWidget* f = QApplication::focusWidget();
                     return f && f->window()->objectName() == QLatin1String("frmToExcel");
                 })
                 .tabTo("Text1(0)").press(Qt::Key_A, Qt::ControlModifier).type("/no-such-folder-for-quillon/offices.xlsx")
                 .tabTo("Command2").press(Qt::Key_Space);
         },
         "输出到Excel失败", "Text1(0)"},
        {"输出至Excel no title", "管理项目设置",
         [](Keyboard& k) {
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
    return cases;
}

// The focus is in the active window, and a box at fault shows its whole text selected.
QString InTheActiveWindowSelected()
{
    QWidget* f = QApplication::focusWidget();
    if (!f || f->window() != QApplication::activeWindow())
        return "the focus (on " + ControlName(f) + ") is not in the active window";
    if (!WindowOf(f))
        return "the focus left the settings window";
    auto* edit = qobject_cast<QLineEdit*>(f);
    if (edit && !edit->text().isEmpty() && edit->selectedText() != edit->text())
        return "the text \"" + edit->text() + "\" is not selected";
    return QString();
}

}  // namespace

TEST_F(RefusalSweep, AfterARefusalTheKeysGoOnInTheBoxAtFault)
{
    for (const Refusal& c : Refusals()) {
        SCOPED_TRACE(c.name);
        if (c.prepare)
            c.prepare();
        Keyboard k;
        OpenByMenu(k, QString::fromUtf8(c.command));
        c.keys(k);
        k.expectMessage(QString::fromUtf8(c.message)).press(Qt::Key_Return)
            .waitFor("the message closed", [] { return QApplication::activeModalWidget() == nullptr; })
            .expectFocus(QString::fromUtf8(c.focus))
            .check("the focus", InTheActiveWindowSelected);
        EXPECT_TRUE(k.run()) << k.failure().toStdString() << "; messages: " << k.messageTexts().join(" / ").toStdString();
        SetFileDialogHandler({});
        Keyboard close;
        CloseModalWindows(close);
        close.run();
        CloseEveryWindow();
    }
}
