// What a screen reader calls the controls of a window laid out as the console's windows
// are (labels and boxes placed by position, frames with titles, picture buttons): the
// names come from the labels beside them, with no window naming anything itself.
#include "support/Fixture.h"

#include "platform/widgets/AccessibleNames.h"
#include "platform/widgets/DropDown.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/ListBox.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QLabel* Label(QWidget* parent, const QString& text, int x, int y, int w = 60)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 18);
    return l;
}

template <class T>
T* Control(T* c, const QString& name, int x, int y, int w = 120, int h = 22)
{
    c->setObjectName(name);
    c->setGeometry(x, y, w, h);
    return c;
}

QString Spoken(QWidget* w)
{
    if (qobject_cast<QComboBox*>(w))
        return w->accessibleName();
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

}  // namespace

TEST(AccessibleNames, EveryBoxAfterItsLabelEveryPictureButtonAfterWhatItDoes)
{
    Form form;
    form.resize(700, 400);
    // Two boxes on a line, each after its label: 金额下限 is told from 金额上限.
    Label(&form, "金额下限", 10, 12);
    auto* low = Control(new QLineEdit(&form), "low", 80, 10);
    Label(&form, "金额上限：", 210, 12);
    auto* high = Control(new QLineEdit(&form), "high", 280, 10);
    // A label above its list; a label spaced out and with a mnemonic.
    Label(&form, "岗位列表", 10, 40);
    auto* posts = Control(new ListBox(&form), "posts", 10, 60, 150, 80);
    Label(&form, "部    门(&D)", 200, 62);
    auto* dept = Control(new QLineEdit(&form), "dept", 280, 60);
    auto* pick = Control(new QPushButton(&form), "pick", 402, 60, 22);
    SetPickerValueBox(pick, dept);
    // A buddy wins over what is nearer.
    auto* named = Label(&form, "编号", 10, 160);
    auto* code = Control(new QComboBox(&form), "code", 200, 160);
    Label(&form, "近处", 130, 162);
    named->setBuddy(code);
    // Move buttons, and a … beside a box with no picker set.
    auto* up = Control(new QPushButton("↑", &form), "up", 600, 60, 30);
    auto* down = Control(new QPushButton("↓", &form), "down", 600, 100, 30);
    Label(&form, "备注", 10, 200);
    auto* remark = Control(new QLineEdit(&form), "remark", 80, 200);
    auto* more = Control(new QPushButton("…", &form), "more", 202, 200, 22);
    // A frame's title names the box in it with no label of its own; a box between a label
    // and another box takes the label, the other the title.
    auto* frame = Control(new QGroupBox("供应商类别", &form), "frame", 10, 240, 500, 100);
    Label(frame, "名称", 10, 30);
    auto* name = Control(new QLineEdit(frame), "name", 80, 28);
    auto* other = Control(new QLineEdit(frame), "other", 210, 28);
    // A name the window gives is kept.
    auto* own = Control(new QLineEdit(&form), "own", 520, 200);
    own->setAccessibleName("自定");
    Label(&form, "不用", 450, 202);

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Made once the window shows, as a new row's picker is.
    Label(&form, "新行", 10, 360)->show();
    auto* late = Control(new QLineEdit(&form), "late", 80, 360);
    late->show();

    const std::pair<QWidget*, QString> expected[] = {
        {low, "金额下限"}, {high, "金额上限"}, {posts, "岗位列表"},   {dept, "部门"},   {pick, "选择部门"},
        {code, "编号"},    {up, "上移"},      {down, "下移"},         {remark, "备注"}, {more, "选择备注"},
        {name, "名称"},    {other, "供应商类别"}, {own, "自定"},     {late, "新行"},
    };
    for (const auto& [control, want] : expected)
        EXPECT_EQ(Spoken(control), want) << control->objectName().toStdString();
    EXPECT_EQ(named->buddy(), code);
}

// A label whose text the window changes names its box anew when the window shows again.
TEST(AccessibleNames, ALabelChangedNamesItsBoxAgainWhenTheWindowShows)
{
    Form form;
    form.resize(300, 100);
    auto* label = Label(&form, "开始日期", 10, 12);
    auto* box = Control(new QLineEdit(&form), "box", 80, 10);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(box->accessibleName(), "开始日期");
    form.hide();
    label->setText("结束日期");
    form.show();
    EXPECT_EQ(box->accessibleName(), "结束日期");
}
