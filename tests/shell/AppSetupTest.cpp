/*
 * Checks that the start-up code installs Qt's own Chinese translations. It probes them through
 * QCoreApplication::translate and the Cancel caption of a QDialogButtonBox. After each check it
 * removes the installed translators and restores the font and style, so later tests start from
 * untranslated Qt texts.
 */
#include "shell/AppSetup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyle>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {
// Takes every translator the test installed out of the application again.
void RemoveTranslators()
{
    // Only translators that are children of the application are found, and each is uninstalled
    // before it is deleted.
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

QString CancelCaption()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    // The mnemonic ampersand is stripped, so the caption compares as plain text.
    return box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
}
}  // namespace

// The program's own start-up gives Qt's dialogs, buttons and menus Chinese texts.
TEST(AppSetup, StartUpLoadsQtsChineseTexts)
{
    // This precondition fails if an earlier test left a translator installed.
    ASSERT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
    const QFont font = QApplication::font();
    const QString style = QApplication::style()->name();
    PrepareApplication();
    EXPECT_EQ(CancelCaption(), "取消");
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
    EXPECT_NE(QCoreApplication::translate("QWidgetTextControl", "&Copy"), "&Copy");
    RemoveTranslators();
    // The font and style saved before start-up are put back for later tests.
    QApplication::setFont(font);
    QApplication::setStyle(style);
}

// A Chinese system locale keeps its own script; any other locale gets simplified Chinese.
TEST(AppSetup, QtTextsFollowAChineseLocaleAndOtherwiseSimplifiedChinese)
{
    struct Case {
        QLocale system;
        QString openCaption;
    };
    const std::vector<Case> cases = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "打开"},
        {QLocale(QLocale::German, QLocale::Germany), "打开"},
        {QLocale(QLocale::Chinese, QLocale::China), "打开"},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), "開啟"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system.name().toStdString());
        EXPECT_FALSE(LoadQtTranslations(c.system).isEmpty());
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), c.openCaption);
        // Only the first two characters are compared, because the caption may carry more after
        // them.
        EXPECT_EQ(CancelCaption().left(2), "取消");
        RemoveTranslators();
    }
    // After the last removal, Qt's text is back to untranslated English.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), "Open");
}
