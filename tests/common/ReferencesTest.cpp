// The reference map held against both schema files: every column that holds another
// table's codes is declared (or is on the short list of look-alikes with its reason), and
// every declaration names columns both files have.
//
// A column is taken to hold another table's codes when
//  - its name ends as the code columns of the schema end (…代号, …编号, …代码, …DH, …科目,
//    …部门, …岗位, …工号, …管理处, …类别, …类型; an integer column: …ID), or is the
//    name of a declared record's key (名称, 类别, GroupID …); or
//  - every value the demo company stores in it is a code of another table: a declared
//    record's key, or a column with a unique key of its own.
// Its table's own key (an identity, the declared record's code) is not a reference.
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/SqlServerStandIn.h"

#include "common/References.h"
#include "common/StoredReferences.h"
#include "organisation/frm管理处设置.h"
#include "TestPaths.h"
#include "platform/core/Errors.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <memory>

using namespace testsupport;

namespace {

struct Column {
    QString name;
    bool text = false;
    bool primary = false;
};

struct Schema {
    QMap<QString, QVector<Column>> tables;
    QSet<QString> unique;  // "table.column" of every single-column unique key

    bool has(const QString& table, const QString& column) const
    {
        for (const Column& c : tables.value(table))
            if (c.name == column)
                return true;
        return false;
    }
};

QString Unbracket(QString s)
{
    s = s.trimmed();
    if (s.startsWith('[') && s.endsWith(']'))
        s = s.mid(1, s.size() - 2);
    return s;
}

// The tables, columns and single-column unique keys of a schema script (either dialect).
Schema Parse(const QString& script)
{
    Schema out;
    static const QRegularExpression table(R"(CREATE TABLE (?:IF NOT EXISTS )?(\[[^\]]+\]|\S+) \((.*?)\n\);)",
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression column(R"(^\s*(\[[^\]]+\]|[^\s\[]+)\s+(\w+))");
    static const QRegularExpression inlineUnique(R"(CONSTRAINT \S+ UNIQUE \(\[?([^\],)]+)\]?\))");
    for (auto it = table.globalMatch(script); it.hasNext();) {
        const auto m = it.next();
        const QString name = Unbracket(m.captured(1));
        QVector<Column>& cols = out.tables[name];
        for (const QString& line : m.captured(2).split('\n')) {
            const QString l = line.trimmed();
            if (l.isEmpty() || l.startsWith("--"))
                continue;
            if (const auto u = inlineUnique.match(l); u.hasMatch()) {
                out.unique << name + '.' + u.captured(1);
                continue;
            }
            const auto c = column.match(l);
            if (!c.hasMatch())
                continue;
            const QString type = c.captured(2).toLower();
            cols.push_back({Unbracket(c.captured(1)), type == "text" || type.contains("char"), l.contains("PRIMARY KEY")});
        }
    }
    static const QRegularExpression unique(R"(CREATE UNIQUE INDEX (?:IF NOT EXISTS )?\S+ ON (\[[^\]]+\]|\S+) \(\[?([^\],)]+)\]?\))");
    for (auto it = unique.globalMatch(script); it.hasNext();) {
        const auto m = it.next();
        out.unique << Unbracket(m.captured(1)) + '.' + m.captured(2);
    }
    return out;
}

QString Key(const QString& table, const QString& column) { return table + '.' + column; }

// The columns a declaration knows: references, look-alikes and the records' own keys.
QSet<QString> Declared()
{
    QSet<QString> out;
    for (const Reference& r : References())
        out << Key(r.table, r.column);
    for (const LookAlike& l : LookAlikes())
        out << Key(l.table, l.column);
    for (const RecordKind& k : RecordKinds())
        for (const QString& key : k.keys)
            out << Key(k.table, key);
    return out;
}

bool NameLooksLikeACode(const Column& c)
{
    static const QStringList textEnds = {"代号", "编号", "代码", "DH", "ID", "科目", "部门", "岗位", "工号", "管理处", "类别", "类型"};
    static QSet<QString> keyNames;
    if (keyNames.isEmpty())
        for (const RecordKind& k : RecordKinds())
            if (k.keys.first() != "ID")
                keyNames << k.keys.first();
    if (!c.text)
        return c.name.endsWith("ID", Qt::CaseInsensitive);
    if (keyNames.contains(c.name))
        return true;
    for (const QString& end : textEnds)
        if (c.name.endsWith(end, Qt::CaseInsensitive))
            return true;
    return false;
}

class References_ : public DbTest {
protected:
    // The distinct values the demo company stores in a column, empty texts left out.
    QSet<QString> values(const QString& table, const QString& column)
    {
        QSet<QString> out;
        for (const Db::Row& r : rows("select distinct [" + column + "] from [" + table + "] where [" + column + "] is not null"))
            if (const QString v = r.value(0).toString().trimmed(); !v.isEmpty())
                out << v;
        return out;
    }

    // The columns of the schema that hold another table's codes, as "table.column".
    QStringList candidates(const Schema& schema, bool withValues)
    {
        QHash<QString, QSet<QString>> codes;  // the code columns, with their codes
        if (withValues) {
            for (const RecordKind& k : RecordKinds())
                for (const QString& key : k.keys)
                    codes[Key(k.table, key)] = values(k.table, key);
            for (const QString& u : schema.unique)
                if (!codes.contains(u))
                    codes[u] = values(u.section('.', 0, 0), u.section('.', 1));
        }
        QStringList out;
        for (auto t = schema.tables.begin(); t != schema.tables.end(); ++t) {
            for (const Column& c : t.value()) {
                const QString key = Key(t.key(), c.name);
                if (c.primary)
                    continue;
                bool found = NameLooksLikeACode(c);
                if (!found && withValues && c.text) {
                    const QSet<QString> stored = values(t.key(), c.name);
                    for (auto k = codes.begin(); k != codes.end() && !found && !stored.isEmpty(); ++k)
                        found = k.key() != key && !k.value().isEmpty() && k.value().contains(stored);
                }
                if (found)
                    out << key;
            }
        }
        return out;
    }

    QStringList undeclared(const Schema& schema)
    {
        const QSet<QString> declared = Declared();
        QStringList out;
        for (const QString& c : candidates(schema, true))
            if (!declared.contains(c))
                out << c;
        return out;
    }
};

}  // namespace

// Every column of either schema file that holds another table's codes is declared.
TEST_F(References_, EveryColumnHoldingAnotherTablesCodesIsDeclared)
{
    loadDemo();
    for (const char* file : {"schema.sql", "schema.sqlserver.sql"}) {
        const Schema schema = Parse(ReadDbFile(QString::fromUtf8(file)));
        ASSERT_GT(schema.tables.size(), 70) << file;
        EXPECT_EQ(undeclared(schema).join(", ").toStdString(), "") << file << ": declare them in src/common/References.cpp";
    }
}

// A column added later without a declaration fails: by its name, or by the codes it holds.
TEST_F(References_, AColumnAddedWithoutADeclarationFails)
{
    QString script = ReadDbFile("schema.sql");
    script.replace("    字            TEXT COLLATE NOCASE,\n",
                   "    字            TEXT COLLATE NOCASE,\n    收入科目      TEXT COLLATE NOCASE,\n    归属          TEXT COLLATE NOCASE,\n");
    batch("ALTER TABLE 合同类型 ADD 收入科目 TEXT; ALTER TABLE 合同类型 ADD 归属 TEXT");
    loadDemo();
    exec("update 合同类型 set 归属 = '02' where 合同类型编号 = '01'");
    exec("update 合同类型 set 归属 = '01' where 合同类型编号 = '03'");
    EXPECT_EQ(undeclared(Parse(script)).join(", ").toStdString(), "合同类型.收入科目, 合同类型.归属");
}

// Every declaration names columns of both files; a table that marks rows deleted or ended
// says for each of its references whether such a row still names the record; the
// look-alikes are only columns the rule takes for references.
TEST_F(References_, EveryDeclarationMatchesBothFiles)
{
    loadDemo();
    const Schema lite = Parse(ReadDbFile("schema.sql"));
    const Schema server = Parse(ReadDbFile("schema.sqlserver.sql"));
    static const QStringList marks = {"终止日期", "删除日期", "终止", "撤消日期", "作废日期", "结束日期", "离职日期", "离岗日期"};
    for (const Schema* s : {&lite, &server}) {
        for (const RecordKind& k : RecordKinds()) {
            for (const QString& key : k.keys)
                EXPECT_TRUE(s->has(k.table, key)) << Key(k.table, key).toStdString();
            if (!k.scope.isEmpty())
                EXPECT_TRUE(s->has(k.table, k.scope)) << Key(k.table, k.scope).toStdString();
        }
        for (const Reference& r : References()) {
            const std::string at = Key(r.table, r.column).toStdString();
            EXPECT_TRUE(s->has(r.table, r.column)) << at;
            const RecordKind& kind = KindOf(r.names);
            EXPECT_TRUE(r.key.isEmpty() || kind.keys.contains(r.key)) << at;
            EXPECT_EQ(r.scope.isEmpty(), kind.scope.isEmpty()) << at;
            if (!r.scope.isEmpty())
                EXPECT_TRUE(s->has(r.table, r.scope)) << at;
            bool marked = false;
            for (const QString& m : marks)
                marked = marked || s->has(r.table, m);
            EXPECT_EQ(r.ended != Ended::Unmarked, marked) << at << ": say whether a row marked ended still names it";
            if (r.ended == Ended::Gone)
                EXPECT_TRUE(s->has(r.table, r.endColumn)) << at;
            EXPECT_FALSE(r.place.isEmpty()) << at;
        }
        const QStringList found = candidates(*s, true);
        for (const LookAlike& l : LookAlikes()) {
            const std::string at = Key(l.table, l.column).toStdString();
            EXPECT_TRUE(s->has(l.table, l.column)) << at;
            EXPECT_TRUE(found.contains(Key(l.table, l.column))) << at << " looks like nothing: off the list";
            EXPECT_FALSE(l.reason.isEmpty()) << at;
        }
    }
    // Each column is declared once.
    QSet<QString> seen;
    for (const Reference& r : References()) {
        const QString at = Key(r.table, r.column);
        EXPECT_FALSE(seen.contains(at)) << at.toStdString();
        seen << at;
    }
    for (const LookAlike& l : LookAlikes())
        EXPECT_FALSE(seen.contains(Key(l.table, l.column))) << Key(l.table, l.column).toStdString();
}

// Every kind says what takes one out of force, in columns of both files: a table that marks
// its rows ended says which (a supplier past its 结束日期 is kept and edited, so only its
// delete counts); a post named beside its department names that column of the row.
TEST_F(References_, EveryKindDeclaresWhatTakesItOutOfForce)
{
    static const QStringList marks = {"终止日期", "终止", "撤消日期", "作废日期", "离职日期"};
    for (const char* file : {"schema.sql", "schema.sqlserver.sql"}) {
        const Schema s = Parse(ReadDbFile(QString::fromUtf8(file)));
        for (const RecordKind& k : RecordKinds()) {
            const std::string at = k.table.toStdString() + " in " + file;
            bool declared = false;
            for (const InForce& m : InForceMarks())
                declared = declared || m.record == k.record;
            EXPECT_TRUE(declared) << at;
            const InForce m = InForceOf(k.record);
            for (const QString& c : {m.name, m.owner, m.ended.section(QLatin1Char(' '), 0, 0)})
                EXPECT_TRUE(c.isEmpty() || s.has(k.table, c)) << at << ": " << c.toStdString();
            bool marked = false;
            for (const QString& c : marks)
                marked = marked || s.has(k.table, c);
            EXPECT_EQ(!m.ended.isEmpty(), marked && k.record != Record::Supplier) << at;
        }
        for (const Reference& r : References())
            if (!r.within.isEmpty()) {
                EXPECT_EQ(r.names, Record::Post) << Key(r.table, r.column).toStdString();
                EXPECT_TRUE(s.has(r.table, r.within)) << Key(r.table, r.within).toStdString();
            }
    }
}

namespace {

// The demo company on SQL Server, through the stand-in driver.
class ReferencesOnSqlServer : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        server = std::make_unique<SqlServerStandIn>();
        ASSERT_TRUE(server->open(dbPath())) << msgs->last().toStdString();
        ASSERT_EQ(Db::DbConnection().dialect(), Db::Dialect::SqlServer);
    }
    void TearDown() override
    {
        DbTest::TearDown();
        server.reset();
    }
    // Presses 删除 on the office's row and gives the statements the press sent.
    QStringList deleteOffice(const QString& code)
    {
        auto* w = OpenWindow<frm管理处设置>();
        for (int r = 1; r < w->Grid6->Rows(); ++r)
            if (w->Grid6->TextMatrix(r, 1) == code)
                ClickCell(w->Grid6, r, 1);
        server->clear();
        Click(w->Command3D22);
        const QStringList sent = server->statements();
        w->Unload();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return sent;
    }
    std::unique_ptr<SqlServerStandIn> server;
};

}  // namespace

// A save's references are asked on SQL Server as on SQLite: its bracketed names, the CASE
// of what ends a record, the department a post is under.
TEST_F(ReferencesOnSqlServer, ASaveAsksAboutWhatItNamesAsOnSqlite)
{
    const QVector<LapsedRecord> lapsed = LapsedIn("专项审核权限表", {StoredRow{{"部门代号", "6"}, {"岗位代号", "12"}},
                                                                   StoredRow{{"部门代号", "3"}, {"岗位代号", "41"}},
                                                                   StoredRow{{"岗位代号", "99"}}});
    EXPECT_EQ(LapsedRecordsText(lapsed).toStdString(),
              "部门“6 市场拓展部”已终止\n岗位“12 副总经理”已终止\n岗位“41 工程部经理”已调至其他部门\n岗位“99”已被删除");
    EXPECT_EQ(LapsedRecordsText(LapsedIn("XZ印章设置", {StoredRow{{"岗位", "31"}, {"部门", "3"}}})), "");
}

// On SQL Server a delete asks where the record is named in a few statements, as many for
// two naming rows as for two hundred, and goes through for a record named by nothing.
TEST_F(ReferencesOnSqlServer, ADeleteAsksInAFewStatementsHoweverManyRowsNameTheRecord)
{
    const QStringList few = deleteOffice("01");
    EXPECT_TRUE(msgs->last().startsWith("该管理处还在以下设置中使用，不能删除：")) << msgs->last().toStdString();
    QStringList grants;
    for (int i = 0; i < 200; ++i)
        grants << QStringLiteral("('E%1', '01')").arg(i);
    exec("insert into 授权小区 (工号, 管理处代号) values " + grants.join(", "));
    const QStringList many = deleteOffice("01");
    EXPECT_EQ(many.size(), few.size()) << many.join("\n").toStdString();
    EXPECT_LE(few.size(), 10) << few.join("\n").toStdString();
    EXPECT_EQ(count("设置管理处", "GYD_DH = '01'"), 1);

    msgs->clear();
    deleteOffice("05");
    EXPECT_EQ(msgs->texts(), QStringList({"确信要删除05管理处?"}));
    EXPECT_EQ(count("设置管理处", "GYD_DH = '05'"), 0);
}

// On SQL Server too a key meets its full-width twin and its case, the blanks after it
// aside, in one statement: the same comparison as on SQLite, made on the rows read.
TEST_F(ReferencesOnSqlServer, AKeyMeetsItsFullWidthTwinInOneStatement)
{
    exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('W1', 'A去')");
    const struct {
        QString name;
        bool taken;
    } cases[] = {{"A去", true}, {"Ａ去", true}, {"ａ去　 ", true}, {"A去x", false}, {" A去", false}};
    for (const auto& c : cases) {
        server->clear();
        EXPECT_EQ(KeyTaken("FWXZK", "FWXZ_XZ", c.name), c.taken) << c.name.toStdString();
        EXPECT_EQ(server->statements().size(), 1) << server->statements().join("\n").toStdString();
    }
    // A nature that keeps its own name is no clash.
    EXPECT_FALSE(KeyTaken("FWXZK", "FWXZ_XZ", "Ａ去", "W1"));
}

namespace {

// A unique key of a schema file: its table, its columns (in any order) and the condition
// on the rows it holds among, without the conditions that leave out rows without a value.
struct IndexedKey {
    QString table;
    QSet<QString> columns;
    QString inForce;
    QString name;
};

QString Bare(QString s)
{
    return s.remove('[').remove(']').simplified();
}

QVector<IndexedKey> IndexedKeys(const QString& script)
{
    QVector<IndexedKey> out;
    static const QRegularExpression index(
        R"(CREATE UNIQUE INDEX (?:IF NOT EXISTS )?(\[[^\]]+\]|\S+) ON (\[[^\]]+\]|\S+) \(([^)]*)\)( WHERE [^;\n]*)?)");
    for (auto it = index.globalMatch(script); it.hasNext();) {
        const auto m = it.next();
        IndexedKey k{Unbracket(m.captured(2)), {}, {}, Unbracket(m.captured(1))};
        for (const QString& c : m.captured(3).split(','))
            k.columns << Bare(c);
        QStringList conditions;
        for (const QString& c : Bare(m.captured(4)).mid(QStringLiteral("WHERE ").size()).split(" AND ", Qt::SkipEmptyParts))
            if (!(c.endsWith(" IS NOT NULL") && k.columns.contains(c.section(' ', 0, 0))))
                conditions << c.trimmed();
        k.inForce = conditions.join(" AND ");
        out << k;
    }
    // A table's own UNIQUE constraint.
    static const QRegularExpression table(R"(CREATE TABLE (?:IF NOT EXISTS )?(\[[^\]]+\]|\S+) \((.*?)\n\);)",
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression constraint(R"(CONSTRAINT (\S+) UNIQUE \(([^)]*)\))");
    for (auto it = table.globalMatch(script); it.hasNext();) {
        const auto t = it.next();
        for (auto c = constraint.globalMatch(t.captured(2)); c.hasNext();) {
            const auto m = c.next();
            IndexedKey k{Unbracket(t.captured(1)), {}, {}, Unbracket(m.captured(1))};
            for (const QString& col : m.captured(2).split(','))
                k.columns << Bare(col);
            out << k;
        }
    }
    return out;
}

QString Describe(const QString& table, const QSet<QString>& columns, const QString& inForce)
{
    QStringList cols(columns.begin(), columns.end());
    cols.sort();
    return table + "(" + cols.join(",") + ")" + (inForce.isEmpty() ? QString() : " where " + inForce);
}

QString Describe(const UniqueKey& k)
{
    return Describe(k.table, QSet<QString>(k.columns.begin(), k.columns.end()), k.inForce);
}

// Every declared key against the unique keys of a schema script: what is declared and has
// no unique key there, and what has a unique key there and is not declared.
QStringList KeysAgainst(const QString& script)
{
    QStringList indexed, declared, out;
    for (const IndexedKey& k : IndexedKeys(script))
        indexed << Describe(k.table, k.columns, k.inForce);
    for (const UniqueKey& k : UniqueKeys())
        declared << Describe(k);
    for (const QString& d : declared)
        if (!indexed.contains(d, Qt::CaseInsensitive))
            out << "declared, without a unique index: " + d;
    for (const QString& i : indexed)
        if (!declared.contains(i, Qt::CaseInsensitive))
            out << "a unique index no key declares: " + i;
    return out;
}

// The text of the statement an Exists or Scalar call reads: its string literals joined.
QString StatementOf(const QString& call)
{
    static const QRegularExpression literal(R"re("((?:[^"\\]|\\.)*)")re");
    QString sql;
    for (auto it = literal.globalMatch(call); it.hasNext();)
        sql += it.next().captured(1);
    return sql;
}

// The argument list of the call that starts at `from` (the opening parenthesis).
QString CallAt(const QString& text, qsizetype from)
{
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == '"' && text.at(i - 1) != '\\')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            return text.mid(from, i - from + 1);
    }
    return text.mid(from);
}

// Reads of rows of a table a file writes by a value of a column that check no key, each
// with why, as "file: table(columns)".
const QMap<QString, QString>& NotKeyChecks()
{
    static const QMap<QString, QString> m = {
        {"accounting/frm会计科目类别设置.cpp: 科目类别(类别)", "a subject is linked only while its category is still there"},
        {"accounting/frm会计科目设置.cpp: 科目类别(类别)", "the category a subject is given must be saved first"},
        {"accounting/frm会计科目设置.cpp: 财务科目(科目代号)", "a child subject is added only while its parent is there"},
        {"budget/Frm预算计划体系设置_调整.cpp: 预算调整审批路径设置(审批路径编号)", "the path shown is still there"},
        {"contracts/frm合同会签路径详细设置.cpp: 合同类型流转路径设置(路径编号)", "whether the path has a step yet"},
        {"contracts/frm合同审批会签路径.cpp: 合同会签路径设置(合同类型编号)", "the largest serial of the type's paths"},
        {"documents/FrmXZ文件类型及名称设置.cpp: XZ文件默认流转路径设置(文件编号)", "whether the name has routing steps"},
        {"documents/FrmXZ文件类型及名称设置.cpp: 编码规则(名称,编号)", "whether the name has its number rule yet"},
        {"documents/frm文件紧急程度及处理时限设置.cpp: XZ紧急程度(序)", "whether a level moved while the order was changed"},
        {"documents/frm紧急程度时间段设置.cpp: 紧急程度时间段设置(名称)", "whether the band has its row yet (changed, or added)"},
        {"invoicing/frm开票项目设置.cpp: 设置管理处(GYD_DH)", "the office is still there"},
        {"invoicing/frm扫码支付接口设置.cpp: Quillon表(名称)", "whether the setting has its row yet (changed, or added)"},
        {"invoicing/frm管理处对应税控钥匙设置.cpp: 开票管理处对应税控钥匙设置(管理处代号)",
         "whether the office has its key row yet (changed, or added)"},
        {"organisation/frm供应商设置.cpp: 供方单位基本信息(供应商编号)", "whether the supplier has its details yet (changed, or added)"},
        {"organisation/frm管理处设置.cpp: 房产信息编辑设定(管理处)", "whether the office has its lock row yet"},
        {"permissions/Frm非本部门制单人设置.cpp: 岗位信息new(岗位代号)", "the post is still a maker"},
        {"permissions/frmRole.cpp: Group(GroupID)", "the group is still there"},
        {"workflows/frm奖金类审批流程设置.cpp: 奖金类审批流程设置(编号)", "the flow is still there"},
    };
    return m;
}

// A read in the file that asks whether rows of a table the same file writes hold a value in
// a column other than the table's own row number: a key check made by hand, where KeyTaken
// reads the declared key (or a read NotKeyChecks says is none). Each as "file: table(columns)".
QStringList KeyChecksByHandIn(const QString& file, const QString& text)
{
    static const QRegularExpression writes(R"((?:INSERT\s+INTO|UPDATE)\s+\[?([^\s\[\](]+)\]?)",
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reads(R"(Db::(?:Exists|Scalar)\s*\()");
    static const QRegularExpression from(R"(\bFROM\s+\[?([^\s\[\]()]+)\]?(.*))",
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression equal(R"((?:rtrim\()?\[?([^\s\[\]()=<>]+)\]?\)?\s*=\s*(?:rtrim\()?\?)",
                                          QRegularExpression::CaseInsensitiveOption);
    static const QStringList rowNumbers = {"ID", "UniqueID", "GYD_ID", "FWXZ_ID", "职能部门ID"};
    QSet<QString> written;
    for (auto w = writes.globalMatch(text); w.hasNext();)
        written << w.next().captured(1).toLower();
    QStringList out;
    for (auto r = reads.globalMatch(text); r.hasNext();) {
        const auto m = r.next();
        const QString sql = StatementOf(CallAt(text, m.capturedEnd() - 1));
        const auto f = from.match(sql);
        if (!f.hasMatch() || !written.contains(f.captured(1).toLower()))
            continue;
        QStringList columns;
        for (auto e = equal.globalMatch(f.captured(2)); e.hasNext();)
            if (const QString c = e.next().captured(1).section('.', -1); !rowNumbers.contains(c, Qt::CaseInsensitive))
                columns << c;
        if (columns.isEmpty())
            continue;
        const QString at = file + ": " + f.captured(1) + "(" + columns.join(",") + ")";
        if (!out.contains(at))
            out << at;
    }
    return out;
}

QStringList KeyChecksByHand()
{
    QStringList out;
    QDirIterator it(QStringLiteral(QUILLON_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains("/src/platform/") || path.endsWith("/common/References.cpp"))
            continue;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out << KeyChecksByHandIn(path.section('/', -2), QString::fromUtf8(f.readAll()));
    }
    out.sort();
    return out;
}

}  // namespace

// Every key a window checks is declared and has a unique index in both schema files, over
// every row unless it declares the rows in force it holds among; every unique index of
// either file is a declared key.
TEST(Keys, EveryDeclaredKeyHasAUniqueIndexInBothSchemaFiles)
{
    for (const char* file : {"schema.sql", "schema.sqlserver.sql"})
        EXPECT_EQ(KeysAgainst(ReadDbFile(QString::fromUtf8(file))).join("\n").toStdString(), "") << file;
    // A key checked among the paths in force only, as that window's rule has it.
    EXPECT_EQ(DeclaredKey("报销审批路径设置", {"审批路径代号"}).inForce, "终止日期 IS NULL");
    EXPECT_THROW(DeclaredKey("供方信息", {"供应商名称"}), AppError);
}

// A unique index taken from both files, or one that holds only the rows in force, fails;
// as does a key a window would check that is not declared.
TEST(Keys, AKeyWithoutItsIndexOrAnIndexWithoutItsKeyFails)
{
    for (const char* file : {"schema.sql", "schema.sqlserver.sql"}) {
        QString script = ReadDbFile(QString::fromUtf8(file));
        static const QRegularExpression supplier(R"(\n[^\n]*CREATE UNIQUE INDEX[^\n]*UX_供方信息_编号[^\n]*)");
        QString without = script;
        without.replace(supplier, "\n");
        EXPECT_EQ(KeysAgainst(without).join("\n").toStdString(), "declared, without a unique index: 供方信息(供应商编号)") << file;
        QString inForce = script;
        inForce.replace(QRegularExpression(R"((UX_供方信息_编号\]? ON \[?供方信息\]? \(\[?供应商编号\]?\))[^;\n]*)"),
                        "\\1 WHERE 结束日期 IS NULL");
        EXPECT_EQ(KeysAgainst(inForce).join("\n").toStdString(),
                  "declared, without a unique index: 供方信息(供应商编号)\n"
                  "a unique index no key declares: 供方信息(供应商编号) where 结束日期 IS NULL")
            << file;
        EXPECT_EQ(KeysAgainst(script + "\nCREATE UNIQUE INDEX UX_供方信息_名称 ON 供方信息 (供应商名称);\n").join("\n").toStdString(),
                  "a unique index no key declares: 供方信息(供应商名称)")
            << file;
    }
}

// No window checks a key by hand: a read of rows of a table the window writes by a value
// of a column is KeyTaken's, over a declared key.
TEST(Keys, EveryKeyCheckGoesThroughTheDeclaration)
{
    const QStringList found = KeyChecksByHand();
    QStringList byHand;
    for (const QString& at : found)
        if (!NotKeyChecks().contains(at))
            byHand << at;
    EXPECT_EQ(byHand.join("\n").toStdString(), "") << "check them with KeyTaken, over a declared key";
    for (const QString& at : NotKeyChecks().keys())
        EXPECT_TRUE(found.contains(at)) << at.toStdString() << " is read no more: take it off the list";
    // A window that checks a seal's name (or the suppliers in force) by its own read fails.
    const QString source = QStringLiteral(R"src(
        if (Db::Exists(QStringLiteral("SELECT ID From XZ印章设置 ") + Db::LockHint() + QStringLiteral(" Where 名称=?"), {name}))
            return;
        Db::Insert(QStringLiteral("insert into XZ印章设置 (编号, 名称) values (?, ?)"), {code, name}, QStringLiteral("ID"));
        if (Db::Exists(QStringLiteral("SELECT 1 FROM 供方信息 WHERE 供应商编号 = ? AND 结束日期 IS NULL"), {code}))
            return;
        Db::Exec(QStringLiteral("UPDATE 供方信息 SET 供应商名称 = ? WHERE ID = ?"), {name, id});
        if (!Db::Exists(QStringLiteral("SELECT 1 FROM 供方信息 WHERE ID = ?"), {id}))
            return;)src");
    EXPECT_EQ(KeyChecksByHandIn("documents/frm印章设置.cpp", source).join("\n").toStdString(),
              "documents/frm印章设置.cpp: XZ印章设置(名称)\ndocuments/frm印章设置.cpp: 供方信息(供应商编号)");
}
