// A blank inside a code is refused however it comes: a half-width one typed, a full-width
// one typed, or one an input method commits on its own after the code. None is dropped
// silently so that "bx　10" would be stored as "bx10".
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/InputMethod.h"

#include "invoicing/frm票据类型设置.h"
#include "workflows/frm签报流程设置.h"

#include <QLineEdit>

#include <functional>

using namespace testsupport;

namespace {

class CodeBlanks : public DbTest {};

struct Way {
    const char* name;
    std::function<void(QLineEdit*)> blank;  // the blank after "bx", as it comes
};

const Way Ways[] = {
    {"a half-width blank typed", [](QLineEdit* box) { TypeKeys(box, " "); }},
    {"a full-width blank typed", [](QLineEdit* box) { TypeKeys(box, QStringLiteral("　")); }},
    {"a full-width blank an input method commits", [](QLineEdit* box) { ASSERT_EQ(Compose(QStringLiteral("　")), QString()); }},
};

// The code box of a window in add mode, focused; what its save stores under the code.
struct Box {
    const char* name;
    std::function<QLineEdit*()> open;
};

}  // namespace

TEST_F(CodeBlanks, ABlankInsideACodeIsRefusedWhateverItsWidthAndRoad)
{
    loadDemo();
    const Box boxes[] = {
        {"签报流程设置",
         [] {
             auto* w = OpenWindow<frm签报流程设置>();
             const int i = w->Combo1->findText("减免签报");
             w->Combo1->setCurrentIndex(i);
             emit w->Combo1->activated(i);
             Click(w->Command7);
             return w->Text1;
         }},
        {"票据类型设置",
         [] {
             auto* w = OpenWindow<frm票据类型设置>();
             Click(w->Command1);
             return w->Text1;
         }},
    };
    for (const Box& b : boxes)
        for (const Way& way : Ways) {
            SCOPED_TRACE(std::string(b.name) + ", " + way.name);
            QLineEdit* box = b.open();
            ASSERT_TRUE(box->isEnabled() && !box->isReadOnly());
            box->setFocus();
            QApplication::processEvents();
            ASSERT_TRUE(box->hasFocus());
            TypeKeys(box, "bx");
            way.blank(box);
            msgs->clear();
            TypeKeys(box, "10");
            EXPECT_NE(box->text(), "bx10");
            EXPECT_EQ(box->text().trimmed(), "bx");
            EXPECT_FALSE(msgs->texts().isEmpty());
            if (!msgs->texts().isEmpty())
                EXPECT_EQ(msgs->texts().first(), "代号中间不能有空格，请重新输入");
            UnloadEveryWindow();
        }
}
