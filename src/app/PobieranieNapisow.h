#pragma once

#include "app/NotifyMode.h"
#include "app/VideoFolder.h"
#include "app/WynikPoszukiwan.h"
#include "app/WysylkaWynikow.h"
#include "service/ApiSubvane.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace subvane {

class TPobierzNapisyTask;
class TPoolTask;

// What the download flow asks of the program around it: the desktop program answers with windows,
// `subvane get` on the terminal, tests with scripted answers. Everything runs on the main thread.
class TPobieranieUi {
public:
    virtual ~TPobieranieUi() = default;

    // Messages: a warning with OK, and a warning with Yes and No (true for Yes).
    virtual void Ostrzezenie(const std::string& text) = 0;
    virtual bool Pytanie(const std::string& text) = 0;
    // What went wrong with a download nobody waits for (a watched folder, the queue's retries), in one
    // line: told with the batch's summary, never in a window of its own (a box per video of a batch
    // would pile up). Asks nothing.
    virtual void DoPodsumowania(const std::string& text) { Ostrzezenie(text); }
    // The save dialog proposing `proposedName`; the chosen path, or empty when cancelled.
    virtual std::string MiejsceZapisu(const std::string& proposedName) = 0;
    // A folder was given instead of a video: the movie-file searcher takes it.
    virtual void WyszukajFilmyWKatalogu(const std::string& folder, int lang) = 0;

    // A result for the result balloon, with the advertisement of the same answer.
    virtual void DodajWynik(std::shared_ptr<TWynikPoszukiwan> wynik, std::shared_ptr<TsvBanner> banner) = 0;
    virtual void PokazAktualizacje(std::shared_ptr<TsvUpdateInfo> updateInfo) = 0;
    virtual void PokazWiadomosc(const std::string& url) = 0;
    virtual void OtworzStrone(const std::string& url) = 0;

    // The tray: download animation on or off, its hint, and raising the balloon to the top.
    virtual void AnimacjaPobierania(bool on) = 0;
    virtual void PodpowiedzIkony(const std::string& hint) = 0;
    virtual void BaloonFrmSend2Top() = 0;
    // Starts the timer that brings the balloon up again a moment after a page was opened.
    virtual void WlaczNaWierzchTimer() = 0;

    // Told once after each finished download (for a terminal's report): the video or hash, whether
    // subtitles were found, and where they were written (empty when they were not).
    virtual void Zakonczono(const TPobierzNapisyTask& task, const std::string& savedPath) = 0;
    // Something failed while a finished download was evaluated (the message says what and where). A
    // failure that ended the evaluation is that download's outcome instead of Zakonczono; a failed
    // write of the queue or of a setting is told here and the evaluation goes on.
    virtual void Blad(const std::string& message) = 0;
};

// The download flow: a video (or a hash) goes to the download pool, and the finished download is
// evaluated on the main thread: subtitles converted and saved beside the video, the cover as the
// folder picture, the queue updated, the outcome reported as asked.
class TPobieranieNapisow {
public:
    // Registers itself as the owner of the download pool's tasks (the pool is made on first use).
    // `limits` are the time-outs of every download's exchange with the service (a soak shortens them).
    explicit TPobieranieNapisow(TPobieranieUi& ui, const THttpLimits& limits = {});
    ~TPobieranieNapisow();
    TPobieranieNapisow(const TPobieranieNapisow&) = delete;
    TPobieranieNapisow& operator=(const TPobieranieNapisow&) = delete;

    // `ss` is a video path (DlFromFile; a relative one is taken from the working folder) or a service
    // hash (DlFromHash); lang 0 Polish, 1 English, -1 the setting. A video that is missing, is no
    // regular file or cannot be opened is refused with a warning and starts nothing.
    void PobierzNapisy(const std::string& ss, int lang, tSubNotifyMode notifyMode, TSubDownloadMode mode);
    // The same with "pl" or "eng" (any case); any other text starts nothing.
    void PobierzNapisy(const std::string& ss, const std::string& lang, tSubNotifyMode notifyMode,
                       TSubDownloadMode mode);

    // Cancels this flow's downloads (the program is ending).
    void AnulujWszystkie();
    // Whether a download of the video (full path) in the language (0 Polish, 1 English) waits in the
    // pool or runs: a video reported twice in a moment is then asked for once.
    bool Pobierane(const std::string& filePath, int lang) const;

    // The window whose handle goes with the outcomes sent to other windows (0: none).
    void SetUchwytOkna(TWindowHandle handle) { FUchwytOkna = handle; }
    // Names with the language's code ("film.pl.srt") for this flow's downloads, whatever the setting
    // nazwa_z_jezykiem says.
    void UstawNazwyZJezykiem(bool on) { nazwaZJezykiem_ = on; }

    int uruchomionych_watkow() const { return FUruchomionychWatkow; }
    // Outcomes for other programs' windows not sent yet (they go off the main thread).
    std::size_t WysylaneWyniki() const { return FWysylka.Oczekujace(); }
    bool PoolIdle() const { return FPoolIdle; }
    const std::vector<std::string>& OtworzoneOpisyLst() const { return FOtworzoneOpisy; }

private:
    bool PlikDostepny(const std::string& path, bool unattended);
    // Says what went wrong: in a box (or on the terminal), or for an unattended download with its batch.
    void Powiedz(const tSubNotifyMode& notifyMode, const std::string& text);
    void TaskDone(TPoolTask& sender, tSubNotifyMode notifyMode);
    void Ocen(TPobierzNapisyTask& task);
    std::optional<std::string> ZapiszWynik(TPobierzNapisyTask& task);
    void ZapiszKolejke(const TPobierzNapisyTask& task, bool add);
    void PowiadomOWyniku(const TPobierzNapisyTask& task, const std::string& savedPath);
    void OtworzStrony(const TPobierzNapisyTask& task);
    void TasksStatus(float progress);
    std::string Cel(const TPobierzNapisyTask& task, bool onCd);
    // `folder`: where `target` lies when it is beside the video (then only its name is used).
    std::optional<std::string> Zapisz(TPobierzNapisyTask& task, std::string target, const TFolder* folder);

    TPobieranieUi& ui_;
    const THttpLimits FLimits;
    TWindowHandle FUchwytOkna = 0;
    std::optional<bool> nazwaZJezykiem_;
    int FUruchomionychWatkow = 0;
    bool FPoolIdle = true;
    std::vector<std::string> FOtworzoneOpisy;
    TWysylkaWynikow FWysylka;
    TVideoFolders videoFolders_;
};

} // namespace subvane
