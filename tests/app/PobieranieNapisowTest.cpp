// The download flow end to end: real downloads from a devserver, with the user's answers scripted.
#include "app/PobieranieNapisow.h"

#include "app/Kolejka.h"
#include "app/PobierzNapisyTask.h"
#include "app/QueueRetry.h"
#include "app/SingleInstance.h"
#include "platform/BackgroundWork.h"
#include "platform/FileAttributes.h"
#include "platform/MainThread.h"
#include "settings/Settings.h"
#include "subtitles/md5.h"
#include "support/DevServerProcess.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <sys/stat.h>
#include <utility>

namespace subvane {
namespace {

namespace fs = std::filesystem;

// Answers the flow's questions from a script and records what it was told.
struct TScriptedUi : TPobieranieUi {
    std::deque<bool> answers;       // for Pytanie; "no" when the script ran out
    std::deque<std::string> places; // for MiejsceZapisu; cancelled when it ran out
    std::vector<std::string> questions, warnings, proposed, pages, saved, errors, summary;
    std::vector<std::shared_ptr<TWynikPoszukiwan>> results;
    int finished = 0;
    bool resultFails = false; // the next result cannot be shown

    void Ostrzezenie(const std::string& text) override { warnings.push_back(text); }
    bool Pytanie(const std::string& text) override {
        questions.push_back(text);
        bool yes = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return yes;
    }
    std::string MiejsceZapisu(const std::string& proposedName) override {
        proposed.push_back(proposedName);
        std::string place = places.empty() ? std::string() : places.front();
        if (!places.empty())
            places.pop_front();
        return place;
    }
    void WyszukajFilmyWKatalogu(const std::string&, int) override {}
    void DodajWynik(std::shared_ptr<TWynikPoszukiwan> wynik, std::shared_ptr<TsvBanner>) override {
        if (std::exchange(resultFails, false))
            throw std::runtime_error("the balloon is gone");
        results.push_back(wynik);
    }
    void PokazAktualizacje(std::shared_ptr<TsvUpdateInfo>) override {}
    void PokazWiadomosc(const std::string&) override {}
    void OtworzStrone(const std::string& url) override { pages.push_back(url); }
    void AnimacjaPobierania(bool) override {}
    void PodpowiedzIkony(const std::string&) override {}
    void BaloonFrmSend2Top() override {}
    void WlaczNaWierzchTimer() override {}
    void Zakonczono(const TPobierzNapisyTask&, const std::string& savedPath) override {
        ++finished;
        saved.push_back(savedPath);
    }
    void Blad(const std::string& message) override { errors.push_back(message); }
    void DoPodsumowania(const std::string& text) override { summary.push_back(text); }
};

class PobieranieNapisowTest : public ::testing::Test {
protected:
    void SetUp() override { Start({}); }

    void Start(const std::vector<std::string>& devserverArgs) {
        server = std::make_unique<test::TDevServerProcess>(devserverArgs);
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        OpenSettingsFiles(settings.path());
        SetSetting(ustawienia::adres_api, server->Url(""));
        SetSetting(ustawienia::adres_www, std::string("http://www.subvane.example"));
    }

    // A copy of a sample video, which the sample catalogue knows by its hash.
    std::string Video(const std::string& sample, const std::string& name) {
        fs::copy_file(fs::path(SUBVANE_FIXTURES) / sample, videos / name,
                      fs::copy_options::overwrite_existing);
        return (videos / name).string();
    }
    // A video the service does not know.
    std::string UnknownVideo(const std::string& name) {
        std::string path = Video("sample.avi", name);
        test::WriteFile(path, test::ReadFile(path) + "different");
        return path;
    }

    // Runs the main thread's share of the work until every download has been evaluated and its
    // outcome sent.
    void RunUntilDone(TPobieranieNapisow& flow) {
        ASSERT_TRUE(
            test::PumpUntil([&] { return flow.uruchomionych_watkow() == 0 && flow.WysylaneWyniki() == 0; },
                            [] { MainThread::CheckSynchronize(50); }))
            << "downloads did not finish";
    }

    test::TempDir settings, runtime, videos;
    std::unique_ptr<test::TDevServerProcess> server;
    TScriptedUi ui;
};

TEST_F(PobieranieNapisowTest, FoundAndNotFoundWithDefaultSettings) {
    const std::string found = Video("sample.avi", "Film.avi");
    const std::string missing = UnknownVideo("Nieznany film.avi");
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy(found, 0, {}, DlFromFile);
        flow.PobierzNapisy(missing, 0, {}, DlFromFile);
        RunUntilDone(flow);
    }
    ASSERT_EQ(ui.results.size(), 2u); // in the order the downloads finished
    EXPECT_NE(ui.results[0]->pobrano_napisy, ui.results[1]->pobrano_napisy);

    EXPECT_TRUE(fs::exists(videos / "Film.txt")); // saved as received, with the MicroDVD extension
    EXPECT_TRUE(fs::exists(videos / "folder.jpg"));
    EXPECT_TRUE(IsFileHidden(videos / "folder.jpg"));

    const auto queued = KolejkaInifile().ReadSection(kKolejkaSection);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(KolejkaInifile().ReadString(kKolejkaSection, queued[0], ""), missing);

    // The description page of the found movie and the search page of the missing one.
    ASSERT_EQ(ui.pages.size(), 2u);
    bool description = false, search = false;
    for (const auto& page : ui.pages) {
        description |= page.find("index.php?dz=22&id=") != std::string::npos;
        search |=
            page.find("index.php?dz=20&search=Nieznany%20film.avi&id=" + queued[0]) != std::string::npos;
    }
    EXPECT_TRUE(description && search);
}

TEST_F(PobieranieNapisowTest, SubtitlesWithoutTextAreNotFound) {
    const std::string video = UnknownVideo("Pusty.avi");
    const std::string hash = MD5DigestToHex(MD5OfFileHead(video));
    // The sample catalogue, plus Polish subtitles for this video that are an empty file.
    test::TempDir catalogue;
    fs::copy(SUBVANE_SAMPLE_CATALOGUE, catalogue.path(), fs::copy_options::recursive);
    fs::create_directories(catalogue / "files" / hash);
    test::WriteFile(catalogue / "files" / hash / "file.ini", "[file]\n\n[PL]\nfile=PL.txt\nauthor=Nikt\n");
    test::WriteFile(catalogue / "files" / hash / "PL.txt", "");
    Start({"--catalogue", catalogue.path().string()});
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy(video, 0, {}, DlFromFile);
        RunUntilDone(flow);
    }
    ASSERT_EQ(ui.results.size(), 1u);
    EXPECT_FALSE(ui.results[0]->pobrano_napisy);
    EXPECT_EQ(ui.saved, std::vector<std::string>{""});
    for (const char* extension : {".txt", ".srt", ".sub"})
        EXPECT_FALSE(fs::exists(fs::path(video).replace_extension(extension))) << extension;
    EXPECT_EQ(KolejkaInifile().ReadString(kKolejkaSection, hash, ""), video);
}

TEST_F(PobieranieNapisowTest, ConvertsAndEncodesAsTheSettingsSayAndKeepsOlderFiles) {
    SetSetting(ustawienia::format_napisow, 1);    // SubRip
    SetSetting(ustawienia::kodowanie_napisow, 3); // UTF-8
    const std::string video = Video("sample.avi", "Film.avi");
    test::WriteFile(videos / "Film.srt", "the user's older subtitles");
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy(video, 0, {}, DlFromFile);
        RunUntilDone(flow);
    }
    EXPECT_EQ(ui.saved, std::vector<std::string>{(videos / "Film.srt").string()});
    EXPECT_TRUE(test::ReadFile(videos / "Film.srt")
                    .starts_with("\xEF\xBB\xBF"
                                 "1\r\n00:00:"));
    EXPECT_EQ(test::ReadFile(videos / "Film (2).srt"), "the user's older subtitles");

    SetSetting(ustawienia::nadpisuj_plik, true);
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy(video, 0, {}, DlFromFile);
        RunUntilDone(flow);
    }
    EXPECT_FALSE(fs::exists(videos / "Film (3).srt"));
}

TEST_F(PobieranieNapisowTest, NamesWithTheLanguageCodeWhenTheSettingOrTheFlowAsks) {
    const std::string video = Video("sample.avi", "Film.avi");
    SetSetting(ustawienia::nazwa_z_jezykiem, true);
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy(video, 0, {}, DlFromFile);
        flow.PobierzNapisy(video, 1, {}, DlFromFile);
        RunUntilDone(flow);
    }
    std::sort(ui.saved.begin(), ui.saved.end());
    EXPECT_EQ(ui.saved, (std::vector<std::string>{(videos / "Film.en.srt").string(),
                                                  (videos / "Film.pl.txt").string()}));

    SetSetting(ustawienia::nazwa_z_jezykiem, false);
    ui.saved.clear();
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy(video, 0, {}, DlFromFile);
        RunUntilDone(flow);
        flow.UstawNazwyZJezykiem(true);
        flow.PobierzNapisy(video, 0, {}, DlFromFile);
        RunUntilDone(flow);
    }
    EXPECT_EQ(ui.saved,
              (std::vector<std::string>{(videos / "Film.txt").string(), (videos / "Film.pl.txt").string()}));
    EXPECT_TRUE(fs::exists(videos / "Film.pl (2).txt")); // the earlier one is kept
}

TEST_F(PobieranieNapisowTest, DownloadByHashAsksForAPlaceAndSavesUnconverted) {
    SetSetting(ustawienia::format_napisow, 1); // not applied to a download by hash
    const std::string hash = MD5DigestToHex(MD5OfFileHead(fs::path(SUBVANE_FIXTURES) / "sample.avi"));
    ui.places = {(videos / "z hasha.txt").string()};
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy(hash, 1, {}, DlFromHash);
        RunUntilDone(flow);
    }
    EXPECT_EQ(ui.proposed, std::vector<std::string>{"napisy"});
    EXPECT_TRUE(ui.results.empty()); // not shown in the balloon
    EXPECT_TRUE(fs::exists(videos / "z hasha.txt"));
    EXPECT_FALSE(fs::exists(videos / "z hasha.txt.txt"));
    bool askedPolish = false;
    for (const auto& line : server->LogLines())
        askedPolish |= line.find("\"downloaded_subtitles_lang\"") != std::string::npos &&
                       line.find("\"PL\"") != std::string::npos;
    EXPECT_TRUE(askedPolish);
}

TEST_F(PobieranieNapisowTest, OutcomesReportedToOtherWindows) {
    std::mutex mutex;
    struct Message {
        std::uint32_t dwData;
        TWindowHandle from;
        std::vector<std::string> lines;
    };
    std::vector<Message> received;
    TMessageEndpoint window([&](std::uint32_t dwData, TWindowHandle from, std::string_view bytes) {
        std::lock_guard lock(mutex);
        received.push_back({dwData, from, ReceivedText(dwData, bytes).value_or(std::vector<std::string>{})});
        return 1;
    });
    const std::string found = Video("sample.avi", "Film.avi");
    const std::string missing = UnknownVideo("Brak 東京.avi");
    {
        TPobieranieNapisow flow(ui);
        flow.SetUchwytOkna(4242);
        flow.PobierzNapisy(found, 0, {NotifyAnotherProcess, window.Handle()}, DlFromFile);
        RunUntilDone(flow);
        flow.PobierzNapisy(missing, 0, {NotifyMyProcess, window.Handle()}, DlFromFile);
        RunUntilDone(flow);
    }
    std::lock_guard lock(mutex);
    ASSERT_EQ(received.size(), 2u);
    // Another program gets the ANSI code page; the program's own queue gets every character.
    EXPECT_EQ(received[0].dwData, 0u);
    EXPECT_EQ(received[0].lines, std::vector<std::string>{"Pobrano napisy"});
    EXPECT_EQ(received[1].dwData, kTextUtf8);
    EXPECT_EQ(received[1].lines, (std::vector<std::string>{"Nie znaleziono napisów", missing}));
    EXPECT_EQ(received[0].from, 4242u); // the sender's window goes with every message
    EXPECT_EQ(received[1].from, 4242u);
    EXPECT_TRUE(ui.results.empty());
    EXPECT_TRUE(ui.pages.empty()); // no pages for another program's or the queue's downloads
}

// A receiving program that takes the outcome and never answers: the program waits for it on no thread
// of its own that matters, and its end does not wait for it either.
TEST_F(PobieranieNapisowTest, AnOutcomeForAReceiverThatNeverAnswersHoldsNothingUp) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> taken{0};
    TMessageEndpoint silent([&](std::uint32_t, TWindowHandle, std::string_view) {
        ++taken;
        released.wait(); // the answer never comes while the test looks
        return 1;
    });
    struct TRelease {
        std::promise<void>& release;
        ~TRelease() { release.set_value(); } // before the endpoint goes, whatever happened
    } releaseAtTheEnd{release};
    const std::string found = Video("sample.avi", "Film.avi");
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy(found, 0, {NotifyAnotherProcess, silent.Handle()}, DlFromFile);
        ASSERT_TRUE(test::PumpUntil([&] { return flow.uruchomionych_watkow() == 0; },
                                    [] { MainThread::CheckSynchronize(50); }));
        EXPECT_EQ(ui.finished, 1); // the done handler has returned
        ASSERT_TRUE(test::PumpUntil([&] { return taken > 0; }, [] { MainThread::CheckSynchronize(50); }));
        bool marker = false;
        MainThread::Queue([&] { marker = true; });
        EXPECT_TRUE(test::PumpUntil([&] { return marker; }, [] { MainThread::CheckSynchronize(50); }));
        EXPECT_EQ(flow.WysylaneWyniki(), 1u);
    } // the program ends with the outcome still unanswered
    auto ended = std::async(std::launch::async, [] { StopBackgroundWork(); });
    EXPECT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(PobieranieNapisowTest, NoAnswerAsksToRetry) {
    Start({"--fail-first", "5", "--fail-kind", "500"});
    const std::string video = Video("sample.avi", "Film.avi");
    ui.answers = {false};
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy(video, 0, {}, DlFromFile);
        RunUntilDone(flow);
    }
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_TRUE(ui.questions[0].starts_with("Nie potrafię nawiązać połączenia z serwerem:"));
    EXPECT_TRUE(ui.results.empty()); // "no" drops the download: no result, no queue entry
    EXPECT_TRUE(KolejkaInifile().ReadSection(kKolejkaSection).empty());

    Start({"--fail-first", "5", "--fail-kind", "500"});
    ui.answers = {true};
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy(video, 0, {}, DlFromFile);
        RunUntilDone(flow);
    }
    ASSERT_EQ(ui.results.size(), 1u); // the second try got through
    EXPECT_TRUE(ui.results[0]->pobrano_napisy);
}

// Downloads nobody waits for (a watched folder, the queue's retries): their results, but no page per
// video and no question; a video the service could not be asked about waits in the queue.
TEST_F(PobieranieNapisowTest, UnattendedDownloadsOpenNoPagesAndAskNothing) {
    const tSubNotifyMode unattended{NotifyByWindowBalloon, 0, true};
    const std::string found = Video("sample.avi", "Film.avi");
    const std::string missing = UnknownVideo("Nieznany film.avi");
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy(found, 0, unattended, DlFromFile);
        flow.PobierzNapisy(missing, 0, unattended, DlFromFile);
        RunUntilDone(flow);
    }
    EXPECT_EQ(ui.results.size(), 2u);
    EXPECT_TRUE(ui.pages.empty());
    EXPECT_EQ(KolejkaInifile().ReadSection(kKolejkaSection).size(), 1u);

    Start({"--fail-first", "5", "--fail-kind", "500"});
    const std::string offline = Video("sample.mkv", "Offline.mkv");
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy(offline, 1, unattended, DlFromFile);
        RunUntilDone(flow);
    }
    EXPECT_TRUE(ui.questions.empty());
    const auto queued = KolejkaInifile().ReadSection(kKolejkaSection);
    ASSERT_EQ(queued.size(), 2u); // the unknown video and this one
    EXPECT_EQ(KolejkaInifile().ReadString(kKolejkaSection, queued[1], ""), offline);
    EXPECT_EQ(ReadRetry(KolejkaInifile(), queued[1]).value_or(TRetryRecord{}).lang,
              1); // asked again in English
}

TEST_F(PobieranieNapisowTest, AFailedWriteAsksForAnotherPlace) {
    SetSetting(ustawienia::nadpisuj_plik, true);
    const std::string video = Video("sample.avi", "Film.avi");
    fs::create_directory(videos / "Film.txt"); // a folder where the subtitles should go
    fs::create_directory(videos / "inne");
    ui.answers = {true};
    ui.places = {(videos / "inne" / "Moje.txt").string()};
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy(video, 0, {}, DlFromFile);
        RunUntilDone(flow);
    }
    ASSERT_EQ(ui.questions.size(), 1u);
    // What went wrong, then the question.
    EXPECT_TRUE(ui.questions[0].starts_with("Nie można zapisać pliku \"" + (videos / "Film.txt").string()))
        << ui.questions[0];
    EXPECT_NE(ui.questions[0].find("\r\n\r\nNie potrafię zapisać napisów do katalogu:\r\n" +
                                   videos.path().string() + "\r\n"),
              std::string::npos);
    EXPECT_EQ(ui.proposed, std::vector<std::string>{"Film"});
    EXPECT_EQ(ui.saved, std::vector<std::string>{(videos / "inne" / "Moje.txt").string()});
    ASSERT_EQ(ui.results.size(), 1u);
}

TEST_F(PobieranieNapisowTest, EqualRequestsEachGetTheirOutcome) {
    SetSetting(ustawienia::alternatywne_wyszukiwanie, false);
    const std::string video = Video("sample.mkv", "Serial.mkv");
    TPobieranieNapisow flow(ui);
    // Three other downloads hold the pool's three workers until this thread runs their handlers: the
    // two equal requests wait side by side, and one run serves both.
    for (int i = 0; i < 3; ++i)
        flow.PobierzNapisy(UnknownVideo("Inny " + std::to_string(i) + ".avi"), 0, {}, DlFromFile);
    flow.PobierzNapisy(video, 0, {}, DlFromFile);
    flow.PobierzNapisy(video, 0, {}, DlFromFile);
    EXPECT_EQ(flow.uruchomionych_watkow(), 5);
    // What a watcher asks before it hands a video over again.
    EXPECT_TRUE(test::WaitUntil([&] { return flow.Pobierane(video, 0); }));
    EXPECT_FALSE(flow.Pobierane(video, 1));
    RunUntilDone(flow);
    EXPECT_TRUE(
        test::WaitUntil([&] { return !flow.Pobierane(video, 0); })); // the pool lets it go after its outcome
    EXPECT_EQ(ui.finished, 5);
    EXPECT_EQ(
        std::count_if(ui.results.begin(), ui.results.end(), [](const auto& r) { return r->pobrano_napisy; }),
        2);
    EXPECT_EQ(ui.pages.size(), 1u); // the description page once per movie and run
    const std::string hash = MD5DigestToHex(MD5OfFileHead(video));
    const auto log = server->LogLines();
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [&](const std::string& line) { return line.find(hash) != std::string::npos; }),
              1); // one run served both
}

TEST_F(PobieranieNapisowTest, EqualRequestsOfDifferentRequestersEachReportTheirOwnWay) {
    // The tray asks for the balloon, the queue window for a message; one run serves both.
    std::atomic<int> messages{0};
    TMessageEndpoint window([&](std::uint32_t, TWindowHandle, std::string_view) {
        ++messages;
        return 1;
    });
    SetSetting(ustawienia::alternatywne_wyszukiwanie, false);
    const std::string video = Video("sample.mkv", "Serial.mkv");
    TPobieranieNapisow flow(ui);
    for (int i = 0; i < 3; ++i) // hold the three workers, as above
        flow.PobierzNapisy(UnknownVideo("Inny " + std::to_string(i) + ".avi"), 0, {NotifyByTrayBalloon, 0},
                           DlFromFile);
    for (const tSubNotifyMode& notify : {tSubNotifyMode{NotifyMyProcess, window.Handle()}, tSubNotifyMode{}})
        flow.PobierzNapisy(video, 0, notify, DlFromFile);
    RunUntilDone(flow);
    EXPECT_EQ(ui.finished, 5);
    EXPECT_EQ(ui.results.size(), 1u);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(server->LogLines().size(), 4u); // one run served both
}

TEST_F(PobieranieNapisowTest, MissingOrUnreadableVideosStartNothingAndSayWhy) {
    ASSERT_EQ(::mkfifo((videos / "fifo.avi").c_str(), 0600), 0); // opening it would wait for a writer
    TPobieranieNapisow flow(ui);
    flow.PobierzNapisy((videos / "missing.avi").string(), 0, {}, DlFromFile);
    flow.PobierzNapisy((videos / "fifo.avi").string(), 0, {}, DlFromFile);
    flow.PobierzNapisy(Video("sample.avi", "a.avi"), "fr", {}, DlFromFile); // no such language
    EXPECT_EQ(flow.uruchomionych_watkow(), 0);
    EXPECT_EQ(ui.warnings, (std::vector<std::string>{
                               "Plik nie istnieje:\r\n\r\n" + (videos / "missing.avi").string(),
                               "To nie jest zwykły plik filmowy:\r\n\r\n" + (videos / "fifo.avi").string(),
                           }));
}

// A watched folder receiving videos it cannot read opened a modal box per video, and the boxes nested
// until the stack ran out. Unattended, each is one line for the batch's summary.
TEST_F(PobieranieNapisowTest, UnattendedVideosThatCannotBeReadAreToldWithTheBatch) {
    ASSERT_EQ(::mkfifo((videos / "fifo.avi").c_str(), 0600), 0);
    TPobieranieNapisow flow(ui);
    for (const char* name : {"missing.avi", "fifo.avi"})
        flow.PobierzNapisy((videos / name).string(), 0, {NotifyByWindowBalloon, 0, true}, DlFromFile);
    EXPECT_EQ(flow.uruchomionych_watkow(), 0);
    EXPECT_TRUE(ui.warnings.empty());
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(ui.summary, (std::vector<std::string>{
                              "Plik nie istnieje: " + (videos / "missing.avi").string(),
                              "To nie jest zwykły plik filmowy: " + (videos / "fifo.avi").string(),
                          }));
}

// The subtitles, the folder picture and .hidden go into the folder the video was chosen in, also when
// that folder is swapped for a link while the service is asked: once they landed in the link's target,
// with nadpisuj_plik over a file there.
TEST_F(PobieranieNapisowTest, AFolderSwappedForALinkDuringTheDownloadGetsNothingWrittenThroughIt) {
    Start({"--delay-ms", "1500"});
    SetSetting(ustawienia::nadpisuj_plik, true);
    SetSetting(ustawienia::okladki_zastepuj, true);
    SetSetting(ustawienia::recenzje, false);
    test::TempDir outside;
    test::WriteFile(outside / "film.txt", "not to be touched");
    fs::create_directory(videos / "x");
    fs::copy_file(fs::path(SUBVANE_FIXTURES) / "sample.avi", videos / "x" / "film.avi");
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy((videos / "x" / "film.avi").string(), 0, {}, DlFromFile);
        ASSERT_TRUE(test::PumpUntil([&] { return !server->LogLines().empty(); },
                                    [] { MainThread::CheckSynchronize(50); })); // the video was read
        fs::rename(videos / "x", videos / "x.old");
        fs::create_directory_symlink(outside.path(), videos / "x");
        RunUntilDone(flow);
    }
    EXPECT_EQ(test::ReadFile(outside / "film.txt"), "not to be touched");
    for (const auto& entry : fs::directory_iterator(outside.path()))
        EXPECT_EQ(entry.path().filename(), "film.txt") << entry.path();
    EXPECT_TRUE(fs::exists(videos / "x.old" / "film.txt"));
    EXPECT_TRUE(fs::exists(videos / "x.old" / "folder.jpg"));
    EXPECT_TRUE(IsFileHidden(videos / "x.old" / "folder.jpg"));
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(PobieranieNapisowTest, ARelativePathIsTakenFromTheWorkingFolderAndKeptWhole) {
    Video("sample.avi", "Film.avi");
    UnknownVideo("Nieznany.avi");
    const auto cwd = fs::current_path();
    fs::current_path(videos.path());
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy("Film.avi", 0, {}, DlFromFile);
        flow.PobierzNapisy("./Nieznany.avi", 0, {}, DlFromFile);
        fs::current_path(cwd); // what was given is already absolute
        RunUntilDone(flow);
    }
    fs::current_path(cwd);
    EXPECT_NE(std::find(ui.saved.begin(), ui.saved.end(), (videos / "Film.txt").string()), ui.saved.end());
    EXPECT_TRUE(fs::exists(videos / "Film.txt"));
    const auto queued = KolejkaInifile().ReadSection(kKolejkaSection);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(KolejkaInifile().ReadString(kKolejkaSection, queued[0], ""),
              (videos / "Nieznany.avi").string());
}

TEST_F(PobieranieNapisowTest, EveryDownloadEndsInOneOutcomeWhateverFailsOnTheWay) {
    // A result that cannot be shown: the failure is that download's outcome, and the pool goes on.
    const std::string video = Video("sample.avi", "Film.avi");
    ui.resultFails = true;
    TPobieranieNapisow flow(ui);
    flow.PobierzNapisy(video, 0, {}, DlFromFile);
    RunUntilDone(flow);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find(video + ": the balloon is gone"), std::string::npos) << ui.errors[0];
    EXPECT_EQ(ui.finished, 0);
    for (int i = 0; i < 4; ++i) // more downloads than workers: every one of them still finishes
        flow.PobierzNapisy(Video("sample.mkv", "Odcinek " + std::to_string(i) + ".mkv"), 0, {}, DlFromFile);
    RunUntilDone(flow);
    EXPECT_EQ(ui.finished, 4);
    EXPECT_EQ(ui.results.size(), 4u);
}

TEST_F(PobieranieNapisowTest, AQueueThatCannotBeWrittenCostsTheEntryNotTheOutcome) {
    // A name the queue file cannot hold, and a queue file that cannot be replaced.
    const std::string broken = UnknownVideo("Dwie\nlinie.avi");
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy(broken, 0, {}, DlFromFile);
        RunUntilDone(flow);
    }
    fs::create_directory(settings / "kolejka.ini");
    const std::string other = UnknownVideo("Inny.avi");
    {
        TPobieranieNapisow flow(ui);
        flow.PobierzNapisy(other, 0, {}, DlFromFile);
        RunUntilDone(flow);
    }
    EXPECT_EQ(ui.finished, 2);
    ASSERT_EQ(ui.results.size(), 2u);
    EXPECT_FALSE(ui.results[0]->pobrano_napisy || ui.results[1]->pobrano_napisy);
    ASSERT_EQ(ui.errors.size(), 2u);
    EXPECT_TRUE(ui.errors[0].starts_with("Nie dopisano filmu do kolejki (" + broken + "): ")) << ui.errors[0];
    EXPECT_TRUE(ui.errors[1].starts_with("Nie dopisano filmu do kolejki (" + other + "): ")) << ui.errors[1];
}

} // namespace
} // namespace subvane
