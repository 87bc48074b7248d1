#include "ui/WyszukiwanieFilmow.h"

#include "settings/Settings.h"
#include "support/DevServerProcess.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

class WyszukiwanieFilmow : public ::testing::Test {
protected:
    void SetUp() override { OpenSettingsFiles(dir.path()); }
    test::TempDir dir;
};

TEST_F(WyszukiwanieFilmow, TheQueryEncodesEverythingButUnreservedCharacters) {
    const std::string prefix =
        "http://127.0.0.1:8731/api/api-movie-search.php?mode=get&client=vidora&search=";
    EXPECT_EQ(
        AdresWyszukiwania("ąĄęĘćĆłŁńŃóÓśŚźŹżŻ", "", 0),
        prefix + "%C4%85%C4%84%C4%99%C4%98%C4%87%C4%86%C5%82%C5%81%C5%84%C5%83%C3%B3%C3%93%C5%9B%C5%9A%C5%BA%"
                 "C5%B9%C5%BC%C5%BB&search_year=&search_kind=0");
    // "&", "#", "+" and "%" in a title cannot change the query.
    EXPECT_EQ(AdresWyszukiwania("Kot & pies #1+100% a-b_c.d~", "2009", 2),
              prefix + "Kot%20%26%20pies%20%231%2B100%25%20a-b_c.d~&search_year=2009&search_kind=2");
    SetSetting(ustawienia::adres_api, "https://api.subvane.example/");
    EXPECT_EQ(
        AdresWyszukiwania("x", "", 1),
        "https://api.subvane.example/api/api-movie-search.php?mode=get&client=vidora&search=x&search_year=&"
        "search_kind=1");
}

constexpr const char* kOdpowiedz = R"(<?xml version="1.0" encoding="UTF-8"?>
<result>
  <status>success</status>
  <movie>
    <description>
      <id>m1</id>
      <titles><polish>  Żółw na zakręcie </polish><original>Turtle</original></titles>
      <country><pl>Czechy</pl></country>
      <direct_links><imdb_com>http://imdb.example/1</imdb_com><wp_pl>http://wp.example/1</wp_pl>
        <filmweb_pl>http://filmweb.example/1</filmweb_pl></direct_links>
      <genre><pl>Animacja</pl></genre>
      <user_rating><average_rating>7,5</average_rating></user_rating>
      <year>2010</year>
      <tv_series>1</tv_series>
    </description>
    <covers><cover_thumb_link>http://example/m1.jpg</cover_thumb_link></covers>
  </movie>
  <movie><description><titles><polish>Bez identyfikatora</polish></titles></description></movie>
  <other/>
  <movie><description><id>m3</id><tv_series>2</tv_series><user_rating><average_rating>dużo</average_rating></user_rating></description></movie>
</result>)";

TEST_F(WyszukiwanieFilmow, TheAnswerGivesOneMatchPerMovieWithAnId) {
    std::vector<TFilmItem> wyniki{TFilmItem{}};
    int kroki = 0;
    ASSERT_TRUE(CzytajWynikiWyszukiwania(kOdpowiedz, wyniki, [&] { return ++kroki, true; }));
    EXPECT_EQ(kroki, 3); // one step per "movie" element, the skipped one too
    ASSERT_EQ(wyniki.size(), 2u);
    const TFilmItem& f = wyniki[0];
    EXPECT_EQ(f.Id, "m1");
    EXPECT_EQ(f.Tytul_pl, "Żółw na zakręcie");
    EXPECT_EQ(f.tytul_org, "Turtle");
    EXPECT_EQ(f.kraj, "Czechy");
    EXPECT_EQ(f.gatunek, "Animacja");
    EXPECT_EQ(f.rok, "2010");
    EXPECT_TRUE(f.serial);
    EXPECT_DOUBLE_EQ(f.ocena, 7.5);
    EXPECT_EQ(f.OkladkaURL, "http://example/m1.jpg");
    EXPECT_EQ(f.Linki[ls_imdb], "http://imdb.example/1");
    EXPECT_EQ(f.Linki[ls_filmweb], "http://filmweb.example/1");
    EXPECT_EQ(f.Linki[ls_wp], "http://wp.example/1");
    EXPECT_EQ(f.Linki[ls_fdb], "");
    EXPECT_EQ(IkonyLinkow(f), (std::vector<TLinkSerwis>{ls_filmweb, ls_imdb, ls_wp}));
    EXPECT_EQ(OpisTytulu(f), "Żółw na zakręcie (Turtle) - 2010r.");
    // "tv_series" must be 1; a rating that is no number shows no stars
    EXPECT_FALSE(wyniki[1].serial);
    EXPECT_EQ(wyniki[1].ocena, 0);
    EXPECT_EQ(OpisTytulu(wyniki[1]), "");

    // A step that says stop ends the reading.
    EXPECT_FALSE(CzytajWynikiWyszukiwania(kOdpowiedz, wyniki, [] { return false; }));
    EXPECT_TRUE(wyniki.empty());
}

TEST_F(WyszukiwanieFilmow, NoMoreMatchesThanTheWindowShowsAreTakenFromOneAnswer) {
    std::string xml = "<result><status>success</status>";
    for (std::size_t i = 0; i < kMaxWynikowWyszukiwania + 50; ++i)
        xml += "<movie><description><id>m" + std::to_string(i) + "</id></description></movie>";
    xml += "</result>";
    std::vector<TFilmItem> wyniki;
    std::size_t kroki = 0;
    ASSERT_TRUE(CzytajWynikiWyszukiwania(xml, wyniki, [&] { return ++kroki, true; }));
    EXPECT_EQ(wyniki.size(), kMaxWynikowWyszukiwania);
    EXPECT_EQ(kroki, kMaxWynikowWyszukiwania);
    EXPECT_EQ(wyniki.back().Id, "m" + std::to_string(kMaxWynikowWyszukiwania - 1));
}

TEST_F(WyszukiwanieFilmow, AnAnswerWithoutSuccessHasNoMatchesAndBrokenXmlIsAnError) {
    std::vector<TFilmItem> wyniki;
    for (const char* xml :
         {"<result><status>failed</status><movie><description><id>1</id></description></movie>"
          "</result>",
          "<result><status>Success</status></result>", "<other/>"}) {
        EXPECT_TRUE(CzytajWynikiWyszukiwania(xml, wyniki)) << xml;
        EXPECT_TRUE(wyniki.empty()) << xml;
    }
    EXPECT_THROW(CzytajWynikiWyszukiwania("<result><status>", wyniki), EXmlParseError);
}

TEST_F(WyszukiwanieFilmow, TitleTextShowsTheOriginalAndOnlyAFullYear) {
    TFilmItem f;
    f.Tytul_pl = "Kot";
    f.rok = "209";
    EXPECT_EQ(OpisTytulu(f), "Kot");
    f.tytul_org = "Cat";
    f.rok = "2009";
    EXPECT_EQ(OpisTytulu(f), "Kot (Cat) - 2009r.");
}

TEST(SzerokoscGwiazdek, ScalesTheRatingToTheStripRoundingHalvesToEven) {
    const struct {
        double ocena;
        int pelna, szerokosc;
    } cases[] = {{7.5, 94, 70}, {0, 94, 0},    {10, 94, 94}, {5, 94, 47}, {2.5, 94, 24},
                 {8.5, 94, 80}, {0.05, 94, 0}, {12, 94, 94}, {-1, 94, 0}, {7.5, 100, 75}};
    for (const auto& c : cases)
        EXPECT_EQ(SzerokoscGwiazdek(c.ocena, c.pelna), c.szerokosc) << c.ocena << " " << c.pelna;
}

TEST_F(WyszukiwanieFilmow, FindsTheDevserversMoviesByPolishAndReservedCharacters) {
    test::TDevServerProcess server;
    SetSetting(ustawienia::adres_api, server.Url(""));
    const THttpGet get = ZwyklePobieranie(kMaxOdpowiedzWyszukiwania);
    const struct {
        const char* tytul;
        const char* rok;
        int rodzaj;
        std::vector<std::string> ids;
    } cases[] = {
        {"żółw na", "", 0, {"m1004"}},        {"Kawa & herbata #2", "", 0, {"m1005"}},
        {"100% + cukier", "", 0, {"m1005"}},  {"kawa", "", rfSerial, {}},
        {"a", "2011", rfWszystko, {"m1002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tytul);
        std::vector<TFilmItem> wyniki;
        ASSERT_EQ(WyszukajFilmy(c.tytul, c.rok, c.rodzaj, get, wyniki), "");
        std::vector<std::string> ids;
        for (const auto& f : wyniki)
            ids.push_back(f.Id);
        EXPECT_EQ(ids, c.ids);
    }

    std::vector<TFilmItem> wyniki;
    EXPECT_NE(WyszukajFilmy(
                  "x", "", 0,
                  [](const std::string&, const THttpProgress&) {
                      return THttpAnswer{0, {}, "refused"};
                  },
                  wyniki),
              "");
    SetSetting(ustawienia::adres_api, server.Url("/nie-ma"));
    EXPECT_NE(WyszukajFilmy("x", "", 0, get, wyniki), "");
}

} // namespace
} // namespace subvane
