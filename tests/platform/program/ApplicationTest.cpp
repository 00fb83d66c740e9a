#include "support/Fixture.h"
#include "support/Sanitizers.h"

#include "platform/core/Errors.h"
#include "platform/widgets/Form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace testsupport;

namespace {

class Backstop : public DbTest {};

// A handler that throws, whatever it throws, reports in the program's wording and the
// window goes on working: the next press runs the handler again.
TEST_F(Backstop, AnErrorLeavingAHandlerIsReportedAndTheProgramGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> raise;
        QString text;
    };
    const QVector<Case> cases = {
        {"driver error", [] { Db::Query("select * from no_such_table"); }, "错误号：1\r\n错误描述：no such table: no_such_table"},
        {"program error", [] { throw AppError(91, "对象变量未设置"); }, "错误号：91\r\n错误描述：对象变量未设置"},
        {"library error", [] { throw std::out_of_range("index out of range"); }, "错误号：5\r\n错误描述：index out of range"},
        {"anything", [] { throw 42; }, "错误号：5\r\n错误描述：无效的过程调用或参数"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ThrownThroughQt thrown;
        msgs->clear();
        Form window;
        auto* button = new QPushButton("执行", &window);
        auto* box = new QLineEdit(&window);
        box->move(0, 40);
        int runs = 0;
        QObject::connect(button, &QPushButton::clicked, &window, [&] {
            ++runs;
            c.raise();
        });
        QObject::connect(box, &QLineEdit::returnPressed, &window, [&] { c.raise(); });
        Activate(&window);

        // A press as the mouse makes it (Click() would call the handler directly).
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(runs, 2);
        ASSERT_EQ(msgs->shown().size(), 2);
        EXPECT_EQ(msgs->shown()[0].text, c.text);
        EXPECT_EQ(msgs->shown()[0].title, "提示");
        EXPECT_EQ(msgs->shown()[0].icon(), vb::vbInformation);

        // Keys and timers reach handlers through the same application object.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTimer::singleShot(0, &window, [&] { c.raise(); });
        QTest::qWait(20);
        EXPECT_EQ(msgs->shown().size(), 4);
        EXPECT_EQ(msgs->last(), c.text);
        EXPECT_EQ(programEnds, 0);
        EXPECT_TRUE(window.isVisible());
    }
}

}  // namespace
