// The SQL Server script as sqlcmd runs it, and the widths of its code columns.
#include "support/Fixture.h"

#include "common/References.h"
#include "platform/input/ColumnLimit.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

using namespace testsupport;

namespace {
QStringList scriptLines() { return ReadDbFile(QStringLiteral("schema.sqlserver.sql")).split(QLatin1Char('\n')); }
}  // namespace

// sqlcmd runs without QUOTED_IDENTIFIER (and ODBC without ARITHABORT) unless told: the
// script sets what a filtered index needs before each one, or the key is skipped.
TEST(SchemaScript, EveryFilteredIndexRunsWithTheOptionsItNeeds)
{
    const QMap<QString, QString> needed = {{"QUOTED_IDENTIFIER", "ON"}, {"ANSI_NULLS", "ON"},
                                           {"ANSI_PADDING", "ON"},       {"ANSI_WARNINGS", "ON"},
                                           {"ARITHABORT", "ON"},         {"CONCAT_NULL_YIELDS_NULL", "ON"},
                                           {"NUMERIC_ROUNDABORT", "OFF"}};
    static const QRegularExpression set("^\\s*SET\\s+(\\w+)\\s+(ON|OFF)\\s*;?\\s*$", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression filtered("CREATE\\s+UNIQUE\\s+INDEX\\s+(\\[[^\\]]+\\]).*\\sWHERE\\s",
                                             QRegularExpression::CaseInsensitiveOption);
    QMap<QString, QString> options;  // what sqlcmd starts with: none of them set
    int keys = 0;
    for (const QString& line : scriptLines()) {
        if (const auto m = set.match(line); m.hasMatch())
            options[m.captured(1).toUpper()] = m.captured(2).toUpper();
        if (const auto m = filtered.match(line); m.hasMatch()) {
            ++keys;
            for (auto it = needed.begin(); it != needed.end(); ++it)
                EXPECT_EQ(options.value(it.key()), it.value()) << m.captured(1).toStdString() << " without " << it.key().toStdString();
        }
    }
    EXPECT_GE(keys, 15);
}

// A table the script creates only where it is missing may come with its indexes: each of
// them is created only where it is missing too, or the script stops there.
TEST(SchemaScript, IndexesOfATableThatMayExistAreCreatedOnlyWhereMissing)
{
    const QString script = ReadDbFile(QStringLiteral("schema.sqlserver.sql"));
    static const QRegularExpression guardedTable("IF\\s+OBJECT_ID\\(N'\\[([^\\]]+)\\]'\\)\\s+IS\\s+NULL\\s+CREATE\\s+TABLE",
                                                 QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (auto it = guardedTable.globalMatch(script); it.hasNext();)
        tables << it.next().captured(1);
    ASSERT_TRUE(tables.contains("财务科目"));
    const QStringList batches = script.split(QRegularExpression("\\n\\s*GO\\s*\\n"));
    for (const QString& table : tables) {
        const QRegularExpression index("CREATE\\s+(UNIQUE\\s+)?INDEX\\s+\\[([^\\]]+)\\]\\s+ON\\s+\\[" +
                                       QRegularExpression::escape(table) + "\\]",
                                       QRegularExpression::CaseInsensitiveOption);
        int found = 0;
        for (const QString& batch : batches) {
            for (auto it = index.globalMatch(batch); it.hasNext();) {
                const auto m = it.next();
                ++found;
                const QString guard = "name = N'" + m.captured(2) + "'";
                const int at = int(batch.indexOf(guard));
                EXPECT_TRUE(at >= 0 && at < m.capturedStart()) << m.captured(2).toStdString() << " is created unconditionally";
            }
        }
        EXPECT_GT(found, 0) << table.toStdString();
    }
}

// A column that receives a code kept in another table holds the whole code, or a longer
// code fails the write on SQL Server: every column the reference map declares.
TEST(SchemaScript, CodeColumnsAreAsWideAsTheCodesTheyReceive)
{
    QStringList narrow;
    int checked = 0;
    for (const Reference& r : References()) {
        const RecordKind& kind = KindOf(r.names);
        const QString key = r.key.isEmpty() ? kind.keys.first() : r.key;
        const int code = ColumnWidth(kind.table, key);
        if (code == 0 || !r.separator.isNull())
            continue;  // an identity, or a list of codes
        ++checked;
        const int width = ColumnWidth(r.table, r.column);
        if (width != 0 && width < code)
            narrow << QStringLiteral("%1.%2 takes %3 of %4.%5's %6").arg(r.table, r.column).arg(width).arg(kind.table, key).arg(code);
    }
    EXPECT_GT(checked, 80);
    EXPECT_EQ(narrow.join("\n").toStdString(), "");
}

// SQL Server refuses to alter a column that an index names, in its keys, its included
// columns or its filter (Msg 5074): the widening drops such indexes first. Checked on the
// whole script and then on its last section run again over what the first run left.
TEST(SchemaScript, NoColumnIsAlteredWhileAnIndexNamesIt)
{
    QString script = ReadDbFile(QStringLiteral("schema.sqlserver.sql"));
    script.remove(QRegularExpression(QStringLiteral("--[^\\n]*")));
    const qsizetype lastSection = script.lastIndexOf(QStringLiteral("SET QUOTED_IDENTIFIER ON;"));
    ASSERT_GT(lastSection, script.indexOf(QStringLiteral("SET QUOTED_IDENTIFIER ON;"))) << "the last section sets its own options";
    static const QRegularExpression step(
        QStringLiteral("CREATE\\s+(?:UNIQUE\\s+)?(?:(?:NON)?CLUSTERED\\s+)?INDEX\\s+\\[([^\\]]+)\\]\\s+ON\\s+\\[([^\\]]+)\\]([^;]*);"
                       "|DROP\\s+INDEX\\s+\\[([^\\]]+)\\]\\s+ON\\s+\\[([^\\]]+)\\]"
                       "|ALTER\\s+TABLE\\s+\\[([^\\]]+)\\]\\s+ALTER\\s+COLUMN\\s+\\[([^\\]]+)\\]"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bracketed(QStringLiteral("\\[([^\\]]+)\\]"));
    struct Index {
        QString table;
        QSet<QString> columns;
    };
    QMap<QString, Index> live;  // by table and index name
    int alters = 0;
    auto run = [&](const QString& text, const char* pass) {
        for (auto it = step.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty()) {
                Index index{m.captured(2).toLower(), {}};
                for (auto c = bracketed.globalMatch(m.captured(3)); c.hasNext();)
                    index.columns.insert(c.next().captured(1).toLower());
                live.insert(index.table + "." + m.captured(1).toLower(), index);
            } else if (!m.captured(4).isEmpty()) {
                live.remove(m.captured(5).toLower() + "." + m.captured(4).toLower());
            } else {
                ++alters;
                const QString table = m.captured(6).toLower(), column = m.captured(7).toLower();
                for (auto i = live.cbegin(); i != live.cend(); ++i)
                    EXPECT_FALSE(i->table == table && i->columns.contains(column))
                        << pass << ": " << m.captured(6).toStdString() << "." << m.captured(7).toStdString()
                        << " is altered while " << i.key().toStdString() << " names it";
            }
        }
    };
    run(script, "the whole script");
    run(script.mid(lastSection), "the last section again");
    EXPECT_GE(alters, 14);
}

// With XACT_ABORT on, a failed statement ends its batch: of several ALTERs in one batch
// outside a transaction that rolls them back together, one failure would leave the rest
// undone. Such a batch runs with XACT_ABORT off (the option holds for the session, from
// the batch that sets it on).
TEST(SchemaScript, AFailedWideningStopsNoOtherWidening)
{
    QString script = ReadDbFile(QStringLiteral("schema.sqlserver.sql"));
    script.remove(QRegularExpression(QStringLiteral("--[^\\n]*")));
    static const QRegularExpression xactAbort(QStringLiteral("\\bSET\\s+XACT_ABORT\\s+(ON|OFF)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression alter(QStringLiteral("\\bALTER\\s+TABLE\\s+\\[[^\\]]+\\]\\s+ALTER\\s+COLUMN\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression transaction(QStringLiteral("\\bBEGIN\\s+TRAN(SACTION)?\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    bool abortOn = false;
    int alters = 0;
    for (const QString& batch : script.split(QRegularExpression(QStringLiteral("\\n\\s*GO\\s*(\\n|$)")))) {
        int inBatch = 0;
        for (auto it = alter.globalMatch(batch); it.hasNext(); it.next())
            ++inBatch;
        alters += inBatch;
        if (inBatch > 1 && !transaction.match(batch).hasMatch())
            EXPECT_FALSE(abortOn) << "a batch of " << inBatch << " ALTERs runs with XACT_ABORT on:\n"
                                  << batch.trimmed().toStdString();
        for (auto it = xactAbort.globalMatch(batch); it.hasNext();)
            abortOn = it.next().captured(1).compare(QStringLiteral("ON"), Qt::CaseInsensitive) == 0;
    }
    EXPECT_GE(alters, 7);
}
