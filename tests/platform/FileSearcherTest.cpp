#include "platform/FileSearcher.h"

#include "platform/ScanThread.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace subvane {
namespace {

class FileSearcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "sub" / "deeper");
        for (const char* name :
             {"b.srt", "a.txt", "c.TXT", "d.avi", "sub/e.txt", "sub/deeper/f.srt", "noext"})
            test::WriteFile(dir / name, "x");
        std::filesystem::create_directory_symlink(dir.path(), dir / "sub" / "loop");
        ::mkfifo((dir / "g.txt").c_str(), 0600); // named like a wanted file, but opening it would block
        searcher.Pathes = {dir.path().string()};
        searcher.AddWantedExt("txt");
        searcher.AddWantedExt("srt");
        searcher.OnFileFind = [this](const std::string& path) {
            found.push_back(std::filesystem::relative(path, dir.path()).string());
        };
        searcher.OnCurrentDirChange = [this](const std::string& path) { folders.push_back(path); };
    }

    test::TempDir dir;
    TFileSearcher searcher;
    std::vector<std::string> found, folders;
    int calls = 0;
};

TEST_F(FileSearcherTest, ReportsFilesByExtensionBeforeEnteringSubfolders) {
    searcher.StartScan();
    EXPECT_EQ(found, (std::vector<std::string>{"a.txt", "c.TXT", "b.srt", "sub/e.txt", "sub/deeper/f.srt"}));
    EXPECT_EQ(folders.size(), 3u); // the link back to the root is not followed
    EXPECT_EQ(searcher.CurrFolderCnt, 3);
}

TEST_F(FileSearcherTest, StopsAtTheNextFolderAndSurvivesFailingHandlers) {
    searcher.OnFileFind = [this](const std::string& path) {
        found.push_back(path);
        throw std::runtime_error("this file cannot be handled");
    };
    searcher.OnCurrentDirChange = [this](const std::string&) {
        if (++calls == 2)
            searcher.KoniecIBomba = true;
    };
    searcher.StartScan();
    EXPECT_EQ(found.size(), 3u); // the root's files, despite every handler throwing
    EXPECT_EQ(calls, 2);
}

TEST_F(FileSearcherTest, MissingFoldersAndFileMode) {
    searcher.Pathes = {(dir / "missing").string(), (dir / "sub").string()};
    searcher.StartScan();
    EXPECT_EQ(found, (std::vector<std::string>{"sub/e.txt", "sub/deeper/f.srt"}));
    found.clear();
    searcher.Mode = TScanMode::ScanFiles;
    searcher.Pathes = {(dir / "d.avi").string()};
    searcher.StartScan();
    EXPECT_EQ(found, std::vector<std::string>{"d.avi"});
}

// A scan on a slow share: each folder takes a while. Its owner stopping the scan thread must not wait
// for the rest of the tree.
TEST(FileSearcherOnAScanThread, StopsWithTheThreadAtTheNextFolder) {
    test::TempDir dir;
    for (int i = 0; i < 100; ++i)
        std::filesystem::create_directory(dir / ("folder" + std::to_string(i)));
    std::atomic<int> entered{0};
    auto scan = std::make_unique<TScanThread>(
        [&](TScanThread&) {
            TFileSearcher searcher;
            searcher.Pathes = {dir.path().string()};
            searcher.AddWantedExt("avi");
            searcher.OnCurrentDirChange = [&](const std::string&) {
                ++entered;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            };
            searcher.StartScan();
        },
        [] {});
    ASSERT_TRUE(test::WaitUntil([&] { return entered > 0; }));
    scan.reset(); // stops the thread and waits for it
    EXPECT_LE(entered, 3) << "the scan went on after its thread was stopped";
}

} // namespace
} // namespace subvane
