#include "BudgetWindowFixture.h"

#include <QTextCursor>

using namespace testsupport;

namespace {

class FormulaTest : public BudgetWindowTest {
protected:
    // System 2 (subjects 11-19) on the formula tab, subject at the given row being edited.
    void openOnSubject(int row)
    {
        open();
        selectSystem("YS02");
        w->SSTab1->setCurrentIndex(2);
        QApplication::processEvents();
        Type(w->Text9, QString::number(row));
        QTest::keyClick(w->Text9, Qt::Key_Return);
        QApplication::processEvents();
    }
    void setFormula(const QString& text) { w->Text4->setPlainText(text); }
    QString formula() const { return w->Text4->toPlainText(); }
    // Clicks the formula box with the caret landing after pos characters.
    void clickAt(int pos)
    {
        QTextCursor c(w->Text4->document());
        c.setPosition(pos);
        const QRect r = w->Text4->cursorRect(c);
        QTest::mouseClick(w->Text4->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 1, r.center().y()));
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void select(int start, int length)
    {
        QTextCursor c = w->Text4->textCursor();
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        w->Text4->setTextCursor(c);
    }
    QString selected() const { return w->Text4->textCursor().selectedText(); }
    int caret() const { return w->Text4->textCursor().position(); }
    QString stored(qint64 subject)
    {
        const QVariant v = scalar("SELECT 公式 FROM 公式表 WHERE 体系明细ID = ?", {subject});
        return v.isNull() ? QString("<null>") : v.toString();
    }
};

}  // namespace

TEST_F(FormulaTest, AClickSelectsTheWholeElementBeforeTheCaret)
{
    openOnSubject(9);
    struct Case {
        const char* text;
        int caret;
        const char* selection;
    };
    const Case cases[] = {
        {"R12E+5", 2, "R12E"},      // inside a token
        {"R12E+5", 4, "R12E"},      // right after it, more text following
        {"R12E+5", 5, "+"},         // right after an operator
        {"5+123*2", 3, "123*"},     // inside a number: the number and what follows
        {"5+123*2", 0, "5+"},       // before the first character
        {"123+R1E", 2, "123+"},     // a number that starts the text
        {"(R1E-R2E)", 1, "("},
        {"R1E+R2E", 7, ""},         // at the end nothing changes
        {"1.25*R3E", 3, "1.25*"},
    };
    for (const Case& k : cases) {
        setFormula(QString::fromUtf8(k.text));
        clickAt(k.caret);
        EXPECT_EQ(selected(), QString::fromUtf8(k.selection)) << k.text << " @" << k.caret;
    }
}

TEST_F(FormulaTest, KeysTokensAndCaretButtonsEditTheFormula)
{
    openOnSubject(9);
    struct Key {
        const char* before;
        int start, length;
        int key;  // index of Command13
        const char* after;
        int caret;
    };
    const Key keys[] = {
        {"R1E+R2E", 3, 1, 15, "R1E*+R2E", 4},  // one character selected: the key goes in front
        {"R1E+R2E", 4, 3, 9, "R1E+0", 5},      // a token selected: the key replaces it
        {"12", 2, 0, 16, "12/", 3},            // nothing selected: at the caret
    };
    for (const Key& k : keys) {
        setFormula(k.before);
        select(k.start, k.length);
        Click(w->Command13[k.key]);
        EXPECT_EQ(formula(), QString::fromUtf8(k.after)) << k.before;
        EXPECT_EQ(caret(), k.caret) << k.before;
    }

    // Tokens from the list; the edited subject cannot name itself.
    setFormula("R1E-");
    select(4, 0);
    clickRow(w->MSFlexGrid3, 5);
    EXPECT_EQ(formula(), "R1E-R5E");
    // Moving through the list with the keys puts no token in.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
        QTest::keyClick(w->MSFlexGrid3, key);
    EXPECT_EQ(formula(), "R1E-R5E");
    clickRow(w->MSFlexGrid3, 9);
    EXPECT_EQ(formula(), "R1E-R5E");
    select(3, 1);
    clickRow(w->MSFlexGrid3, 2);
    EXPECT_EQ(formula(), "R1ER2E-R5E");
    EXPECT_EQ(selected(), "R2E");

    struct Edit {
        QPushButton* button;
        const char* before;
        int start, length;
        const char* after;
        const char* selection;
    };
    const Edit edits[] = {
        {w->Command14, "R1E+R2E", 3, 0, "R1+R2E", ""},         // back removes only the token's E
        {w->Command14, "R1E+R2E", 0, 3, "R1E+R2E", "R1E"},     // nothing before the selection
        {w->Command15, "R1E+R2E", 0, 3, "+R2E", "+"},          // del removes the selection
        {w->Command15, "R1E+R2E", 7, 0, "R1E+R2E", ""},
        {w->Command29[1], "R1E+R2E", 0, 3, "R1E+R2E", "+"},
        {w->Command29[1], "R1E+R2E", 3, 1, "R1E+R2E", "R2E"},
        {w->Command29[0], "R1E+R2E", 3, 1, "R1E+R2E", "R1E"},
        {w->Command29[0], "R1E+R2E", 4, 3, "R1E+R2E", "R1E"},
        {w->Command30, "R1E+R2E", 2, 0, "", ""},
    };
    for (const Edit& e : edits) {
        setFormula(e.before);
        select(e.start, e.length);
        Click(e.button);
        EXPECT_EQ(formula(), QString::fromUtf8(e.after)) << e.button->objectName().toStdString() << " " << e.before;
        EXPECT_EQ(selected(), QString::fromUtf8(e.selection)) << e.button->objectName().toStdString() << " " << e.before;
    }
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

TEST_F(FormulaTest, SaveStoresOnlyFormulasTheCheckAccepts)
{
    openOnSubject(9);
    EXPECT_EQ(text2(8)->text(), "4103");
    struct Case {
        const char* text;
        const char* message;  // empty: refused with the engine's text
        const char* storedAfter;
    };
    const Case cases[] = {
        {"R1E/R5E", "数据已保存！", "R1E/R5E"},
        {" (R1E+2)*3 ", "数据已保存！", "(R1E+2)*3"},
        {"1/0", nullptr, "(R1E+2)*3"},
        {"(1+", nullptr, "(R1E+2)*3"},
        {"2R1E", nullptr, "(R1E+2)*3"},
        {"R1E/(R2E-R2E)", nullptr, "(R1E+2)*3"},
        {"R1E/(3-3)", nullptr, "(R1E+2)*3"},
        {"R2ER3E", nullptr, "(R1E+2)*3"},  // two operands side by side
        {"R2E5", nullptr, "(R1E+2)*3"},
        {"R1+R2E", nullptr, "(R1E+2)*3"},  // a token without its E cannot be expanded
        {"100/(R3E-2)", "数据已保存！", "100/(R3E-2)"},  // zero for some figures only
        {"1/(R3E*3-6)", "数据已保存！", "1/(R3E*3-6)"},
        {"", "数据已保存！", "<null>"},
    };
    for (const Case& k : cases) {
        msgs->clear();
        setFormula(QString::fromUtf8(k.text));
        Click(w->Command31);
        ASSERT_EQ(msgs->shown().size(), 1) << k.text;
        EXPECT_EQ(msgs->shown()[0].title, "系统提示");
        EXPECT_EQ(msgs->shown()[0].icon(), int(vb::vbInformation));
        if (k.message)
            EXPECT_EQ(msgs->last(), QString::fromUtf8(k.message)) << k.text;
        else
            EXPECT_NE(msgs->last(), "数据已保存！") << k.text;
        EXPECT_EQ(stored(19), QString::fromUtf8(k.storedAfter)) << k.text;
        EXPECT_EQ(count("公式表", "体系明细ID = 19"), 1);
        EXPECT_EQ(caret(), QString::fromUtf8(k.text).trimmed().size()) << k.text;
    }

    // A failed write does not say it was saved.
    exec("CREATE TRIGGER fail_formula BEFORE INSERT ON 公式表 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    msgs->clear();
    setFormula("R1E");
    Click(w->Command31);
    EXPECT_EQ(msgs->texts(), QStringList({"disk full"}));

    // While a new subject is being added nothing is stored or said.
    w->SSTab1->setCurrentIndex(1);
    Click(w->Command12);
    w->SSTab1->setCurrentIndex(2);
    EXPECT_EQ(w->SelectedSubjectId, 0);
    msgs->clear();
    setFormula("R1E");
    Click(w->Command31);
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(FormulaTest, TheRowBoxAndItsArrowsChooseTheEditedSubject)
{
    openOnSubject(0);
    EXPECT_EQ(w->Text9->text(), "1");
    EXPECT_EQ(text2(8)->text(), "6001");
    EXPECT_EQ(formula(), "R2E+R3E+R4E");
    Type(w->Text9, "99");
    QTest::keyClick(w->Text9, Qt::Key_Return);
    EXPECT_EQ(w->Text9->text(), "9");
    EXPECT_EQ(text2(8)->text(), "4103");
    Click(w->Command42[1]);
    EXPECT_EQ(w->Text9->text(), "9");
    Click(w->Command42[0]);
    EXPECT_EQ(w->Text9->text(), "8");
    EXPECT_EQ(text2(8)->text(), "660204");
    EXPECT_TRUE(formula().isEmpty());
    EXPECT_TRUE(msgs->shown().isEmpty());
    w->Text9->setFocus();
    QTest::keyClick(w->Text9, Qt::Key_A);
    EXPECT_EQ(msgs->texts(), QStringList({"只能输入数字"}));
    EXPECT_EQ(w->Text9->text(), "8");
}

// A row number that reaches the box by an input method in full-width digits is the row meant.
TEST_F(FormulaTest, TheRowBoxReadsFullWidthDigitsAsTheRowMeant)
{
    openOnSubject(0);
    Type(w->Text9, "８");
    QTest::keyClick(w->Text9, Qt::Key_Return);
    EXPECT_EQ(text2(8)->text(), "660204");
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(FormulaTest, ExpansionReplacesEveryTokenWithAFormulaLevelByLevel)
{
    openOnSubject(1);
    struct Setup {
        qint64 subject;
        const char* formula;
    };
    struct Case {
        QVector<Setup> formulas;  // stored formulas of system 2's subjects (rows 1-9 are IDs 11-19)
        const char* text;
        const char* expansion;
    };
    const Case cases[] = {
        {{}, "100", "100"},
        {{{13, "100"}}, "R3E+R3E", "(100)+(100)"},
        {{{11, "R2E*2"}, {12, "5"}}, "R1E", "((5)*2)"},
        {{{12, nullptr}}, "R2E-R4E", "R2E-R4E"},
        {{}, "R9E", "((R2E+R3E+R4E)-(R6E+R7E+R8E))"},
    };
    for (const Case& k : cases) {
        exec("DELETE FROM 公式表 WHERE ID > 100");
        exec("UPDATE 公式表 SET 体系明细ID = -体系明细ID WHERE 体系明细ID IN (11, 12, 13) AND ID < 100");
        if (k.formulas.isEmpty())
            exec("UPDATE 公式表 SET 体系明细ID = -体系明细ID WHERE 体系明细ID < 0");
        for (const Setup& s : k.formulas)
            exec("INSERT INTO 公式表 (ID, 体系明细ID, 公式) VALUES (?, ?, ?)",
                 {200 + s.subject, s.subject, s.formula ? QVariant(QString::fromUtf8(s.formula)) : Db::Null()});
        EXPECT_EQ(w->解析(QString::fromUtf8(k.text)), QString::fromUtf8(k.expansion)) << k.text;
        exec("UPDATE 公式表 SET 体系明细ID = -体系明细ID WHERE 体系明细ID < 0");
    }
}

TEST_F(FormulaTest, TheProfitFormulaIsExpandedStoredAndShown)
{
    exec("UPDATE 预算体系索引 SET 利润计算公式 = NULL, 利润计算对应科目 = NULL WHERE ID = 2");
    openOnSubject(1);
    w->Text10->setText("4103");
    Click(w->Command43[0]);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(text2(8)->text(), "4103");
    EXPECT_EQ(formula(), "R1E-R5E");
    const QString expansion = "(R2E+R3E+R4E)-(R6E+R7E+R8E)";
    EXPECT_EQ(scalar("SELECT 利润计算公式 FROM 预算体系索引 WHERE ID = 2").toString(), expansion);
    EXPECT_EQ(scalar("SELECT 利润计算对应科目 FROM 预算体系索引 WHERE ID = 2").toString(), "4103");
    setFormula("");
    Click(w->Command43[1]);
    EXPECT_EQ(formula(), expansion);
    // Selected again, the system shows what is stored.
    selectSystem("YS02");
    EXPECT_EQ(w->Text10->text(), "4103");
    EXPECT_EQ(w->Text10->property("Tag").toString(), expansion);
}

TEST_F(FormulaTest, TheProfitFormulaIsStoredOnlyForTheSubjectExpanded)
{
    exec("UPDATE 预算体系索引 SET 利润计算公式 = NULL, 利润计算对应科目 = NULL WHERE ID = 2");
    openOnSubject(1);
    const auto stored = [this] {
        const auto r = rows("SELECT 利润计算公式, 利润计算对应科目 FROM 预算体系索引 WHERE ID = 2");
        return Db::Text(r[0], "利润计算对应科目") + "=" + Db::Text(r[0], "利润计算公式");
    };
    const QString profit = "4103=(R2E+R3E+R4E)-(R6E+R7E+R8E)";
    struct Case {
        const char* code;
        const char* message;  // empty: stored without a word
        const char* after;
    };
    const Case cases[] = {
        {"9999", "科目代码 9999 不是本体系的科目，请重新输入！", "="},  // a code in no row
        {"4103", "", "4103=(R2E+R3E+R4E)-(R6E+R7E+R8E)"},
        {"600101", "科目 600101 没有计算公式，无法解析！", "4103=(R2E+R3E+R4E)-(R6E+R7E+R8E)"},  // not the last expansion
        {"9999", "科目代码 9999 不是本体系的科目，请重新输入！", "4103=(R2E+R3E+R4E)-(R6E+R7E+R8E)"},
    };
    for (const Case& k : cases) {
        msgs->clear();
        w->Text10->setText(QString::fromUtf8(k.code));
        Click(w->Command43[0]);
        if (*k.message) {
            EXPECT_EQ(msgs->texts(), QStringList({QString::fromUtf8(k.message)})) << k.code;
            EXPECT_TRUE(!msgs->shown().isEmpty() && msgs->shown()[0].title == "系统提示") << k.code;
        } else {
            EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        }
        EXPECT_EQ(stored(), QString::fromUtf8(k.after)) << k.code;
    }
    EXPECT_EQ(stored(), profit);
    EXPECT_EQ(w->Text10->property("Tag").toString(), "(R2E+R3E+R4E)-(R6E+R7E+R8E)");
}

TEST_F(FormulaTest, TheExpansionReadsTheStoredOrderAndWaitsForAnInsertion)
{
    openOnSubject(1);
    // 6602 (with a formula) moved above 600103 without saving: tokens still mean the stored rows.
    w->SSTab1->setCurrentIndex(1);
    clickRow(w->MSFlexGrid2, 5);
    Click(w->Command27[0]);
    ASSERT_EQ(w->MSFlexGrid2->TextMatrix(4, 1), "6602");
    w->SSTab1->setCurrentIndex(2);
    w->Text10->setText("4103");
    Click(w->Command43[0]);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(scalar("SELECT 利润计算公式 FROM 预算体系索引 WHERE ID = 2").toString(), "(R2E+R3E+R4E)-(R6E+R7E+R8E)");

    // Once saved the order is the one tokens name, and the token list shows it.
    w->SSTab1->setCurrentIndex(1);
    clickRow(w->MSFlexGrid2, 4);
    Click(w->Command28);
    EXPECT_EQ(w->MSFlexGrid3->TextMatrix(4, 1), "6602");
    w->SSTab1->setCurrentIndex(2);
    Click(w->Command43[0]);
    EXPECT_EQ(scalar("SELECT 利润计算公式 FROM 预算体系索引 WHERE ID = 2").toString(), "(R2E+R3E+(R6E+R7E+R8E))-R5E");

    // While a row is being inserted nothing is expanded and the insertion stays.
    exec("UPDATE 预算体系索引 SET 利润计算公式 = 'kept' WHERE ID = 2");
    w->SSTab1->setCurrentIndex(1);
    clickRow(w->MSFlexGrid2, 3);
    Click(w->Command26);
    ASSERT_EQ(w->Command26->text(), "取消插入");
    w->SSTab1->setCurrentIndex(2);
    msgs->clear();
    Click(w->Command43[0]);
    EXPECT_EQ(msgs->texts(), QStringList({"正在插入一行，请先保存新科目或取消插入！"}));
    EXPECT_EQ(scalar("SELECT 利润计算公式 FROM 预算体系索引 WHERE ID = 2").toString(), "kept");
    EXPECT_EQ(w->Command26->text(), "取消插入");
    EXPECT_EQ(w->SelectedSubjectId, 0);
}

TEST_F(FormulaTest, ACycleEndsTheExpansionWithAMessageAndWritesNothing)
{
    exec("INSERT INTO 公式表 (体系明细ID, 公式) VALUES (12, 'R1E*2')");  // R1E -> R2E -> R1E
    openOnSubject(1);
    const QVariant before = scalar("SELECT 利润计算公式 FROM 预算体系索引 WHERE ID = 2");
    w->Text10->setText("6001");
    Click(w->Command43[0]);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->shown()[0].title, "系统提示");
    EXPECT_TRUE(msgs->last().contains("循环")) << msgs->last().toStdString();
    EXPECT_TRUE(msgs->last().contains("经其他科目")) << msgs->last().toStdString();
    EXPECT_EQ(scalar("SELECT 利润计算公式 FROM 预算体系索引 WHERE ID = 2"), before);

    // A formula naming its own subject says so.
    exec("UPDATE 公式表 SET 公式 = 'R9E-R5E' WHERE 体系明细ID = 19");
    msgs->clear();
    w->Text10->setText("4103");
    Click(w->Command43[0]);
    EXPECT_EQ(msgs->texts(), QStringList({"公式循环引用：第 9 行科目 4103 的公式引用了它自己，无法解析"}));
    EXPECT_EQ(scalar("SELECT 利润计算公式 FROM 预算体系索引 WHERE ID = 2"), before);

    // A chain far longer than any stack could recurse through expands all the same.
    const int n = 20000;
    exec("DELETE FROM 公式表");
    batch("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 20000) "
          "INSERT INTO 预算体系明细表 (ID, 体系ID, 明细科目代号, 科目名称, 序) SELECT 1000 + i, 3, 'C' || i, 'N', i FROM k;"
          "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 19999) "
          "INSERT INTO 公式表 (体系明细ID, 公式) SELECT 1000 + i, 'R' || (i + 1) || 'E' FROM k;");
    w->SSTab1->setCurrentIndex(0);
    Click(w->Check1);
    selectSystem("YS03");
    QString expected = QString(n - 1, QLatin1Char('(')) + "R20000E" + QString(n - 1, QLatin1Char(')'));
    EXPECT_EQ(w->解析("R1E"), expected);
}
