// The formula tab: the formula editor, the expansion and the profit formula.
#include "budget/BudgetWidgets.h"
#include "budget/Frm预算计划体系设置.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/formats/Formula.h"
#include "platform/input/Input.h"
#include "platform/input/KeyFilter.h"
#include "platform/dialogs/Messages.h"
#include "platform/program/Shell.h"
#include "platform/widgets/Twips.h"
#include "shell/ModuleProcedures.h"

#include <QFontMetrics>
#include <QHash>
#include <QTextCursor>
#include <cmath>
#include <optional>

using namespace budgetui;

namespace {
constexpr int kCode = 1;
const QColor kHighlightFore(0, 0, 255);
const QColor kHighlightBack(100, 255, 255);
// An expansion longer than this is refused rather than built.
constexpr qsizetype kMaxExpansion = 4 * 1024 * 1024;

bool IsNumberChar(QChar c) { return c.isDigit() || c == QLatin1Char('.'); }

// A subject token is "R" + row + "E". On saving, its figure is unknown: the check judges
// the syntax and divisions by a constant zero, not the figures of the day.
double UnknownSubject(const QString& name)
{
    static const QRegularExpression token(QStringLiteral("^R[1-9]\\d*E$"));
    if (!token.match(name).hasMatch())
        throw AppError(1002, QStringLiteral("语法错误：") + name);
    return std::nan("");
}

// Sample figures for the save check, a different set each round.
formula::Values SampleSubjects(int round)
{
    return [round](const QString& name) {
        const double row = name.mid(1, name.size() - 2).toDouble();
        return std::sqrt(2.0 + round) * (row + 0.5) + std::cbrt(7.0 * row + 3.0 * round + 1.0);
    };
}

// Refuses what cannot be computed: bad syntax, a division by a constant zero, and a
// divisor that is zero whatever the figures (such as R2E-R2E). Returns a sample value.
double CheckFormula(const QString& text)
{
    formula::Evaluate(text, UnknownSubject);
    std::optional<AppError> first;
    for (int round = 0; round < 3; ++round) {
        try {
            return formula::Evaluate(text, SampleSubjects(round));
        } catch (const AppError& e) {
            if (!first)
                first = e;
        }
    }
    throw *first;
}

// One "R…E" of a formula: where its "R" stands and the text up to the first "E" after it.
struct Token {
    qsizetype pos;
    QString number;
};

QVector<Token> TokensOf(const QString& f)
{
    QVector<Token> out;
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] != QLatin1Char('R'))
            continue;
        const qsizetype e = f.indexOf(QLatin1Char('E'), i + 1);
        if (e < 0)
            throw AppError(5, QStringLiteral("公式有误：") + f.mid(i) + QStringLiteral(" 缺少结束的 E"));
        out.push_back({i, f.mid(i + 1, e - i - 1)});
    }
    return out;
}

// A subject's stored formula: the first row of 公式表 (lowest ID); a Null text is none.
struct StoredFormula {
    qint64 rowId = 0;
    QString text;
};
using FormulaMap = QHash<qint64, StoredFormula>;

// Expands formulas through the formulas of the subjects their tokens name, each subject
// once, without recursion; a subject met again on its own path is a cycle.
class Expander {
public:
    // idOfRow gives the subject ID of a list row (0 for none); codeOfRow its code.
    Expander(int rows, std::function<qint64(int)> idOfRow, std::function<QString(int)> codeOfRow,
             FormulaMap formulas)
        : ids_(rows, -1), idOfRow_(std::move(idOfRow)), codeOfRow_(std::move(codeOfRow)), formulas_(std::move(formulas))
    {
        done_.reserve(formulas_.size());
    }

    QString expand(const QString& top)
    {
        const Places places = placesOf(top);
        for (const Place& p : places)
            ensure(p.id);
        return substitute(top, places);
    }

private:
    // Where a subject's expansion goes: the token's place and length in the text.
    struct Place {
        qsizetype pos;
        qsizetype length;
        qint64 id;
    };
    using Places = QVector<Place>;

    qint64 idOfRow(qint64 row)
    {
        if (row < 1 || row >= ids_.size())
            return 0;
        qint64& id = ids_[row];
        if (id < 0)
            id = qMax<qint64>(0, idOfRow_(int(row)));
        return id;
    }

    // The subject a token names, or 0 for an empty number text.
    qint64 subjectOf(const QString& number, qint64* rowOut)
    {
        if (number.isEmpty())
            return 0;
        bool ok = false;
        const qint64 row = number.toLongLong(&ok);
        if (!ok)
            throw AppError(13, QStringLiteral("公式有误：R") + number + QStringLiteral("E 不是科目行号"));
        const qint64 id = idOfRow(row);
        if (id <= 0)
            throw AppError(9, QStringLiteral("公式引用的第 ") + QString::number(row) + QStringLiteral(" 行没有科目"));
        *rowOut = row;
        return id;
    }

    // Each token whose subject has a formula takes the first remaining place of its
    // canonical text "R" + row + "E", as the expansion has always replaced them. When
    // every token is written that way, that place is the token's own.
    Places placesOf(const QString& f)
    {
        Places out;
        bool plain = true;
        for (qsizetype i = 0; i < f.size() && plain; ++i) {
            if (f[i] != QLatin1Char('R'))
                continue;
            qsizetype j = i + 1;
            while (j < f.size() && f[j].isDigit() && f[j].unicode() < 128)
                ++j;
            plain = j > i + 1 && j < f.size() && f[j] == QLatin1Char('E') && !(f[i + 1] == QLatin1Char('0'));
            if (!plain)
                break;
            qint64 row = 0;
            const qint64 id = subjectOf(f.mid(i + 1, j - i - 1), &row);
            if (hasFormula(id))
                out.push_back({i, j - i + 1, id});
            i = j;
        }
        if (plain)
            return out;

        out.clear();
        QHash<QString, QVector<qsizetype>> canonical;
        for (qsizetype i = 0; i < f.size(); ++i) {
            if (f[i] != QLatin1Char('R'))
                continue;
            qsizetype j = i + 1;
            while (j < f.size() && f[j].isDigit())
                ++j;
            if (j > i + 1 && j < f.size() && f[j] == QLatin1Char('E'))
                canonical[f.mid(i, j - i + 1)].push_back(i);
        }
        QHash<QString, int> used;
        for (const Token& t : TokensOf(f)) {
            qint64 row = 0;
            const qint64 id = subjectOf(t.number, &row);
            if (id <= 0 || !hasFormula(id))
                continue;
            const QString u = QLatin1Char('R') + QString::number(row) + QLatin1Char('E');
            int& n = used[u];
            const QVector<qsizetype> list = canonical.value(u);
            if (n < list.size())
                out.push_back({list[n++], u.size(), id});
        }
        std::sort(out.begin(), out.end(), [](const Place& a, const Place& b) { return a.pos < b.pos; });
        return out;
    }

    void ensure(qint64 root)
    {
        if (done_.contains(root))
            return;
        struct Frame {
            qint64 id;
            Places places;
            int next = 0;
        };
        QVector<Frame> stack;
        QSet<qint64> onPath;
        stack.push_back({root, placesOf(formulaOf(root))});
        onPath.insert(root);
        while (!stack.isEmpty()) {
            Frame& top = stack.last();
            if (top.next < top.places.size()) {
                const qint64 dep = top.places[top.next++].id;
                if (done_.contains(dep))
                    continue;
                if (onPath.contains(dep))
                    throw cycle(dep, dep == top.id);
                onPath.insert(dep);
                Places places = placesOf(formulaOf(dep));
                stack.push_back({dep, std::move(places)});
                continue;
            }
            done_.insert(top.id, substitute(formulaOf(top.id), top.places));
            onPath.remove(top.id);
            stack.pop_back();
        }
    }

    AppError cycle(qint64 id, bool itself)
    {
        int row = 0;
        for (int r = 1; r < ids_.size() && row == 0; ++r)
            if (idOfRow(r) == id)
                row = r;
        return AppError(28, QStringLiteral("公式循环引用：第 ") + QString::number(row) + QStringLiteral(" 行科目 ") +
                                (row > 0 ? codeOfRow_(row) : QString()) +
                                (itself ? QStringLiteral(" 的公式引用了它自己，无法解析")
                                        : QStringLiteral(" 的公式经其他科目引用了它自己，无法解析")));
    }

    QString substitute(const QString& f, const Places& places) const
    {
        if (places.isEmpty())
            return f;
        QString out;
        qsizetype size = f.size();
        for (const Place& p : places)
            size += done_.value(p.id).size() + 2 - p.length;
        if (size > kMaxExpansion)
            throw AppError(6, QStringLiteral("展开后的公式太长，无法解析"));
        out.reserve(size);
        qsizetype from = 0;
        for (const Place& p : places) {
            out += QStringView(f).mid(from, p.pos - from);
            out += QLatin1Char('(');
            out += done_.value(p.id);
            out += QLatin1Char(')');
            from = p.pos + p.length;
        }
        out += QStringView(f).mid(from);
        return out;
    }

    QVector<qint64> ids_;
    std::function<qint64(int)> idOfRow_;
    std::function<QString(int)> codeOfRow_;
    bool hasFormula(qint64 id) const
    {
        const auto it = formulas_.constFind(id);
        return it != formulas_.constEnd() && !it->text.isNull();
    }
    QString formulaOf(qint64 id) const { return formulas_.value(id).text; }

    FormulaMap formulas_;
    QHash<qint64, QString> done_;
};
}  // namespace

void Frm预算计划体系设置::wireFormulaTab()
{
    const auto guarded = [this](QPushButton* b, void (Frm预算计划体系设置::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guard([&] { (this->*handler)(); }, ErrorWording::TextOnly); });
    };
    for (int i = 0; i < int(Command13.size()); ++i)
        connect(Command13[i], &QPushButton::clicked, this,
                [this, i] { Guard([&] { Command13_Click(i); }, ErrorWording::TextOnly); });
    guarded(Command14, &Frm预算计划体系设置::Command14_Click);
    guarded(Command15, &Frm预算计划体系设置::Command15_Click);
    guarded(Command30, &Frm预算计划体系设置::Command30_Click);
    guarded(Command31, &Frm预算计划体系设置::Command31_Click);
    for (int i = 0; i < 2; ++i) {
        connect(Command29[i], &QPushButton::clicked, this,
                [this, i] { Guard([&] { Command29_Click(i); }, ErrorWording::TextOnly); });
        connect(Command42[i], &QPushButton::clicked, this,
                [this, i] { Guard([&] { Command42_Click(i); }, ErrorWording::TextOnly); });
        connect(Command43[i], &QPushButton::clicked, this,
                [this, i] { Guard([&] { Command43_Click(i); }, ErrorWording::TextOnly); });
    }
    connect(MSFlexGrid3, &FlexGrid::Click, this, [this] { Guard([&] { MSFlexGrid3_Click(); }, ErrorWording::TextOnly); });
    OnMouseRelease(Text4->viewport(), [this] { Guard([&] { SnapFormulaSelection(); }, ErrorWording::TextOnly); });
    OnKeyPress(Text9, [this](int key) {
        if (key == 13) {
            Guard([&] { Text9_Enter(); }, ErrorWording::TextOnly);
            return 0;
        }
        return DigitKeyFilter(key, Text9);
    });
}

// ---------------------------------------------------------------------------
// Caret and selection of the formula box (positions count characters before them)
// ---------------------------------------------------------------------------

int Frm预算计划体系设置::formulaSelStart() const
{
    const QTextCursor c = Text4->textCursor();
    return qMin(c.anchor(), c.position());
}

int Frm预算计划体系设置::formulaSelLength() const
{
    const QTextCursor c = Text4->textCursor();
    return qAbs(c.position() - c.anchor());
}

void Frm预算计划体系设置::setFormulaCaret(int pos) { setFormulaSelection(pos, 0); }

void Frm预算计划体系设置::setFormulaSelection(int start, int length)
{
    const int size = int(Text4->toPlainText().size());
    start = qBound(0, start, size);
    const int end = qBound(start, start + length, size);
    QTextCursor c = Text4->textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    Text4->setTextCursor(c);
}

// A key or token goes in front of a single selected character, which stays; otherwise it
// replaces the selection, or goes in at the caret.
void Frm预算计划体系设置::insertAtFormula(const QString& piece)
{
    const QString t = Text4->toPlainText();
    const int s = formulaSelStart();
    const int n = formulaSelLength();
    const QString next = n == 1 ? t.left(s) + piece + t.mid(s) : t.left(s) + piece + t.mid(s + n);
    Text4->setPlainText(next);
    setFormulaCaret(s + int(piece.size()));
}

void Frm预算计划体系设置::SnapFormulaSelection()
{
    const QString t = Text4->toPlainText();
    const int L = int(t.size());
    const int c = formulaSelStart();
    const int p = c == 0 ? 1 : c;
    // at(k) is the character at position k, counted from 1.
    const auto at = [&t](int k) { return t[k - 1]; };
    if (p >= L) {
        Text4->setFocus();
        return;
    }
    const QChar ch = at(p);
    int from = p, to = p;
    if (IsNumberChar(ch)) {
        int q = p;
        while (q >= 1 && IsNumberChar(at(q)))
            --q;
        from = q >= 1 && at(q) == QLatin1Char('R') ? q : q + 1;
        int e = from + 1;
        while (e <= L && IsNumberChar(at(e)))
            ++e;
        to = e;
    } else if (ch == QLatin1Char('R')) {
        int e = p + 1;
        while (e <= L && at(e).isDigit())
            ++e;
        to = e;
    } else if (ch == QLatin1Char('E')) {
        int q = p - 1;
        while (q >= 1 && at(q).isDigit())
            --q;
        from = qMax(q, 1);
    }
    setFormulaSelection(from - 1, qMin(to, L) - from + 1);
    Text4->setFocus();
}

void Frm预算计划体系设置::SetFormulaKeypadState()
{
    const bool on = !Text2[8]->text().isEmpty();
    for (QPushButton* b : Command13)
        b->setEnabled(on);
    for (QPushButton* b : {Command14, Command15, Command29[0], Command29[1], Command30, Command31})
        b->setEnabled(on);
}

// Widths and highlight of a token list row: once a head subject is met, the rest of the run
// is measured bold.
void Frm预算计划体系设置::formatTokenRow(int r, const std::array<QString, 3>& texts, ColumnWidths& widths, bool& bold)
{
    const bool head = texts[1].size() <= 4;
    for (int j = 0; j <= 2; ++j) {
        widths.see(j, texts[j], bold);
        if (head && j >= 1) {
            MSFlexGrid3->setCellForeColor(r, j, kHighlightFore);
            MSFlexGrid3->setCellBackColor(r, j, kHighlightBack);
            MSFlexGrid3->setCellFontBold(r, j, true);
            bold = true;
        }
    }
}

void Frm预算计划体系设置::Command13_Click(int index)
{
    insertAtFormula(Command13[index]->text());
    Text4->setFocus();
}

void Frm预算计划体系设置::Command14_Click()
{
    const int s = formulaSelStart();
    if (Text4->toPlainText().isEmpty() || s <= 0) {
        Text4->setFocus();
        return;
    }
    const int n = formulaSelLength();
    const int from = n == 0 ? s - 1 : s;
    const int length = n == 0 ? 1 : n;
    const QString t = Text4->toPlainText();
    Text4->setPlainText(t.left(from) + t.mid(from + length));
    setFormulaCaret(from);
    Text4->setFocus();
}

void Frm预算计划体系设置::Command15_Click()
{
    const QString t = Text4->toPlainText();
    const int s = formulaSelStart();
    const int n = formulaSelLength() == 0 ? (s < t.size() ? 1 : 0) : formulaSelLength();
    Text4->setPlainText(t.left(s) + t.mid(s + n));
    setFormulaCaret(s);
    SnapFormulaSelection();
}

void Frm预算计划体系设置::Command29_Click(int index)
{
    const int L = int(Text4->toPlainText().size());
    const int s = formulaSelStart();
    const int n = formulaSelLength();
    if (index == 0 && s > 0) {
        setFormulaCaret(s - 1);
        SnapFormulaSelection();
    } else if (index == 1 && s < L) {
        setFormulaCaret(s + n + 1);
        SnapFormulaSelection();
    }
    Text4->setFocus();
}

void Frm预算计划体系设置::Command30_Click() { Text4->clear(); }

void Frm预算计划体系设置::Command31_Click()
{
    const QString text = Text4->toPlainText().trimmed();
    struct Caret {
        Frm预算计划体系设置* w;
        int pos;
        ~Caret()
        {
            w->setFormulaCaret(pos);
            w->Text4->setFocus();
        }
    } caret{this, int(text.size())};
    double value = 0;
    try {
        value = CheckFormula(Text4->toPlainText());
    } catch (const AppError& e) {
        ReportError(e, ErrorWording::TextOnly);
        return;
    }
    Label2->setText(QString::number(value));
    if (SelectedSubjectId <= 0)
        return;
    const cmdlYSTX::Changed saved = YSTX().InsertFormula(SelectedSubjectId, text);
    if (!saved)
        return;
    if (*saved == 0) {
        // The subject, or its whole system, went meanwhile: the formula is not stored.
        if (systemStored(SelectedSystemId))
            return subjectGone();
        return systemGone();
    }
    MsgBox(QStringLiteral("数据已保存！"), vb::vbInformation, QStringLiteral("系统提示"));
}

void Frm预算计划体系设置::MSFlexGrid3_Click()
{
    const int r = MSFlexGrid3->Row();
    if (MSFlexGrid3->Rows() < 2 || r < 1 || MSFlexGrid3->TextMatrix(r, kCode).isEmpty() || Text2[8]->text().isEmpty())
        return;
    if (MSFlexGrid3->TextMatrix(r, kCode) == Text2[8]->text())
        return;
    // Moving through the list with the keys inserts nothing: only a click puts a token in.
    if (MSFlexGrid3->ClickByKeys())
        return;
    insertAtFormula(QLatin1Char('R') + QString::number(r) + QLatin1Char('E'));
    SnapFormulaSelection();
    HighlightRow(MSFlexGrid3, r);
}

void Frm预算计划体系设置::chooseSubjectRow(int row)
{
    const int last = MSFlexGrid2->Rows() - 1;
    if (last < 1)
        return;
    MSFlexGrid2->setRow(qBound(1, row, last));
    SelectSubjectRow();
}

void Frm预算计划体系设置::Command42_Click(int index)
{
    const int last = MSFlexGrid2->Rows() - 1;
    if (last < 1)
        return;
    // From the subject shown; with none shown the arrows start at the first row.
    int row = subjectRowOf(SelectedSubjectId);
    if (row < 1)
        row = 1;
    else if (index == 0 && row > 1)
        --row;
    else if (index == 1 && row < last)
        ++row;
    MSFlexGrid2->setRow(qBound(1, row, last));
    Text9->setText(QString::number(MSFlexGrid2->Row()));
    SelectSubjectRow();
}

void Frm预算计划体系设置::Text9_Enter()
{
    const int rows = MSFlexGrid2->Rows() - 1;
    if (rows < 1)
        return;
    static const QRegularExpression lead(QStringLiteral("^\\s*(-?\\d+(?:\\.\\d*)?)"));
    // Full-width digits are the row number the user means.
    const QRegularExpressionMatch m = lead.match(HalfWidth(Text9->text()));
    double value = m.hasMatch() ? m.captured(1).toDouble() : 0;
    if (value > rows) {
        value = rows;
        Text9->setText(QString::number(rows));
    }
    if (value < 1) {
        value = 1;
        Text9->setText(QStringLiteral("1"));
    }
    chooseSubjectRow(int(std::lround(value)));
}

// The system's active subjects as stored, in the order their row tokens name them: the
// list may show moves not yet saved or a blank row being inserted.
Frm预算计划体系设置::StoredSubjects Frm预算计划体系设置::storedSubjects(qint64 systemId) const
{
    StoredSubjects out;
    Db::ForEach(QStringLiteral("SELECT ID, 明细科目代号 FROM 预算体系明细表 WHERE 体系ID = ? AND 终止日期 IS NULL ORDER BY 序, ID"),
                {systemId}, [&](const QSqlQuery& q) {
                    out.ids.push_back(q.value(0).toLongLong());
                    out.codes.push_back(q.value(1).toString());
                });
    return out;
}

QString Frm预算计划体系设置::解析(const QString& formula)
{
    StoredSubjects subjects = storedSubjects(subjectsSystemId_);
    // The formulas of the listed system in one read; a subject's first row counts.
    FormulaMap formulas;
    formulas.reserve(subjects.ids.size());
    Db::ForEach(QStringLiteral("SELECT 公式表.体系明细ID, 公式表.ID, 公式表.公式 FROM 预算体系明细表 INNER JOIN 公式表 ON "
                               "公式表.体系明细ID = 预算体系明细表.ID WHERE 预算体系明细表.体系ID = ?"),
                {subjectsSystemId_}, [&](const QSqlQuery& q) {
                    const qint64 id = q.value(0).toLongLong();
                    const qint64 rowId = q.value(1).toLongLong();
                    auto it = formulas.find(id);
                    if (it != formulas.end() && it->rowId < rowId)
                        return;
                    const QVariant text = q.value(2);
                    formulas.insert(id, {rowId, text.isNull() ? QString() : text.toString()});
                });
    const int rows = int(subjects.ids.size()) + 1;
    Expander expander(
        rows, [&subjects](int row) { return subjects.ids[row - 1]; },
        [&subjects](int row) { return subjects.codes[row - 1]; }, std::move(formulas));
    return expander.expand(formula);
}

void Frm预算计划体系设置::Command43_Click(int index)
{
    if (index == 1) {
        Text4->setPlainText(Text10->property("Tag").toString());
        return;
    }
    const QString code = Text10->text().trimmed();
    if (code.isEmpty())
        return;
    const auto notice = [](const QString& text) { MsgBox(text, vb::vbInformation, QStringLiteral("系统提示")); };
    if (insertedRow_ > 0) {
        notice(QStringLiteral("正在插入一行，请先保存新科目或取消插入！"));
        return;
    }
    const qint64 systemId = SelectedSystemId;
    if (systemId <= 0 || subjectsSystemId_ != systemId) {
        notice(QStringLiteral("请先选择预算体系！"));
        return;
    }
    // The total subject is one of the system's stored subjects; its own formula is expanded.
    const StoredSubjects subjects = storedSubjects(systemId);
    const qsizetype at = subjects.codes.indexOf(code);
    if (at < 0) {
        notice(QStringLiteral("科目代码 ") + code + QStringLiteral(" 不是本体系的科目，请重新输入！"));
        FocusAtFault(Text10);
        return;
    }
    const qint64 subjectId = subjects.ids[at];
    const int row = subjectRowOf(subjectId);
    if (row > 0) {
        Text9->setText(QString::number(row));
        Text9_Enter();
    }
    const QVariant stored =
        Db::Scalar(QStringLiteral("SELECT 公式 FROM 公式表 WHERE 体系明细ID = ? ORDER BY ID"), {subjectId});
    const QString formula = stored.isValid() && !stored.isNull() ? stored.toString().trimmed() : QString();
    if (formula.isEmpty()) {
        notice(QStringLiteral("科目 ") + code + QStringLiteral(" 没有计算公式，无法解析！"));
        return;
    }
    const QString expansion = 解析(formula);
    // A formula stored before formulas were checked may read as nothing the engine knows:
    // its expansion is refused with the engine's message, and nothing is stored.
    try {
        formula::Evaluate(expansion, UnknownSubject);
    } catch (const AppError& e) {
        ReportError(e, ErrorWording::TextOnly);
        return;
    }
    if (Db::Exec(QStringLiteral("Update 预算体系索引 Set 利润计算公式=?, 利润计算对应科目=? Where ID=?"), {expansion, code, systemId}) == 0)
        return systemGone();
    Text10->setProperty("Tag", expansion);
    // The list shows what is stored, so selecting the system again shows it too.
    const int systemRow = systemRowOf(systemId);
    if (systemRow > 0) {
        MSFlexGrid1->setTextMatrix(systemRow, 10, expansion);
        MSFlexGrid1->setTextMatrix(systemRow, 11, code);
    }
}
