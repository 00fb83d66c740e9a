#include "platform/input/ColumnLimit.h"

#include "platform/input/KeyFilter.h"

#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

static const char* const ColumnProperty = "feedsColumn";

QString ColumnOfBox(const QWidget* box)
{
    return box ? box->property(ColumnProperty).toString() : QString();
}

namespace {

QString bare(const QString& name)
{
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']')))
        n = n.mid(1, n.size() - 2);
    return n.toLower();
}

// "table\ncolumn" -> characters, every text column of every table of the schema.
QHash<QString, int> readWidths()
{
    initSchemaResource();
    QHash<QString, int> widths;
    QFile f(QStringLiteral(":/db/schema.sqlserver.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return widths;
    const QString text = QString::fromUtf8(f.readAll());
    static const QRegularExpression table(QStringLiteral("CREATE\\s+TABLE\\s+(\\[[^\\]]+\\]|\\S+)\\s*\\((.*?)\\n\\s*\\)\\s*;"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression column(
        QStringLiteral("^\\s*(\\[[^\\]]+\\]|[^\\s,]+)\\s+(n?var)?n?char\\s*\\(\\s*(\\d+)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto t = table.globalMatch(text); t.hasNext();) {
        const QRegularExpressionMatch m = t.next();
        const QString name = bare(m.captured(1));
        for (const QString& line : m.captured(2).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch c = column.match(line);
            if (c.hasMatch())
                widths.insert(name + QLatin1Char('\n') + bare(c.captured(1)), c.captured(3).toInt());
        }
    }
    return widths;
}

// A character goes in while the box has room for it in place of its selection; a longer
// text set by the program (an item of the list) stays as it is, and the user may shorten it.
CharRule roomFor(QLineEdit* edit, int width)
{
    QPointer<QLineEdit> e(edit);
    return [e, width](QChar ch) {
        if (!e)
            return ch;
        const int after = int(e->text().size() - e->selectedText().size());
        return qMax(width, int(e->text().size())) - after > 0 ? ch : QChar();
    };
}

// Cuts what was just typed or pasted into a multi-line box past the width.
void limitDocument(QWidget* box, QTextDocument* doc, int width)
{
    auto busy = std::make_shared<bool>(false);
    QPointer<QTextDocument> d(doc);
    QObject::connect(doc, &QTextDocument::contentsChange, box, [d, width, busy](int pos, int, int added) {
        if (*busy || !d || added <= 0)
            return;
        const int length = d->characterCount() - 1;
        if (length <= width)
            return;
        const int excess = qMin(length - width, added);
        // An input method's change can reach past the text (its block, end mark included).
        const int end = qMin(pos + added, length);
        *busy = true;
        QTextCursor c(d);
        c.setPosition(qMax(0, end - excess));
        c.setPosition(end, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        *busy = false;
    });
}

}  // namespace

int ColumnWidth(const QString& table, const QString& column)
{
    static const QHash<QString, int> widths = readWidths();
    return widths.value(bare(table) + QLatin1Char('\n') + bare(column), 0);
}

void LimitToColumn(QWidget* box, const QString& table, const QString& column)
{
    if (box)
        box->setProperty(ColumnProperty, QString(table + QLatin1Char('.') + column));
    const int width = ColumnWidth(table, column);
    if (!box || width <= 0)
        return;
    if (auto* e = qobject_cast<QLineEdit*>(box)) {
        e->setMaxLength(width);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(box)) {
        limitDocument(box, t->document(), width);
    } else if (auto* t = qobject_cast<QTextEdit*>(box)) {
        limitDocument(box, t->document(), width);
    } else if (auto* c = qobject_cast<QComboBox*>(box)) {
        // The combo's items are shown whole, so the width is a rule on what comes in rather
        // than the line box's own maximum (which would cut them).
        if (c->lineEdit())
            AddTextRule(c, roomFor(c->lineEdit(), width));
    } else if (auto* e = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Any other control that edits through a line box of its own.
        AddTextRule(box, roomFor(e, width));
    }
}
