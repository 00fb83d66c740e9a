// 删除 of a record that other settings still name by its code: in every window that
// deletes such a record, each place that names it keeps it (the window says which place),
// and once nothing names it any more the same keys delete it. A record added later under
// the code never takes over what named the old one.
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "common/RecordUse.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"

#include <QApplication>
#include <QTest>

using namespace testsupport;

namespace {

struct Case {
    QString command;
    QString record;  // the deleted record: "table.column", holding code
    QString code;
    // The grids the keys go through, each with the column that shows the row's code and
    // the code of the row to choose there; the last is the record's own.
    QVector<std::tuple<QString, int, QString>> path;
    QString button;
    const QVector<SubjectReference>& (*places)();
    QString prepare;  // rows the case needs beyond the demo company
};

const QVector<Case>& Cases()
{
    static const QVector<Case> cases = {
        {"合同类型设置", "合同类型.合同类型编号", "05", {{"MSFlexGrid1", 1, "05"}}, "Command3", &ContractTypeReferences, {}},
        {"文件类型及名称设置", "XZ文件类型.类型编号", "09", {{"MSFlexGrid1", 1, "09"}}, "Command3", &DocumentTypeReferences,
         "insert into XZ文件类型 (类型编号, 类型名称) values ('09', '会议纪要')"},
        {"文件类型及名称设置", "XZ文件名称.文件编号", "XZ009", {{"MSFlexGrid1", 1, "09"}, {"MSFlexGrid2", 1, "XZ009"}}, "Command4",
         &DocumentNameReferences,
         "insert into XZ文件类型 (类型编号, 类型名称) values ('09', '会议纪要');"
         "insert into XZ文件名称 (文件编号, 文件名称, 文件类型, 流程类型, 公用) values ('XZ009', '周例会纪要', '09', '单级', 1)"},
        {"管理项目设置", "设置管理处.GYD_DH", "09", {{"Grid6", 1, "09"}}, "Command3D22", &OfficeReferences,
         "insert into 设置管理处 (GYD_DH, GYD_Name) values ('09', '临江苑')"},
    };
    return cases;
}

class NamedRecordSweep : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
    // A row of the place naming code, the place's other required columns filled.
    void name(const SubjectReference& p, const QString& code)
    {
        QStringList columns{"[" + p.column + "]"};
        QVariantList values{code};
        for (const Db::Row& c : rows("pragma table_info([" + p.table + "])"))
            if (c.value("notnull").toInt() == 1 && c.value("pk").toInt() == 0 && c.value("dflt_value").isNull() &&
                c.value("name").toString() != p.column) {
                columns << "[" + c.value("name").toString() + "]";
                values << QStringLiteral("x");
            }
        exec("insert into [" + p.table + "] (" + columns.join(", ") + ") values (" +
                 QStringList(values.size(), QStringLiteral("?")).join(", ") + ")",
             values);
    }
    int stored(const Case& c)
    {
        const QStringList tc = c.record.split('.');
        return scalar("select count(*) from [" + tc[0] + "] where [" + tc[1] + "] = ?", {c.code}).toInt();
    }
    // Opens the window, chooses the record by the keys and presses 删除, every question
    // answered yes; false (with the failure added) when the keys could not get there.
    bool deleteByKeys(const Case& c)
    {
        msgs->clear();
        Keyboard open;
        OpenByMenu(open, c.command);
        if (!open.run()) {
            ADD_FAILURE() << open.failure().toStdString();
            return false;
        }
        Form* form = WindowOf(QApplication::focusWidget());
        for (const auto& [grid, col, code] : c.path) {
            auto* g = form ? form->findChild<FlexGrid*>(grid) : nullptr;
            int row = -1;
            for (int r = g ? g->FixedRows() : 0; g && r < g->Rows(); ++r)
                if (g->TextMatrix(r, col).trimmed() == code)
                    row = r;
            if (row < 0) {
                ADD_FAILURE() << grid.toStdString() << " lists no " << code.toStdString();
                return false;
            }
            Keyboard k;
            k.tabTo(grid).press(Qt::Key_Down, row - g->FixedRows() + 1);
            if (!k.run()) {
                ADD_FAILURE() << k.failure().toStdString();
                return false;
            }
            if (g->currentRow() != row) {
                ADD_FAILURE() << grid.toStdString() << ": the keys reached row " << g->currentRow() << ", not " << row;
                return false;
            }
        }
        Keyboard d;
        d.tabTo(c.button);
        if (!d.run()) {
            ADD_FAILURE() << d.failure().toStdString();
            return false;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QApplication::processEvents();
        CloseEveryWindow();
        return true;
    }
};

}  // namespace

TEST_F(NamedRecordSweep, ARecordStillNamedIsKeptAndSaysWhere)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE((c.command + " " + c.record + " " + c.code).toStdString());
        if (!c.prepare.isEmpty())
            batch(c.prepare);
        for (const SubjectReference& p : c.places()) {
            SCOPED_TRACE((p.table + "." + p.column).toStdString());
            name(p, c.code);
            if (!deleteByKeys(c))
                return;
            EXPECT_EQ(stored(c), 1);
            EXPECT_TRUE(msgs->texts().join("\n").contains(p.place)) << msgs->texts().join(" | ").toStdString();
            exec("delete from [" + p.table + "] where [" + p.column + "] = ?", {c.code});
        }
        // Named nowhere now: the same keys delete it.
        if (!deleteByKeys(c))
            return;
        EXPECT_EQ(stored(c), 0) << msgs->texts().join(" | ").toStdString();
    }
}
