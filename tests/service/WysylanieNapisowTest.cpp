// Sending chosen entries through the upload pool against the devserver: what arrives, the outcomes per
// entry, the progress and the count at the end.
#include "service/WysylanieNapisow.h"

#include "platform/MainThread.h"
#include "pool/ThreadPool.h"
#include "service/Konto.h"
#include "service/WyslijNapisyTask.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/RunProgram.h"
#include "support/SubtitleFolders.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using test::WriteFile;

// Records every call the sending makes on its interface, in order. zakonczono stays -1 until the
// end is reported, which lets WaitForTheEnd tell "not yet" apart from a final count of 0.
struct TRecordingUi : TWysylanieNapisow::TUi {
    std::vector<std::pair<int, bool>> wyslano;
    std::vector<float> postep;
    int zakonczono = -1;
    void Wyslano(int ID, bool dodane) override { wyslano.emplace_back(ID, dodane); }
    void Postep(float progress) override { postep.push_back(progress); }
    void Zakonczono(int dodanoNowych) override { zakonczono = dodanoNowych; }
};

class UploadTest : public ::testing::Test {
protected:
    // Each test gets fresh settings aimed at its own devserver, which has the account jan. Three
    // subtitle and video pairs are created at 9/10 of the sample's length, and each subtitle
    // carries its own name so no two files are alike. OcenNapisy and UstalGotowe leave every entry
    // ready to send.
    void SetUp() override {
        OpenSettingsFiles(settings.path());
        SetSetting(ustawienia::adres_api, server.Url(""));
        ASSERT_EQ(server.AddAccount("jan", "tajne hasło"), 0);
        const std::int64_t ms = test::VideoDurationMs(fs::path(SUBVANE_FIXTURES) / "sample.avi") * 9 / 10;
        for (const char* name : {"a", "b", "c"}) {
            WriteFile(dir / (std::string(name) + ".srt"), test::Srt(ms, test::kPolishLine + " " + name));
            test::CopyVideo(dir / (std::string(name) + ".avi"), "sample.avi", name);
            auto wynik = OcenNapisy((dir / (std::string(name) + ".srt")).string());
            UstalGotowe(*wynik);
            wpisy.push_back(std::move(wynik));
        }
    }
    // Stops the pool's singletons once the test is over, so no upload thread outlives the
    // devserver and folders of this test.
    void TearDown() override { TPoolManager::TerminateSingletonInstances(true); }

    // Runs the main thread until the sending reports its end and the pool the whole progress (which
    // the pool queues a moment after the last upload's outcome).
    void WaitForTheEnd(const TRecordingUi& ui) {
        auto ended = [&] { return ui.zakonczono >= 0 && !ui.postep.empty() && ui.postep.back() == 1.0f; };
        ASSERT_TRUE(test::PumpUntil(ended, [] { MainThread::CheckSynchronize(100); }))
            << "the sending did not end";
    }

    test::TempDir settings, dir;
    test::TDevServerProcess server{{"--catalogue", SUBVANE_SAMPLE_CATALOGUE}};
    std::vector<std::shared_ptr<TSubSearchResult>> wpisy;
};

TEST_F(UploadTest, TheChosenFilesArriveInArchivesThatOpenToTheExactFiles) {
    TRecordingUi ui;
    {
        // The object lives only inside this block, so the statuses and reports checked below are
        // the ones left after it is destroyed.
        TWysylanieNapisow wysylanie(ui);
        wysylanie.Wyslij({wpisy[0], wpisy[2]}, "jan", ZakodujHaslo("tajne hasło"));
        // Wyslij marks a chosen entry as waiting before returning and starts one thread per chosen
        // entry.
        EXPECT_EQ(wpisy[0]->Status, kStatusOczekuja);
        EXPECT_EQ(wysylanie.uruchomionych_watkow(), 2);
        WaitForTheEnd(ui);
        EXPECT_EQ(wysylanie.DodanoNowych(), 2);
    }
    EXPECT_EQ(ui.zakonczono, 2);
    EXPECT_EQ(wpisy[0]->Status, kStatusDodane);
    EXPECT_EQ(wpisy[2]->Status, kStatusDodane);
    EXPECT_EQ(wpisy[1]->Status, kStatusGotowe); // not chosen, not touched
    ASSERT_EQ(ui.wyslano.size(), 2u);

    // The service unpacks what came; 7-Zip itself opens each archive to the very file sent.
    std::map<std::string, std::string> sent; // service hash of the video -> subtitle file
    // Each key is the service hash of a video plus .txt, the name its subtitles should have inside
    // the archive. Erasing each match below keeps two archives from both passing for the same
    // file.
    for (int i : {0, 2})
        sent[wpisy[static_cast<std::size_t>(i)]->VideoFile->HashSubvane() + ".txt"] =
            test::ReadFile(wpisy[static_cast<std::size_t>(i)]->Subtitles->Path);
    // The devserver stores uploads as 1 and 2 in arrival order, which need not be the order sent,
    // hence the lookup by file name. Each archive is opened with the default upload password.
    for (const char* id : {"1", "2"}) {
        test::TempDir out;
        auto r = test::RunProgram(
            {"/usr/bin/7z", "x", "-y", "-p" + std::string(ustawienia::haslo_wysylania.def),
             "-o" + out.path().string(), (server.StateFolder() / "uploads" / id / "archive.7z").string()});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        std::vector<fs::path> files(fs::directory_iterator(out.path()), fs::directory_iterator());
        ASSERT_EQ(files.size(), 1u);
        const std::string name = files[0].filename().string();
        ASSERT_TRUE(sent.count(name)) << name;
        EXPECT_EQ(test::ReadFile(files[0]), sent[name]);
        sent.erase(name);
    }
    // Only the two chosen entries reached the service.
    EXPECT_FALSE(fs::exists(server.StateFolder() / "uploads" / "3"));
}

// A wrong password gives the first entry the service's refusal text. A file deleted after the scan
// gives the second entry a status that names its path. Neither is counted, so the end report is 0,
// no thread is left running and nothing is stored.
TEST_F(UploadTest, RefusedAndUnreadableUploadsSayWhyAndAreNotCounted) {
    fs::remove(wpisy[1]->Subtitles->Path); // gone since the scan
    TRecordingUi ui;
    TWysylanieNapisow wysylanie(ui);
    wysylanie.Wyslij({wpisy[0], wpisy[1]}, "jan", ZakodujHaslo("złe hasło"));
    WaitForTheEnd(ui);
    EXPECT_EQ(ui.zakonczono, 0);
    EXPECT_EQ(wpisy[0]->Status, "Musisz być zalogowany, aby dodawać napisy"); // the service's words
    EXPECT_NE(wpisy[1]->Status.find(wpisy[1]->Subtitles->Path), std::string::npos) << wpisy[1]->Status;
    EXPECT_EQ(wysylanie.uruchomionych_watkow(), 0);
    EXPECT_FALSE(fs::exists(server.StateFolder() / "uploads" / "1"));
}

// Two sendings one after another, each a new object with its own interface. Both finish with one
// new file, because the pool is not shut down between rounds.
TEST_F(UploadTest, ALaterSendingIsServedByTheSamePool) {
    for (int round = 0; round < 2; ++round) {
        TRecordingUi ui;
        TWysylanieNapisow wysylanie(ui);
        wysylanie.Wyslij({wpisy[static_cast<std::size_t>(round)]}, "jan", ZakodujHaslo("tajne hasło"));
        WaitForTheEnd(ui);
        EXPECT_EQ(ui.zakonczono, 1) << round;
    }
}

// IsTheSame compares the Subtitles objects by pointer. a and b share one object and match even
// though only a has a login, so UserLogin takes no part in the comparison. c holds a different
// object built the same way and does not match.
TEST(UploadTask, SameDocumentAndVideoObjectsMakeTheSameTask) {
    auto napisy = std::make_shared<TNapisy>(25);
    auto other = std::make_shared<TNapisy>(25);
    std::shared_ptr<TMediaInfo> video; // identity is what counts, not the content
    TWyslijNapisyTask a, b, c;
    a.Subtitles = b.Subtitles = napisy;
    c.Subtitles = other;
    a.UserLogin = "jan";
    EXPECT_TRUE(a.IsTheSame(b));
    EXPECT_FALSE(a.IsTheSame(c));
    // The clone compares equal to its source and carries the login across.
    auto copy = a.Clone();
    EXPECT_TRUE(copy->IsTheSame(a));
    EXPECT_EQ(static_cast<TWyslijNapisyTask&>(*copy).UserLogin, "jan");
}

} // namespace
} // namespace subvane
