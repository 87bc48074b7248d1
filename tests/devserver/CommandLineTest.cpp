#include "devserver/DevServerClient.h"

#include <gtest/gtest.h>

namespace subvane::test {
namespace {

TEST(DevServerCommandLine, RefusesWhatItCannotDoWithAMessage) {
    TempDir dir;
    std::filesystem::create_directories(dir / "broken/files/not-a-hash");
    WriteFile(dir / "broken/catalogue.ini", "[update]\nversion_number=1.0.0.0\n");
    WriteFile(dir / "broken/files/not-a-hash/file.ini", "[file]\n");
    std::filesystem::create_directories(dir / "badname/movies/m1");
    WriteFile(dir / "badname/catalogue.ini", "");
    WriteFile(dir / "badname/movies/m1/movie.ini",
              "[movie]\ntitle=Film\n[direct_links]\nimdb com=http://a.example/\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--port", "abc"}, "--port"},
        {{"--port", "70000"}, "--port"},
        {{"--fail-kind", "sometimes"}, "--fail-kind"},
        {{"--delay-ms", "-5"}, "--delay-ms"},
        {{"--films", "100001"}, "--films"},
        {{"--bogus"}, "--bogus"},
        {{"--log"}, "--log"},
        {{"--add-account", "jan"}, "--state"},
        {{"--port", "0", "--catalogue", (dir / "none").string()}, "catalogue.ini"},
        {{"--port", "0", "--catalogue", (dir / "broken").string()}, "not-a-hash"},
        {{"--port", "0", "--catalogue", (dir / "badname").string()}, "imdb com"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{SUBVANE_DEVSERVER};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto result = RunProgram(argv);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
    // A password must come on standard input.
    EXPECT_EQ(RunWithInput({SUBVANE_DEVSERVER, "--state", dir.path().string(), "--add-account", "jan"}, ""),
              2);
}

TEST(DevServerCommandLine, StopsCleanlyOnSigterm) {
    TDevServerProcess server;
    ASSERT_TRUE(HttpGet(server.Url("/index.php")).Ok());
    EXPECT_EQ(server.Stop(), 0);
    // Also when told at once after it printed its port, before it listens (a test that needs no request).
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(TDevServerProcess().Stop(), 0) << "start " << i;
}

} // namespace
} // namespace subvane::test
