/*
 * Builds a modal dialog on the stack with a word-wrapped prompt label, a line edit holding the
 * default text, and two buttons placed in twips, then shows it through ShowModal. The title falls
 * back to ProgramTitle() when empty. The edit's text is returned only when the OK button set the
 * accepted flag before closing the dialog.
 */
#include "platform/widgets/InputBox.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    QDialog box;
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(title.isEmpty() ? ProgramTitle() : title);
    box.resize(twips::toPx(5400), twips::toPx(1800));

    auto* label = new QLabel(prompt, &box);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    twips::place(label, 120, 120, 3900, 900);

    auto* text = new QLineEdit(defaultText, &box);
    text->setObjectName(QStringLiteral("Text1"));
    twips::place(text, 120, 1200, 5100, 330);
    // The default text starts selected, so the first key typed replaces it.
    text->selectAll();

    auto* ok = new QPushButton(QStringLiteral("确定"), &box);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    twips::place(ok, 4200, 120, 1000, 360);
    auto* cancel = new QPushButton(QStringLiteral("取消"), &box);
    cancel->setObjectName(QStringLiteral("Command2"));
    twips::place(cancel, 4200, 560, 1000, 360);

    // Only the OK handler sets this; a cancel click or closing the window leaves it false, so the
    // result is an empty string.
    bool accepted = false;
    QObject::connect(ok, &QPushButton::clicked, &box, [&] {
        accepted = true;
        box.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &box, [&] { box.reject(); });

    ShowModal(&box);
    return accepted ? text->text() : QString();
}
