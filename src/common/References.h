#pragma once
// Which columns name which records, declared once beside the schema (db/schema.sql and
// db/schema.sqlserver.sql; tests/common/ReferencesTest.cpp holds the declaration against
// both files). A record still named somewhere is neither deleted nor given another code:
// the names would point at nothing, and a record added later under that code would take
// them over. Rows that belong to the record (its rights, its steps, its lock row) are
// carried along instead, in the same transaction: deleted with it, or given its new code.
// A row marked deleted or ended that no window shows any more no longer holds the record;
// where it belongs to the record (an ended step of a path) it goes with the record too.
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// The kinds of records other rows name by their code.
enum class Record {
    // The organisation, kept by other programs of the suite.
    Department, DepartmentCategory, Post, PostCategory, PostAttribute, Employee, DataProvider,
    // Rights.
    Group, MenuCommand, Program,
    // Approval workflows.
    ReimbursementPath, SignoffFlow, BonusFlow,
    // Accounting and charging.
    Subject, ExpenseCategory, ChargeItem, PaymentMethod, InvoiceSubject,
    // Offices and suppliers.
    Office, HouseNature, Supplier, SupplierCategory,
    // Invoicing.
    BillType,
    // Administrative documents and seals.
    DocumentType, DocumentName, PageTemplate, Seal, UrgencyLevel,
    // Contracts.
    ContractType, CountersignPath, ContractHandler,
    // Budget plans.
    BudgetSystem, BudgetSubject, AdjustmentPath, AdjustmentCategory,
};

struct RecordKind {
    Record record;
    QString table;
    QStringList keys;  // the code others name it by; a second key (its ID) where rows name it by that
    QString noun;      // how the user calls one: "会计科目"
    QString scope;     // a column that names the record together with the code (a command's program)
    QString filter;    // the rows of the table that are such records, when not all are
};

// What a delete or a change of the code does with the rows that name the record.
enum class Hold { Refuse, Carry };

// Whether a row marked deleted or ended still names the record. A table without such a
// mark says nothing; in a table with one (终止日期, 删除日期, 终止 …) every reference says.
enum class Ended { Unmarked, Counts, Gone };

struct Reference {
    Record names;
    QString table;
    QString column;
    QString place;  // how the user knows the rows that name it: "合同类型的对应科目"
    Hold onDelete = Hold::Refuse;
    Hold onRecode = Hold::Refuse;
    Ended ended = Ended::Unmarked;
    QString endColumn;  // with Ended::Gone: a row whose endColumn is set no longer names the record
    bool endedGoWith = false;  // with Ended::Gone: such rows belong to the record and go with it
    QString key;        // the record's key the column holds; empty: its code (the kind's first key)
    QString scope;      // the column that holds the record's scope (the kind's scope)
    QChar separator;    // a list of codes joined by it (the exempt posts of an urgency level)
    QString within;     // a post's: the column of the row naming the department it is a post of
    bool writer = false;  // who wrote the row (CzyDH): not what the row is about, never refused at a save
};

// A column whose name or values look like a reference and that is none, with the reason.
struct LookAlike {
    QString table;
    QString column;
    QString reason;
};

// A key: the columns whose values no two rows of the table share (a code, a name that is
// the key, a pair), over every row, ended or not, unless inForce names the rows it holds
// among. Each has a unique index in both schema files (tests/common/ReferencesTest.cpp
// holds them against it), and a window checks a key only through KeyTaken.
struct UniqueKey {
    QString table;
    QStringList columns;  // its scope first (the path of a step), the code or name last
    QString own;          // the column a row is told apart by (its ID), for a change
    QString inForce;      // the rows it holds among ("终止日期 IS NULL"); empty: every row
};

const QVector<UniqueKey>& UniqueKeys();
// The declared key of the table over the columns; asking for one that is not declared
// throws (a fault of the caller: a key the schema does not hold).
const UniqueKey& DeclaredKey(const QString& table, const QStringList& columns);

// Whether a row holds the values (in the key's column order), other than the row whose own
// column holds own (null for a new record); a row that keeps its own values is no clash,
// even where an older row shares them. Values compare as the production database compares
// text (KeyForm: blanks around, case and width folded), on both databases. Inside a
// transaction it takes the write lock.
bool KeyTaken(const UniqueKey& key, const QVariantList& values, const QVariant& own = QVariant());
inline bool KeyTaken(const QString& table, const QString& column, const QVariant& value, const QVariant& own = QVariant())
{
    return KeyTaken(DeclaredKey(table, {column}), {value}, own);
}
// Every key check, as it is answered (the key sweep sees which key a refusal came from).
void SetKeyCheckHook(std::function<void(const UniqueKey& key, const QVariantList& values, bool taken)> hook);

// What ends a record of a kind, declared beside the kinds: a save refuses to name one that
// is gone or ended (common/StoredReferences.h asks). A kind without a mark here is only
// asked whether it is still there.
struct InForce {
    Record record;
    QString name;       // the column shown beside the code in a refusal
    QString ended;      // a condition on the record's row, true once it is no longer in force
    QString endedWord;  // how a refusal says so: "已终止", "已离职"
    QString owner;      // the column naming the department the record belongs to (a post's)
};
const QVector<InForce>& InForceMarks();
// The kind's mark; a kind declared without one has an empty name and condition.
InForce InForceOf(Record record);

const QVector<RecordKind>& RecordKinds();
const RecordKind& KindOf(Record record);
const QVector<Reference>& References();
const QVector<LookAlike>& LookAlikes();

// The places that still name the record, each once, in declaration order; empty when none
// does, or when another record holds the same code (the rows then name that one). keys
// follow the kind's keys. For the refusal before a question; the delete or change checks
// again inside its transaction.
QStringList StillNamedIn(Record record, const QVariantList& keys, const QVariant& scope = QVariant());
inline QStringList StillNamedIn(Record record, const QVariant& code) { return StillNamedIn(record, QVariantList{code}); }

// Inside the delete's transaction, after the record's own row is deleted: the places that
// still name it (the caller rolls back and refuses), or empty once the rows that go with it
// are deleted too. Nothing when another record still holds the code.
QStringList AfterDelete(Record record, const QVariantList& keys, const QVariant& scope = QVariant());
inline QStringList AfterDelete(Record record, const QVariant& code) { return AfterDelete(record, QVariantList{code}); }

// Inside the change's transaction, after the record's code went from `from` to `to`: the
// places that still name the old code (the caller rolls back and refuses), or empty once
// the rows that go with it name the new code. Nothing when the code did not change or
// another record still holds the old one.
QStringList AfterRecode(Record record, const QVariant& from, const QVariant& to, const QVariant& scope = QVariant());

// A delete or a change of a code with what goes with it, in one transaction of its own:
// write is the record's own statement (returning the rows it changed). Nothing is stored
// while places still name the record.
struct Outcome {
    int rows = 0;
    QStringList places;
};
Outcome DeleteRecord(Record record, const QVariantList& keys, const std::function<int()>& write,
                     const QVariant& scope = QVariant());
Outcome RecodeRecord(Record record, const QVariant& from, const QVariant& to, const std::function<int()>& write,
                     const QVariant& scope = QVariant());

// The refusal: what ("该合同类型") is still named in the places listed, one to a line. deed:
// what is refused ("删除", "修改编号").
QString StillNamedMessage(const QString& what, const QStringList& places, const QString& deed = QStringLiteral("删除"));
