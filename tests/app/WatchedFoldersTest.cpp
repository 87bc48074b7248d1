// Watched folders on real folders and the kernel's own events: which videos are handed over, when,
// and what becomes of folders that arrive, leave or exceed the kernel's limit of watches.
#include "app/WatchedFolders.h"

#include "app/WatchService.h"
#include "platform/MainThread.h"
#include "settings/Settings.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using TClock = TWatchedFolders::TClock;

struct TSeen {
    std::string video;
    int lang;
    TClock::time_point at;
};

class WatchedFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSettingsFiles(settings.path());
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }

    std::unique_ptr<TWatchedFolders> Watch(const std::vector<TObserwowanyKatalog>& folders,
                                           std::chrono::milliseconds rescan = 10min) {
        return std::make_unique<TWatchedFolders>(
            folders,
            TWatchedFolders::TEvents{[this](const std::string& video, int lang) {
                                         seen.push_back({video, lang, TClock::now()});
                                     },
                                     [this](const std::string& message) { messages.push_back(message); }},
            TWatchedFolders::TOptions{kSettle, rescan});
    }
    // Runs the watcher as its owner does until `done` holds (false at the deadline).
    template <class Done>
    bool PumpUntil(TWatchedFolders& watched, Done&& done, std::chrono::milliseconds timeout = 20s) {
        return test::PumpUntil(
            done,
            [&] {
                MainThread::CheckSynchronize(5);
                watched.Process();
            },
            timeout);
    }
    // Runs it for a while, for what must not happen.
    void PumpFor(TWatchedFolders& watched, std::chrono::milliseconds time) {
        PumpUntil(
            watched, [] { return false; }, time);
    }
    bool Seen(const fs::path& video) const {
        return std::ranges::any_of(seen, [&](const TSeen& s) { return s.video == video.string(); });
    }
    std::vector<std::string> SeenVideos() const {
        std::vector<std::string> videos;
        for (const auto& s : seen)
            videos.push_back(fs::path(s.video).filename().string());
        std::sort(videos.begin(), videos.end());
        return videos;
    }
    std::string Root() const { return fs::canonical(root.path()).string(); }

    static constexpr std::chrono::milliseconds kSettle{200};
    test::TempDir settings, runtime, root, elsewhere;
    std::vector<TSeen> seen;
    std::vector<std::string> messages;
};

TEST_F(WatchedFoldersTest, AVideoIsHandedOverOnlyOnceItsCopyHasEndedAndSettled) {
    auto watched = Watch({{Root(), 1}});
    PumpUntil(*watched, [&] { return !watched->Walking(); });
    // A copy in 1 MiB pieces that pauses longer than the settle time while the file is open.
    const fs::path video = fs::path(Root()) / "Film.mkv";
    TClock::time_point copyEnded;
    std::jthread copy([&] {
        const int fd = ::open(video.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const std::string piece(1 << 20, 'v');
        for (int i = 0; i < 4; ++i) {
            (void)!::write(fd, piece.data(), piece.size());
            std::this_thread::sleep_for(kSettle * 2);
        }
        copyEnded = TClock::now();
        ::close(fd);
    });
    ASSERT_TRUE(PumpUntil(*watched, [&] { return !seen.empty(); }));
    copy.join();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].video, video.string());
    EXPECT_EQ(seen[0].lang, 1);
    EXPECT_GE(seen[0].at, copyEnded + kSettle);
    EXPECT_LT(seen[0].at, copyEnded + 10s); // generous: the bench measures the delay
    PumpFor(*watched, kSettle * 3);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(WatchedFoldersTest, AFileStillOpenForWritingIsNotTakenFromAListing) {
    const fs::path video = fs::path(Root()) / "Nagrywany.avi";
    const int fd = ::open(video.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    (void)!::write(fd, "first part", 10);
    auto watched = Watch({{Root(), 0}}); // its first listing finds the file
    PumpFor(*watched, kSettle * 4);
    EXPECT_TRUE(seen.empty());
    ::close(fd); // its close is an event of its own
    ASSERT_TRUE(PumpUntil(*watched, [&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].video, video.string());
}

TEST_F(WatchedFoldersTest, OnlyRegularVideosWithoutSubtitlesAreHandedOver) {
    auto watched = Watch({{Root(), 0}});
    PumpUntil(*watched, [&] { return !watched->Walking(); });
    const fs::path folder = Root();
    test::WriteFile(folder / "a.pl.srt", "1");
    test::WriteFile(folder / "a.avi", "a");
    test::WriteFile(folder / "b.SRT", "1");
    test::WriteFile(folder / "b.MKV", "b");
    test::WriteFile(folder / "notatki.txt", "no video");
    // A FIFO and a link moved in under video names: never read.
    ASSERT_EQ(::mkfifo((elsewhere / "c.avi").c_str(), 0644), 0);
    fs::rename(elsewhere / "c.avi", folder / "c.avi");
    test::WriteFile(elsewhere / "real.avi", "d");
    fs::create_symlink(elsewhere / "real.avi", elsewhere / "d.avi");
    fs::rename(elsewhere / "d.avi", folder / "d.avi");
    test::WriteFile(folder / "e.AVI", "e");
    ASSERT_TRUE(PumpUntil(*watched, [&] { return Seen(folder / "e.AVI"); }));
    PumpFor(*watched, kSettle * 2);
    EXPECT_EQ(SeenVideos(), std::vector<std::string>{"e.AVI"});
}

TEST_F(WatchedFoldersTest, FoldersThatArriveAreWatchedAndFoldersThatLeaveAreLetGo) {
    auto watched = Watch({{Root(), 0}});
    PumpUntil(*watched, [&] { return !watched->Walking(); });
    const fs::path folder = Root();

    // Made at once: what the new folders hold before their watches are in place is listed.
    fs::create_directories(folder / "a" / "b" / "c");
    test::WriteFile(folder / "a" / "b" / "c" / "głęboko.avi", "1");
    ASSERT_TRUE(PumpUntil(*watched, [&] { return Seen(folder / "a" / "b" / "c" / "głęboko.avi"); }));

    // A tree moved in brings its videos, and its folders are watched from then on.
    fs::create_directories(elsewhere / "Sezon 1" / "Dodatki");
    test::WriteFile(elsewhere / "Sezon 1" / "S01E01.mkv", "1");
    fs::rename(elsewhere / "Sezon 1", folder / "Sezon 1");
    ASSERT_TRUE(PumpUntil(*watched, [&] { return Seen(folder / "Sezon 1" / "S01E01.mkv"); }));
    ASSERT_TRUE(PumpUntil(*watched, [&] { return !watched->Walking(); }));
    test::WriteFile(folder / "Sezon 1" / "Dodatki" / "wywiad.mp4", "2");
    ASSERT_TRUE(PumpUntil(*watched, [&] { return Seen(folder / "Sezon 1" / "Dodatki" / "wywiad.mp4"); }));

    // A tree moved out is watched no more, not even under its new name.
    fs::rename(folder / "Sezon 1", elsewhere / "Sezon 1");
    fs::remove_all(folder / "a");
    PumpFor(*watched, kSettle);
    test::WriteFile(elsewhere / "Sezon 1" / "S01E02.mkv", "3");
    PumpFor(*watched, kSettle * 3);
    EXPECT_FALSE(Seen(elsewhere / "Sezon 1" / "S01E02.mkv"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(WatchedFoldersTest, WhatTheFoldersHoldIsListedExceptWhatTheQueueWaitsFor) {
    const fs::path folder = Root();
    fs::create_directories(folder / "angielskie" / "sub");
    test::WriteFile(folder / "x.avi", "x");
    test::WriteFile(folder / "angielskie" / "sub" / "y.avi", "y");
    test::WriteFile(folder / "w kolejce.avi", "q");
    KolejkaInifile().WriteString(kKolejkaSection, "0123456789abcdef0123456789abcdef",
                                 (folder / "w kolejce.avi").string());
    // A folder watched inside another one gives its videos its own language.
    auto watched = Watch({{folder.string(), 0}, {(folder / "angielskie").string(), 1}});
    ASSERT_TRUE(PumpUntil(*watched, [&] { return seen.size() >= 2 && !watched->Walking(); }));
    PumpFor(*watched, kSettle * 2);
    EXPECT_EQ(SeenVideos(), (std::vector<std::string>{"x.avi", "y.avi"}));
    for (const auto& s : seen)
        EXPECT_EQ(s.lang, s.video.ends_with("y.avi") ? 1 : 0) << s.video;
}

// An owner that sleeps on Fd() and NextDeadline() (a window's socket notifier and timer) hears of a
// listing's findings, which reach the main thread without any call of Process.
TEST_F(WatchedFoldersTest, ItsDescriptorTellsWhenAListingBringsVideos) {
    test::WriteFile(fs::path(Root()) / "stary.avi", "1");
    auto watched = Watch({{Root(), 0}});
    watched->Process();
    EXPECT_GT(watched->NextDeadline(), TClock::now() + 1min); // nothing waits to settle yet
    const auto readable = [&] {
        pollfd fd{watched->Fd(), POLLIN, 0};
        return ::poll(&fd, 1, 0) == 1;
    };
    ASSERT_TRUE(test::PumpUntil(
        readable, [] { MainThread::CheckSynchronize(5); }, 20s));
    watched->Process();
    EXPECT_FALSE(readable());
    EXPECT_LE(watched->NextDeadline(), TClock::now() + kSettle);
    ASSERT_TRUE(PumpUntil(*watched, [&] { return !seen.empty(); }));
}

TEST_F(WatchedFoldersTest, AFolderThatIsNotThereIsWatchedOnceItIsBack) {
    const fs::path folder = fs::path(Root()) / "dysk";
    auto watched = Watch({{folder.string(), 0}}, 300ms);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Obserwowany katalog " + folder.string() +
                               " jest niedostępny; program sprawdza go co 10 minut");
    fs::create_directory(folder);
    ASSERT_TRUE(PumpUntil(*watched, [&] { return messages.size() == 2 && !watched->Walking(); }));
    EXPECT_EQ(messages[1], "Obserwowany katalog " + folder.string() + " jest znów dostępny");
    test::WriteFile(folder / "film.avi", "1");
    ASSERT_TRUE(PumpUntil(*watched, [&] { return Seen(folder / "film.avi"); }));

    fs::remove_all(folder); // unmounted, say
    ASSERT_TRUE(PumpUntil(*watched, [&] { return messages.size() == 3; }));
    EXPECT_EQ(messages[2], messages[0]);
    PumpFor(*watched, 700ms); // told once, however often it is looked for
    EXPECT_EQ(messages.size(), 3u);
}

// Run again in a user namespace of its own, whose limit of inotify watches is 3 (the test is
// skipped where user namespaces are not allowed).
TEST_F(WatchedFoldersTest, PastTheKernelsWatchLimitATreeIsListedAtEveryLook) {
    if (!std::getenv("SUBVANE_WATCH_LIMIT_TEST")) {
        char self[4096] = {};
        ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
        const auto probe = test::RunProgram({"/usr/bin/unshare", "-U", "-r", "true"});
        if (probe.exitCode != 0)
            GTEST_SKIP() << "no user namespaces here: " << probe.err;
        const auto run = test::RunProgram(
            {"/usr/bin/unshare", "-U", "-r", "/bin/sh", "-c",
             "echo 3 >/proc/sys/user/max_inotify_watches && SUBVANE_WATCH_LIMIT_TEST=1 exec \"$0\" "
             "--gtest_filter=WatchedFoldersTest.PastTheKernelsWatchLimitATreeIsListedAtEveryLook",
             self});
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;
        return;
    }
    const fs::path folder = Root();
    for (const char* sub : {"a/b/c", "d", "e"})
        fs::create_directories(folder / sub);
    test::WriteFile(folder / "a" / "b" / "c" / "stary.avi", "1");
    auto watched = Watch({{folder.string(), 0}}, 400ms);
    ASSERT_TRUE(PumpUntil(*watched, [&] { return Seen(folder / "a" / "b" / "c" / "stary.avi"); }));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Osiągnięto limit obserwowanych katalogów (fs.inotify.max_user_watches): " +
                               folder.string() + " będzie sprawdzany co 10 minut");

    // No watch sees this one; the next look does.
    test::WriteFile(folder / "e" / "nowy.avi", "2");
    ASSERT_TRUE(PumpUntil(*watched, [&] { return Seen(folder / "e" / "nowy.avi"); }));
    PumpFor(*watched, 900ms);
    EXPECT_EQ(messages.size(), 1u); // told once, however often the tree is listed
}

TEST_F(WatchedFoldersTest, OneProcessOfTheUserWatchesAndRetriesAndTheNextTakesOverWhenItEnds) {
    auto first = std::make_unique<TWatchService>(std::vector<TObserwowanyKatalog>{{Root(), 0}},
                                                 TWatchService::TEvents{});
    TWatchService second({},
                         {[this](const std::string& video, int lang) {
                              seen.push_back({video, lang, TClock::now()});
                          },
                          {}},
                         {kSettle});
    second.SetFolders({{Root(), 1}}); // the options changed while the first one watched
    EXPECT_TRUE(first->Running());
    EXPECT_GE(first->Fd(), 0);
    EXPECT_FALSE(second.Running());
    EXPECT_EQ(second.Fd(), -1);
    EXPECT_LE(second.NextDeadline(), TWatchService::TClock::now() + TWatchService::kLookForLockEvery);
    second.Process();
    EXPECT_FALSE(second.Running());

    first.reset();
    test::WriteFile(fs::path(Root()) / "Film.avi", "video");
    second.Process();
    ASSERT_TRUE(second.Running());
    EXPECT_GE(second.Fd(), 0);
    EXPECT_TRUE(test::PumpUntil([&] { return !seen.empty(); },
                                [&] {
                                    MainThread::CheckSynchronize(5);
                                    second.Process();
                                },
                                20s));
    EXPECT_EQ(SeenVideos(), std::vector<std::string>{"Film.avi"});
    EXPECT_EQ(seen[0].lang, 1);
}

// A queue file that cannot be read (a FIFO, a file too large) is said once; the folders are watched
// on, their videos handed over, and the queue is used again once it can be read.
TEST_F(WatchedFoldersTest, ADamagedQueueIsSaidOnceAndTheFoldersAreWatchedOn) {
    ASSERT_EQ(::mkfifo((settings / "kolejka.ini").c_str(), 0600), 0);
    test::WriteFile(fs::path(Root()) / "stary.avi", "1");
    TWatchService service({{Root(), 0}},
                          {[this](const std::string& video, int lang) {
                               seen.push_back({video, lang, TClock::now()});
                           },
                           [this](const std::string& message) { messages.push_back(message); }},
                          {kSettle});
    const auto pump = [&] {
        MainThread::CheckSynchronize(5);
        service.Process();
    };
    ASSERT_TRUE(test::PumpUntil([&] { return !seen.empty(); }, pump, 20s));
    test::WriteFile(fs::path(Root()) / "nowy.avi", "2");
    ASSERT_TRUE(test::PumpUntil([&] { return seen.size() == 2; }, pump, 20s));
    EXPECT_EQ(SeenVideos(), (std::vector<std::string>{"nowy.avi", "stary.avi"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with(kKolejkaNieczytelna)) << messages[0];
    EXPECT_NE(messages[0].find("kolejka.ini"), std::string::npos) << messages[0];
}

// Unattended work asks the service no faster than the limit per minute; the rest waits its turn.
TEST_F(WatchedFoldersTest, VideosAreHandedOverNoFasterThanTheLimitPerMinute) {
    SetSetting(ustawienia::zapytan_na_minute, 2);
    for (const char* name : {"a.avi", "b.avi", "c.avi", "d.avi"})
        test::WriteFile(fs::path(Root()) / name, name);
    TWatchService service({{Root(), 0}},
                          {[this](const std::string& video, int lang) {
                               seen.push_back({video, lang, TClock::now()});
                           },
                           {}},
                          {kSettle});
    const auto pump = [&] {
        MainThread::CheckSynchronize(5);
        service.Process();
    };
    ASSERT_TRUE(test::PumpUntil([&] { return service.Waiting() == 2 && !service.Walking(); }, pump, 20s));
    test::PumpUntil([] { return false; }, pump, kSettle * 3);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(service.Waiting(), 2u);
    EXPECT_GT(service.NextDeadline(), TWatchService::TClock::now() + 5s); // nothing to do until then
}

} // namespace
} // namespace subvane
