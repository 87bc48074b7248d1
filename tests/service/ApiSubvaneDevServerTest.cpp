// TApiSubvane against subvane-devserver, whose answers come from templates of its own: downloads of the
// sample videos' subtitles, an upload it unpacks, and what its request log shows was sent.
#include "platform/XmlDocument.h"
#include "service/ApiSubvane.h"
#include "service/Konto.h"
#include "settings/Settings.h"
#include "subtitles/md5.h"
#include "support/DevServerProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

const std::string kCatalogue = SUBVANE_SAMPLE_CATALOGUE;
const std::string kAvi = SUBVANE_FIXTURES "/sample.avi";
const std::string kMkv = SUBVANE_FIXTURES "/sample.mkv";

class ApiDevServer : public ::testing::Test {
protected:
    // Settings are opened in a folder made for this test, then the API address is pointed at the
    // dev server's port.
    void SetUp() override {
        OpenSettingsFiles(settings.path());
        SetSetting(ustawienia::adres_api, "http://127.0.0.1:" + std::to_string(server.Port()));
    }
    test::TempDir settings;
    // Members are built before SetUp runs, so the server process is already up and its port known
    // there.
    test::TDevServerProcess server{{"--catalogue", kCatalogue}};
};

TEST_F(ApiDevServer, DownloadsTheSampleVideosSubtitles) {
    const struct {
        std::string video;
        const char* lang;
        const char* file; // in the catalogue
        TTypNapisow format;
        const char* author;
    } cases[] = {
        {kAvi, "PL", "d06fa83bf04dbd436f38d522caec2ae7/PL.sub", tnMDVD, "Kasia Nowak"},
        {kAvi, "ENG", "d06fa83bf04dbd436f38d522caec2ae7/ENG.srt", tnSRT, "nieznany"},
        {kMkv, "PL", "eae67ae4a07bc0cb61ba07e789aa12a8/PL.txt", tnMPL2, "Tomasz Wiśniewski"},
        {kMkv, "ENG", "eae67ae4a07bc0cb61ba07e789aa12a8/ENG.txt", tnTMPLAYER, "Kasia Nowak"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Reads the sample video to get the hash and frame rate sent with the request.
        TMediaInfo video(c.video);
        // As a download asks.
        TApiSubvane api;
        api.getSubtitles(video.HashSubvane(), video.video_fps_float(), c.lang);
        api.getCover(video.HashSubvane());
        api.getAdvert(false);
        api.SetmodeGetUpdateInfo(true);
        api.SendVideoInfo(&video);
        // On failure prints both the last attempt's error and the service's own error.
        ASSERT_TRUE(api.Execute()) << api.LastAttemptError << api.ResponseError;
        ASSERT_TRUE(api.subtitles);
        EXPECT_TRUE(api.pobrano_napisy);
        EXPECT_EQ(api.subtitles->TypNapisow(), c.format);
        // The hash is expected to be the MD5 of the catalogue file's bytes, so the download is
        // checked byte for byte.
        EXPECT_EQ(api.subtitles->hash,
                  MD5DigestToHex(MD5OfBytes(test::ReadFile(kCatalogue + "/files/" + c.file))));
        EXPECT_EQ(api.subtitles->autor(), c.author);
        EXPECT_FALSE(api.subtitles->UNP().empty());
        ASSERT_TRUE(api.movie && api.banner && api.updateInfo);
        EXPECT_TRUE(api.movie->wczytano);
        EXPECT_FALSE(api.movie->film_tytul.empty());
        EXPECT_EQ(api.banner->TypBannera, tbImage);
        EXPECT_FALSE(api.updateInfo->is_update_available);
        EXPECT_TRUE(api.AdditionalMessage.Available);
    }
    // The stamp of the catalogue becomes the document's additional footer.
    TMediaInfo avi(kAvi);
    TApiSubvane stamped;
    // Asked with 0 frames per second, yet the expected FPS below is 23.976.
    stamped.getSubtitles(avi.HashSubvane(), 0, "PL");
    ASSERT_TRUE(stamped.Execute());
    EXPECT_EQ(stamped.subtitles->DodatkowaStopka, "Napisy dopasowane do wersji z kolorowymi paskami");
    EXPECT_DOUBLE_EQ(stamped.subtitles->FPS(), 23.976); // from the file record

    // The log lists the fields as they were sent.
    const std::string first = server.LogLines().front();
    std::size_t at = 0;
    for (const char* name : {"mode", "client", "client_ver", "user_nick", "user_password",
                             "downloaded_subtitles_id", "downloaded_subtitles_lang", "downloaded_cover_id",
                             "advert_type", "video_info_hash", "audio_rozmiar_bajty_sformatowane", "the"}) {
        // Searching from the previous match means the names must appear in this order; `at` stays
        // on the match, not past it.
        const auto found = first.find("\"name\":\"" + std::string(name) + "\"", at);
        ASSERT_NE(found, std::string::npos) << name << " in " << first;
        at = found;
    }
    EXPECT_NE(first.find("\"value\":\"31\""), std::string::npos);
}

TEST_F(ApiDevServer, AFileWithoutSubtitlesGetsNone) {
    TApiSubvane api;
    // A hash for which the dev server is expected to return a movie record but no subtitles;
    // Execute is still true.
    api.getSubtitles("3f88340988b0dde671b86b4a83772c24", 25, "PL");
    api.getCover("3f88340988b0dde671b86b4a83772c24");
    ASSERT_TRUE(api.Execute());
    EXPECT_FALSE(api.subtitles);
    EXPECT_FALSE(api.pobrano_napisy);
    ASSERT_TRUE(api.movie);
    EXPECT_TRUE(api.movie->wczytano);
}

TEST_F(ApiDevServer, AnUploadArrivesByteForByte) {
    // AddAccount returns 0 on success.
    ASSERT_EQ(server.AddAccount("jan", "Hasło z ż"), 0);
    // A video the catalogue has no English subtitles for.
    test::TempDir dir;
    // 4096 bytes of 'v' stand as the video; its hash comes from its content.
    test::WriteFile(dir / "film.avi", std::string(4096, 'v'));
    test::WriteFile(
        dir / "film.srt",
        "1\r\n00:00:01,000 --> 00:00:02,000\r\nI do not know what it is and I do not want to know.\r\n\r\n"
        "2\r\n00:00:03,000 --> 00:00:04,000\r\nThis is the end, but not for us.\r\n\r\n");
    TMediaInfo video((dir / "film.avi").string());
    TNapisy napisy(25);
    napisy.LoadFromFile(dir / "film.srt");

    TApiSubvane api;
    api.user_nick = "jan";
    // The password is sent in its encoded form, not as typed.
    api.user_password = ZakodujHaslo("Hasło z ż");
    api.SetmodeGetUserInfo(true);
    api.SendNewSubtitles(&napisy, &video, "jan");
    ASSERT_TRUE(api.Execute()) << api.ResponseError;
    // No language was passed to SendNewSubtitles; the client is expected to set ENG after the
    // exchange.
    EXPECT_EQ(api.UploadSubtitlesLang, "ENG");
    EXPECT_TRUE(api.StatusUploadedSubtitles) << api.ErrorUploadSubtitles;
    EXPECT_TRUE(api.UserInfo->wczytano_dane);
    // The first upload is stored under uploads/1; the unpacked text must equal the file read from
    // disk.
    EXPECT_EQ(test::ReadFile(server.StateFolder() / "uploads/1/subtitles.txt"),
              test::ReadFile(dir / "film.srt"));
    // The password form never reaches the log.
    for (const auto& line : server.LogLines())
        EXPECT_EQ(line.find(api.user_password.substr(0, 8)), std::string::npos);

    // The same again is refused by the service; the client reads why.
    TApiSubvane again;
    again.user_nick = "jan";
    again.user_password = api.user_password;
    again.SendNewSubtitles(&napisy, &video, "jan");
    // A refusal is an answer from the service, so Execute is still true and the reason lands in
    // ErrorUploadSubtitles.
    ASSERT_TRUE(again.Execute());
    EXPECT_FALSE(again.StatusUploadedSubtitles);
    EXPECT_FALSE(again.ErrorUploadSubtitles.empty());
}

TEST(ApiDevServerFaults, FailedAttemptsAndGzipAreHandled) {
    test::TempDir settings;
    OpenSettingsFiles(settings.path());
    for (const char* kind : {"drop", "500"}) {
        SCOPED_TRACE(kind);
        // Four failed attempts and then a good, gzip-compressed answer: five log lines show the
        // fifth attempt was made and read.
        test::TDevServerProcess four{
            {"--catalogue", kCatalogue, "--fail-first", "4", "--fail-kind", kind, "--gzip"}};
        SetSetting(ustawienia::adres_api, "http://127.0.0.1:" + std::to_string(four.Port()));
        TApiSubvane api;
        api.SetmodeGetUpdateInfo(true);
        EXPECT_TRUE(api.Execute());
        EXPECT_EQ(four.LogLines().size(), 5u);

        // Five failures use up every attempt, so Execute is false and no update record is made.
        test::TDevServerProcess five{{"--catalogue", kCatalogue, "--fail-first", "5", "--fail-kind", kind}};
        SetSetting(ustawienia::adres_api, "http://127.0.0.1:" + std::to_string(five.Port()));
        TApiSubvane failed;
        failed.SetmodeGetUpdateInfo(true);
        EXPECT_FALSE(failed.Execute());
        EXPECT_FALSE(failed.updateInfo);
    }
}

} // namespace
} // namespace subvane
