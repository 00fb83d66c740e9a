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
#include "organisation/frm管理处设置.h"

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
