#include "app/Poprawka.h"

#include "service/Konto.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

const std::string kSubtitles = "1\r\n00:00:01,000 --> 00:00:02,000\r\nTo jest poprawiony tekst.\r\n\r\n"
                               "2\r\n00:00:03,000 --> 00:00:04,000\r\nI jeszcze jedna linia.\r\n\r\n";

class PoprawkaTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSettingsFiles(settings.path());
        test::WriteFile(dir / "film.avi", std::string(4096, 'v'));
        test::WriteFile(dir / "film.srt", kSubtitles);
    }
    TPoprawka Complete() const {
        return {(dir / "film.avi").string(), (dir / "film.srt").string(), "Poprawione czasy"};
    }
    test::TempDir settings, dir;
};

TEST_F(PoprawkaTest, ChecksComeInOrder) {
    const std::string missing = (dir / "brak.avi").string();
    struct Case {
        TPoprawka poprawka;
        std::string warning;
    } cases[] = {
        {{"", "", ""}, "Proszę wskazać film, do którego chcesz dodać porawione napisy."},
        {{missing, "", ""}, "Proszę wskazać poprawione napisy."},
        {{missing, missing, ""}, "Plik: " + missing + " nie istnieje!"},
        {{Complete().film, missing, ""}, "Plik: " + missing + " nie istnieje!"},
        {{Complete().film, Complete().napisy, ""}, "Koniecznie opisz rodzaj wprowadzonych poprawek."},
        {{Complete().film, Complete().napisy, " \r\n"}, "Koniecznie opisz rodzaj wprowadzonych poprawek."},
        {Complete(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SprawdzPoprawke(c.poprawka), c.warning) << c.poprawka.film << "|" << c.poprawka.napisy;

    EXPECT_EQ(PotwierdzeniePoprawki({"/f/film.avi", "/f/film.srt", "Czasy"}),
              "Twoja poprawka:\r\n\r\nFilm: /f/film.avi\r\n\r\nNapisy: /f/film.srt\r\n\r\nOpis: Czasy\r\n\r\n"
              "Czy na pewno chcesz wysłać powyższą poprawkę?");
}

TEST_F(PoprawkaTest, SubtitlesInAnUnknownFormatAreNotPrepared) {
    TPoprawka poprawka = Complete();
    poprawka.napisy = SUBVANE_FIXTURES "/subtitles/unknown.txt";
    EXPECT_EQ(PrzygotujPoprawke(poprawka), nullptr);
}

// A stored login for the devserver's account "jan" with the password "tajne".
void StoreLogin() {
    SetSetting(ustawienia::nick, std::string("jan"));
    SetSetting(ustawienia::pass, ZakodujHaslo("tajne"));
}

TEST_F(PoprawkaTest, TheServiceReceivesTheCorrectionOrSaysWhyNot) {
    test::TDevServerProcess server;
    ASSERT_EQ(server.AddAccount("jan", "tajne"), 0);
    SetSetting(ustawienia::adres_api, server.Url(""));

    // Without a login the service refuses and says why.
    auto refused = PrzygotujPoprawke(Complete());
    ASSERT_TRUE(refused);
    TWynikPoprawki wynik = WynikPoprawki(refused->api.Execute(), refused->api);
    EXPECT_EQ(wynik.rodzaj, TWynikPoprawki::Odrzucona);
    EXPECT_EQ(wynik.tekst, "Musisz być zalogowany, aby dodawać napisy");

    StoreLogin();
    auto wysylka = PrzygotujPoprawke(Complete());
    ASSERT_TRUE(wysylka);
    wynik = WynikPoprawki(wysylka->api.Execute(), wysylka->api);
    EXPECT_EQ(wynik.rodzaj, TWynikPoprawki::Wyslana) << wynik.tekst;
    EXPECT_EQ(wynik.tekst, "Poprawka została wysłana - oczekuje na moderację.");
    EXPECT_EQ(test::ReadFile(server.StateFolder() / "uploads/1/subtitles.txt"), kSubtitles);
    std::string record = test::ReadFile(server.StateFolder() / "uploads/1/upload.json");
    for (const char* field :
         {R"("nick":"jan")", R"("SubtitlesComment":"Poprawione czasy")", R"("kind":"correction")"})
        EXPECT_NE(record.find(field), std::string::npos) << record;

    SetSetting(ustawienia::adres_api, std::string("http://127.0.0.1:1")); // nobody listens there
    auto unanswered = PrzygotujPoprawke(Complete());
    wynik = WynikPoprawki(unanswered->api.Execute(), unanswered->api);
    EXPECT_EQ(wynik.rodzaj, TWynikPoprawki::Blad);
    EXPECT_EQ(wynik.tekst, "Błąd podczas wysłania poprawki na serwer.");
}

} // namespace
} // namespace subvane
