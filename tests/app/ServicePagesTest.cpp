#include "app/ServicePages.h"

#include "settings/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

TEST(ServicePages, QueryValuesCannotChangeThePageAsked) {
    test::TempDir dir;
    OpenSettingsFiles(dir.path());
    SetSetting(ustawienia::adres_www, std::string("https://www.subvane.example/"));
    EXPECT_EQ(StronaOpisu("abc", "Film & Co #1.avi"),
              "https://www.subvane.example/index.php?dz=22&id=abc&film=Film%20%26%20Co%20%231.avi");
    EXPECT_EQ(StronaWyszukiwania("a+b=c.avi", "h"),
              "https://www.subvane.example/index.php?dz=20&search=a%2Bb%3Dc.avi&id=h");
    EXPECT_EQ(StronaPowiadomienia("x.avi", "h"),
              "https://www.subvane.example/index.php?dz=16&film=x.avi&id=h");
    EXPECT_EQ(StronaKomentarzy("h", "100%"),
              "https://www.subvane.example/index.php?www=komentarze.php3&id=h&film=100%25");
    EXPECT_EQ(StronaPobieraniaProgramu("reg"), "https://www.subvane.example/index.php?dz=2&reason=reg");
    EXPECT_EQ(StronaPobieraniaProgramu({}), "https://www.subvane.example/index.php?dz=2");
}

} // namespace
} // namespace subvane
