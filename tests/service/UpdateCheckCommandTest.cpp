// `subvane update-check` against a local server.
#include "ApiTestServer.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace subvane {
namespace {

using test::ApiTestServer;
using test::RunProgram;

// The command runs with settings of its own whose adres_api points at `address`.
class UpdateCheck : public ::testing::Test {
protected:
    // The program started by Check looks for its settings under this temporary folder, so the
    // user's own ustawienia.ini is never read or changed.
    void SetUp() override { ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1); }
    // Each call rewrites the settings with only the API address, so no nick or password is
    // configured. It then runs the command once and returns its exit code and both outputs.
    test::ProgramResult Check(const std::string& address) {
        std::filesystem::create_directories(dir / "config/Subvane");
        test::WriteFile(dir / "config/Subvane/ustawienia.ini", "[serwer]\nadres_api=" + address + "\n");
        return RunProgram({SUBVANE_CLI, "update-check"});
    }
    // Builds the service's update_info answer with the version and address inserted as given, so a
    // case can put any text into either.
    static std::string Update(const std::string& version, const std::string& url) {
        return "<result><update_info><version_number>" + version + "</version_number><download_url>" + url +
               "</download_url><latest_changes>- poprawki</latest_changes></update_info></result>";
    }
    test::TempDir dir;
};

TEST_F(UpdateCheck, SaysWhetherANewerVersionIsThere) {
    const std::string url = "https://www.subvane.example/pobierz";
    const struct {
        std::string answer;
        std::string out;
    } cases[] = {
        {Update("99.1.2.3", url), "Dostępna nowa wersja: 99.1.2 (build 3)\n" + url + "\n"},
        {Update(ProgramVersionText(), url), "Posiadasz aktualną wersję Subvane\n"},
        {Update("0.9", url), "Posiadasz aktualną wersję Subvane\n"},
        // Only a web address is offered.
        {Update("99.0.0.0", "javascript:alert(1)"), "Dostępna nowa wersja: 99.0.0 (build 0)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ApiTestServer server(test::Answer(c.answer));
        auto r = Check(server.Address());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        // Each run sends exactly one request, with these six fields in this order, and mode is 16.
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(
            server.Requests()[0].Names(),
            (std::vector<std::string>{"mode", "client", "client_ver", "user_nick", "user_password", "the"}));
        EXPECT_EQ(server.Requests()[0].Value("mode"), "16");
    }
}

// Every failure leaves standard output empty and ends with status 2. This covers a port nothing
// listens on, an error element, text that is not XML, and XML without version facts.
TEST_F(UpdateCheck, AServiceThatCannotBeReachedOrAnswersBadlyIsStatus2) {
    auto unreachable = Check("http://127.0.0.1:1");
    EXPECT_EQ(unreachable.exitCode, 2);
    EXPECT_EQ(unreachable.out, "");
    EXPECT_NE(unreachable.err.find("nie można połączyć się z serwisem http://127.0.0.1:1"), std::string::npos)
        << unreachable.err;

    const struct {
        std::string answer;
        const char* err;
    } cases[] = {
        {"<result><error>Przerwa techniczna</error></result>",
         "serwis odpowiedział błędem: Przerwa techniczna"},
        {"Internal error", "odpowiedź serwisu jest niepoprawna"},
        {"<result/>", "odpowiedź serwisu nie zawiera poprawnej informacji o wersji"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ApiTestServer server(test::Answer(c.answer));
        auto r = Check(server.Address());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // An extra argument also ends with status 2, before any settings matter.
    EXPECT_EQ(RunProgram({SUBVANE_CLI, "update-check", "--teraz"}).exitCode, 2);
}

// The first request gets HTTP 500 and the command tries again. The second answer's error is what
// gets reported, not a connection failure, and exactly two requests reach the server.
TEST_F(UpdateCheck, AnAnswerAfterAFailedAttemptIsWhatIsReported) {
    // number counts this server's requests from 0.
    ApiTestServer server([](const test::CapturedRequest&, int number, httplib::Response& res) {
        if (number == 0)
            res.status = 500;
        else
            res.set_content("<result><error>Przerwa techniczna</error></result>", test::kPlainAnswerType);
    });
    auto r = Check(server.Address());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("serwis odpowiedział błędem: Przerwa techniczna"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("nie można połączyć się"), std::string::npos) << r.err;
    EXPECT_EQ(server.Requests().size(), 2u);
}

} // namespace
} // namespace subvane
