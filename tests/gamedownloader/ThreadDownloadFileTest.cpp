/*
 * Runs TThreadDownloadFile against dev server processes and a small in-process httplib server,
 * then checks the outcome, the error text, the reported digest and which files remain in the
 * target's folder. The fixture records every progress event under a mutex and raises an atomic
 * flag from the end callback. Each test waits on that flag, then joins the thread before reading
 * the results. Because one fixture serves several downloads in a row, each later Start is preceded
 * by resetting the flag.
 */
#include "gamedownloader/ThreadDownloadFile.h"

#include "gamedownloader/DownloadTestSupport.h"
#include "gamedownloader/Game.h"
#include "gamedownloader/Sha256.h"
#include "gamedownloader/StatusTexts.h"
#include "support/DevServerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace subvane::gamedownloader {
namespace {

namespace fs = std::filesystem;
using test::FileNames;
using test::TDevServerProcess;

// 256 KiB, which the progress text rounds to exactly 256 KB.
constexpr std::int64_t kGameFileBytes = 256 * 1024; // what the devserver sends

std::string Sha256Of(const std::string& bytes) {
    TSha256 sha;
    sha.Update(bytes.data(), bytes.size());
    return sha.HexDigest();
}

// Start replaces any previous thread object, so only the most recent download's Outcome, Error and
// digest are readable.
class ThreadDownloadFileTest : public ::testing::Test {
protected:
    // Starts a download of `url` into the target; the events it reports are kept.
    void Start(const std::string& url, const std::string& expectedSha256 = "") {
        // The mutex lets Last and DataArrived read events while the download is still reporting.
        thread = std::make_unique<TThreadDownloadFile>(
            url, target, expectedSha256,
            [this](const TDownloadProgress& progress) {
                std::lock_guard lock(mutex);
                events.push_back(progress);
            },
            [this] { ended = true; });
        thread->Start();
    }
    // Waits for the thread's end (at most 20 s).
    void Finish() {
        // Waiting on the flag first keeps a download that never ends from blocking the test in
        // WaitFor; the join that follows means the thread's results are final before they are
        // read.
        ASSERT_TRUE(test::WaitUntil([this] { return ended.load(); })) << "the download did not end";
        thread->WaitFor();
    }
    TDownloadProgress Last() {
        std::lock_guard lock(mutex);
        // Returns a default-constructed progress when nothing has been reported yet.
        return events.empty() ? TDownloadProgress{} : events.back();
    }
    bool DataArrived() {
        std::lock_guard lock(mutex);
        // True once a report counts downloaded bytes, which is how the cancel test knows the first
        // block has arrived.
        return !events.empty() && events.back().DownloadedFileSize > 0;
    }

    test::TempDir dir;
    // Lives in its own temporary folder, so listing that folder shows any temporary file left
    // behind.
    const fs::path target = dir / kGame1.FileName;
    std::unique_ptr<TThreadDownloadFile> thread;
    std::mutex mutex;
    std::vector<TDownloadProgress> events;
    std::atomic<bool> ended = false;
};

TEST_F(ThreadDownloadFileTest, ACompleteAnswerReplacesTheInstallerAndReachesItsSize) {
    TDevServerProcess server;
    // An existing file with other content proves the download replaces it rather than keeping it.
    test::WriteFile(target, "an older download");
    const std::string url = GameUrl(server.Url(""), kGame1);
    Start(url);
    Finish();

    EXPECT_EQ(thread->Outcome(), TDownloadOutcome::Downloaded);
    EXPECT_TRUE(thread->pobrano());
    const std::string bytes = test::ReadFile(target);
    EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), kGameFileBytes);
    EXPECT_TRUE(bytes.starts_with("Subvane: plik testowy gry \"Odlotowa Farma\""));
    EXPECT_EQ(thread->Sha256(), Sha256Of(bytes));
    EXPECT_EQ(thread->EffectiveUrl(), url);
    EXPECT_EQ(FileNames(dir.path()), std::set<std::string>{kGame1.FileName}); // no temporary file left

    // At least a start event, a progress event and the completion event; the one before last is
    // the final progress line.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().StatusText, kRozpoczynamPobieranie);
    EXPECT_EQ(events.front().DownloadFileSize, kGameFileBytes);
    EXPECT_EQ(events[events.size() - 2].StatusText, "Trwa pobieranie - pobrano 256 KB z 256 KB");
    // Downloaded sizes never go down from one event to the next.
    for (std::size_t i = 1; i < events.size(); ++i)
        EXPECT_GE(events[i].DownloadedFileSize, events[i - 1].DownloadedFileSize);
    EXPECT_EQ(Last().StatusText, kPobieranieZakonczone);
    EXPECT_EQ(Last().DownloadedFileSize, kGameFileBytes);
    EXPECT_EQ(Last().DownloadFileSize, kGameFileBytes);
}

TEST_F(ThreadDownloadFileTest, AnAnswerThatIsNotACompleteSuccessLeavesNoFile) {
    TDevServerProcess refusing({"--game-fault", "404"});
    TDevServerProcess dropping({"--game-fault", "drop"});
    // The address is taken while the server runs and the server is then stopped, so that port
    // refuses connections.
    TDevServerProcess stopped;
    const std::string stoppedUrl = stopped.Url("");
    stopped.Stop();
    struct Case {
        std::string url, why;
    } cases[] = {
        {GameUrl(refusing.Url(""), kGame1), "serwer odpowiedział kodem 404"},
        {GameUrl(dropping.Url(""), kGame1), "połączenie zostało przerwane przed końcem pliku"},
        {GameUrl(stoppedUrl, kGame1), "nie można połączyć się z serwerem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        ended = false;
        Start(c.url);
        Finish();
        EXPECT_EQ(thread->Outcome(), TDownloadOutcome::Failed);
        EXPECT_EQ(thread->Error(), c.why);
        EXPECT_EQ(Last().StatusText, FailureText(c.why));
        // On failure the last event reports zero bytes, not what had arrived before the failure.
        EXPECT_EQ(Last().DownloadedFileSize, 0);
        EXPECT_TRUE(FileNames(dir.path()).empty());
    }
}

TEST_F(ThreadDownloadFileTest, CancelStopsTheTransferBeforeOrAfterTheFirstData) {
    // Half-way: the first block comes at once, the next only after a minute.
    TDevServerProcess slow({"--game-delay-ms", "60000"});
    Start(GameUrl(slow.Url(""), kGame2));
    // Cancels only after data has arrived, so the partly written file exists when Terminate is
    // called.
    ASSERT_TRUE(test::WaitUntil([this] { return DataArrived(); }));
    thread->Terminate();
    Finish();
    EXPECT_TRUE(thread->anulowano());
    EXPECT_EQ(Last().StatusText, kAnulowanoPobieranie);
    // The partial download is removed and the reported size goes back to zero.
    EXPECT_EQ(Last().DownloadedFileSize, 0);
    EXPECT_TRUE(FileNames(dir.path()).empty());

    // A server that never answers: the stop is seen while waiting.
    test::TSilentServer silent;
    ended = false;
    Start(GameUrl(silent.Url(), kGame2));
    // Terminate comes straight after Start, before the silent server could answer.
    thread->Terminate();
    Finish();
    EXPECT_TRUE(thread->anulowano());
    EXPECT_TRUE(FileNames(dir.path()).empty());
}

// An unchecked first download gives the real digest; a wrong expected digest then discards the
// file, and the real one keeps it.
TEST_F(ThreadDownloadFileTest, AnExpectedDigestDecidesWhetherTheFileIsKept) {
    TDevServerProcess server;
    const std::string url = GameUrl(server.Url(""), kGame1);
    Start(url);
    Finish();
    const std::string digest = thread->Sha256();
    // Removing the file makes the later emptiness and existence checks depend only on the next
    // download.
    fs::remove(target);

    ended = false;
    Start(url, std::string(64, '0'));
    Finish();
    EXPECT_EQ(thread->Outcome(), TDownloadOutcome::DigestMismatch);
    // The digest actually computed is still reported when it does not match.
    EXPECT_EQ(thread->Sha256(), digest);
    EXPECT_EQ(Last().StatusText, kInnySkrot);
    EXPECT_TRUE(FileNames(dir.path()).empty());

    ended = false;
    Start(url, digest);
    Finish();
    EXPECT_EQ(thread->Outcome(), TDownloadOutcome::Downloaded);
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(ThreadDownloadFileTest, RedirectsAreFollowedToWebAddressesOnlyAndAtMostTen) {
    httplib::Server http;
    // /r/N redirects to /r/N-1 and /r/0 serves the content, so /r/10 takes ten redirects and /r/11
    // takes eleven, one past the limit.
    http.Get(R"(/r/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        int left = std::stoi(request.matches[1]);
        if (left > 0)
            response.set_redirect("/r/" + std::to_string(left - 1));
        else
            response.set_content("instalator", "application/octet-stream");
    });
    http.Get("/ftp", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("ftp://127.0.0.1/gra.exe");
    });
    http.Get("/plik", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("file:///etc/passwd");
    });
    // Binds a free port on loopback; the listener runs on its own thread until stop and join at
    // the end.
    const int port = http.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { http.listen_after_bind(); });
    const std::string host = "http://127.0.0.1:" + std::to_string(port);

    struct Case {
        std::string path, why; // why empty: downloaded
    } cases[] = {
        {"/r/10", ""},
        {"/r/11", "za dużo przekierowań"},
        {"/ftp", "serwer przekierował pod adres inny niż http lub https"},
        {"/plik", "serwer przekierował pod adres inny niż http lub https"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ended = false;
        Start(host + c.path);
        Finish();
        EXPECT_EQ(thread->Error(), c.why);
        EXPECT_EQ(thread->pobrano(), c.why.empty());
        if (c.why.empty()) {
            EXPECT_EQ(test::ReadFile(target), "instalator");
            // The effective address is where the chain ended, not the address that was started.
            EXPECT_EQ(thread->EffectiveUrl(), host + "/r/0");
            fs::remove(target);
        }
        EXPECT_TRUE(FileNames(dir.path()).empty());
    }
    http.stop();
    serving.join();
}

// A temporary file is created by the constructor, in the target's folder and with a name of its
// own, and destroying a never-started download removes it.
TEST_F(ThreadDownloadFileTest, EachDownloadWritesAFileOfItsOwnCreatedBeforeItStarts) {
    // Start is never called, so the address is not contacted.
    TThreadDownloadFile winding("http://127.0.0.1:1/", target, "", {}, {});
    {
        TThreadDownloadFile next("http://127.0.0.1:1/", target, "", {}, {});
        EXPECT_NE(winding.TemporaryFile(), next.TemporaryFile());
        EXPECT_EQ(winding.TemporaryFile().parent_path(), dir.path());
        EXPECT_EQ(FileNames(dir.path()).size(), 2u);
    }
    // Only the file of `winding`, still alive, remains.
    EXPECT_EQ(FileNames(dir.path()).size(), 1u); // a download never started leaves nothing

    // A plain file named plik makes the target's parent path impossible, so the constructor throws
    // a runtime_error naming the path and the system's reason.
    test::WriteFile(dir / "plik", "");
    try {
        TThreadDownloadFile impossible("http://127.0.0.1:1/", dir / "plik" / kGame1.FileName, "", {}, {});
        ADD_FAILURE() << "created a file below a file";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Nie można utworzyć pliku " +
                                             (dir / "plik" / kGame1.FileName).string() + ": Not a directory");
    }
}

} // namespace
} // namespace subvane::gamedownloader
