// The server records read from hand-made answers (tests/fixtures/answers).
#include "platform/ImageResources.h"
#include "records/svApiFileInfo.h"
#include "records/svApiUserInfo.h"
#include "service/svBanner.h"
#include "service/svMovie.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>

namespace subvane {
namespace {

const std::string kFixtures = SUBVANE_FIXTURES "/answers/";

std::string Fixture(const std::string& name) {
    return test::ReadFile(kFixtures + name);
}

// A minimal answer around `inner`.
std::string Answer(const std::string& inner) {
    return "<?xml version=\"1.0\"?><result>" + inner + "</result>";
}

std::string Movie(const std::string& inner) {
    return Answer("<movie>" + inner + "</movie>");
}

std::string CoverElement() {
    return "<cover>" + EncodeBase64(Fixture("cover.jpg")) + "</cover>";
}

template <class E> std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const E& e) {
        return e.what();
    }
    ADD_FAILURE() << "no error of the expected kind";
    return "";
}

class AnswerEncodings : public testing::TestWithParam<std::string> {};

INSTANTIATE_TEST_SUITE_P(Fixtures, AnswerEncodings, testing::Values("full-utf8.xml", "full-cp1250.xml"),
                         [](const auto& param) {
                             return param.param == "full-utf8.xml" ? "utf8" : "cp1250";
                         });

TEST_P(AnswerEncodings, MovieReadsEveryField) {
    TsvMovie movie(Fixture(GetParam()));
    EXPECT_TRUE(movie.wczytano);
    EXPECT_EQ(movie.id, "1234");
    EXPECT_EQ(movie.film_tytul, "Człowiek z żelaza");
    EXPECT_EQ(movie.tytul_org, "Man of Iron");
    EXPECT_EQ(movie.kraj, "Polska");
    EXPECT_EQ(movie.gatunek, "Dramat");
    EXPECT_EQ(movie.rok, "1981");
    EXPECT_FALSE(movie.serial);
    EXPECT_EQ(movie.film_ocena, 15);
    EXPECT_EQ(movie.film_glosy, 2);
    EXPECT_DOUBLE_EQ(movie.film_ocena_srednia, 7.5);
    EXPECT_EQ(movie.Linki[ls_imdb], "https://www.imdb.com/title/tt0082222/");
    EXPECT_EQ(movie.Linki[ls_filmweb], "https://www.filmweb.pl/film/Cz%C5%82owiek+z+%C5%BCelaza-1981-1170");
    EXPECT_EQ(movie.Linki[ls_fdb], "https://fdb.pl/film/1234-czlowiek-z-zelaza");
    EXPECT_EQ(movie.Linki[ls_stopklatka], "https://www.stopklatka.pl/film/czlowiek-z-zelaza");
    EXPECT_EQ(movie.Linki[ls_onet], "https://film.onet.pl/czlowiek-z-zelaza");
    EXPECT_EQ(movie.Linki[ls_wp], "https://film.wp.pl/czlowiek-z-zelaza");
    EXPECT_EQ(movie.PrzypisalNick, "Kasia");
    EXPECT_EQ(movie.PrzypisanoData, "2009-03-02 10:11:12");
    EXPECT_EQ(movie.Okladka.Data(), Fixture("cover.jpg")); // Base64 broken into lines decodes whole
    EXPECT_EQ(movie.Okladka.Width(), 100);
    EXPECT_TRUE(movie.Fokladka_z_ocena.Empty());
}

TEST_P(AnswerEncodings, BannerUserAndFileRecordsReadEveryField) {
    const std::string answer = Fixture(GetParam());
    TsvBanner banner(answer);
    EXPECT_EQ(banner.TypBannera, tbImage);
    EXPECT_EQ(banner.ImageTargetLink, "https://www.subvane.example/reklama?id=7");
    EXPECT_EQ(banner.FlashLocationURL, "");
    EXPECT_EQ(banner.image.Width(), 64);
    EXPECT_EQ(banner.image.Height(), 48);

    TApiUserInfo user;
    user.LoadFromStream(answer);
    EXPECT_TRUE(user.wczytano_dane);
    EXPECT_EQ(user.nick, "Łukasz_Żółw");
    EXPECT_EQ(user.email, "lukasz@subvane.example");
    EXPECT_TRUE(user.vip);
    EXPECT_EQ(user.miejsce, 12);
    EXPECT_EQ(user.punkty, 3456);
    EXPECT_EQ(user.napisow_pobranych, 1500);
    EXPECT_EQ(user.napisow_dodanych, 42);
    EXPECT_EQ(user.napisow_odrzuconych_trans_mod, 1);
    EXPECT_EQ(user.napisow_odrzuconych_trans_zglo, 2);
    EXPECT_EQ(user.napisow_odrzuconych_mod, 3);
    EXPECT_EQ(user.napisow_odrzuconych_zglo, 4);
    EXPECT_EQ(user.pobran_napisow, 98765);
    EXPECT_EQ(user.poprawki_zakceptowane, 7);
    EXPECT_EQ(user.poprawki_odrzucone, 1);
    EXPECT_EQ(user.filmy_dodane, 5);
    EXPECT_EQ(user.filmy_powiazania, 60);
    EXPECT_EQ(user.filmy_linki, 8);
    EXPECT_FALSE(user.XML.Empty());

    TApiFileInfo file;
    file.LoadFromString(answer);
    EXPECT_EQ(file.id, "");
    EXPECT_EQ(file.nazwa_pliku, "Człowiek z żelaza (1981).avi");
    EXPECT_EQ(file.rozmiar_pliku_bajty, 734003200);
    EXPECT_EQ(file.rozmiar_pliku_z_jednostka, "700 MiB");
    EXPECT_EQ(file.format, "AVI");
    EXPECT_EQ(file.czas_trwania_ms, 9180000);
    EXPECT_EQ(file.czas_trwania_sformatowany, "02:33:00.000");
    EXPECT_EQ(file.calkowite_bitrate, 639500);
    EXPECT_EQ(file.calkowite_bitrate_sformatowane, "640 kb/s");
    EXPECT_EQ(file.video_codec, "MPEG-4 Visual");
    EXPECT_EQ(file.video_bitrate, 500000);
    EXPECT_EQ(file.video_bitrate_sformatowane, "500 kb/s");
    EXPECT_EQ(file.video_rozdz_X, 640);
    EXPECT_EQ(file.video_rozdz_Y, 480);
    EXPECT_EQ(file.video_display_aspect_ratio, "4:3");
    EXPECT_DOUBLE_EQ(file.video_fps, 23.976);
    EXPECT_EQ(file.video_calkowita_liczba_klatek, 220100);
    EXPECT_EQ(file.video_rozmiar_bajty, 573750000);
    EXPECT_EQ(file.video_rozmiar_sformatowany, "547 MiB");
    EXPECT_EQ(file.video_proporcje, "4:3");
    EXPECT_EQ(file.audio_format, "MPEG Audio");
    EXPECT_EQ(file.audio_format_info, "MPEG Audio Layer 3");
    EXPECT_EQ(file.audio_bitrate, 128000);
    EXPECT_EQ(file.audio_bitrate_sformatowane, "128 kb/s");
    EXPECT_EQ(file.audio_kanaly_liczba, 2);
    EXPECT_EQ(file.audio_sampling_rateKHZ, "48.0 kHz");
    EXPECT_EQ(file.audio_resolution_sformatowane, "16 bits");
    EXPECT_EQ(file.audio_rozmiar_bajty, 146880000);
    EXPECT_EQ(file.audio_rozmiar_bajty_sformatowane, "140 MiB");
    // Not in moderator mode: the moderator groups stay unread.
    EXPECT_EQ(file.oczekujacych_sms, 0);
    EXPECT_EQ(file.napisy_dodajacy, "");

    TApiFileInfo moderator;
    moderator.moderator_mode = true;
    moderator.LoadFromString(answer);
    EXPECT_EQ(moderator.oczekujacych_sms, 3);
    EXPECT_EQ(moderator.zgloszen, 9);
    EXPECT_EQ(moderator.napisy_dodajacy, "Kasia");
    EXPECT_EQ(moderator.napisy_data, "2009-03-01 12:00:00");
    EXPECT_EQ(moderator.napisy_rozmiar, 2048);
    EXPECT_EQ(moderator.napisy_pobrania, 123);
    EXPECT_EQ(moderator.napisy_usuniecia, 2);
}

// The movie record's rating: average of the votes and the width of the star strip, for odd values too.
TEST(TsvMovie, RatingTable) {
    struct Row {
        const char* elements;
        double average;
        int stripWidth;
    } rows[] = {
        {"<rating>15</rating><votes>2</votes>", 7.5, 112}, // 112.5: halves to even
        {"<rating>20</rating><votes>2</votes>", 10, 150},  // all ten stars
        {"<rating>9</rating><votes>2</votes>", 4.5, 68},   // 67.5 -> 68
        {"<rating>3</rating><votes>2</votes>", 1.5, 22},   // 22.5 -> 22
        {"<rating>1</rating><votes>3</votes>", 1.0 / 3, 5},
        {"<rating>15</rating><votes>0</votes>", 0, 0},
        {"<rating>15</rating>", 0, 0},
        {"<votes>4</votes>", 0, 0},
        {"<rating>-5</rating><votes>1</votes>", -5, 0},
        {"<rating>40</rating><votes>2</votes>", 20, 150},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.elements);
        TsvMovie movie(Movie(std::string(row.elements) + CoverElement()));
        EXPECT_DOUBLE_EQ(movie.film_ocena_srednia, row.average);
        EXPECT_EQ(GwiazdkiSzerokosc(movie.film_ocena_srednia), row.stripWidth);
        auto picture = movie.okladka_z_ocena();
        ASSERT_TRUE(picture);
        int goldColumns = 0;
        for (int x = 0; x < 150; ++x) {
            bool any = false;
            for (int y = 165; y < 200; ++y)
                any = any || picture->Pixel(x, y) != TRgb{0, 0, 0};
            goldColumns = any ? x + 1 : goldColumns;
        }
        EXPECT_LE(goldColumns, row.stripWidth);
        EXPECT_GE(goldColumns, row.stripWidth - 1); // the last column may fall between two stars
    }
}

TEST(TsvMovie, CoverWithRatingComparedPixelWiseAtTheStripBoundary) {
    TsvMovie movie(Fixture("full-utf8.xml")); // 15 / 2 = 7.5: 112 pixels
    auto picture = movie.okladka_z_ocena();
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width(), 150);
    ASSERT_EQ(picture->Height(), 200);
    const TRgbImage cover = Stretch(DecodeJpeg(Fixture("cover.jpg")), 150, 165);
    const TRgbImage& stars = GwiazdkiFull();
    for (int y = 0; y < 165; ++y)
        for (int x = 0; x < 150; ++x)
            ASSERT_EQ(picture->Pixel(x, y), cover.Pixel(x, y)) << x << "," << y;
    for (int y = 165; y < 200; ++y) {
        for (int x = 0; x < 112; ++x)
            ASSERT_EQ(picture->Pixel(x, y), stars.Pixel(x, y - 165)) << x << "," << y;
        for (int x = 112; x < 150; ++x)
            ASSERT_EQ(picture->Pixel(x, y), (TRgb{0, 0, 0})) << x << "," << y;
    }
    // Column 111 is the left half of the eighth star, which has gold in it; 112 is black though the
    // stars picture has gold there.
    bool gold111 = false, starsGold112 = false;
    for (int y = 0; y < 35; ++y) {
        gold111 = gold111 || picture->Pixel(111, 165 + y) != TRgb{0, 0, 0};
        starsGold112 = starsGold112 || stars.Pixel(112, y) != TRgb{0, 0, 0};
    }
    EXPECT_TRUE(gold111);
    EXPECT_TRUE(starsGold112);
    // A new picture on every read.
    EXPECT_EQ(*movie.okladka_z_ocena(), *picture);
}

TEST(TsvMovie, StatusFailedStillReadsTheRest) {
    TsvMovie movie(Movie("<status>failed</status><title>Tytuł</title><tv_series>1</tv_series>"));
    EXPECT_FALSE(movie.wczytano);
    EXPECT_EQ(movie.film_tytul, "Tytuł");
    EXPECT_TRUE(movie.serial);
    EXPECT_FALSE(TsvMovie(Movie("<status>Success</status>")).wczytano); // exact, case-sensitive
}

TEST(TsvMovie, EmptyCoverGivesThePlaceholderAndNoCoverGivesNoPicture) {
    TsvMovie empty(Movie("<cover></cover>"));
    EXPECT_EQ(empty.Okladka.Data(), BrakOkladkiJpeg());
    EXPECT_EQ(empty.Okladka.Width(), 54);
    EXPECT_EQ(empty.Okladka.Height(), 72);
    EXPECT_TRUE(empty.okladka_z_ocena());
    TsvMovie onlyBreaks(Movie("<cover>\r\n\r\n</cover>"));
    EXPECT_EQ(onlyBreaks.Okladka.Data(), BrakOkladkiJpeg());

    TsvMovie none(Movie("<title>x</title>"));
    EXPECT_TRUE(none.Okladka.Empty());
    EXPECT_FALSE(none.okladka_z_ocena());
}

// A flat-coloured picture of the size, as a JPEG.
std::string Picture(int width, int height) {
    return EncodeJpeg(TRgbImage(width, height, TRgb{200, 40, 40}));
}

TEST(ServicePictures, AreDecodedScaledDownToAFewTimesTheirShownSize) {
    // A 7.7-megapixel cover is shown 150×200: it is decoded at one eighth, 300×400.
    const std::string big = Picture(2400, 3200);
    TsvMovie movie(Movie("<cover>" + EncodeBase64(big) + "</cover>"));
    EXPECT_EQ(movie.Okladka.Width(), 300);
    EXPECT_EQ(movie.Okladka.Height(), 400);
    EXPECT_EQ(movie.Okladka.Data(), big); // the folder picture still gets the file as it came
    EXPECT_EQ(movie.okladka_z_ocena()->Width(), 150);

    // A banner shown 468×60 sent eight times as large; one of its own size stays as it is.
    auto banner = [](const std::string& jpeg) {
        return TsvBanner(Answer("<adverstiment><type>image</type><banner_content>" + EncodeBase64(jpeg) +
                                "</banner_content></adverstiment>"));
    };
    EXPECT_EQ(banner(Picture(3744, 480)).image.Width(), 936);
    EXPECT_EQ(banner(Picture(468, 60)).image.Width(), 468);

    // What would stay over the bound even scaled down is refused: a strip 300 wide must keep its
    // 16000 rows (4.8 megapixels) to stay 300 wide.
    EXPECT_NE(ErrorOf<EImageError>([] {
                  TsvMovie m(Movie("<cover>" + EncodeBase64(Picture(300, 16000)) + "</cover>"));
              }).find("300x16000"),
              std::string::npos);
}

TEST(TsvMovie, MissingResultOrMovieLeavesTheRecordEmpty) {
    for (const char* text : {"<other><movie><title>x</title></movie></other>", "<result/>",
                             "<result><film><title>x</title></film></result>"}) {
        TsvMovie movie(text);
        EXPECT_FALSE(movie.wczytano);
        EXPECT_EQ(movie.film_tytul, "");
        EXPECT_TRUE(movie.Okladka.Empty());
    }
}

TEST(TsvMovie, BadInputRaisesClearErrors) {
    EXPECT_EQ(ErrorOf<ETextConvertError>([] { TsvMovie m(Movie("<rating>abc</rating>")); }),
              "\"abc\" nie jest poprawną liczbą całkowitą (element result/movie/rating)");
    EXPECT_NE(ErrorOf<ETextConvertError>([] {
                  TsvMovie m(Movie("<votes>1.5</votes>"));
              }).find("result/movie/votes"),
              std::string::npos);
    EXPECT_FALSE(ErrorOf<EImageError>([] {
                     TsvMovie m(Movie("<cover>" + EncodeBase64("not a jpeg") + "</cover>"));
                 }).empty());
    EXPECT_FALSE(ErrorOf<EXmlParseError>([] { TsvMovie m(Movie("<cover>!!!!</cover>") + "x"); }).empty());
    EXPECT_FALSE(ErrorOf<EXmlParseError>([] { TsvMovie m("<result><movie></result>"); }).empty());
}

TEST(TLinkSerwis, OneTableNamesEveryChildAfterItsDomain) {
    std::set<TLinkSerwis> seen;
    for (const auto& link : kDirectLinks) {
        seen.insert(link.serwis);
        EXPECT_EQ(&LinkSerwisInfo(link.serwis), &link);
        std::string element(link.element);
        ASSERT_EQ(std::count(element.begin(), element.end(), '_'), 1) << element;
        EXPECT_TRUE(element.ends_with("_pl") || element.ends_with("_com")) << element;
    }
    EXPECT_EQ(seen.size(), kLinkSerwisCount);
    // Read in the order IMDb, Filmweb, FDb, Stopklatka, Onet, WP.
    EXPECT_EQ(kDirectLinks[0].serwis, ls_imdb);
    EXPECT_EQ(kDirectLinks[1].serwis, ls_filmweb);
    EXPECT_EQ(kDirectLinks[4].serwis, ls_onet);
    EXPECT_EQ(kDirectLinks[5].serwis, ls_wp);
    // A missing child leaves its slot empty.
    TsvMovie movie(Movie("<direct_links><imdb_com>i</imdb_com><IMDB_COM>x</IMDB_COM></direct_links>"));
    EXPECT_EQ(movie.Linki[ls_imdb], "i");
    for (TLinkSerwis s : {ls_filmweb, ls_fdb, ls_stopklatka, ls_wp, ls_onet})
        EXPECT_EQ(movie.Linki[s], "");
}

TEST(TsvBanner, TypesAndErrors) {
    auto banner = [](const std::string& inner) {
        return TsvBanner(Answer("<adverstiment>" + inner + "</adverstiment>"));
    };
    TsvBanner flash = banner("<type>flash</type><flash_location_url>http://x/f.swf</flash_location_url>"
                             "<target_link>ignored</target_link>");
    EXPECT_EQ(flash.TypBannera, tbFlash);
    EXPECT_EQ(flash.FlashLocationURL, "http://x/f.swf");
    EXPECT_EQ(flash.ImageTargetLink, "");
    EXPECT_EQ(banner("<type>Flash</type><flash_location_url>u</flash_location_url>").TypBannera, tbUnknown);
    EXPECT_EQ(banner("<type>Flash</type><flash_location_url>u</flash_location_url>").FlashLocationURL, "");
    EXPECT_EQ(banner("<type>video</type>").TypBannera, tbUnknown);
    EXPECT_EQ(banner("<target_link>t</target_link>").TypBannera, tbUnknown);
    EXPECT_EQ(TsvBanner(Answer("<advertisement><type>flash</type></advertisement>")).TypBannera, tbUnknown);
    TsvBanner noPicture = banner("<type>image</type><target_link>t</target_link>");
    EXPECT_EQ(noPicture.TypBannera, tbImage);
    EXPECT_TRUE(noPicture.image.Empty());
    EXPECT_FALSE(ErrorOf<EImageError>([&] {
                     banner("<type>image</type><banner_content>" + EncodeBase64("GIF89a") +
                            "</banner_content>");
                 }).empty());
    EXPECT_EQ(TypBanneraName(tbUnknown), "tbUnknown");
    EXPECT_EQ(TypBanneraName(tbFlash), "tbFlash");
    EXPECT_EQ(TypBanneraName(tbImage), "tbImage");
}

TEST(TApiUserInfo, EmptyTextLeavesTheRecordUntouched) {
    TApiUserInfo user;
    user.LoadFromString(Fixture("full-utf8.xml"));
    ASSERT_TRUE(user.wczytano_dane);
    user.LoadFromString("");
    EXPECT_TRUE(user.wczytano_dane);
    EXPECT_EQ(user.nick, "Łukasz_Żółw");
    // Any other load clears wczytano_dane first.
    user.LoadFromString(Answer("<user_info><status>failed</status></user_info>"));
    EXPECT_FALSE(user.wczytano_dane);
    EXPECT_EQ(user.nick, "Łukasz_Żółw"); // absent elements keep their values
    user.LoadFromString(Fixture("full-utf8.xml"));
    user.LoadFromString(Answer(""));
    EXPECT_FALSE(user.wczytano_dane);
}

TEST(TApiUserInfo, VipTextsAndConversionErrors) {
    auto vip = [](const std::string& text) {
        TApiUserInfo user;
        user.LoadFromString(Answer("<user_info><konto><vip>" + text + "</vip></konto></user_info>"));
        return user.vip;
    };
    EXPECT_TRUE(vip("1"));
    EXPECT_TRUE(vip("TRUE"));
    EXPECT_TRUE(vip("-1"));
    EXPECT_FALSE(vip("0"));
    EXPECT_FALSE(vip("false"));
    EXPECT_NE(ErrorOf<ETextConvertError>([&] { vip("tak"); }).find("result/user_info/konto/vip"),
              std::string::npos);
    TApiUserInfo user;
    EXPECT_NE(ErrorOf<ETextConvertError>([&] {
                  user.LoadFromString(
                      Answer("<user_info><status>success</status><napisy><pobrane>12a</pobrane>"
                             "</napisy></user_info>"));
              }).find("result/user_info/napisy/pobrane"),
              std::string::npos);
    EXPECT_TRUE(user.wczytano_dane); // fields before the bad one keep what was read
    EXPECT_FALSE(ErrorOf<EXmlParseError>([&] { user.LoadFromStream("<result>"); }).empty());
}

TEST(TApiFileInfo, FpsWithCommaOrPointIsTheSameUnderAnyLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    for (const char* locale : {"C", "pl_PL.UTF-8", "C.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale))
            continue;
        SCOPED_TRACE(locale);
        TApiFileInfo comma, point;
        comma.LoadFromString(Answer("<file_info><video_info><fps>29,97</fps></video_info></file_info>"));
        point.LoadFromString(Answer("<file_info><video_info><fps>29.97</fps></video_info></file_info>"));
        EXPECT_DOUBLE_EQ(comma.video_fps, 29.97);
        EXPECT_EQ(comma.video_fps, point.video_fps);
    }
    std::setlocale(LC_ALL, saved.c_str());
    TApiFileInfo file;
    EXPECT_NE(ErrorOf<ETextConvertError>([&] {
                  file.LoadFromString(
                      Answer("<file_info><video_info><fps>abc</fps></video_info></file_info>"));
              }).find("result/file_info/video_info/fps"),
              std::string::npos);
}

TEST(TApiFileInfo, GroupsAreReadOnlyWhenPresent) {
    TApiFileInfo file;
    file.moderator_mode = true;
    // No "file_info": nothing is read, not even the moderator groups.
    file.LoadFromString(Answer("<moderator_info><waiting_sms>5</waiting_sms></moderator_info>"
                               "<general_info><format>AVI</format></general_info>"));
    EXPECT_EQ(file.oczekujacych_sms, 0);
    EXPECT_EQ(file.format, "");
    file.LoadFromString(
        Answer("<file_info><audio_info><kanaly_liczba>6</kanaly_liczba></audio_info></file_info>"
               "<moderator_info><waiting_sms>5</waiting_sms></moderator_info>"));
    EXPECT_EQ(file.audio_kanaly_liczba, 6);
    EXPECT_EQ(file.oczekujacych_sms, 5);
    EXPECT_EQ(file.video_rozdz_X, 0);
    EXPECT_FALSE(ErrorOf<ETextConvertError>([&] {
                     file.LoadFromString(Answer("<file_info><general_info><rozmiar_pliku_bajty>1e9</"
                                                "rozmiar_pliku_bajty></general_info></file_info>"));
                 }).empty());
}

} // namespace
} // namespace subvane
