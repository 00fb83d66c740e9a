/*
 * Builds the console's font dialog and reports what it holds as a FontChoice. Each list has a box
 * beside it, and signals keep them in step: choosing in a list writes the box, and typing in a box
 * chooses in the list. Every change rebuilds the sample label's font from choice(). The
 * constructor seeds the dialog from the caller's FontChoice. choice() reads the boxes rather than
 * the lists, so a family or size the lists lack still comes back.
 */
#include "platform/dialogs/FontDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// The row order encodes the style: italic adds 1 and bold adds 2, so the constructor and choice()
// both rely on this order (bold italic is row 3).
const QStringList Styles = {QStringLiteral("常规"), QStringLiteral("斜体"), QStringLiteral("粗体"), QStringLiteral("粗斜体")};
// Whole points and the sizes of Chinese documents (小五 9, 五号 10.5, 小四 12, 四号 14, 小三 15 …).
const QStringList Sizes = {QStringLiteral("5"),  QStringLiteral("5.5"), QStringLiteral("6.5"), QStringLiteral("7.5"),
                           QStringLiteral("8"),  QStringLiteral("9"),   QStringLiteral("10"),  QStringLiteral("10.5"),
                           QStringLiteral("11"), QStringLiteral("12"),  QStringLiteral("14"),  QStringLiteral("15"),
                           QStringLiteral("16"), QStringLiteral("18"),  QStringLiteral("20"),  QStringLiteral("22"),
                           QStringLiteral("24"), QStringLiteral("26"),  QStringLiteral("28"),  QStringLiteral("36"),
                           QStringLiteral("42"), QStringLiteral("48"),  QStringLiteral("72")};

// Full-width digits and points typed through an input method are the digits meant.
QString HalfWidthSize(QString t)
{
    for (QChar& c : t) {
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            c = QChar(u'0' + (c.unicode() - 0xFF10));
        else if (c == QChar(0xFF0E) || c == QChar(0x3002))
            c = QLatin1Char('.');
    }
    return t;
}

// A size of 0 or less gives empty text, so the box stays blank rather than showing "0".
// QString::number gives "10.5" for 10.5 and "12" for 12.0, which is exactly how the Sizes list
// spells them.
QString SizeText(double size) { return size > 0 ? QString::number(size) : QString(); }
}  // namespace

FontDialog::FontDialog(const FontChoice& start, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("字体"));
    auto* grid = new QGridLayout;
    auto* familyLabel = new QLabel(QStringLiteral("字体(&F)："));
    auto* styleLabel = new QLabel(QStringLiteral("字形(&Y)："));
    auto* sizeLabel = new QLabel(QStringLiteral("大小(&S)："));
    familyBox = new QLineEdit;
    familyBox->setObjectName(QStringLiteral("familyBox"));
    families = new QListWidget;
    families->setObjectName(QStringLiteral("families"));
    families->addItems(QFontDatabase::families());
    styles = new QListWidget;
    styles->setObjectName(QStringLiteral("styles"));
    styles->addItems(Styles);
    sizeBox = new QLineEdit;
    sizeBox->setObjectName(QStringLiteral("sizeBox"));
    // The validator allows up to four whole digits and an optional point (ASCII, full-width or
    // ideographic) with up to two decimals, in either width. Empty text and a lone point also
    // pass; choice() turns both into size 0.
    sizeBox->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[0-9\\x{FF10}-\\x{FF19}]{0,4}([.\\x{FF0E}\\x{3002}][0-9\\x{FF10}-\\x{FF19}]{0,2})?$")), sizeBox));
    sizes = new QListWidget;
    sizes->setObjectName(QStringLiteral("sizes"));
    sizes->addItems(Sizes);
    familyLabel->setBuddy(familyBox);
    styleLabel->setBuddy(styles);
    sizeLabel->setBuddy(sizeBox);
    grid->addWidget(familyLabel, 0, 0);
    grid->addWidget(styleLabel, 0, 1);
    grid->addWidget(sizeLabel, 0, 2);
    grid->addWidget(familyBox, 1, 0);
    grid->addWidget(sizeBox, 1, 2);
    grid->addWidget(families, 2, 0);
    grid->addWidget(styles, 2, 1);
    grid->addWidget(sizes, 2, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);

    auto* effects = new QGroupBox(QStringLiteral("效果"));
    underline = new QCheckBox(QStringLiteral("下划线(&U)"));
    underline->setObjectName(QStringLiteral("underline"));
    (new QVBoxLayout(effects))->addWidget(underline);
    auto* shown = new QGroupBox(QStringLiteral("示例"));
    sample = new QLabel(QStringLiteral("微软中文软件 AaBbYyZz"));
    sample->setAlignment(Qt::AlignCenter);
    sample->setMinimumHeight(60);
    (new QVBoxLayout(shown))->addWidget(sample);
    auto* below = new QHBoxLayout;
    below->addWidget(effects);
    below->addWidget(shown, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(below);
    all->addWidget(buttons);

    // A list's choice shows in its box; a box typed in chooses in its list.
    connect(families, &QListWidget::currentTextChanged, this, [this](const QString& f) {
        // While the user types in the box, the list follows by prefix. Writing the item's full
        // name back here would replace the half-typed text under the cursor.
        if (!familyBox->hasFocus())
            familyBox->setText(f);
        showSample();
    });
    connect(familyBox, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The match is a case-insensitive prefix, so typing "ar" selects the first family
        // beginning with it. With no match the list stays put, and the typed text still becomes
        // the family in choice().
        const QList<QListWidgetItem*> found = families->findItems(t, Qt::MatchStartsWith);
        if (!found.isEmpty())
            families->setCurrentItem(found.first());
    });
    connect(styles, &QListWidget::currentRowChanged, this, [this] { showSample(); });
    connect(sizes, &QListWidget::currentTextChanged, this, [this](const QString& s) {
        if (!sizeBox->hasFocus())
            sizeBox->setText(s);
        showSample();
    });
    connect(sizeBox, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QList<QListWidgetItem*> found = sizes->findItems(HalfWidthSize(t), Qt::MatchExactly);
        // The blocker keeps the list's own handler from firing on this change, and showSample runs
        // once below. A size not in the list (13) clears the list's row rather than leaving a
        // stale one chosen.
        const QSignalBlocker quiet(sizes);
        if (found.isEmpty())
            sizes->setCurrentRow(-1);
        else
            sizes->setCurrentItem(found.first());
        showSample();
    });
    connect(underline, &QCheckBox::toggled, this, [this] { showSample(); });

    // A case-insensitive whole-name match. Choosing the item writes the list's spelling into the
    // box through the handler above, which is why the caller's name is set into the box
    // afterwards.
    const QList<QListWidgetItem*> family = families->findItems(start.name, Qt::MatchFixedString);
    if (!family.isEmpty())
        families->setCurrentItem(family.first());
    familyBox->setText(start.name);
    // Example: italic and bold give 1 + 2 = row 3.
    styles->setCurrentRow((start.italic ? 1 : 0) + (start.bold ? 2 : 0));
    {
        // Blocked so that the list's handler does not write the box; the box is set from the same
        // text just below. A start size that is not listed, such as 13, selects no row, but the
        // box still shows "13".
        const QSignalBlocker quiet(sizes);
        const QList<QListWidgetItem*> size = sizes->findItems(SizeText(start.size), Qt::MatchExactly);
        if (!size.isEmpty())
            sizes->setCurrentItem(size.first());
    }
    sizeBox->setText(SizeText(start.size));
    underline->setChecked(start.underline);
    showSample();
    // The focus is given last because the list handlers write their box only while it lacks focus.
    // Selecting all lets the first keystroke replace the family.
    familyBox->setFocus();
    familyBox->selectAll();
}

FontChoice FontDialog::choice() const
{
    FontChoice c;
    c.name = familyBox->text().trimmed();
    // With no row chosen, currentRow is -1, which is treated as regular.
    const int style = qMax(0, styles->currentRow());
    c.italic = style == 1 || style == 3;
    c.bold = style >= 2;
    c.underline = underline->isChecked();
    bool ok = false;
    // Example: "１０．５" gives 10.5. Empty text or a lone "." fails to parse, and a parsed 0 is not a
    // size, so both give 0.
    const double size = HalfWidthSize(sizeBox->text()).toDouble(&ok);
    c.size = ok && size > 0 ? size : 0;
    return c;
}

void FontDialog::showSample()
{
    const FontChoice c = choice();
    // Starts from the dialog's own font, so an empty family or a zero size leaves that part of the
    // font unchanged.
    QFont f = font();
    if (!c.name.isEmpty())
        f.setFamilies({c.name});
    if (c.size > 0)
        f.setPointSizeF(c.size);
    f.setBold(c.bold);
    f.setItalic(c.italic);
    f.setUnderline(c.underline);
    sample->setFont(f);
}
