// Waits under a window manager: a window of a large company chosen from the menu with the
// real mouse has the menu gone from the screen, the window painted where it was, and the
// busy pointer up before the opening reads its first row.
#include "wm/Session.h"
#include "support/Waits.h"

#include "platform/db/Db.h"

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>

#include <optional>

using namespace testsupport;

namespace {

class Waits : public WmTest {};


// What the X server shows at a part of the screen.
QImage ScreenAt(const QRect& r)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// The share of pixels two pictures of one place have alike.
double Alike(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            same += a.pixel(x, y) == b.pixel(x, y);
    return double(same) / (qint64(a.width()) * a.height());
}

bool Mapped(unsigned long window)
{
    return x11::Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)})
        .contains(QStringLiteral("IsViewable"));
}

}  // namespace

TEST_F(Waits, TheMenuIsGoneAndTheBusyPointerUpBeforeASlowOpeningReads)
{
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    // A company whose lists take a while to read.
    batch(QStringLiteral(
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 20000)"
        " INSERT INTO 供方信息 (供应商编号, 供应商名称, 类别, 开始日期) SELECT printf('GY%06d', i), '供应商' || i, '01', '2020-01-01' FROM c;"
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 20000)"
        " INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) SELECT 900000 + i, '科目' || i, NULL FROM c;"
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 20000)"
        " INSERT INTO SetupSFXM (DH, XM, 收费类别) SELECT 90000 + i, '收费项目' || i, '日常收费' FROM c;"
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 5000)"
        " INSERT INTO 合同类型 (合同类型编号, 合同类型, 合同类别) SELECT printf('HX%05d', i), '合同类型' || i, '其他' FROM c;"));
    const QStringList commands = {QStringLiteral("供应商设置"), QStringLiteral("会计科目设置"), QStringLiteral("收费项目设置"),
                                  QStringLiteral("合同类型设置")};
    for (const QString& command : commands) {
        SCOPED_TRACE(command.toStdString());
        QAction* item = m->MenuItem(command);
        ASSERT_TRUE(item);
        QMenu* menu = nullptr;
        for (QObject* o : item->associatedObjects())
            if (auto* owner = qobject_cast<QMenu*>(o))
                menu = owner;
        ASSERT_TRUE(menu);
        // The menu opened by a click on its title, as a user opens it.
        const QRect title = m->menuBar()->actionGeometry(menu->menuAction());
        x11::ClickAt(Device(m->menuBar()->mapToGlobal(title.center())));
        ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); })) << "the menu did not open";
        ASSERT_TRUE(WaitUntilExposed(menu));
        const QRect drawn(menu->mapToGlobal(QPoint()), menu->size());
        const QRect inDevice(Device(drawn.topLeft()), Device(drawn.bottomRight() + QPoint(1, 1)) - Device(drawn.topLeft()));
        // The menu drawn on the screen: what the screen shows there stays as it is.
        QImage open = ScreenAt(inDevice);
        ASSERT_TRUE(WaitUntil(
            [&] {
                QApplication::processEvents();
                const QImage now = ScreenAt(inDevice);
                const bool still = Alike(open, now) > 0.99;
                open = now;
                return still;
            },
            QStringLiteral("the menu drawn")));

        // What the screen and the pointer are as the window reads its first row.
        struct AtFirstRead {
            bool mapped = true, busy = false;
            QImage screen;
        };
        std::optional<AtFirstRead> seen;
        Db::SetStatementHook([&](const QString&) {
            if (seen)
                return;
            seen.emplace();
            seen->mapped = Mapped(menu->winId());
            seen->busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            seen->screen = ScreenAt(inDevice);
            if (const QString screens = qEnvironmentVariable("QUILLON_SCREENS"); !screens.isEmpty())
                ScreenAt(QGuiApplication::primaryScreen()->geometry()).save(screens + "/" + command + " (whole screen as the reads began).png");
        });
        struct Unhook {
            ~Unhook() { Db::SetStatementHook({}); }
        } unhook;
        x11::ClickAt(Device(menu->mapToGlobal(menu->actionGeometry(item).center())));
        ASSERT_TRUE(WaitUntil([&] { return openedBy(command) != nullptr; })) << "the window did not open";
        Db::SetStatementHook({});
        ASSERT_TRUE(seen) << "the opening read nothing";
        EXPECT_FALSE(seen->mapped) << "the menu was still mapped as the reads began";
        EXPECT_TRUE(seen->busy) << "the pointer was not the busy pointer as the reads began";
        // The place of the menu shows the window under it, painted, not the menu's pixels.
        EXPECT_LT(Alike(open, seen->screen), 0.5) << "the menu was still drawn on the screen as the reads began";
        if (const QString screens = qEnvironmentVariable("QUILLON_SCREENS"); !screens.isEmpty()) {
            open.save(screens + "/" + command + " (menu open).png");
            seen->screen.save(screens + "/" + command + " (as the reads began).png");
        }
        Form* f = openedBy(command);
        f->setProperty("closingWithoutQuestions", true);
        f->frame()->close();
        settle();
        QApplication::processEvents();
    }
}
