// Every kind of record that rows of other tables name, deleted and given another code in
// its window as the user does: while a row that counts names it, nothing is stored and the
// window says where; named only by a row marked ended (or deleted), or by nothing, it goes
// (or takes its new code). Rows that belong to it go with it. The places come from the
// reference map, so a reference declared later is swept too.
#include "support/DemoFixture.h"
#include "support/Gestures.h"

#include "accounting/frm会计科目类别设置.h"
#include "accounting/frm会计科目设置.h"
#include "accounting/frm押金项目设置.h"
#include "accounting/frm收费项目设置.h"
#include "app/WindowTable.h"
#include "budget/Frm预算计划体系设置.h"
#include "budget/frm预算调整科目类别设置.h"
#include "common/References.h"
#include "contracts/frm合同类型设置.h"
#include "documents/FrmXZ文件类型及名称设置.h"
#include "documents/frmXZ文件模板设置.h"
#include "organisation/frmKC供应商类别设置.h"
#include "organisation/frm管理处设置.h"
#include "permissions/frmRole.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/program/Shell.h"
#include "workflows/frm报销审批路径设置.h"
#include "workflows/frm奖金类审批流程设置.h"
#include "workflows/frm签报流程设置.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <set>

using namespace testsupport;

namespace {

// The cases' makers and gestures use what the fixture offers.
class ReferenceSweep : public DemoTest {
public:
    using DbTest::exec;
    using DbTest::modal;
    using DbTest::msgs;
    using DbTest::scalar;

protected:
    // The page-template window keeps its working files under the program's folder.
    void SetUp() override
    {
        // The fixture's own setup runs first; only then is the program folder pointed at a fresh
        // temporary folder, so the page-template case keeps its working files out of any shared
        // place.
        DemoTest::SetUp();
        SetAppPath(tempPath("app"));
    }
    // Undoes SetUp in reverse order: the program folder is cleared before the base teardown, so no
    // later test inherits this fixture's temporary folder.
    void TearDown() override
    {
        SetAppPath(QString());
        DemoTest::TearDown();
    }

public:

    // A code no record of the demo company has.
    QString fresh() { return QStringLiteral("Z%1").arg(++serial_, 3, 10, QLatin1Char('0')); }

    // Stores a record and gives its keys (the code first).
    QVariantList store(const QString& table, const QVariantMap& values, const QVariant& code, bool withId = false)
    {
        // Each map entry becomes a bracketed column, a ? mark and a bound value, all appended in
        // the same pass so the three lists stay aligned; e.g. {DH: Z001, XM: 测试项目} gives insert
        // into [SetupSFXM] ([DH], [XM]) values (?, ?) with Z001 and 测试项目 bound in that order.
        QStringList cols, marks;
        QVariantList params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            cols << "[" + it.key() + "]";
            marks << "?";
            params << it.value();
        }
        exec("insert into [" + table + "] (" + cols.join(", ") + ") values (" + marks.join(", ") + ")", params);
        // With withId the SQLite row id of this insert follows the code; cases that pass
        // QVariant() as the code take .mid(1) so their keys hold only the id.
        if (!withId)
            return {code};
        return {code, scalar("select last_insert_rowid()")};
    }

    // A row of the reference's table naming the record by value; ended: marked as no longer naming it.
    void name(const Reference& r, const QVariant& value, const QVariant& scope, bool ended)
    {
        // The naming column always gets the value; the scope column is set only when the reference
        // has one, so unscoped references ignore the scope argument.
        QVariantMap v{{r.column, value}};
        if (!r.scope.isEmpty())
            v[r.scope] = scope;
        // A fixed past time in the end column is what marks the row as no longer naming the
        // record.
        if (ended)
            v[r.endColumn] = "2020-01-01 00:00:00";
        // The table's own code when it names records of its own table (a child subject).
        for (const RecordKind& k : RecordKinds())
            if (k.table == r.table && !v.contains(k.keys.first()) && k.keys.first() != "ID")
                v[k.keys.first()] = fresh();
        for (const Db::Row& c : rows("PRAGMA table_info([" + r.table + "])")) {
            const QString col = Db::Text(c, "name");
            if (Db::Int(c, "notnull") && Db::IsNull(c, "dflt_value") && !Db::Int(c, "pk") && !v.contains(col))
                v[col] = Db::Text(c, "type").startsWith("INT") ? QVariant(0) : QVariant(fresh());
        }
        // The value is passed as the code only to fill store's signature; the returned keys are
        // not used.
        store(r.table, v, value);
    }
    int naming(const Reference& r, const QVariant& value, const QVariant& scope)
    {
        // Counts the rows of the reference's table that name the value, narrowed to the scope when
        // the reference is scoped; the sweep compares this before and after the action.
        QString where = "[" + r.column + "] = ?";
        QVariantList params{value};
        if (!r.scope.isEmpty()) {
            where += " and [" + r.scope + "] = ?";
            params << scope;
        }
        return count("[" + r.table + "]", where, params);
    }
    int records(Record record, const QVariant& key, const QVariant& scope)
    {
        // Counts the kind's rows whose first key equals key, narrowed by the kind's scope column
        // if it has one; 1 means the record is still there, 0 that it is gone.
        const RecordKind& k = KindOf(record);
        QString where = "[" + k.keys.first() + "] = ?";
        QVariantList params{key};
        if (!k.scope.isEmpty()) {
            where += " and [" + k.scope + "] = ?";
            params << scope;
        }
        return count("[" + k.table + "]", where, params);
    }

    // Closes a window the case opened, so the next opening reads its list afresh.
    static void close(Form* w)
    {
        // A null window is skipped, but posted deletions are still flushed.
        if (w)
            w->Unload();
        // Flushes pending deferred deletions so the unloaded window is destroyed before the case
        // opens it again.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static int rowWith(FlexGrid* g, int col, const QString& text, bool prefix = false)
    {
        // Only rows below the fixed header rows are searched; with prefix the cell must start with
        // the text and a blank, so Z001 matches "Z001 测试流程" but not "Z0011 …".
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (prefix ? g->TextMatrix(r, col).startsWith(text + " ") : g->TextMatrix(r, col) == text)
                return r;
        // A missing row records a non-fatal failure and returns -1, letting the case go on.
        ADD_FAILURE() << "no row " << text.toStdString();
        return -1;
    }
    static void clickRow(FlexGrid* g, int col, const QString& text, bool prefix = false)
    {
        const int r = rowWith(g, col, text, prefix);
        // r > 0 keeps the -1 of a missing row from being clicked; the failure is already recorded
        // by rowWith.
        if (r > 0)
            ClickCell(g, r, col);
    }
    Frm预算计划体系设置* openBudget(const QString& system)
    {
        // The budget window opens as a child of the main window, so the main window is sized and
        // shown first.
        MDIForm1* main = MDIForm1::instance();
        main->resize(1280, 960);
        main->show();
        auto* w = OpenForm<Frm预算计划体系设置>(Placement::Child);
        w->activateWindow();
        QApplication::processEvents();
        // The systems grid lives on tab 0; it is made current before the row click so the row is
        // on screen.
        w->SSTab1->setCurrentIndex(0);
        clickRow(w->MSFlexGrid1, 1, system);
        return w;
    }
    // The rename dialogue of the program tree: the new name typed, every question answered yes.
    void renameNode(frmRole* w, const QString& key, const QString& to)
    {
        // The answer is queued before the gestures because the double click is what brings the
        // rename dialogue up.
        modal->then([to](QWidget* box) {
            Type(Find<QLineEdit>(box, "Text1"), to);
            Click(Find<QPushButton>(box, "Command1"));
        });
        Node* n = w->TreeView1->NodeByKey(key);
        ASSERT_TRUE(n);
        // Scrolling first keeps the node's rectangle inside the viewport; the single click selects
        // the node before the double click acts on it.
        w->TreeView1->scrollToItem(n);
        const QPoint at = w->TreeView1->visualItemRect(n).center();
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w->TreeView1->viewport(), Qt::LeftButton, {}, at);
    }
    // The program tree is searched by the stored ApplicationModule row id followed by " K", e.g.
    // id 57 gives "57 K".
    static QString treeKey(const QVariant& id) { return id.toString() + " K"; }

    // Counter behind fresh(): the first call gives Z001, the twelfth Z012; each test gets a new
    // fixture, so codes restart per test.
    int serial_ = 0;
};

// How one kind of record is stored for a case and deleted or given a code in its window.
struct ReferenceCase {
    // Shown by PrintTo and in test output.
    const char* name;
    Record record;
    // True when the act gives the record a new code; false when it deletes it.
    bool recode;
    // Stores a record of the kind with the code, one its window lists; its keys.
    std::function<QVariantList(ReferenceSweep*, const QString& code)> make;
    // Deletes it, or gives it the code to, as the user does (every question answered yes).
    std::function<void(ReferenceSweep*, const QVariantList& keys, const QString& to)> act;
    // Scope value handed to name, naming and records; most cases leave it empty.
    QVariant scope = QVariant();
    // The words the window refuses with, where they do not name the place.
    QString told = QString();
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

// Later pairs with the same key overwrite earlier ones.
QVariantMap Values(std::initializer_list<std::pair<QString, QVariant>> l)
{
    QVariantMap m;
    for (const auto& [k, v] : l)
        m[k] = v;
    return m;
}

using Act = std::function<void(ReferenceSweep*, const QVariantList& keys, const QString& to)>;

// Opens the window, clicks the row whose column 1 holds the record's code, presses the button.
template <class W>
Act PressOnRow(const std::function<FlexGrid*(W*)>& grid, const std::function<QPushButton*(W*)>& button)
{
    // The new code is ignored, so this act is only for deletes; k[0] must be the code shown in
    // column 1.
    return [grid, button](ReferenceSweep*, const QVariantList& k, const QString&) {
        auto* w = OpenWindow<W>();
        ReferenceSweep::clickRow(grid(w), 1, k[0].toString());
        Click(button(w));
        ReferenceSweep::close(w);
    };
}

// The adjustment categories window as the budget window shows it, the category chosen.
void InCategories(const QString& category, const std::function<void(frm预算调整科目类别设置*)>& gestures)
{
    // Built and shown directly with delete-on-close, so close() followed by the flush of deferred
    // deletions destroys it before returning.
    QPointer<frm预算调整科目类别设置> w = new frm预算调整科目类别设置;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    ReferenceSweep::clickRow(w->MSFlexGrid1, 1, category);
    gestures(w);
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<ReferenceCase> ReferenceCases()
{
    using S = ReferenceSweep;
    // Each make returns keys whose first element is what records() compares with the kind's first
    // key: the code, or the row id where the make takes .mid(1).
    return {
        {"会计科目设置 删除科目", Record::Subject, false,
         [](S* t, const QString& c) { return t->store("财务科目", Values({{"科目代号", c}, {"科目名称", "测试科目"}}), c); },
         [](S*, const QVariantList& k, const QString&) {
             // Subject tree nodes are found by "$" followed by the subject code.
             auto* w = OpenWindow<frm会计科目设置>();
             ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$" + k[0].toString()));
             Click(w->comDel);
             S::close(w);
         }},
        {"收费项目设置 删除", Record::ChargeItem, false,
         [](S* t, const QString& c) { return t->store("SetupSFXM", Values({{"DH", c}, {"XM", "测试项目"}, {"押金", 0}}), c); },
         PressOnRow<frm收费项目设置>([](auto* w) { return w->Grid1; }, [](auto* w) { return w->Command2; })},
        {"管理项目设置 删除", Record::Office, false,
         [](S* t, const QString& c) {
             return t->store("设置管理处", Values({{"GYD_DH", c}, {"GYD_Name", "测试项目"}, {"对应部门代号", "7"}, {"商用物业", 0}}), c);
         },
         PressOnRow<frm管理处设置>([](auto* w) { return w->Grid6; }, [](auto* w) { return w->Command3D22; })},
        {"合同类型设置 删除", Record::ContractType, false,
         [](S* t, const QString& c) {
             return t->store("合同类型", Values({{"合同类型编号", c}, {"合同类型", "测试合同"}, {"合同类别", "付款合同"}}), c);
         },
         PressOnRow<frm合同类型设置>([](auto* w) { return w->MSFlexGrid1; }, [](auto* w) { return w->Command3; })},
        {"文件类型及名称设置 删除类型", Record::DocumentType, false,
         [](S* t, const QString& c) { return t->store("XZ文件类型", Values({{"类型编号", c}, {"类型名称", "测试类型"}}), c); },
         PressOnRow<FrmXZ文件类型及名称设置>([](auto* w) { return w->MSFlexGrid1; }, [](auto* w) { return w->Command3; })},
        {"文件类型及名称设置 修改类型编号", Record::DocumentType, true,
         [](S* t, const QString& c) { return t->store("XZ文件类型", Values({{"类型编号", c}, {"类型名称", "测试类型"}}), c); },
         [](S*, const QVariantList& k, const QString& to) {
             auto* w = OpenWindow<FrmXZ文件类型及名称设置>();
             S::clickRow(w->MSFlexGrid1, 1, k[0].toString());
             Type(w->Text1, to);
             Click(w->Command2);
             S::close(w);
         }},
        {"文件类型及名称设置 删除文件名称", Record::DocumentName, false,
         [](S* t, const QString& c) {
             // withId keeps the row id after the code, so a reference that names document names by
             // id finds it at the index KeyIndex gives.
             return t->store("XZ文件名称", Values({{"文件编号", c}, {"文件名称", "测试文件"}, {"文件类型", "01"}, {"流程类型", "单级"}}), c,
                             true);
         },
         [](S*, const QVariantList& k, const QString&) {
             auto* w = OpenWindow<FrmXZ文件类型及名称设置>();
             S::clickRow(w->MSFlexGrid1, 1, "01");
             S::clickRow(w->MSFlexGrid2, 1, k[0].toString());
             Click(w->Command4);
             S::close(w);
         }},
        {"文件模板设置 清空模板", Record::PageTemplate, false,
         [](S* t, const QString&) {
             // All template rows are removed first so the one stored here is the only template; it
             // is tied to the document name whose 文件编号 is XZ003, and its keys hold only the new
             // row id.
             t->exec("delete from XZ文件模板");
             const QVariant name = t->scalar("select ID from XZ文件名称 where 文件编号 = 'XZ003'");
             return t->store("XZ文件模板", Values({{"行政文件ID", name}, {"模板文件类型", "RTF"}, {"模板内容", QByteArray("{\\rtf1 x}")}}),
                             QVariant(), true)
                 .mid(1);
         },
         [](S* t, const QVariantList&, const QString&) {
             // The template window is reached from the hub: type 01, then document XZ003, then
             // Command13.
             auto* hub = OpenWindow<FrmXZ文件类型及名称设置>();
             S::clickRow(hub->MSFlexGrid1, 1, "01");
             S::clickRow(hub->MSFlexGrid2, 1, "XZ003");
             // Queued before the Command13 click, which opens the template window as a modal
             // child.
             t->modal->then([](QWidget* child) {
                 auto* w = dynamic_cast<frmXZ文件模板设置*>(child);
                 ASSERT_TRUE(w);
                 Click(w->Command4);  // 清空模板
                 Click(w->Command1);  // 保存: 是否建立空白模板？ yes
             });
             Click(hub->Command13);
             S::close(hub);
         }},
        {"组策略 删除", Record::Group, false,
         [](S* t, const QString& c) { return t->store("Group", Values({{"GroupID", c}, {"GroupName", "测试组" + c}, {"FileLevel", 1}}), c); },
         [](S*, const QVariantList& k, const QString&) {
             auto* w = OpenWindow<frmRole>();
             // Clicks each list entry that starts with the code and a blank, selecting the group
             // before Command3.
             for (int i = 0; i < w->List1->count(); ++i)
                 if (w->List1->item(i)->text().startsWith(k[0].toString() + " "))
                     QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, w->List1->visualItemRect(w->List1->item(i)).center());
             Click(w->Command3);
             S::close(w);
         }},
        {"组策略 删除菜单项", Record::MenuCommand, false,
         [](S* t, const QString& c) {
             // Stored under 基础信息设置 with its id kept, so the act can find its node by
             // treeKey(k[1]).
             const QVariantList k = t->store("ApplicationModule",
                                             Values({{"SuperiorModuleID", "基础信息设置"}, {"Name", c}, {"ApplicationModuleID", c}, {"Memo", "Quillon"}}),
                                             c, true);
             return k;
         },
         [](S* t, const QVariantList& k, const QString&) {
             auto* w = OpenWindow<frmRole>();
             Node* n = w->TreeView1->NodeByKey(S::treeKey(k[1]));
             ASSERT_TRUE(n);
             ClickNode(w->TreeView1, n);
             t->msgs->answer(vb::vbNo);  // 是否要添加模块或菜单项？ no: delete
             // The node is scrolled into view so its rectangle is inside the viewport for the
             // right click.
             w->TreeView1->scrollToItem(n);
             QTest::mouseClick(w->TreeView1->viewport(), Qt::RightButton, {}, w->TreeView1->visualItemRect(n).center());
             S::close(w);
         },
         "Quillon"},
        {"组策略 更改菜单名称", Record::MenuCommand, true,
         [](S* t, const QString& c) {
             return t->store("ApplicationModule",
                             Values({{"SuperiorModuleID", "基础信息设置"}, {"Name", c}, {"ApplicationModuleID", c}, {"Memo", "Quillon"}}), c, true);
         },
         [](S* t, const QVariantList& k, const QString& to) {
             auto* w = OpenWindow<frmRole>();
             t->renameNode(w, S::treeKey(k[1]), to);
             S::close(w);
         },
         "Quillon"},
        {"组策略 更改程序名称", Record::Program, true,
         [](S* t, const QString& c) {
             // With no SuperiorModuleID and Memo equal to the code, the row is stored as a program
             // rather than a menu command.
             return t->store("ApplicationModule", Values({{"Name", c}, {"ApplicationModuleID", c}, {"Memo", c}}), c, true);
         },
         [](S* t, const QVariantList& k, const QString& to) {
             auto* w = OpenWindow<frmRole>();
             t->renameNode(w, S::treeKey(k[1]), to);
             S::close(w);
         }},
        {"报销审批路径设置 删除", Record::ReimbursementPath, false,
         [](S* t, const QString& c) {
             // Keys keep only the row id; the act looks the code up again by that id.
             return t->store("报销审批路径设置",
                             Values({{"审批路径代号", c}, {"审批路径名称", "测试路径"}, {"报销部门类别代号", "02"}, {"报销类别", "差旅费"},
                                     {"金额下限", 0}, {"金额上限", 100}}),
                             c, true)
                 .mid(1);
         },
         [](S* t, const QVariantList& k, const QString&) {
             auto* w = OpenWindow<frm报销审批路径设置>();
             // The grid shows codes, so the code is read back from the row id before the row is
             // clicked.
             S::clickRow(w->MSFlexGrid1, 1, t->scalar("select 审批路径代号 from 报销审批路径设置 where ID = ?", {k[0]}).toString());
             Click(w->comDel);
             S::close(w);
         },
         QVariant(), "有审批路径关联"},
        {"签报流程设置 删除", Record::SignoffFlow, false,
         [](S* t, const QString& c) {
             return t->store("签报流程",
                             Values({{"流程代号", c}, {"流程名称", "测试流程"}, {"签报类别", "减免签报"}, {"部门类别", "03"}, {"设置日期", "2024-01-01 00:00:00"}}),
                             c);
         },
         [](S*, const QVariantList& k, const QString&) {
             auto* w = OpenWindow<frm签报流程设置>();
             // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to
             // run what the window does on a user's choice of 减免签报.
             const int i = w->Combo1->findText("减免签报");
             w->Combo1->setCurrentIndex(i);
             emit w->Combo1->activated(i);
             // Prefix match: column 1 shows the code followed by a blank and more text.
             S::clickRow(w->MSFlexGrid1, 1, k[0].toString(), true);
             Click(w->Command9);
             S::close(w);
         }},
        {"奖金类审批流程设置 删除流程", Record::BonusFlow, false,
         [](S* t, const QString& c) { return t->store("奖金类审批流程设置", Values({{"编号", c}, {"提交部门", "|7 翠湖苑管理处"}, {"流水号", 90}}), c); },
         PressOnRow<frm奖金类审批流程设置>([](auto* w) { return w->MSFlexGrid1; }, [](auto* w) { return w->Command5; })},
        {"会计科目类别设置 改名", Record::ExpenseCategory, true,
         [](S* t, const QString& c) { return t->store("科目类别", Values({{"类别", c}, {"终止", 0}}), c); },
         [](S*, const QVariantList& k, const QString& to) {
             // Opened through the menu binding of 会计科目类别设置 and cast to its window class.
             auto* w = static_cast<frm会计科目类别设置*>(FindWindowBinding("会计科目类别设置")->open());
             Activate(w);
             // The row is found once; after typing, a click on column 4 of the same row is the
             // gesture this case stores the new name by.
             const int r = S::rowWith(w->MSFlexGrid1, 1, k[0].toString());
             ClickCell(w->MSFlexGrid1, r, 1);
             Type(w->Text1, to);
             ClickCell(w->MSFlexGrid1, r, 4);
             S::close(w);
         }},
        {"供应商类别设置 修改代号", Record::SupplierCategory, true,
         [](S* t, const QString& c) {
             return t->store("供方类别", Values({{"供方类别编号", c}, {"类别名称", "测试类别"}, {"物资", 1}, {"服务", 0}}), c);
         },
         [](S* t, const QVariantList& k, const QString& to) {
             // The dialogue is built and loaded by hand; its gestures run inside modal->then, and
             // the [&] capture of k and to holds because ShowModal returns only after they ran.
             auto* d = new frmKC供应商类别设置;
             d->Load();
             t->modal->then([&](QWidget* w) {
                 auto* dialog = static_cast<frmKC供应商类别设置*>(w);
                 const int r = S::rowWith(dialog->MSFlexGrid1, 1, k[0].toString());
                 ClickCell(dialog->MSFlexGrid1, r, 1);
                 // Cleared before typing key by key so the new code replaces the old text.
                 dialog->Text1->clear();
                 TypeKeys(dialog->Text1, to);
                 Click(dialog->Command2);
                 Click(dialog->Command3);
             });
             ShowModal(d);
             QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
        {"预算计划体系设置 删除体系", Record::BudgetSystem, false,
         [](S* t, const QString& c) {
             return t->store("预算体系索引", Values({{"体系编号", c}, {"体系名称", "测试体系" + c}, {"部门类别代号", "01"}, {"起始日期", "2024-01-01"}}),
                             c, true);
         },
         [](S* t, const QVariantList& k, const QString&) {
             // openBudget has already clicked the system's row; Command5 deletes it.
             auto* w = t->openBudget(k[0].toString());
             Click(w->Command5);
             S::close(w);
         }},
        {"预算计划体系设置 修改体系编号", Record::BudgetSystem, true,
         [](S* t, const QString& c) {
             return t->store("预算体系索引", Values({{"体系编号", c}, {"体系名称", "测试体系" + c}, {"部门类别代号", "01"}, {"起始日期", "2024-01-01"}}),
                             c, true);
         },
         [](S* t, const QVariantList& k, const QString& to) {
             auto* w = t->openBudget(k[0].toString());
             Type(w->Text1[0], to);
             Click(w->Command2);
             S::close(w);
         }},
        {"预算计划体系设置 删除科目", Record::BudgetSubject, false,
         [](S* t, const QString& c) {
             // The subject is stored under 体系ID 1 and looked for on system YS01's subject tab;
             // keys hold only its row id.
             return t->store("预算体系明细表", Values({{"体系ID", 1}, {"明细科目代号", c}, {"科目名称", "测试科目"}, {"序", 90}}), QVariant(), true)
                 .mid(1);
         },
         [](S* t, const QVariantList& k, const QString&) {
             // Tab 1 holds the subjects grid; processEvents lets it show before the row is
             // searched.
             auto* w = t->openBudget("YS01");
             w->SSTab1->setCurrentIndex(1);
             QApplication::processEvents();
             const QString code = t->scalar("select 明细科目代号 from 预算体系明细表 where ID = ?", {k[0]}).toString();
             S::clickRow(w->MSFlexGrid2, 1, code);
             Click(w->Command8);
             S::close(w);
         }},
        {"预算计划体系设置 删除调整审批路径", Record::AdjustmentPath, false,
         [](S* t, const QString& c) {
             // Stored under system YS02, the system the act opens.
             return t->store("预算调整审批路径设置",
                             Values({{"体系编号", "YS02"}, {"审批路径编号", c}, {"审批路径名称", "测试路径"}, {"上限", 100}, {"下限", 0},
                                     {"科目类别", "全部科目"}, {"设置日期", "2024-01-01 00:00:00"}}),
                             c);
         },
         [](S* t, const QVariantList& k, const QString&) {
             auto* w = t->openBudget("YS02");
             // Tab 4 holds the adjustment paths grid.
             w->SSTab1->setCurrentIndex(4);
             QApplication::processEvents();
             S::clickRow(w->MSFlexGrid6, 1, k[0].toString());
             Click(w->Command20[3]);
             S::close(w);
         }},
        {"预算调整科目类别设置 删除", Record::AdjustmentCategory, false,
         [](S* t, const QString& c) { return t->store("预算调整科目类别", Values({{"科目类别", c}}), c); },
         [](S*, const QVariantList& k, const QString&) { InCategories(k[0].toString(), [](auto* w) { Click(w->Command4); }); }},
        {"预算调整科目类别设置 改名", Record::AdjustmentCategory, true,
         [](S* t, const QString& c) { return t->store("预算调整科目类别", Values({{"科目类别", c}}), c); },
         [](S*, const QVariantList& k, const QString& to) {
             // to is captured by reference; InCategories runs the gestures before returning.
             InCategories(k[0].toString(), [&](auto* w) {
                 Type(w->Text1[0], to);
                 Click(w->Command2);
             });
         }},
    };
}

// Records other rows name that no window of the console deletes or gives another code.
const std::set<Record>& NeverDeletedOrRecoded()
{
    // A kind both named by rows and driven by a case fails the table test below, so this set and
    // the cases must not overlap.
    static const std::set<Record> kinds = {
        // Kept by other programs of the suite; the console only reads them.
        Record::Department, Record::DepartmentCategory, Record::Post, Record::PostCategory, Record::PostAttribute,
        Record::Employee, Record::DataProvider,
        // Ended, never deleted; their codes are fixed once stored.
        Record::Supplier, Record::Seal, Record::CountersignPath, Record::ContractHandler,
    };
    return kinds;
}

int KeyIndex(const Reference& r)
{
    // Index among the kind's keys of the column the reference names it by, the first key when none
    // is given; e.g. keys {code, ID} and key ID give 1, so keys[1] is written into the naming row.
    const RecordKind& k = KindOf(r.names);
    return int(k.keys.indexOf(r.key.isEmpty() ? k.keys.first() : r.key));
}

// One test instance per case, on the fixture's database and gestures.
class EachKind : public ReferenceSweep, public ::testing::WithParamInterface<ReferenceCase> {};

}  // namespace

TEST_P(EachKind, AStillNamedRecordStaysAndOneNamedByNothingGoes)
{
    const ReferenceCase& c = GetParam();
    // Messages are cleared before each act, so msgs holds only what that act said.
    auto act = [&](const QVariantList& keys, const QString& to) {
        msgs->clear();
        c.act(this, keys, to);
    };
    // The record as the case left it: kept under its code, or gone / under the new one.
    auto expectKept = [&](const QVariantList& keys, const QString& to) {
        EXPECT_EQ(records(c.record, keys[0], c.scope), 1);
        if (c.recode)
            EXPECT_EQ(records(c.record, to, c.scope), 0);
    };
    auto expectDone = [&](const QVariantList& keys, const QString& to) {
        EXPECT_EQ(records(c.record, keys[0], c.scope), 0) << msgs->texts().join(" / ").toStdString();
        if (c.recode)
            EXPECT_EQ(records(c.record, to, c.scope), 1);
    };
    for (const Reference& r : References()) {
        // References that hold a list of codes are skipped; a recode takes only references by the
        // first key, since a new code leaves ids unchanged.
        if (r.names != c.record || !r.separator.isNull() || (c.recode && KeyIndex(r) != 0))
            continue;
        SCOPED_TRACE((r.table + "." + r.column).toStdString());
        const int k = KeyIndex(r);
        // The reference's rule for this kind of action decides whether the record must be kept or
        // carried along.
        const bool refuses = (c.recode ? r.onRecode : r.onDelete) == Hold::Refuse;
        {
            // Named by a row that counts.
            const QVariantList keys = c.make(this, fresh());
            const QString to = fresh();
            name(r, keys[k], c.scope, false);
            // With the record's own row, where it names itself (a program's 程序).
            const int rows = naming(r, keys[k], c.scope);
            act(keys, to);
            if (refuses) {
                expectKept(keys, to);
                EXPECT_EQ(naming(r, keys[k], c.scope), rows);
                // The case's own refusal words when set, otherwise the reference's place must
                // appear in the messages.
                const QString told = c.told.isEmpty() ? r.place : c.told;
                EXPECT_TRUE(msgs->texts().join("\n").contains(told)) << msgs->texts().join(" / ").toStdString();
            } else {
                // Carried along: deleted with it, or under its new code.
                expectDone(keys, to);
                EXPECT_EQ(naming(r, keys[k], c.scope), 0);
                if (c.recode)
                    EXPECT_EQ(naming(r, to, c.scope), rows);
            }
        }
        // Only where a refusing reference lets ended rows count as gone: the record must then go
        // despite the ended row.
        if (refuses && r.ended == Ended::Gone) {
            // Named only by a row marked ended: it goes, and the row goes with it where it belongs to it.
            const QVariantList keys = c.make(this, fresh());
            const QString to = fresh();
            name(r, keys[k], c.scope, true);
            act(keys, to);
            expectDone(keys, to);
            // An ended row that goes with the record leaves 0 rows under the old code; one that
            // stays leaves 1. On a recode it moves with the record: 1 under the new code when it
            // goes with it, otherwise 0.
            EXPECT_EQ(naming(r, keys[k], c.scope), r.endedGoWith ? 0 : 1);
            if (c.recode)
                EXPECT_EQ(naming(r, to, c.scope), r.endedGoWith ? 1 : 0);
        }
    }
    // Named by nothing.
    const QVariantList keys = c.make(this, fresh());
    // The last check of every case, whatever references exist: an unnamed record always goes or
    // takes its new code.
    const QString to = fresh();
    // The act must succeed without any naming row present.
    act(keys, to);
    expectDone(keys, to);
}

// Tests are named case0, case1… by index, since gtest names take only letters, digits and
// underscores and the case names are Chinese.
INSTANTIATE_TEST_SUITE_P(ReferenceSweep, EachKind, ::testing::ValuesIn(ReferenceCases()), [](const auto& info) {
    return "case" + std::to_string(info.index);
});

// Every kind of record that some row names has a case above, or no window deletes it or
// changes its code; each case covers a kind some row names.
TEST(ReferenceSweepTable, KnowsEveryKindOfRecordThatRowsName)
{
    // named collects every kind some reference points at; driven every kind some case acts on.
    std::set<Record> named, driven;
    for (const Reference& r : References())
        named.insert(r.names);
    for (const ReferenceCase& c : ReferenceCases())
        driven.insert(c.record);
    // Each named kind is driven by a case or listed as never deleted or recoded.
    for (Record r : named)
        EXPECT_TRUE(driven.count(r) || NeverDeletedOrRecoded().count(r)) << KindOf(r).noun.toStdString();
    for (Record r : driven)
        EXPECT_TRUE(named.count(r)) << KindOf(r).noun.toStdString();
    // A kind both driven and listed as never deleted would contradict itself.
    for (Record r : NeverDeletedOrRecoded())
        EXPECT_FALSE(driven.count(r)) << KindOf(r).noun.toStdString();
    // A list of codes in one column is checked by no delete: only records no window deletes are named so.
    for (const Reference& r : References())
        if (!r.separator.isNull())
            EXPECT_TRUE(NeverDeletedOrRecoded().count(r.names)) << (r.table + "." + r.column).toStdString();
}

// What a tester found on the demo company, two consoles on one database: a subject, a
// charge item, a deposit item and a supplier category that rows still name are kept, and
// an office whose tax key was deleted (the key only marked so) can be deleted.
TEST_F(ReferenceSweep, TheDemoCompanysNamedRecordsStayAndAnOfficeWithADeletedKeyGoes)
{
    {
        SCOPED_TRACE("contract type 01 names subject 640101");
        auto* w = OpenWindow<frm会计科目设置>();
        ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$640101"));
        Click(w->comDel);
        // Exact wording: the refusal names the place that still uses the subject.
        EXPECT_EQ(msgs->texts(), QStringList({"科目代号为640101的科目还在以下设置中使用，不能删除：\r\n合同类型的对应科目"}));
        EXPECT_EQ(count("财务科目", "科目代号 = '640101'"), 1);
        close(w);
    }
    {
        SCOPED_TRACE("office 01's invoicing items name item 11; another office's name deposit item 12");
        // Gives deposit item 12 a naming row for office 03, so both items are named when deleted.
        exec("insert into 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率) values ('03', '12', '304080199', '押金', 0)");
        msgs->clear();
        auto* charges = OpenWindow<frm收费项目设置>();
        clickRow(charges->Grid1, 1, "11");
        Click(charges->Command2);
        close(charges);
        auto* deposits = OpenWindow<frm押金项目设置>();
        clickRow(deposits->Grid1, 1, "12");
        Click(deposits->Command2);
        close(deposits);
        EXPECT_EQ(msgs->texts(), QStringList({"代号为11的项目还在以下设置中使用，不能删除：\r\n管理处的开票项目",
                                              "代号为12的项目还在以下设置中使用，不能删除：\r\n管理处的开票项目"}));
        // Both items are still stored after the refused deletes.
        EXPECT_EQ(count("SetupSFXM", "DH in ('11', '12')"), 2);
    }
    {
        SCOPED_TRACE("suppliers GF001, GF002 and GF004 name category 01");
        msgs->clear();
        auto* d = new frmKC供应商类别设置;
        d->Load();
        modal->then([&](QWidget* w) {
            auto* dialog = static_cast<frmKC供应商类别设置*>(w);
            ClickCell(dialog->MSFlexGrid1, rowWith(dialog->MSFlexGrid1, 1, "01"), 1);
            TypeKeys(dialog->Text1, "09");
            Click(dialog->Command2);
            // After the refused code change, grid row 1 still shows 01.
            EXPECT_EQ(dialog->MSFlexGrid1->TextMatrix(1, 1), "01");
            Click(dialog->Command3);
        });
        ShowModal(d);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(msgs->texts(), QStringList({"该供应商类别还在以下设置中使用，不能修改代号：\r\n供应商"}));
        EXPECT_EQ(count("供方类别", "供方类别编号 = '01'"), 1);
        // Still two categories in all, and the three suppliers still name 01.
        EXPECT_EQ(count("供方类别"), 2);
        EXPECT_EQ(count("供方信息", "类别 = '01'"), 3);
    }
    {
        SCOPED_TRACE("office 02, its grants and invoicing items gone and its tax key deleted");
        // The office's grants and invoicing items are removed first, so only the tax key is left
        // naming it.
        exec("delete from 授权小区 where 管理处代号 = '02'");
        exec("delete from 税控盘收费项目设置 where 管理处 = '02'");
        auto* keys = dynamic_cast<Form*>(FindWindowBinding("管理处对应税控钥匙设置")->open());
        Activate(keys);
        auto* list = Find<QListWidget>(keys, "List1");
        const auto item = list->findItems("02 金桂园", Qt::MatchStartsWith);
        ASSERT_EQ(item.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item.first()).center());
        Click(Find<QPushButton>(keys, "Command3"));
        close(keys);
        // The tax key is only marked deleted by its date, not removed.
        ASSERT_EQ(count("开票管理处对应税控钥匙设置", "管理处代号 = '02' and 删除日期 is not null"), 1);
        msgs->clear();
        auto* w = OpenWindow<frm管理处设置>();
        clickRow(w->Grid6, 1, "02");
        Click(w->Command3D22);
        close(w);
        // Only the confirmation is asked; no refusal follows.
        EXPECT_EQ(msgs->texts(), QStringList({"确信要删除02管理处?"}));
        EXPECT_EQ(count("设置管理处", "GYD_DH = '02'"), 0);
        // The marked tax key and the office's property rows go with the office.
        EXPECT_EQ(count("开票管理处对应税控钥匙设置", "管理处代号 = '02'"), 0);
        EXPECT_EQ(count("房产信息编辑设定", "管理处 = '02'"), 0);
    }
}
