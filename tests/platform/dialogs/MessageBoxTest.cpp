#include "platform/dialogs/Messages.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <gtest/gtest.h>
#include <memory>

// A box is at least as wide as its whole title in the title bar (text in the title bar's
// font, the icon and the caption buttons), however short its text.
TEST(MessageBoxes, AreAtLeastAsWideAsTheirTitle)
{
    struct Case {
        QString title, text;
        int style;
    };
    const std::vector<Case> cases = {
        {"费用类别设置", "ok", vb::vbInformation},
        {"关于 Quillon 物业管理系统设置台", "1.0", vb::vbOKOnly},
        {"开票服务器及纳税人设置：税控钥匙与管理处的对应关系已经改变", "是否保存?", vb::vbYesNo + vb::vbQuestion},
    };
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int button = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        std::unique_ptr<QMessageBox> box(MakeMessageBox({c.text, c.title, c.style}));
        box->show();
        QApplication::processEvents();
        EXPECT_EQ(box->windowTitle(), c.title);
        EXPECT_EQ(box->text(), c.text);
        EXPECT_GE(box->width(), QFontMetrics(titleFont).horizontalAdvance(c.title) + 4 * button);
        EXPECT_GE(box->width(), TitleBarWidth(c.title));
        box->close();
    }
}

// A long text still sets the width, as it did: the title only ever widens a box.
TEST(MessageBoxes, ALongTextStillWidensTheBox)
{
    const QString text = QString("请先选择要查看的附件，再按查看。").repeated(4);
    std::unique_ptr<QMessageBox> shortTitle(MakeMessageBox({text, "提示", vb::vbInformation}));
    std::unique_ptr<QMessageBox> plain(MakeMessageBox({"ok", "提示", vb::vbInformation}));
    shortTitle->show();
    plain->show();
    QApplication::processEvents();
    EXPECT_GT(shortTitle->width(), plain->width());
    EXPECT_GE(plain->width(), TitleBarWidth("提示"));
}
