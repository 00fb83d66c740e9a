// Every window of the menu while the server is away (the connection dropped, new ones
// refused), through the stand-in driver: a read, a save and a delete are told in Chinese
// with the way back, nothing is claimed, stored or shown that is not stored, nothing is
// sent twice; then 注销 and a login bring every window back.
#include "support/Gestures.h"
#include "support/OtherAdmin.h"
#include "support/ShellFixture.h"
#include "support/SqlServerStandIn.h"

#include "accounting/ChargeItemWindow.h"
#include "accounting/frm会计科目类别设置.h"
#include "accounting/frm会计科目设置.h"
#include "accounting/frm收款年月性质对应科目设置.h"
#include "accounting/frm收费方式设置.h"
#include "app/WindowTable.h"
#include "contracts/frm合同事务处理人设置.h"
#include "contracts/frm合同类型设置.h"
#include "documents/FrmXZ文件类型及名称设置.h"
#include "documents/frm印章设置.h"
#include "documents/frm文件紧急程度及处理时限设置.h"
#include "invoicing/frm开票服务器及纳税人设置.h"
#include "invoicing/frm开票项目设置.h"
#include "invoicing/frm扫码支付接口设置.h"
#include "invoicing/frm票据类型设置.h"
#include "invoicing/frm管理处对应税控钥匙设置.h"
#include "organisation/frm供应商设置.h"
#include "organisation/frm房屋性质设置.h"
#include "organisation/frm管理处设置.h"
#include "permissions/Frm非本部门制单人设置.h"
#include "permissions/frmRole.h"
#include "permissions/frm专项权限设置.h"
#include "permissions/frm授权处理项目设置.h"
#include "platform/core/Settings.h"
#include "workflows/frm报销审批路径设置.h"
#include "workflows/frm奖金类审批流程设置.h"
#include "workflows/frm签报流程设置.h"
#include "TestPaths.h"

#include <QPlainTextEdit>
#include <QTextStream>
#include <sqlite3.h>

#include <cstdio>

using namespace testsupport;
using ConnectFailure = SqlServerStandIn::ConnectFailure;

namespace {

// What a user types as a changed name: it must show nowhere unless it was stored.
const QString kMarker = "断线改名";

// One entry per menu command. The command opens the window. While the server is up, choose puts a
// stored record on show. During the outage, save and remove press the window's buttons, and an
// empty function skips that step. Fields are filled in order by aggregate initialisation, so a
// case that sets read must also spell out typesInTheGrid before it.
struct WindowCase {
    const char* command;
    // Before the outage: show a stored record (empty: the load shows one).
    std::function<void(Form*)> choose;
    // During it: change the shown record and press the save button (empty: none).
    std::function<void(Form*)> save;
    // During it: press the delete (or end) button; questions are answered Yes.
    std::function<void(Form*)> remove;
    // The save types into the grid itself, which then holds what was typed.
    bool typesInTheGrid = false;
    // A window whose load reads nothing reads when a record is chosen: this, during it.
    std::function<void(Form*)> read = {};
};

template <class T>
std::function<void(Form*)> on(std::function<void(T*)> f)
{
    // Adapts a typed action to the Form* signature the table holds. The window is cast down at run
    // time and, if it is not a T, the test fails with the type's name instead of acting on the
    // wrong window. ASSERT_TRUE here returns only from this lambda.
    return [f](Form* form) {
        T* w = dynamic_cast<T*>(form);
        ASSERT_TRUE(w) << "not a " << typeid(T).name();
        f(w);
    };
}

void clickItem(QListWidget* list, int row)
{
    // The row must exist before item() is read; a missing row fails here rather than clicking
    // nothing.
    ASSERT_GT(list->count(), row);
    QListWidgetItem* item = list->item(row);
    // Scrolling first keeps the row's rectangle inside the viewport, so the mouse click lands on
    // it and the list's own click handling runs.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Picks an entry of a drop-down list as the user does.
void choose(QComboBox* box, const QString& text)
{
    // findText gives -1 when no entry has this exact text, which fails with the text it looked
    // for.
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    // Setting the index alone raises only the index change; emitting activated too runs the
    // handlers that answer a user's pick.
    emit box->activated(i);
}

void tick(QListWidget* list, const QString& text)
{
    // Exactly one exact match is required, so a missing or duplicated name fails instead of
    // ticking some other row.
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    found.first()->setCheckState(Qt::Checked);
}

// Every text the window's lists, grids and trees show.
QSet<QString> shownTexts(QWidget* w)
{
    // Grid rows start at FixedRows, so heading rows are left out, and empty cells are skipped.
    // Being a set, a text shown in several places counts once.
    QSet<QString> out;
    for (auto* g : w->findChildren<FlexGrid*>())
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c)
                if (!g->TextMatrix(r, c).isEmpty())
                    out << g->TextMatrix(r, c);
    for (auto* l : w->findChildren<QListWidget*>())
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
    for (auto* t : w->findChildren<TreeView*>())
        for (Node* n : t->AllNodes())
            out << n->text(0);
    return out;
}

bool listsSomething(QWidget* w)
{
    // True as soon as any grid has a row below its headings, any list or tree has an item, or any
    // drop-down has an entry. A window with only empty controls gives false.
    for (auto* g : w->findChildren<FlexGrid*>())
        if (g->Rows() > g->FixedRows())
            return true;
    for (auto* l : w->findChildren<QListWidget*>())
        if (l->count() > 0)
            return true;
    for (auto* t : w->findChildren<TreeView*>())
        if (t->topLevelItemCount() > 0)
            return true;
    for (auto* c : w->findChildren<QComboBox*>())
        if (c->count() > 0)
            return true;
    return false;
}

// Every row of every table of the file, as another console reads it.
QString dumpAll(const QString& path)
{
    // A separate read-only handle on the database file, so the dump changes nothing and shows only
    // what reached the file.
    sqlite3* h = nullptr;
    // An unopenable file yields this fixed text instead of rows.
    if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return "cannot open";
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    // Table names are ordered, so two dumps of the same content give the same text.
    sqlite3_prepare_v2(h, "select name from sqlite_master where type='table' order by name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    QString out;
    for (const QString& t : tables) {
        out += t + ":\n";
        // Names go in brackets so any table name parses; rows follow rowid, so their order is
        // stable between dumps.
        const QByteArray sql = ("select * from [" + t + "] order by rowid").toUtf8();
        // A table that cannot be queried shows its name with no rows.
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))) + "|";
            out += "\n";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

bool isWrite(const QString& sql)
{
    // Classifies by the first word only, after trimming and lowering. "  UPDATE t set x=1" counts,
    // and so does a statement that opens with declare; a select does not.
    const QString s = sql.trimmed().toLower();
    return s.startsWith("insert") || s.startsWith("update") || s.startsWith("delete") || s.startsWith("declare");
}

const QVector<WindowCase>& Cases()
{
    // Built on the first call and kept for the process; the test visits the windows in this order.
    static const QVector<WindowCase> cases = {
        {"专项权限设置",
         on<frm专项权限设置>([](frm专项权限设置* w) {
             choose(w->Combo1, "退款审批");
             ClickCell(w->MSFlexGrid1, 1, 1);
         }),
         {},
         on<frm专项权限设置>([](frm专项权限设置* w) { Click(w->Command7); })},
        {"非本部门制单人设置", on<Frm非本部门制单人设置>([](Frm非本部门制单人设置* w) { w->Combo1->setCurrentIndex(0); }),
         {}, on<Frm非本部门制单人设置>([](Frm非本部门制单人设置* w) { Click(w->Command4); })},
        {"授权处理项目设置",
         on<frm授权处理项目设置>([](frm授权处理项目设置* w) {
             Click(w->Command4);
             DblClickNode(w->TreeView1, w->TreeView1->NodeByKey("$7"));
             DblClickCell(w->MSFlexGrid1, 1, 1);
         }),
         on<frm授权处理项目设置>([](frm授权处理项目设置* w) {
             tick(w->List1, "04 东方广场");
             Click(w->Command1);
         }),
         on<frm授权处理项目设置>([](frm授权处理项目设置* w) {
             tick(w->List2, "01 翠湖苑");
             Click(w->Command2);
         })},
        {"报销审批路径设置", on<frm报销审批路径设置>([](frm报销审批路径设置* w) { ClickCell(w->MSFlexGrid1, 1, 1); }),
         on<frm报销审批路径设置>([](frm报销审批路径设置* w) {
             Type(w->Text1[1], kMarker);
             Click(w->comSave);
         }),
         on<frm报销审批路径设置>([](frm报销审批路径设置* w) { Click(w->comDel); })},
        {"签报流程设置",
         on<frm签报流程设置>([](frm签报流程设置* w) {
             choose(w->Combo1, "减免签报");
             ClickCell(w->MSFlexGrid1, 1, 1);
         }),
         on<frm签报流程设置>([](frm签报流程设置* w) {
             Type(w->Text2, kMarker);
             Click(w->Command6);
         }),
         on<frm签报流程设置>([](frm签报流程设置* w) { Click(w->Command9); })},
        {"奖金类审批流程设置", on<frm奖金类审批流程设置>([](frm奖金类审批流程设置* w) { ClickCell(w->MSFlexGrid1, 1, 1); }),
         {}, on<frm奖金类审批流程设置>([](frm奖金类审批流程设置* w) { Click(w->Command5); })},
        {"组策略", on<frmRole>([](frmRole* w) { clickItem(w->List1, 0); }),
         on<frmRole>([](frmRole* w) {
             Type(w->Text2, kMarker);
             Click(w->Command2);
         }),
         on<frmRole>([](frmRole* w) { Click(w->Command3); })},
        {"管理项目设置", on<frm管理处设置>([](frm管理处设置* w) { ClickCell(w->Grid6, 1, 1); }),
         on<frm管理处设置>([](frm管理处设置* w) {
             Type(w->Text9[1], kMarker);
             Click(w->Command3D20);
         }),
         on<frm管理处设置>([](frm管理处设置* w) { Click(w->Command3D22); })},
        {"文件类型及名称设置",
         on<FrmXZ文件类型及名称设置>([](FrmXZ文件类型及名称设置* w) { ClickCell(w->MSFlexGrid1, 1, 1); }),
         on<FrmXZ文件类型及名称设置>([](FrmXZ文件类型及名称设置* w) {
             Type(w->Text2, kMarker);
             Click(w->Command2);
         }),
         on<FrmXZ文件类型及名称设置>([](FrmXZ文件类型及名称设置* w) { Click(w->Command3); })},
        {"合同类型设置", on<frm合同类型设置>([](frm合同类型设置* w) { ClickCell(w->MSFlexGrid1, 1, 1); }),
         on<frm合同类型设置>([](frm合同类型设置* w) {
             Type(w->Text2, kMarker);
             Click(w->Command1);
         }),
         on<frm合同类型设置>([](frm合同类型设置* w) { Click(w->Command3); })},
        {"印章设置", on<frm印章设置>([](frm印章设置* w) { ClickCell(w->MSFlexGrid1, 1, 1); }),
         on<frm印章设置>([](frm印章设置* w) {
             Type(w->Text2, kMarker);
             Click(w->Command6);
         }),
         on<frm印章设置>([](frm印章设置* w) {
             Click(w->Command7);
             Type(w->Text11, "遗失");
             Click(w->Command13);
         })},
        {"文件紧急程度及处理时限设置",
         on<frm文件紧急程度及处理时限设置>([](frm文件紧急程度及处理时限设置* w) { ClickCell(w->MSFlexGrid1, 1, 1); }),
         on<frm文件紧急程度及处理时限设置>([](frm文件紧急程度及处理时限设置* w) { Click(w->Command4); }),
         on<frm文件紧急程度及处理时限设置>([](frm文件紧急程度及处理时限设置* w) { Click(w->Command5); }), true},
        {"合同事务处理人设置", {},
         on<frm合同事务处理人设置>([](frm合同事务处理人设置* w) { ClickCell(w->MSFlexGrid1, 1, 6); }),
         on<frm合同事务处理人设置>([](frm合同事务处理人设置* w) { ClickCell(w->MSFlexGrid1, 1, 7); })},
        {"票据类型设置", on<frm票据类型设置>([](frm票据类型设置* w) { ClickCell(w->MSFlexGrid1, 1, 1); }),
         on<frm票据类型设置>([](frm票据类型设置* w) {
             Type(w->Text2, kMarker);
             Click(w->Command2);
         }),
         on<frm票据类型设置>([](frm票据类型设置* w) { Click(w->Command3); })},
        {"扫码支付接口设置", {},
         [](Form* w) {
             // This window is reached through the plain Form, with its box and button found by
             // object name rather than through a typed window class. The marker at the end of the
             // typed address is what lets a stored or shown save be spotted.
             Type(Find<QPlainTextEdit>(w, "Text1"), "https://pay.example.com/" + kMarker);
             Click(Find<QPushButton>(w, "Command1"));
         },
         {}},
        {"电子发票接口设置", {},
         [](Form* w) {
             // Same shape as the case above, for another command. Neither case has a choose or a
             // delete, so only the read and the save are pressed.
             Type(Find<QPlainTextEdit>(w, "Text1"), "https://invoice.example.com/" + kMarker);
             Click(Find<QPushButton>(w, "Command1"));
         },
         {}},
        {"开票服务器及纳税人设置", {},
         on<frm开票服务器及纳税人设置>([](frm开票服务器及纳税人设置* w) {
             // No marker is typed, so the shown-text check cannot catch this save. The message and
             // stored-row checks in press are what judge it.
             Type(w->Text1[0], "10.0.0.9");
             Type(w->Text1[1], "9090");
             Click(w->Command1);
         }),
         {}},
        {"管理处对应税控钥匙设置", on<frm管理处对应税控钥匙设置>([](frm管理处对应税控钥匙设置* w) { clickItem(w->List1, 0); }),
         on<frm管理处对应税控钥匙设置>([](frm管理处对应税控钥匙设置* w) {
             // As above: these values are not the marker, so only the messages and the unchanged
             // file show that nothing was stored.
             Type(w->Text1[2], "KEY9");
             Type(w->Text1[3], "pw-9");
             Click(w->Command1);
         }),
         on<frm管理处对应税控钥匙设置>([](frm管理处对应税控钥匙设置* w) { Click(w->Command3); })},
        {"供应商设置", on<frm供应商设置>([](frm供应商设置* w) { ClickCell(w->MSFlexGrid1, 1, 1); }),
         on<frm供应商设置>([](frm供应商设置* w) {
             Type(w->Text2, kMarker);
             Click(w->Command3);
         }),
         on<frm供应商设置>([](frm供应商设置* w) { Click(w->Command4); })},
        {"会计科目类别设置", {},
         on<frm会计科目类别设置>([](frm会计科目类别设置* w) {
             // The save is made in the grid itself: click a cell, type, then click another cell to
             // end the edit. The marker then stays shown in the grid, which is why this case sets
             // typesInTheGrid.
             ClickCell(w->MSFlexGrid1, 1, 1);
             Type(w->Text1, kMarker);
             ClickCell(w->MSFlexGrid1, 1, 4);
         }),
         on<frm会计科目类别设置>([](frm会计科目类别设置* w) { ClickCell(w->MSFlexGrid1, 1, 5); }), true},
        {"收费项目设置", on<ChargeItemWindow>([](ChargeItemWindow* w) { ClickCell(w->Grid1, 1, 1); }),
         on<ChargeItemWindow>([](ChargeItemWindow* w) {
             Type(w->Text1[1], kMarker);
             Click(w->Command1);
         }),
         on<ChargeItemWindow>([](ChargeItemWindow* w) { Click(w->Command2); })},
        {"押金项目设置", on<ChargeItemWindow>([](ChargeItemWindow* w) { ClickCell(w->Grid1, 1, 1); }),
         on<ChargeItemWindow>([](ChargeItemWindow* w) {
             Type(w->Text1[1], kMarker);
             Click(w->Command1);
         }),
         on<ChargeItemWindow>([](ChargeItemWindow* w) { Click(w->Command2); })},
        {"增票开票项目设置",
         on<frm开票项目设置>([](frm开票项目设置* w) {
             // The entry is found by its item data, not its label, and then activated the way
             // choose does it.
             const int i = w->Combo1->findData("01");
             ASSERT_GE(i, 0);
             w->Combo1->setCurrentIndex(i);
             emit w->Combo1->activated(i);
         }),
         on<frm开票项目设置>([](frm开票项目设置* w) { Click(w->Command1); }), {}},
        {"会计科目设置",
         on<frm会计科目设置>([](frm会计科目设置* w) {
             // A subject without subjects below it: one that may be deleted.
             ClickNode(w->TreeView1, w->TreeView1->AllNodes().constLast());
         }),
         on<frm会计科目设置>([](frm会计科目设置* w) {
             Type(w->Text1[1], kMarker);
             Click(w->comSave);
         }),
         on<frm会计科目设置>([](frm会计科目设置* w) { Click(w->comDel); })},
        {"收费方式设置", on<frm收费方式设置>([](frm收费方式设置* w) { ClickCell(w->MSFlexGrid2, 1, 1); }),
         on<frm收费方式设置>([](frm收费方式设置* w) {
             Type(w->Text1[0], kMarker);
             Click(w->Command2);
         }),
         on<frm收费方式设置>([](frm收费方式设置* w) { Click(w->Command3); })},
        {"收费年月性质对应科目设置",
         on<frm收款年月性质对应科目设置>([](frm收款年月性质对应科目设置* w) {
             // The same pick is also this case's read. Its load reads nothing, so picking the
             // category is what queries the server during the outage.
             choose(w->Combo2, "日常收费");
             ClickCell(w->MSFlexGrid1, 1, 1);
         }),
         on<frm收款年月性质对应科目设置>([](frm收款年月性质对应科目设置* w) { Click(w->Command2); }),
         on<frm收款年月性质对应科目设置>([](frm收款年月性质对应科目设置* w) { Click(w->Command3); }), false,
         on<frm收款年月性质对应科目设置>([](frm收款年月性质对应科目设置* w) { choose(w->Combo2, "日常收费"); })},
        {"房屋性质设置", on<frm房屋性质设置>([](frm房屋性质设置* w) { clickItem(w->List9, 1); }),
         on<frm房屋性质设置>([](frm房屋性质设置* w) {
             Type(w->Text7[1], kMarker);
             Click(w->SSCommand2);
         }),
         on<frm房屋性质设置>([](frm房屋性质设置* w) { Click(w->Command3D18); })},
    };
    return cases;
}

class Outage : public ShellTest {
protected:
    void SetUp() override
    {
        // The base shell comes up first; the server is then made, and the settings point at it
        // before it opens the database file.
        ShellTest::SetUp();
        server_ = std::make_unique<SqlServerStandIn>();
        pointSettingsAtStandIn();
        // A failed open stops the test and shows the last message the console gave.
        ASSERT_TRUE(server_->open(dbPath())) << msgs->last().toStdString();
    }
    void TearDown() override
    {
        // Connections are allowed again before the base teardown, so the shell's own closing work
        // is not refused. The server is released only after the shell that used it is down.
        server_->failConnections(ConnectFailure::None);
        ShellTest::TearDown();
        server_.reset();
    }
    SqlServerStandIn& server() { return *server_; }
    // The server goes away: the open connection drops and new ones find nobody.
    void serverAway()
    {
        // Both steps are needed for an outage: the live connection breaks, and any attempt to
        // reconnect is refused as unreachable.
        server().dropConnection();
        server().failConnections(ConnectFailure::Unreachable);
    }
    // The server is back and the console has a connection again.
    void serverBack()
    {
        server().failConnections(ConnectFailure::None);
        // The open must succeed, or the case stops here; the console then holds a working
        // connection again.
        ASSERT_TRUE(server().open(dbPath())) << msgs->last().toStdString();
    }
    static Form* openWindow(const char* command)
    {
        // Windows are found by their menu text. An unknown command records a failure and gives
        // null, which close and the callers accept.
        const WindowBinding* b = FindWindowBinding(QString::fromUtf8(command));
        if (!b) {
            ADD_FAILURE() << "no command " << command;
            return nullptr;
        }
        Form* f = b->open();
        // Pending events run so the window's load, with its reads and any message boxes, is done
        // before the window is returned.
        QApplication::processEvents();
        if (f)
            Activate(f);
        return f;
    }
    static void close(Form* f)
    {
        if (!f)
            return;
        f->setProperty("closingWithoutQuestions", true);
        f->frame()->close();
        // Deferred deletes are flushed so the closed window is destroyed before the next one
        // opens. A null window is ignored, so a failed open can be passed straight in.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // The words of one press during the outage: each box tells of the lost connection
    // (or of the server that cannot be reached, where the window re-opens), none claims
    // success, nothing was stored and no write went out twice.
    QString press(const char* command, const char* what, Form* w, const std::function<void(Form*)>& action,
                  bool typesInTheGrid)
    {
        // The file and the window's texts are taken while the server is still up, as the baseline
        // that the checks below compare against.
        const QString before = dumpAll(dbPath());
        const QSet<QString> shownBefore = shownTexts(w);
        serverAway();
        // The statement log and the message log are emptied only after the outage starts, so
        // everything checked below belongs to this one press.
        server().clear();
        msgs->clear();
        action(w);
        QApplication::processEvents();
        const QStringList texts = msgs->texts();
        SCOPED_TRACE(std::string(command) + " " + what + ": " + texts.join(" / ").toStdString());
        bool told = false;
        for (const QString& t : texts) {
            // It is enough that one box names the lost connection or the unreachable server. Every
            // box, though, must avoid the success words.
            told = told || t.contains("与数据库服务器的连接已断开") || t.contains("无法连接到数据库服务器“standin”");
            EXPECT_FALSE(t.contains("成功") || t.contains("已保存")) << t.toStdString();
        }
        EXPECT_TRUE(told);
        // An equal dump means no row was added, changed or removed in the file by this press.
        EXPECT_EQ(dumpAll(dbPath()), before);
        QStringList writes;
        for (const QString& sql : server().statements())
            if (isWrite(sql)) {
                EXPECT_FALSE(writes.contains(sql)) << "sent twice: " << sql.toStdString();
                writes << sql;
            }
        const QSet<QString> shownAfter = shownTexts(w);
        // A window whose save types into the grid keeps the marker on show after a failed save, so
        // this check is skipped for it.
        if (!typesInTheGrid)
            for (const QString& t : shownAfter)
                EXPECT_FALSE(t.contains(kMarker)) << t.toStdString();
        // A failed delete must leave the window as it was, or emptied. A list that merely lacks
        // the row would show a delete that was never stored.
        if (QString(what) == "delete")
            EXPECT_TRUE(shownAfter == shownBefore || shownAfter.isEmpty());
        // The boxes of one press are kept, with separators, for the report file.
        return texts.join("\n---\n");
    }

private:
    std::unique_ptr<SqlServerStandIn> server_;
};

}  // namespace

TEST_F(Outage, EveryWindowTellsOfTheLostConnectionAndKeepsWhatIsStored)
{
    QString report;
    QTextStream out(&report);
    for (const WindowCase& c : Cases()) {
        SCOPED_TRACE(c.command);
        // A read: the window opens during the outage.
        serverBack();
        serverAway();
        msgs->clear();
        Form* w = openWindow(c.command);
        // The read action runs only if the window opened; a failed open leaves just the messages
        // of the open to check.
        if (c.read && w)
            c.read(w);
        const QStringList read = msgs->texts();
        // One box for the opening: the window's later reads fail on the same lost connection.
        EXPECT_EQ(read.size(), 1) << read.join(" / ").toStdString();
        for (const QString& t : read)
            EXPECT_TRUE(t.contains("与数据库服务器的连接已断开") || t.contains("无法连接到数据库服务器“standin”"))
                << t.toStdString();
        // Collects the words of every box, case by case, for the report written at the end.
        out << "## " << c.command << "\n### read\n" << read.join("\n---\n") << "\n";
        close(w);
        // The save and the delete are pressed in that order, each on a freshly opened window. A
        // case without one of them skips it.
        for (const auto& [what, action] : {std::pair<const char*, std::function<void(Form*)>>{"save", c.save},
                                           std::pair<const char*, std::function<void(Form*)>>{"delete", c.remove}}) {
            if (!action)
                continue;
            // Each press starts with the server back, so the window loads and shows its record
            // normally.
            serverBack();
            msgs->clear();
            w = openWindow(c.command);
            ASSERT_TRUE(w);
            if (c.choose)
                c.choose(w);
            // Choosing the record while the server is up must raise no box; otherwise the press
            // would start from a window that had already failed.
            ASSERT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" / ").toStdString();
            out << "### " << what << "\n" << press(c.command, what, w, action, c.typesInTheGrid) << "\n";
            close(w);
        }
    }
    // The collected words are written next to the statements directory. If the file cannot be
    // opened, nothing is written and the result is unchanged.
    if (FILE* f = std::fopen((QString(QUILLON_STATEMENTS_DIR) + "/../outage-words.md").toUtf8().constData(), "w")) {
        std::fputs(report.toUtf8().constData(), f);
        std::fclose(f);
    }
}

// After the outage the old connection stays dead until the user logs in again: 注销 and
// a login take a new connection, and every window opens and lists its rows.
TEST_F(Outage, SwitchingUserAfterTheOutageBringsEveryWindowBack)
{
    // Logs in through the real login window, then waits until the main window is up.
    auto login = start();
    logIn(login, "1002", "1234");
    settle();
    ASSERT_TRUE(mainWindow());
    serverAway();
    msgs->clear();
    // The window opened during the outage is closed at once; only the box it raised matters here.
    close(openWindow("票据类型设置"));
    ASSERT_FALSE(msgs->shown().isEmpty());
    // The box must tell the user to log in again through 注销.
    EXPECT_TRUE(msgs->last().contains("请通过“注销”重新登录")) << msgs->last().toStdString();
    // The server accepts connections again, but the console opens no new one by itself.
    server().failConnections(ConnectFailure::None);
    // The server is back, but the connection the console had is gone for good.
    msgs->clear();
    close(openWindow("房屋性质设置"));
    // Even with the server back, opening a window still reports the lost connection: the old
    // connection is not revived.
    EXPECT_TRUE(msgs->last().contains("与数据库服务器的连接已断开")) << msgs->last().toStdString();

    // Answers the login window that 注销 brings up with the same user, so the console logs in again
    // on a new connection.
    modal->then([](QWidget* w) { logIn(static_cast<frmLogin*>(w), "1002", "1234"); });
    mainWindow()->MenuItem("注销")->trigger();
    settle();
    // Logging out and back in must not end the program.
    ASSERT_EQ(programEnds, 0);
    for (const WindowBinding& b : WindowTable()) {
        // The 关于软件 window is left out of the sweep; every other window in the table is opened.
        if (b.command == "关于软件")
            continue;
        SCOPED_TRACE(b.command.toStdString());
        msgs->clear();
        Form* f = b.open();
        QApplication::processEvents();
        ASSERT_TRUE(f);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" / ").toStdString();
        // The interface-settings windows and the 开票服务器及纳税人设置 window are not required to list
        // anything; every other window must show at least one entry.
        if (!b.command.endsWith("接口设置") && b.command != "开票服务器及纳税人设置")
            EXPECT_TRUE(listsSomething(f));
        close(f);
    }
}
