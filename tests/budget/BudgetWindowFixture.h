#pragma once
// The budget window opened as a child of the main window on the demo company.
#include "support/DemoFixture.h"
#include "support/Gestures.h"

#include "budget/Frm预算计划体系设置.h"
#include "app/MDIForm1.h"
#include "shell/WindowHost.h"

#include <QDate>
#include <QMdiSubWindow>

namespace testsupport {

class BudgetWindowTest : public DemoTest {
protected:
    // No menu command opens the window: it is shown the way the main window shows its children.
    Frm预算计划体系设置* open()
    {
        MDIForm1* main = MDIForm1::instance();
        main->resize(1280, 960);
        main->show();
        main->activateWindow();
        w = OpenForm<Frm预算计划体系设置>(Placement::Child);
        w->activateWindow();
        QApplication::processEvents();
        return w;
    }
    QLineEdit* text1(int i) { return Find<QLineEdit>(w, QStringLiteral("Text1(%1)").arg(i)); }
    QLineEdit* text2(int i) { return Find<QLineEdit>(w, QStringLiteral("Text2(%1)").arg(i)); }
    // Clicks a list row as the user does.
    static void clickRow(FlexGrid* grid, int row)
    {
        if (!grid->isVisible()) {
            grid->setRow(row);
            emit grid->Click();
            return;
        }
        ClickCell(grid, row, 1);
    }
    // The row of a list whose given column holds text, or -1.
    static int rowWith(FlexGrid* grid, int col, const QString& text)
    {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, col) == text)
                return r;
        return -1;
    }
    static QString rowText(FlexGrid* grid, int row, int first, int last)
    {
        QStringList out;
        for (int c = first; c <= last; ++c)
            out << grid->TextMatrix(row, c);
        return out.join('|');
    }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    // Picks the system of the list row with the code.
    void selectSystem(const QString& code)
    {
        const int row = rowWith(w->MSFlexGrid1, 1, code);
        ASSERT_GT(row, 0) << code.toStdString();
        w->SSTab1->setCurrentIndex(0);
        clickRow(w->MSFlexGrid1, row);
    }
    static void choose(QComboBox* box, const QString& text)
    {
        const int i = box->findText(text, Qt::MatchExactly);
        box->setCurrentIndex(i);
        if (i >= 0)
            emit box->activated(i);
        else if (box->isEditable())
            box->setEditText(text);
    }

    Frm预算计划体系设置* w = nullptr;
};

}  // namespace testsupport
