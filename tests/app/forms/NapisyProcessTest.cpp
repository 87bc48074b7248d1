// The program `napisy` as users start it: real processes under the offscreen platform, talking to a
// devserver.
#include "platform/LockFile.h"
#include "platform/ProfileFile.h"
#include "support/ChildProcess.h"
#include "support/DevServerProcess.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <thread>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class NapisyProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(home / "config/Subvane");
        fs::create_directory(home / "run");
        fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directory(home / "videos");
        // Not a first run (no question waiting for an answer); no pages opened after a download.
        test::WriteFile(home / "config/Subvane/ustawienia.ini", "[liczniki]\n"
                                                                "uruchomien=5\n"
                                                                "[opcje]\n"
                                                                "recenzje=0\n"
                                                                "alternatywne_wyszukiwanie=0\n"
                                                                "[serwer]\n"
                                                                "adres_api=" +
                                                                    server.Url("") +
                                                                    "\n"
                                                                    "adres_www=http://www.subvane.example\n");
    }

    std::unique_ptr<test::TChildProcess> Napisy(const std::vector<std::string>& args,
                                                const fs::path& workingFolder = {},
                                                const fs::path& config = {}) {
        std::vector<std::string> argv{SUBVANE_NAPISY};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<test::TChildProcess>(
            argv,
            std::map<std::string, std::string>{
                {"HOME", home.path().string()}, // nothing of the user's own: settings, skins, trash
                {"XDG_CONFIG_HOME", (config.empty() ? home / "config" : config).string()},
                {"XDG_DATA_HOME", (home / "data").string()},
                {"XDG_RUNTIME_DIR", (home / "run").string()},
                {"QT_QPA_PLATFORM", "offscreen"},
            },
            home / "stderr.txt", workingFolder);
    }

    std::string Video(const std::string& sample, const std::string& name) {
        fs::copy_file(fs::path(SUBVANE_FIXTURES) / sample, home / "videos" / name);
        return (home / "videos" / name).string();
    }

    std::unique_ptr<test::TChildProcess> Subvane(const std::vector<std::string>& args) {
        std::vector<std::string> argv{SUBVANE_CLI};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<test::TChildProcess>(
            argv,
            std::map<std::string, std::string>{{"HOME", home.path().string()},
                                               {"XDG_CONFIG_HOME", (home / "config").string()},
                                               {"XDG_RUNTIME_DIR", (home / "run").string()}},
            home / "subvane-stderr.txt");
    }

    // Watches home/watched from the settings.
    void WatchFolder() {
        fs::create_directory(home / "watched");
        const auto ini = home / "config/Subvane/ustawienia.ini";
        test::WriteFile(ini, test::ReadFile(ini) + "[obserwowane]\nkatalog1=" + (home / "watched").string() +
                                 "\njezyk1=0\n");
    }

    // Waits until subtitles lie beside the video.
    static bool SubtitlesAppear(const std::string& video) {
        return test::WaitUntil([&] {
            for (const char* extension : {".txt", ".srt", ".sub"})
                if (fs::exists(fs::path(video).replace_extension(extension)))
                    return true;
            return false;
        });
    }

    // Waits until a first instance takes later starts' command lines.
    bool FirstInstanceReady() {
        ::setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
        return test::WaitUntil([] { return TLockFile::IsHeld("SubvaneReadyMutex"); });
    }

    std::string Stderr() const { return test::ReadFile(home / "stderr.txt"); }

    test::TDevServerProcess server;
    test::TempDir home;
};

TEST_F(NapisyProcessTest, LaterStartsAreHandledByTheFirstInstance) {
    const std::string first = Video("sample.avi", "Pierwszy film.avi");
    const std::string second = Video("sample.mkv", "Drugi film.mkv");
    const std::string third = Video("sample.avi", "Trzeci film.avi");

    auto running = Napisy({"-pobierz", first});
    ASSERT_TRUE(SubtitlesAppear(first)) << Stderr();

    auto lone = Napisy({second}); // a lone existing file means "download Polish subtitles"
    ASSERT_TRUE(lone->WaitForExit(15s));
    EXPECT_EQ(lone->ExitStatus(), 0);
    EXPECT_TRUE(SubtitlesAppear(second)) << Stderr();

    auto withSwitch = Napisy({"-pobierz", third});
    ASSERT_TRUE(withSwitch->WaitForExit(15s));
    EXPECT_EQ(withSwitch->ExitStatus(), 0);
    EXPECT_TRUE(SubtitlesAppear(third)) << Stderr();

    EXPECT_TRUE(running->Running());
    // Without a tray the outcomes are told on stderr, just after the subtitles are written.
    const auto toldAll = [this] {
        const std::string told = Stderr();
        for (const char* name : {"Pierwszy film.avi", "Drugi film.mkv", "Trzeci film.avi"})
            if (told.find(std::string("Pobrano napisy: ") + name) == std::string::npos)
                return false;
        return true;
    };
    EXPECT_TRUE(test::WaitUntil(toldAll)) << Stderr();
    int downloads = 0;
    for (const auto& line : server.LogLines())
        downloads += line.find("api-subvane3.php") != std::string::npos;
    EXPECT_EQ(downloads, 3);
    // Only the first instance's start counts (the service's message waits for enough starts): the
    // later ones only forwarded their command lines.
    EXPECT_EQ(TProfileFile(home / "config/Subvane/ustawienia.ini").ReadInteger("liczniki", "uruchomien", 0),
              6);
}

TEST_F(NapisyProcessTest, StartsAtTheSameInstantLeaveOneFirstInstance) {
    std::vector<std::unique_ptr<test::TChildProcess>> started;
    for (int i = 0; i < 8; ++i)
        started.push_back(Napisy({}));
    const auto ended = [&] {
        return std::count_if(started.begin(), started.end(),
                             [](auto& process) { return !process->Running(); });
    };
    ASSERT_TRUE(test::WaitUntil([&] { return ended() >= 7; })) << Stderr();
    for (auto& process : started) {
        if (!process->Running()) {
            EXPECT_EQ(process->ExitStatus(), 0) << Stderr();
        }
    }
    EXPECT_EQ(ended(), 7) << Stderr();
    EXPECT_TRUE(FirstInstanceReady()) << Stderr(); // the one left is the first instance
}

TEST_F(NapisyProcessTest, AStartAfterTheFirstInstanceWasKilledTakesOver) {
    auto killed = Napisy({});
    ASSERT_TRUE(FirstInstanceReady()) << Stderr();
    ::kill(killed->Pid(), SIGKILL); // leaves its endpoint behind
    ASSERT_TRUE(killed->WaitForExit(5s));

    const std::string first = Video("sample.avi", "a.avi");
    const std::string second = Video("sample.mkv", "b.mkv");
    auto running = Napisy({"-pobierz", first});
    ASSERT_TRUE(SubtitlesAppear(first)) << Stderr();
    auto later = Napisy({"-pobierz", second});
    ASSERT_TRUE(later->WaitForExit(15s));
    EXPECT_EQ(later->ExitStatus(), 0);
    EXPECT_TRUE(SubtitlesAppear(second)) << Stderr();
}

TEST_F(NapisyProcessTest, ALaterStartHandsOverRelativePathsAndAnyLetters) {
    // A name no ANSI code page holds, given relative to the later start's own working folder.
    auto running = Napisy({});
    ASSERT_TRUE(FirstInstanceReady()) << Stderr();
    const std::string video = Video("sample.mkv", "Señor 東京.mkv");
    auto later = Napisy({"Señor 東京.mkv"}, home / "videos");
    ASSERT_TRUE(later->WaitForExit(15s));
    EXPECT_EQ(later->ExitStatus(), 0);
    EXPECT_TRUE(SubtitlesAppear(video)) << Stderr();
}

TEST_F(NapisyProcessTest, ASettingsFolderThatCannotBeWrittenStillStarts) {
    test::WriteFile(home / "plik", "a file where the configuration folder would be");
    auto running = Napisy({}, {}, home / "plik");
    ASSERT_TRUE(FirstInstanceReady()) << Stderr();
    EXPECT_TRUE(running->Running()) << Stderr();
    EXPECT_NE(Stderr().find((home / "plik" / "Subvane").string()), std::string::npos) << Stderr();
}

TEST_F(NapisyProcessTest, AVideoCopiedIntoAWatchedFolderGetsSubtitlesAndOneProcessWatches) {
    WatchFolder();
    auto running = Napisy({});
    ASSERT_TRUE(FirstInstanceReady()) << Stderr();
    fs::copy_file(fs::path(SUBVANE_FIXTURES) / "sample.avi", home / "watched" / "Film.avi");
    EXPECT_TRUE(SubtitlesAppear((home / "watched" / "Film.avi").string())) << Stderr();

    auto second = Subvane({"watch"}); // the program watches already
    ASSERT_TRUE(second->WaitForExit(15s));
    EXPECT_EQ(second->ExitStatus(), 1);
    EXPECT_EQ(test::ReadFile(home / "subvane-stderr.txt"), "Katalogi obserwuje już inny proces Subvane\n");
}

TEST_F(NapisyProcessTest, WhenAnotherProcessWatchesTheProgramSaysSoOnceAndLeavesTheFoldersToIt) {
    WatchFolder();
    auto watcher = Subvane({"watch"});
    ::setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    ASSERT_TRUE(test::WaitUntil([] { return TLockFile::IsHeld("SubvaneWatch"); }))
        << test::ReadFile(home / "subvane-stderr.txt");
    auto running = Napisy({});
    ASSERT_TRUE(FirstInstanceReady()) << Stderr();
    const auto told = [this] {
        const std::string text = Stderr();
        std::size_t count = 0;
        for (auto at = text.find("Katalogi obserwuje już inny proces Subvane"); at != std::string::npos;
             at = text.find("Katalogi obserwuje już inny proces Subvane", at + 1))
            ++count;
        return count;
    };
    EXPECT_TRUE(test::WaitUntil([&] { return told() > 0; })) << Stderr();
    // The other process serves the folder; the program neither asks for the video nor says it again.
    fs::copy_file(fs::path(SUBVANE_FIXTURES) / "sample.avi", home / "watched" / "Film.avi");
    EXPECT_TRUE(SubtitlesAppear((home / "watched" / "Film.avi").string()));
    watcher->Terminate();
    EXPECT_EQ(told(), 1u) << Stderr();
    int downloads = 0;
    for (const auto& line : server.LogLines())
        downloads += line.find("api-subvane3.php") != std::string::npos;
    EXPECT_EQ(downloads, 1); // asked for by one of the two
}

} // namespace
} // namespace subvane
