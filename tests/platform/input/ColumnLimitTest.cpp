#include "support/ColumnBoxes.h"
#include "support/Fixture.h"

#include "platform/input/ColumnLimit.h"
#include "platform/input/Input.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace testsupport;

TEST(ColumnLimit, WidthsComeFromTheSqlServerSchema)
{
    EXPECT_EQ(ColumnWidth("FWXZK", "FWXZ_DH"), 20);
    EXPECT_EQ(ColumnWidth("[fwxzk]", "[FWXZ_XZ]"), 50);
    EXPECT_EQ(ColumnWidth("职能部门new", "职能部门名称"), 100);
    // The table created only where missing counts as well.
    EXPECT_EQ(ColumnWidth("财务科目", "科目代号"), 50);
    EXPECT_EQ(ColumnWidth("奖金类审批流程设置", "提交部门"), 0);  // nvarchar(max)
    EXPECT_EQ(ColumnWidth("收款方式列表", "费率"), 0);             // not text
    EXPECT_EQ(ColumnWidth("FWXZK", "没有的列"), 0);
    EXPECT_EQ(ColumnWidth("没有的表", "FWXZ_DH"), 0);
}

// Every kind of box takes what the column holds, typed or pasted, and no more.
TEST(ColumnLimit, EveryKindOfBoxHoldsTheColumn)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* line = new QLineEdit;
    line->setObjectName("line");
    auto* combo = new QComboBox;
    combo->setObjectName("combo");
    MakeEditableCombo(combo);
    auto* plain = new QPlainTextEdit;
    plain->setObjectName("plain");
    auto* rich = new QTextEdit;
    rich->setObjectName("rich");
    for (QWidget* w : {static_cast<QWidget*>(line), static_cast<QWidget*>(combo), static_cast<QWidget*>(plain),
                       static_cast<QWidget*>(rich)})
        layout->addWidget(w);
    LimitToColumn(line, "FWXZK", "FWXZ_DH");
    LimitToColumn(combo, "FWXZK", "FWXZ_DH");
    LimitToColumn(plain, "FWXZK", "FWXZ_XZ");
    LimitToColumn(rich, "FWXZK", "FWXZ_XZ");
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ExpectBoxHoldsColumn(line, "FWXZK", "FWXZ_DH");
    ExpectBoxHoldsColumn(combo, "FWXZK", "FWXZ_DH", QChar(0x4e00));
    ExpectBoxHoldsColumn(plain, "FWXZK", "FWXZ_XZ");
    ExpectBoxHoldsColumn(rich, "FWXZK", "FWXZ_XZ", QLatin1Char('a'));

    // A line break in a multi-line box is a character of the column too.
    plain->clear();
    plain->setFocus();
    QTest::keyClicks(plain, QString(48, 'x'));
    QTest::keyClick(plain, Qt::Key_Return);
    QTest::keyClicks(plain, "yz");
    EXPECT_EQ(plain->toPlainText(), QString(48, 'x') + "\ny");

    // An item of the combo's list is shown whole; the user may shorten it, not lengthen it.
    const QString longItem = QString(25, 'c');
    combo->addItems({"短", longItem});
    combo->setCurrentIndex(1);
    EXPECT_EQ(combo->currentText(), longItem);
    combo->lineEdit()->setFocus();
    combo->lineEdit()->end(false);
    QTest::keyClick(combo->lineEdit(), Qt::Key_D);
    EXPECT_EQ(combo->currentText(), longItem);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(combo->currentText(), QString(24, 'c'));
}
