#include "app/forms/FilmInfoFrm.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <gtest/gtest.h>

namespace subvane::forms {
namespace {

QPushButton* Button(QWidget& window, const QString& text) {
    for (auto* button : window.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

TEST(FilmInfoFrm, ListingsAccumulateUntilClearedOrClosed) {
    TFilmInfofrm window;
    window.AppendListing({"========", "Nazwa pliku: a.avi"});
    EXPECT_TRUE(window.isVisible());
    window.AppendListing({"Nazwa pliku: b.avi"});
    EXPECT_EQ(window.Text(), QStringLiteral("========\nNazwa pliku: a.avi\nNazwa pliku: b.avi"));

    Button(window, QStringLiteral("Kopiuj do schowka"))->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("========\r\nNazwa pliku: a.avi\r\nNazwa pliku: b.avi\r\n"));

    Button(window, QStringLiteral("Zamknij"))->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.Text().isEmpty());
    window.AppendListing({"x"});
    Button(window, QStringLiteral("Wyczyść"))->click();
    EXPECT_TRUE(window.Text().isEmpty());
}

} // namespace
} // namespace subvane::forms
