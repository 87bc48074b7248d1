// What `subvane upload` and `subvane correct` print of file names and of the service's words reaches
// the terminal as escapes: no name and no answer can move the cursor, clear the screen or set a title.
#include "ApiTestServer.h"
#include "service/Konto.h"
#include "support/RunProgram.h"
#include "support/SubtitleFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using test::ApiTestServer;
using test::RunProgram;

// A file name that sets the terminal's title and clears its screen; the service's refusal with a
// carriage return and the one-byte CSI (U+009B): what XML lets through.
const std::string kName = "\x1B]0;tytul\x07\x1B[2J";
const std::string kNameShown = "\\x1B]0;tytul\\x07\\x1B[2J";
const std::string kRefusal = "Odrzucono&#13;\xC2\x9B"
                             "2J";
const std::string kRefusalShown = "Odrzucono\\r\\u009B2J";

class ServiceTextOnTheTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        fs::create_directories(config / "Subvane");
    }
    void Settings(const ApiTestServer& server) {
        test::WriteFile(config / "Subvane/ustawienia.ini",
                        "[serwer]\nadres_api=" + server.Address() +
                            "\n[user]\nnick=ola\npass=" + ZakodujHaslo("haslo") + "\n");
    }
    static void ExpectNoControls(const test::ProgramResult& r) {
        for (const std::string& text : {r.out, r.err})
            for (const std::string control : {"\x1B", "\x07", "\r", "\xC2\x9B"})
                EXPECT_EQ(text.find(control), std::string::npos) << text;
    }
    test::TempDir config, videos;
};

TEST_F(ServiceTextOnTheTerminal, UploadListsAndReportsWithEscapes) {
    ApiTestServer server(test::Answer("<result><check_subtitles><available>no</available></check_subtitles>"
                                      "<upload_subtitles><status>failed</status><error>" +
                                      kRefusal + "</error></upload_subtitles></result>"));
    Settings(server);
    const std::int64_t ms = test::VideoDurationMs(fs::path(SUBVANE_FIXTURES) / "sample.avi") * 9 / 10;
    test::WriteFile(videos / (kName + ".srt"), test::Srt(ms, test::kPolishLine));
    test::CopyVideo(videos / (kName + ".avi"), "sample.avi");

    auto r = RunProgram({SUBVANE_CLI, "upload", videos.path().string(), "--yes"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(r.out.starts_with((videos / kNameShown).string() + ".srt\t")) << r.out;
    EXPECT_NE(r.err.find("Nie wysłano: " + (videos / kNameShown).string() + ".srt: " + kRefusalShown + "\n"),
              std::string::npos)
        << r.err;
    ExpectNoControls(r);

    // An error that names the file goes through the same escaping.
    r = RunProgram({SUBVANE_CLI, "upload", (videos / (kName + ".srt")).string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(kNameShown), std::string::npos) << r.err;
    ExpectNoControls(r);
}

TEST_F(ServiceTextOnTheTerminal, CorrectShowsTheRefusalAndTheNamesWithEscapes) {
    ApiTestServer server(test::Answer("<result><upload_subtitles><status>failed</status><error>" + kRefusal +
                                      "</error></upload_subtitles></result>"));
    Settings(server);
    const std::string film = (videos / "film.avi").string(),
                      napisy = SUBVANE_FIXTURES "/subtitles/sample.srt";
    test::WriteFile(film, std::string(4096, 'v'));
    auto r = RunProgram({SUBVANE_CLI, "correct", film, napisy, "--comment", "Poprawione literówki"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "subvane correct: serwis nie przyjął poprawki: " + kRefusalShown + "\n");
    ExpectNoControls(r);

    r = RunProgram({SUBVANE_CLI, "correct", (videos / kName).string(), napisy, "--comment", "x"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find((videos / kNameShown).string()), std::string::npos) << r.err;
    ExpectNoControls(r);
}

} // namespace
} // namespace subvane
