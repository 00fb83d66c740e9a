#include "platform/input/Input.h"
#include "platform/input/KeyText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <cmath>

namespace {
// The rules of every drop-down box's list. Typing, or text set by the window, leaves the
// box's current entry behind its text: the list opens on the entry that reads as the text,
// and the choice is left alone. An empty box opens its list on the first entry, and ↓ in
// it takes the first entry, not the one after whatever the box last held.
class ComboListRules : public QObject {
public:
    explicit ComboListRules(QComboBox* combo) : QObject(combo), combo_(combo)
    {
        combo->installEventFilter(this);
        if (QLineEdit* line = combo->lineEdit())
            line->installEventFilter(this);
        popup_ = combo->view()->parentWidget();
        popup_->installEventFilter(this);
        // Installed after the list's own filter, so it sees the presses first.
        rows_ = combo->view()->viewport();
        rows_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Only the left button chooses an entry of the list, as in every list and grid: a
        // right or middle press neither moves the highlight nor takes the entry.
        if (watched == rows_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
                                 e->type() == QEvent::MouseButtonDblClick))
            return static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton;
        if (watched == popup_ && e->type() == QEvent::Show) {
            highlightValue();
            return false;
        }
        if (watched == combo_ && e->type() == QEvent::ChildAdded)
            if (auto* line = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(e)->child()))
                line->installEventFilter(this);
        if (e->type() == QEvent::KeyPress && watched != popup_)
            return takeFirstOnDown(static_cast<QKeyEvent*>(e));
        return false;
    }

private:
    // Nothing chosen: no entry current, or, in a box that takes typing, no text.
    bool empty() const
    {
        return combo_->isEditable() ? combo_->currentText().trimmed().isEmpty() : combo_->currentIndex() < 0;
    }

    int firstEnabled() const
    {
        const QAbstractItemModel* m = combo_->model();
        for (int r = 0; r < combo_->count(); ++r)
            if (m->index(r, combo_->modelColumn(), combo_->rootModelIndex()).flags() & Qt::ItemIsEnabled)
                return r;
        return -1;
    }

    void highlightValue()
    {
        const QString text = combo_->currentText();
        int row = -1;
        if (!empty()) {
            row = combo_->findText(text, Qt::MatchExactly);
            if (row < 0)
                row = combo_->findText(text.trimmed(), Qt::MatchFixedString);
        } else {
            row = firstEnabled();
        }
        QAbstractItemView* view = combo_->view();
        if (row >= 0 && row != view->currentIndex().row())
            view->setCurrentIndex(combo_->model()->index(row, combo_->modelColumn(), combo_->rootModelIndex()));
    }

    bool takeFirstOnDown(QKeyEvent* key)
    {
        if (key->key() != Qt::Key_Down || (key->modifiers() & ~Qt::KeypadModifier) || !combo_->isEnabled() || !empty())
            return false;
        const int first = firstEnabled();
        if (first < 0)
            return false;
        combo_->setCurrentIndex(first);
        // The box shows the entry even where its index was already the first one.
        if (combo_->isEditable())
            combo_->setEditText(combo_->itemText(first));
        emit combo_->activated(first);
        emit combo_->textActivated(combo_->itemText(first));
        return true;
    }

    QComboBox* combo_;
    QObject* popup_ = nullptr;
    QObject* rows_ = nullptr;
};

constexpr const char* kComboRules = "comboListRules";
}  // namespace

void FollowComboRules(QComboBox* combo)
{
    if (combo->property(kComboRules).toBool())
        return;
    combo->setProperty(kComboRules, true);
    new ComboListRules(combo);
}

QChar HalfWidth(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E)
        return QChar(char16_t(u - 0xFF01 + 0x21));
    if (u == 0x3000)
        return QLatin1Char(' ');
    // An input method's Chinese punctuation types the ideographic full stop for ".".
    if (u == 0x3002)
        return QLatin1Char('.');
    return ch;
}

QString HalfWidth(const QString& text)
{
    QString out = text;
    for (QChar& ch : out)
        ch = HalfWidth(ch);
    return out;
}

QString TrimCode(const QString& code) { return TrimName(HalfWidth(code)); }

QString AsCompared(const QString& storedCode)
{
    qsizetype end = storedCode.size();
    while (end > 0 && storedCode.at(end - 1).isSpace())
        --end;
    return storedCode.left(end);
}

QString TrimName(const QString& name)
{
    // Every blank counts, the ideographic space (U+3000) an input method commits among them.
    qsizetype begin = 0, end = name.size();
    while (begin < end && (name.at(begin).isSpace() || name.at(begin).unicode() == 0x3000))
        ++begin;
    while (end > begin && (name.at(end - 1).isSpace() || name.at(end - 1).unicode() == 0x3000))
        --end;
    return name.mid(begin, end - begin);
}

QString KeyForm(const QString& text)
{
    QString out = text;
    for (QChar& ch : out) {
        const char16_t u = ch.unicode();
        // Not HalfWidth: the ideographic full stop is another character to the collation.
        if (u >= 0xFF01 && u <= 0xFF5E)
            ch = QChar(char16_t(u - 0xFF01 + 0x21));
        else if (u == 0x3000)
            ch = QLatin1Char(' ');
    }
    // SQL Server's "=" ignores the blanks after the text; one before it makes another key
    // (a code the suite's other programs stored with a blank before it), as it does there.
    return AsCompared(out).toCaseFolded();
}

bool IsBlankText(const QString& text) { return TrimName(text).isEmpty(); }

QString CodeToSave(const QString& boxText, const QString& stored)
{
    if (!stored.isNull() && boxText == stored)
        return stored;
    return TrimCode(boxText);
}

std::optional<double> ParseNumber(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = HalfWidth(text).trimmed();
    if (!form.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);  // QString::toDouble is locale-independent
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<qint64> ParseWholeNumber(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = HalfWidth(text).trimmed();
    if (!form.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QDate> ParseDate(const QString& text)
{
    // A date the database stored carries midnight as its time of day ("2020-01-01 00:00:00",
    // "2020-01-01T00:00:00"); it is the same day the user sees. Any other time is refused.
    // Users type the parts with "-", "/" or "." between them, or the eight digits alone.
    static const QRegularExpression form(QStringLiteral(
        "^(?:(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})|(\\d{4})(\\d{2})(\\d{2}))"
        "(?:[ T]00:00(?::00(?:\\.0{1,3})?)?)?$"));
    const QRegularExpressionMatch m = form.match(HalfWidth(text).trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const bool digitsAlone = m.capturedLength(5) > 0;
    const QDate day(m.captured(digitsAlone ? 5 : 1).toInt(), m.captured(digitsAlone ? 6 : 3).toInt(),
                    m.captured(digitsAlone ? 7 : 4).toInt());
    if (!day.isValid())
        return std::nullopt;
    return day;
}

bool IsDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

void MakeEditableCombo(QComboBox* combo)
{
    combo->setEditable(true);
    combo->setCompleter(nullptr);
    FollowComboRules(combo);
}
