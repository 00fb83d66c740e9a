#include "platform/widgets/AccessibleNames.h"

#include "platform/widgets/DropDown.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>

namespace {
// The name the naming gave a control, to tell it from one its window gave it.
constexpr const char* kGivenName = "accessibleNameGiven";
// The grid column a control laid over a cell is named after.
constexpr const char* kColumn = "accessibleColumn";

bool IsPictureCaption(const QString& caption)
{
    static const QStringList symbols = {QStringLiteral("…"), QStringLiteral("..."), QStringLiteral("↑"),
                                        QStringLiteral("↓"), QStringLiteral("▲"),   QStringLiteral("▼")};
    const QString text = caption.trimmed();
    return text.isEmpty() || symbols.contains(text);
}

bool IsPictureButton(const QWidget* w)
{
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    return b && IsPictureCaption(QString(b->text()).remove(QLatin1Char('&')));
}

// A control that says nothing of itself: its name comes from a label or its frame.
bool IsBox(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return false;
    // The box inside a drop-down or number box is the outer control's.
    if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent))
        return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

bool IsNamed(const QWidget* w) { return !w->isWindow() && (IsBox(w) || IsPictureButton(w)); }

// A label that names what is beside it: shown with its window, with text, not a command.
bool IsNamingLabel(const QLabel* l)
{
    return !l->isHidden() && l->focusPolicy() == Qt::NoFocus && !LabelName(l->text()).isEmpty();
}

// A control that stands between a label and the control it would name.
bool IsControl(const QWidget* w)
{
    return !w->isHidden() && !qobject_cast<const QLabel*>(w) && (IsBox(w) || qobject_cast<const QAbstractButton*>(w));
}

const Form* FormOf(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* f = qobject_cast<const Form*>(w))
            return f;
    return nullptr;
}

bool Overlap(int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; }

// Whether any other control of the frame lies in the space between.
bool AnyBetween(const QWidget* control, const QRect& space)
{
    if (space.isEmpty())
        return false;
    for (QObject* o : control->parentWidget()->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w != control && IsControl(w) && w->geometry().intersects(space))
            return true;
    }
    return false;
}

// Whether the label stands before another control on its own line: it names that one.
bool NamesOnItsLine(const QLabel* label, const QWidget* except)
{
    const QRect r = label->geometry();
    for (QObject* o : label->parentWidget()->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == except || !IsControl(w))
            continue;
        const QRect c = w->geometry();
        const int middle = r.center().y();
        if (middle >= c.top() && middle <= c.bottom() && c.left() >= r.right() - 6 && c.left() - r.right() <= 3 * r.height())
            return true;
    }
    return false;
}

// The label that precedes the control in its frame: to its left on its line, else just above.
QLabel* PrecedingLabel(QWidget* control)
{
    const QRect c = control->geometry();
    QLabel* left = nullptr;
    int leftGap = 0;
    QLabel* above = nullptr;
    int aboveGap = 0;
    constexpr int kSlack = 6;
    for (QObject* o : control->parentWidget()->children()) {
        auto* l = qobject_cast<QLabel*>(o);
        if (!l || !IsNamingLabel(l))
            continue;
        const QRect r = l->geometry();
        const int middle = r.center().y();
        if (middle >= c.top() - kSlack && middle <= c.bottom() + kSlack && r.left() < c.left() && r.right() <= c.left() + kSlack) {
            const int gap = c.left() - r.right();
            const QRect space(QPoint(r.right() + 1, qMax(r.top(), c.top())), QPoint(c.left() - 1, qMin(r.bottom(), c.bottom())));
            if ((!left || gap < leftGap) && !AnyBetween(control, space)) {
                left = l;
                leftGap = gap;
            }
        } else if (r.bottom() <= c.top() + kSlack && Overlap(r.left(), r.right() + 1, c.left() - kSlack, c.right() + 1) &&
                   r.left() >= c.left() - 3 * kSlack) {
            const int gap = c.top() - r.bottom();
            const int reach = qMax(2 * r.height(), 24);
            const QRect space(QPoint(qMax(r.left(), c.left()), r.bottom() + 1), QPoint(qMin(r.right(), c.right()), c.top() - 1));
            if (gap <= reach && (!above || gap < aboveGap) && !AnyBetween(control, space) && !NamesOnItsLine(l, control)) {
                above = l;
                aboveGap = gap;
            }
        }
    }
    return left ? left : above;
}

QString FrameTitle(const QWidget* control)
{
    for (const QWidget* w = control->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (auto* g = qobject_cast<const QGroupBox*>(w); g && !LabelName(g->title()).isEmpty())
            return LabelName(g->title());
    // A window's list of records with no label or frame of its own is the window's list.
    if (qobject_cast<const QAbstractItemView*>(control))
        if (const Form* f = FormOf(control))
            return LabelName(f->windowTitle());
    return QString();
}

QString BoxName(QWidget* box)
{
    for (QLabel* l : box->window()->findChildren<QLabel*>())
        if (l->buddy() == box && !LabelName(l->text()).isEmpty())
            return LabelName(l->text());
    if (QLabel* l = PrecedingLabel(box)) {
        // A label names one control: the screen reader reads it as the control's label too.
        if (!l->buddy())
            l->setBuddy(box);
        return LabelName(l->text());
    }
    // A tick whose caption stands before the box: "按管理部门 [box]".
    const QRect c = box->geometry();
    for (QObject* o : box->parentWidget()->children()) {
        auto* tick = qobject_cast<QAbstractButton*>(o);
        if (!tick || tick->isHidden() || !tick->isCheckable() || qobject_cast<QPushButton*>(tick) || LabelName(tick->text()).isEmpty())
            continue;
        const QRect r = tick->geometry();
        const QRect space(QPoint(r.right() + 1, c.top()), QPoint(c.left() - 1, c.bottom()));
        if (r.center().y() >= c.top() && r.center().y() <= c.bottom() && r.right() <= c.left() + 6 &&
            c.left() - r.right() <= 2 * r.height() && !AnyBetween(box, space))
            return LabelName(tick->text());
    }
    // A list named after its frame or window is that frame's list.
    const QString title = FrameTitle(box);
    if (!title.isEmpty() && qobject_cast<QAbstractItemView*>(box) && !title.endsWith(QStringLiteral("列表")))
        return title + QStringLiteral("列表");
    return title;
}

// The box a picture button with no picker registered sits beside: just to its left on its line.
QWidget* BoxBeside(QWidget* button)
{
    const QRect b = button->geometry();
    QWidget* best = nullptr;
    int bestGap = 0;
    for (QObject* o : button->parentWidget()->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isHidden() || !IsBox(w))
            continue;
        const QRect r = w->geometry();
        const int gap = b.left() - r.right();
        if (Overlap(r.top(), r.bottom() + 1, b.top(), b.bottom() + 1) && gap >= -2 && gap <= b.width() && (!best || gap < bestGap)) {
            best = w;
            bestGap = gap;
        }
    }
    return best;
}

QString NameOf(QWidget* control);

QString PictureName(QAbstractButton* b)
{
    // What its tip says it does, where it has one.
    if (const QString tip = LabelName(b->toolTip()); !tip.isEmpty())
        return tip;
    QWidget* box = PickerValueBox(b);
    if (!box) {
        const QString caption = b->text().trimmed();
        if (caption == QStringLiteral("↑") || caption == QStringLiteral("▲"))
            return QStringLiteral("上移");
        if (caption == QStringLiteral("↓") || caption == QStringLiteral("▼")) {
            if (!BoxBeside(b))
                return QStringLiteral("下移");
        }
        box = BoxBeside(b);
    }
    if (!box)
        return QString();
    return QStringLiteral("选择") + NameOf(box);
}

// The name the control has or is given.
QString NameOf(QWidget* control)
{
    NameAfterLabel(control);
    return control->accessibleName();
}
}  // namespace

QString LabelName(const QString& caption)
{
    // The mnemonic put after the words, "部门(&D)", is no part of the name.
    static const QRegularExpression mnemonic(QStringLiteral("[(（]&[^&][)）]"));
    QString out;
    QString text = caption;
    text.remove(mnemonic);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                out += text.at(++i);
            continue;
        }
        if (!c.isSpace())
            out += c;
    }
    while (out.endsWith(QLatin1Char(':')) || out.endsWith(QChar(0xFF1A)))
        out.chop(1);
    return out;
}

void NameAfterLabel(QWidget* control)
{
    if (!control || !IsNamed(control))
        return;
    const QString given = control->property(kGivenName).toString();
    const QString own = control->accessibleName();
    if (!own.isEmpty() && own != given)
        return;  // named by its window
    QString name;
    const QString column = control->property(kColumn).toString();
    if (!column.isEmpty())
        name = IsPictureButton(control) ? QStringLiteral("选择") + column : column;
    else if (IsBox(control))
        name = BoxName(control);
    else
        name = PictureName(static_cast<QAbstractButton*>(control));
    control->setProperty(kGivenName, name);
    if (name != own)
        control->setAccessibleName(name);
}

void NameAfterLabels(QWidget* root)
{
    if (!root)
        return;
    NameAfterLabel(root);
    for (QWidget* w : root->findChildren<QWidget*>())
        NameAfterLabel(w);
}

void NamePictureButton(QAbstractButton* button, const QString& does)
{
    button->setProperty(kGivenName, QVariant());
    button->setAccessibleName(does);
}

void NameAfterColumn(QWidget* control, const QString& column)
{
    control->setProperty(kColumn, LabelName(column));
    NameAfterLabel(control);
}

void NameAfterOpener(QWidget* picker, QWidget* opener)
{
    if (!picker || !opener)
        return;
    QString name;
    if (QWidget* box = PickerValueBox(opener); box && box != opener)
        name = NameOf(box);
    else if (auto* grid = qobject_cast<FlexGrid*>(opener); grid && grid->FixedRows() > 0)
        name = LabelName(grid->TextMatrix(grid->FixedRows() - 1, grid->Col()));
    else if (IsNamed(opener))
        name = NameOf(opener);
    if (name.startsWith(QStringLiteral("选择")))
        name = name.mid(2);
    if (name.isEmpty())
        return;
    // Told from the box it fills.
    if (qobject_cast<QAbstractItemView*>(picker))
        name += QStringLiteral("列表");
    picker->setProperty(kColumn, name);
    NameAfterLabel(picker);
}
