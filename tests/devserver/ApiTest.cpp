#include "devserver/DevServerClient.h"
#include "settings/Settings.h"
#include "subtitles/md5.h"

#include <gtest/gtest.h>

namespace subvane::test {
namespace {

std::string CatalogueFile(const std::string& relative) {
    return ReadFile(kSampleCatalogue / relative);
}

TEST(DevServerApi, ServesEverySampleSubtitleFileInAnArchiveOnlyTheDownloadPasswordOpens) {
    struct Case {
        std::string hash, lang, file;
    } cases[] = {
        {kAviHash, "PL", "files/" + kAviHash + "/PL.sub"},   // MicroDVD, windows-1250
        {kAviHash, "ENG", "files/" + kAviHash + "/ENG.srt"}, // SubRip, UTF-8
        {kMkvHash, "pl", "files/" + kMkvHash + "/PL.txt"},   // MPL2, UTF-8 with BOM; language in any case
        {kMkvHash, "ENG", "files/" + kMkvHash + "/ENG.txt"}, // TMPlayer, windows-1250
        {"4e629e72f54d613275d0d03fcfceee88", "PL", "files/4e629e72f54d613275d0d03fcfceee88/PL.srt"},
    };
    TDevServerProcess server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto answer = Ask(server, Form({{"mode", "1"},
                                        {"downloaded_subtitles_id", c.hash},
                                        {"downloaded_subtitles_lang", c.lang}}));
        std::string content = answer.Text("/result/subtitles/content");
        EXPECT_NE(content.find('\n'), std::string::npos) << "Base64 broken into lines";
        std::string archive = Base64Decode(content);
        std::string expected = CatalogueFile(c.file);
        auto opened = SevenZipExtract(archive, ustawienia::haslo_pobierania.def);
        EXPECT_EQ(opened.exitCode, 0) << opened.err;
        EXPECT_EQ(opened.out, expected);
        EXPECT_NE(SevenZipExtract(archive, "Zle haslo 123").exitCode, 0);
        EXPECT_EQ(answer.Text("/result/subtitles/subs_hash"), MD5DigestToHex(MD5OfBytes(expected)));
        EXPECT_EQ(answer.Count("/result/error"), 0u);
    }
}

TEST(DevServerApi, SubtitlesComeWithTheirFactsTheFileFactsAndTheUploader) {
    TDevServerProcess server;
    auto pl = Ask(
        server,
        Form({{"mode", "1"}, {"downloaded_subtitles_id", kAviHash}, {"downloaded_subtitles_lang", "PL"}}));
    EXPECT_EQ(pl.Text("/result/subtitles/stamp"), "Napisy dopasowane do wersji z kolorowymi paskami");
    EXPECT_EQ(pl.Text("/result/subtitles/upload_date"), "2009-11-14 18:22:05");
    EXPECT_EQ(pl.Text("/result/subtitles/author"), "Kasia Nowak");
    EXPECT_EQ(pl.All("/result/subtitles/moderator_info/*"),
              (std::vector<std::string>{"152", "1", "0", "2", "0", "1"}));
    EXPECT_EQ(pl.Text("/result/file_info/general_info/czas_trwania_ms"), "4049");
    EXPECT_EQ(pl.Text("/result/file_info/video_info/fps"), "23.976");
    EXPECT_EQ(pl.Text("/result/user_info/status"), "success");
    EXPECT_EQ(pl.Text("/result/user_info/konto/nick"), "kasia_n");
    EXPECT_EQ(pl.Text("/result/user_info/konto/punkty"), "1250");

    // No author in the catalogue reads "brak"; the mkv's frame rate has a decimal comma.
    auto eng = Ask(
        server,
        Form({{"mode", "1"}, {"downloaded_subtitles_id", kAviHash}, {"downloaded_subtitles_lang", "ENG"}}));
    EXPECT_EQ(eng.Text("/result/subtitles/author"), "brak");
    EXPECT_EQ(eng.Count("/result/subtitles/stamp"), 0u);
    auto mkv = Ask(
        server,
        Form({{"mode", "1"}, {"downloaded_subtitles_id", kMkvHash}, {"downloaded_subtitles_lang", "PL"}}));
    EXPECT_EQ(mkv.Text("/result/file_info/video_info/fps"), "25,000");

    // Asking for one's own account as well: "user_info" is the account's, not the uploader's.
    auto withAccount = Ask(
        server,
        Form({{"mode", "33"}, {"downloaded_subtitles_id", kAviHash}, {"downloaded_subtitles_lang", "PL"}}));
    EXPECT_EQ(withAccount.Count("/result/user_info"), 1u);
    EXPECT_EQ(withAccount.Text("/result/user_info/status"), "failed");
}

TEST(DevServerApi, NoSubtitlesElementWhenThereAreNone) {
    TDevServerProcess server;
    std::pair<std::string, std::string> asks[] = {
        {kUnknownHash, "PL"}, {kNoSubtitlesHash, "PL"}, {kAviHash, "DE"}, {"not a hash", "PL"}, {"", ""}};
    for (const auto& [hash, lang] : asks) {
        SCOPED_TRACE(hash + " " + lang);
        auto answer = Ask(
            server,
            Form({{"mode", "1"}, {"downloaded_subtitles_id", hash}, {"downloaded_subtitles_lang", lang}}));
        EXPECT_EQ(answer.Count("/result/subtitles"), 0u);
        EXPECT_EQ(answer.Count("/result/error"), 0u);
        EXPECT_EQ(answer.Count("/result/response_time"), 1u);
    }
}

TEST(DevServerApi, GeneratedFilmsAnswerForEveryVideoTheCatalogueLacks) {
    TDevServerProcess server({"--films", "1400"});
    auto film = Ask(server, Form({{"mode", "3"},
                                  {"downloaded_subtitles_id", kUnknownHash},
                                  {"downloaded_subtitles_lang", "PL"},
                                  {"downloaded_cover_id", kUnknownHash}}));
    auto opened = SevenZipExtract(Base64Decode(film.Text("/result/subtitles/content")),
                                  ustawienia::haslo_pobierania.def);
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    std::size_t units = 0;
    for (std::size_t at = 0; (at = opened.out.find(" --> ", at)) != std::string::npos; at += 5)
        ++units;
    EXPECT_EQ(units, 1400u);
    EXPECT_GT(opened.out.size(), 100'000u); // film-sized
    EXPECT_EQ(film.Text("/result/movie/status"), "success");
    EXPECT_FALSE(film.Text("/result/movie/cover").empty());

    // The catalogue's own videos stay as they are; what is no video id stays unknown.
    auto avi = Ask(
        server,
        Form({{"mode", "1"}, {"downloaded_subtitles_id", kAviHash}, {"downloaded_subtitles_lang", "PL"}}));
    EXPECT_EQ(avi.Text("/result/subtitles/author"), "Kasia Nowak");
    for (const std::string lang : {"ENG", "PL"}) {
        const std::string hash = lang == "ENG" ? kUnknownHash : "not a hash";
        auto none = Ask(
            server,
            Form({{"mode", "1"}, {"downloaded_subtitles_id", hash}, {"downloaded_subtitles_lang", lang}}));
        EXPECT_EQ(none.Count("/result/subtitles"), 0u) << hash << " " << lang;
    }
}

TEST(DevServerApi, MovieOfAFile) {
    TDevServerProcess server;
    auto avi = Ask(server, Form({{"mode", "2"}, {"downloaded_cover_id", kAviHash}}));
    EXPECT_EQ(avi.Text("/result/movie/status"), "success");
    EXPECT_EQ(avi.Text("/result/movie/id"), "m1001");
    EXPECT_EQ(avi.Text("/result/movie/title"), "Paski w ruchu");
    EXPECT_EQ(avi.Text("/result/movie/other_titles/other_0"), "Stripes in Motion");
    EXPECT_EQ(avi.Text("/result/movie/country/pl"), "Polska");
    EXPECT_EQ(avi.Text("/result/movie/rating"), "15");
    EXPECT_EQ(avi.Text("/result/movie/votes"), "2");
    EXPECT_EQ(avi.Text("/result/movie/tv_series"), "0");
    EXPECT_EQ(avi.Count("/result/movie/direct_links/*"), 6u);
    EXPECT_EQ(avi.Text("/result/movie/direct_links/imdb_com"), "http://imdb.example/title/tt9000001/");
    EXPECT_EQ(avi.Text("/result/movie/file_assocation/nick"), "kasia_n");
    EXPECT_EQ(Base64Decode(avi.Text("/result/movie/cover")), CatalogueFile("movies/m1001/cover.jpg"));

    auto mkv =
        Ask(server, Form({{"mode", "2"}, {"downloaded_cover_id", "EAE67AE4A07BC0CB61BA07E789AA12A8"}}));
    EXPECT_EQ(mkv.Text("/result/movie/id"), "m1002");
    EXPECT_EQ(mkv.Text("/result/movie/tv_series"), "1");

    auto noSubtitles = Ask(server, Form({{"mode", "2"}, {"downloaded_cover_id", kNoSubtitlesHash}}));
    EXPECT_EQ(noSubtitles.Text("/result/movie/id"), "m1003");
    EXPECT_EQ(noSubtitles.Count("/result/movie/other_titles"), 0u);

    auto unknown = Ask(server, Form({{"mode", "2"}, {"downloaded_cover_id", kUnknownHash}}));
    EXPECT_EQ(unknown.Text("/result/movie/status"), "failed");
    EXPECT_EQ(unknown.Count("/result/movie/title"), 0u);
}

TEST(DevServerApi, AdvertUpdateAndMessageAddressesPointAtTheServer) {
    TDevServerProcess server;
    auto answer = Ask(server, Form({{"mode", "20"}, {"advert_type", "imagesOnly"}}));
    EXPECT_EQ(answer.Text("/result/adverstiment/type"), "image");
    EXPECT_EQ(answer.Text("/result/adverstiment/target_link"), server.Url("/index.php?dz=40&reklama=1"));
    EXPECT_EQ(Base64Decode(answer.Text("/result/adverstiment/banner_content")), CatalogueFile("advert.jpg"));
    EXPECT_EQ(answer.Text("/result/update_info/version_number"), "1.0.0.0");
    EXPECT_EQ(answer.Text("/result/update_info/download_url"), server.Url("/index.php?dz=5"));
    EXPECT_EQ(answer.Text("/result/update_info/latest_changes"),
              "Pierwsze wydanie dla Linuksa.\nNapisy w czterech formatach i sześciu kodowaniach.");
    EXPECT_EQ(answer.Text("/result/additional_message/location"), server.Url("/index.php?dz=30&wiadomosc=1"));
    EXPECT_EQ(answer.Text("/result/additional_message/runs"), "5");
    EXPECT_EQ(answer.Text("/result/additional_message/installed_after"), "3");

    // Parts not asked for are not answered; the message comes with every answer.
    auto updateOnly = Ask(server, Form({{"mode", "16"}}));
    EXPECT_EQ(updateOnly.Count("/result/adverstiment"), 0u);
    EXPECT_EQ(updateOnly.Count("/result/additional_message"), 1u);

    TDevServerProcess newer({"--newest-version", "2.5"});
    EXPECT_EQ(Ask(newer, Form({{"mode", "16"}})).Text("/result/update_info/version_number"), "2.5");
}

TEST(DevServerApi, RequestWithoutAUsableModeGetsATopLevelError) {
    TDevServerProcess server;
    std::vector<std::vector<std::pair<std::string, std::string>>> forms = {
        {{"client", "Subvane"}}, {{"mode", ""}}, {{"mode", "0"}}, {{"mode", "abc"}}, {{"mode", "16x"}}};
    for (const auto& form : forms) {
        auto answer = Ask(server, Form(form));
        EXPECT_FALSE(answer.Text("/result/error").empty());
        EXPECT_EQ(answer.Count("/result/*"), 1u);
    }
    // A body that is not a form at all.
    THttpAnswer plain = HttpPostForm(server.ApiUrl(), {});
    ASSERT_TRUE(plain.Ok()) << plain.error;
    EXPECT_EQ(TXmlQuery(plain.body).Count("/result/error"), 1u);
}

TEST(DevServerApi, LogShowsEveryFieldInOrderWithItsHeadersAndNoPassword) {
    TDevServerProcess server;
    const std::string archive("7z\xBC\xAF\x27\x1C binary \0 bytes", 22);
    auto fields = Form({{"mode", "16"},
                        {"client", "Subvane"},
                        {"client_ver", "1.0.0.0"},
                        {"user_nick", "Żaneta"},
                        {"user_password", "U2VjcmV0MTIz\r\n"},
                        {"the", "end"}});
    fields.insert(fields.end() - 1, {"subtitles", archive, kAviHash + ".zip", "subtitles/zip"});
    ASSERT_TRUE(Post(server, fields).Ok());
    ASSERT_TRUE(Post(server, Form({{"mode", "16"}, {"user_password", ""}})).Ok());

    auto entries = LogEntries(server);
    ASSERT_EQ(entries.size(), 2u);
    const TJson& first = entries[0];
    EXPECT_EQ(first["method"].text, "POST");
    EXPECT_EQ(first["path"].text, "/api/api-subvane3.php");
    EXPECT_EQ(first["status"].number, 200);
    const auto& logged = first["fields"].items;
    ASSERT_EQ(logged.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(logged[i]["name"].text, fields[i].name);
    EXPECT_EQ(logged[0]["content_type"].text, "text/plain; charset=utf-8");
    EXPECT_EQ(logged[0]["value"].text, "16");
    EXPECT_EQ(logged[3]["value"].text, "Żaneta");
    EXPECT_EQ(logged[4]["value"].text, "***");
    EXPECT_EQ(logged[5]["filename"].text, kAviHash + ".zip");
    EXPECT_EQ(logged[5]["content_type"].text, "subtitles/zip");
    EXPECT_EQ(logged[5]["size"].number, 22);
    EXPECT_EQ(logged[5]["sha256"].text, Sha256Hex(archive));
    EXPECT_FALSE(logged[5].Has("value"));
    EXPECT_EQ(entries[1]["fields"].items[1]["value"].text, ""); // an empty password is no secret
    EXPECT_EQ(ReadFile(server.LogFile()).find("U2VjcmV0MTIz"), std::string::npos);
}

} // namespace
} // namespace subvane::test
