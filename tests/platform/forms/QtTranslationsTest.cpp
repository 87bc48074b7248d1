/*
 * Checks that LoadQtTranslations succeeds and that QCoreApplication::translate then gives Polish
 * text for three QPlatformTheme button labels, reporting the English source of any mismatch.
 */
#include "platform/forms/QtTranslations.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace subvane::forms {
namespace {

// Qt's standard buttons in Polish, whatever the desktop's language.
TEST(QtTranslations, StandardButtonsReadInPolish) {
    // ASSERT, since without the catalogue every case below would fail for the same reason.
    ASSERT_TRUE(LoadQtTranslations()) << "qtbase_pl.qm missing: Debian package qt6-translations-l10n";
    const struct {
        const char* context;
        const char* english;
        const char* polish;
    } cases[] = {{"QPlatformTheme", "&Yes", "&Tak"},
                 {"QPlatformTheme", "&No", "&Nie"},
                 {"QPlatformTheme", "Cancel", "Anuluj"}};
    for (const auto& c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.english).toStdString(), c.polish) << c.english;
}

} // namespace
} // namespace subvane::forms
