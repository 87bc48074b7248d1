// subvane watch as a process: what it prints, the folders of the settings, one watcher per user and
// a clean end on SIGTERM.
#include "app/QueueRetry.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/RunProgram.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// `subvane watch ARGS` running beside the test, its output in files.
class TWatcher {
public:
    TWatcher(const std::vector<std::string>& args, const fs::path& folder)
        : out_(folder / "out"), err_(folder / "err") {
        std::vector<std::string> argv{SUBVANE_CLI, "watch"};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_ = test::Spawn(argv, {.out = test::TStream::File(out_, O_WRONLY | O_CREAT | O_TRUNC),
                                  .err = test::TStream::File(err_, O_WRONLY | O_CREAT | O_TRUNC)});
    }
    ~TWatcher() {
        if (pid_ > 0)
            Stop();
    }
    std::string Out() const { return test::ReadFile(out_); }
    std::string Err() const { return test::ReadFile(err_); }
    bool Printed(const std::string& line) const {
        return test::WaitUntil([&] { return Out().find(line + "\n") != std::string::npos; }, 30s);
    }
    // SIGTERM; the exit status.
    int Stop() {
        ::kill(pid_, SIGTERM);
        const int status = test::WaitForExit(pid_);
        pid_ = -1;
        return status;
    }

private:
    fs::path out_, err_;
    pid_t pid_ = -1;
};

class WatchCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        fs::create_directories(config / "Subvane");
        OpenSettingsFiles(config / "Subvane");
        SetSetting(ustawienia::adres_api, server->Url(""));
        SetSetting(ustawienia::alternatywne_wyszukiwanie, false);
        folder = fs::canonical(videos.path());
    }
    void Copy(const std::string& sample, const std::string& name) const {
        fs::copy_file(fs::path(SUBVANE_FIXTURES) / sample, work / "copy");
        fs::rename(work / "copy", folder / name); // moved in whole
    }

    test::TempDir config, runtime, videos, work;
    fs::path folder;
    std::unique_ptr<test::TDevServerProcess> server = std::make_unique<test::TDevServerProcess>();
};

TEST_F(WatchCommandTest, NewVideosGetTheirLinesAndASecondWatcherStepsBack) {
    TWatcher watcher({folder.string()}, work.path());
    Copy("sample.avi", "Film.avi");
    test::WriteFile(folder / "Nieznany.mkv", "a video the service does not know");
    EXPECT_TRUE(watcher.Printed("Pobrano napisy: " + (folder / "Film.txt").string())) << watcher.Err();
    EXPECT_TRUE(watcher.Printed("Nie znaleziono napisów: " + (folder / "Nieznany.mkv").string()))
        << watcher.Err();
    // The queue's changes reach the disk in the background, within a moment.
    ASSERT_TRUE(test::WaitUntil([] { return !KolejkaInifile().ReadSection(kKolejkaSection).empty(); }, 10s));
    EXPECT_TRUE(
        KolejkaInifile().ValueExists(kRetrySection, KolejkaInifile().ReadSection(kKolejkaSection).at(0)));

    const auto second = test::RunProgram({SUBVANE_CLI, "watch", folder.string()});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.err, "Katalogi obserwuje już inny proces Subvane\n");
    EXPECT_EQ(second.out, "");

    EXPECT_EQ(watcher.Stop(), 0);
    EXPECT_EQ(test::Lines(watcher.Out()).size(), 2u);
}

TEST_F(WatchCommandTest, WithoutFoldersTheSettingsNameThemAndTheirLanguages) {
    fs::create_directory(folder / "angielskie");
    SettingsInifile().WriteString("obserwowane", "katalog1", (folder / "angielskie").string());
    SettingsInifile().WriteString("obserwowane", "jezyk1", "1");
    SetSetting(ustawienia::nazwa_z_jezykiem, true);
    TWatcher watcher({"--json"}, work.path());
    fs::copy_file(fs::path(SUBVANE_FIXTURES) / "sample.avi", folder / "angielskie" / "Film.avi");
    ASSERT_TRUE(test::WaitUntil([&] { return !watcher.Out().empty(); }, 30s)) << watcher.Err();
    const auto record = nlohmann::ordered_json::parse(test::Lines(watcher.Out()).at(0));
    EXPECT_EQ(record,
              (nlohmann::ordered_json{{"path", (folder / "angielskie" / "Film.avi").string()},
                                      {"outcome", "Pobrano napisy"},
                                      {"subtitles", (folder / "angielskie" / "Film.en.srt").string()}}));
    EXPECT_EQ(watcher.Stop(), 0);
}

TEST_F(WatchCommandTest, SigtermDuringADownloadLeavesNothingHalfWritten) {
    server = std::make_unique<test::TDevServerProcess>(std::vector<std::string>{"--delay-ms", "20000"});
    SetSetting(ustawienia::adres_api, server->Url(""));
    TWatcher watcher({folder.string()}, work.path());
    Copy("sample.avi", "Film.avi");
    ASSERT_TRUE(test::WaitUntil([&] { return !server->LogLines().empty(); }, 30s)) << watcher.Err();
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_EQ(watcher.Stop(), 0) << watcher.Err();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 10s); // not the 20 s the service would take
    EXPECT_EQ(watcher.Out(), "");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Film.avi"});
}

TEST_F(WatchCommandTest, BadCommandLines) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {(folder / "brak").string()}, {"--lang", "de", folder.string()}, {"--bez-takiej"}}) {
        std::vector<std::string> argv{SUBVANE_CLI, "watch"};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto r = test::RunProgram(argv);
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_NE(r.err.find("subvane watch: "), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace subvane
