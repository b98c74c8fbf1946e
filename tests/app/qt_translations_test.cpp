// Qt's own dialogs in the program's language: the catalogue of each language of the text table,
// and an open colour dialog following a change.
#include "app/qt_translations.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QCoreApplication>
#include <QPushButton>

#include "qorlib/language_table.h"

namespace zk {
namespace {

// The texts of the dialog's buttons, in their order.
QStringList ButtonTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        texts << button->text();
    }
    return texts;
}

TEST(QtTranslations, EveryLanguageOfTheTextTableHasQtsCatalogue) {
    QtTranslations texts;
    // HasQtCatalogueRow and Apply are checked apart: the first asks whether the table knows the
    // language, the second whether the switch to it works.
    for (int language = 0; language < kLanguageCount; ++language) {
        EXPECT_TRUE(HasQtCatalogueRow(language)) << "language " << language;
        EXPECT_TRUE(texts.Apply(language)) << "language " << language;
    }
    // Null is no failure for language 0, since Apply(0) succeeded in the loop above. An index past
    // the table gives null too, so null alone does not tell the two apart.
    EXPECT_EQ(QtCatalogueLocale(0), nullptr);
    EXPECT_STREQ(QtCatalogueLocale(2), "zh_TW");
    EXPECT_EQ(QtCatalogueLocale(kLanguageCount + 40), nullptr);
}

TEST(QtTranslations, AnOpenColourDialogFollowsTheLanguage) {
    QtTranslations texts;
    QColorDialog dialog;
    // Taken before the first Apply, as the list that the return to language 0 must restore.
    const QStringList english = ButtonTexts(dialog);
    const QString addColour = QStringLiteral("&Add to Custom Colors");
    ASSERT_TRUE(english.contains(addColour)) << english.join('|').toStdString();

    ASSERT_TRUE(texts.Apply(3));
    // Qt tells widgets of a new language through events, so the event loop must run before the
    // texts are read again.
    QCoreApplication::processEvents();
    const QStringList german = ButtonTexts(dialog);
    EXPECT_FALSE(german.contains(addColour)) << german.join('|').toStdString();
    // A change of language gives the buttons new texts; it must not add or remove any.
    EXPECT_EQ(german.size(), english.size());

    ASSERT_TRUE(texts.Apply(4));
    QCoreApplication::processEvents();
    const QStringList japanese = ButtonTexts(dialog);
    // Compared with both earlier lists: equal to the German one would mean the second switch did
    // nothing, equal to the English one that it lost the translation.
    EXPECT_NE(japanese, german);
    EXPECT_NE(japanese, english);

    ASSERT_TRUE(texts.Apply(0));
    QCoreApplication::processEvents();
    EXPECT_EQ(ButtonTexts(dialog), english);
}

TEST(QtTranslations, AMissingCatalogueLeavesQtsTextsEnglish) {
    QtTranslations texts(QStringLiteral("/nonexistent"));
    // The folder does not exist, so the German catalogue cannot load. Language 0 still succeeds
    // below, because it does not depend on that folder.
    EXPECT_FALSE(texts.Apply(3));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    EXPECT_TRUE(texts.Apply(0));
}

}  // namespace
}  // namespace zk
