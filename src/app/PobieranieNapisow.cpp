#include "app/PobieranieNapisow.h"

#include "app/FolderPicture.h"
#include "app/Kolejka.h"
#include "app/PobierzNapisyTask.h"
#include "app/ServerMessage.h"
#include "app/ServicePages.h"
#include "app/SingleInstance.h"
#include "platform/Ascii.h"
#include "platform/Drives.h"
#include "platform/Paths.h"
#include "service/ShownMessages.h"
#include "settings/Settings.h"
#include "subtitles/MediaInfo.h"
#include "subtitles/SubtitlesBeside.h"
#include "subtitles/svNapisy.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace subvane {
namespace fs = std::filesystem;

namespace {

const char* const kZablokowanyPlik =
    "Prawdopodobna przyczyna: aktualnie inny program wykorzystuje wskazany plik.\r\n\r\nRozwiązanie "
    "problemu: "
    "wyłącz wszystkie programy mogące zakłócać dostęp do pliku.\r\n\r\nTypowe programy blokujące dostęp do "
    "pliku:\r\n- Programy pobierające pliki z sieci (Torrent, eDonkey itp.)\r\n- Programy służące do "
    "odtwarzania filmów (wszelkiego rodzaju playery)";

const char* const kBrakPolaczenia =
    "Nie potrafię nawiązać połączenia z serwerem:\r\n\r\nPrawdopodobne przyczyny:\r\n- Twój komputer "
    "(chwilowo) nie ma dostępu do sieci internet\r\n- Program Subvane jest zablokowany przez oprogramowanie "
    "typu firewall/antywirus\r\n- Serwer Subvane ma awarię\r\n\r\nCzy chcesz ponowić próbę pobrania napisów?";

// The save dialog offers these types and adds ".txt" itself; the writer appends the format's own
// extension, so a chosen one is dropped first (no "film.txt.srt").
std::string BezRozszerzeniaDialogu(std::string path) {
    fs::path p(path);
    const std::string ext = AsciiLower(p.extension().string());
    if (ext == ".txt" || ext == ".srt" || ext == ".sub")
        return p.replace_extension().string();
    return path;
}

// A task's language as the service names it, and back.
std::string JezykZadania(int lang) {
    return lang == 1 ? "ENG" : "PL";
}
int JezykZadania(const TPobierzNapisyTask& task) {
    return task.SubtitlesLang == "ENG" ? 1 : 0;
}

} // namespace

TPobieranieNapisow::TPobieranieNapisow(TPobieranieUi& ui, const THttpLimits& limits)
    : ui_(ui), FLimits(limits) {
    // The media library is loaded here, before any worker: loading it sets the process's character
    // type locale, which must not happen while other threads run.
    TMediaInfo::LibraryAvailable();
    TPrimeManager::RegisterSingletonOnDemandProc([this](TPoolManager& manager) {
        manager.SetConcurrentWorkersCount(3);
        manager.SetSpareWorkersCount(3);
        if (!manager.RestoreOwners())
            manager.RegisterOwner(
                this, [this](const void*, float progress) { TasksStatus(progress); }, [](const void*) {});
    });
}

TPobieranieNapisow::~TPobieranieNapisow() {
    TPoolManager::DispatchOwnerDestroyed(this);
    TPrimeManager::UnregisterSingletonOnDemandProc();
    TPoolManager::TerminateSingletonInstances(true);
}

void TPobieranieNapisow::AnulujWszystkie() {
    if (TPrimeManager::HasSingleton())
        TPrimeManager::Singleton()->CancelTasksByOwner(this);
}

bool TPobieranieNapisow::Pobierane(const std::string& filePath, int lang) const {
    if (!TPrimeManager::HasSingleton())
        return false;
    TPobierzNapisyTask task(nullptr);
    task.FilePath = filePath;
    task.SubtitlesLang = JezykZadania(lang);
    return TPrimeManager::Singleton()->TaskExists(task);
}

void TPobieranieNapisow::PobierzNapisy(const std::string& ss, const std::string& lang,
                                       tSubNotifyMode notifyMode, TSubDownloadMode mode) {
    const std::string lower = AsciiLower(lang);
    if (lower == "eng")
        PobierzNapisy(ss, 1, notifyMode, mode);
    else if (lower == "pl")
        PobierzNapisy(ss, 0, notifyMode, mode);
}

// Whether the video can be read; when not, says why and gives false.
bool TPobieranieNapisow::PlikDostepny(const std::string& path, bool unattended) {
    const auto refuse = [&](const std::string& what, const std::string& more) {
        if (unattended)
            ui_.DoPodsumowania(what + " " + path);
        else
            ui_.Ostrzezenie(what + "\r\n\r\n" + path + more);
        return false;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return refuse("Plik nie istnieje:", "");
    // A FIFO or a device named like a video would block whoever opens it.
    if (st.st_mode != 0 && !S_ISREG(st.st_mode))
        return refuse("To nie jest zwykły plik filmowy:", "");
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return refuse("Nie potrafię uzyskać dostępu do pliku:", std::string("\r\n\r\n") + kZablokowanyPlik);
    ::close(fd);
    return true;
}

void TPobieranieNapisow::Powiedz(const tSubNotifyMode& notifyMode, const std::string& text) {
    if (notifyMode.Unattended)
        ui_.DoPodsumowania(text);
    else
        ui_.Blad(text);
}

void TPobieranieNapisow::PobierzNapisy(const std::string& given, int lang, tSubNotifyMode notifyMode,
                                       TSubDownloadMode mode) {
    // The queue keeps the video's full path, and a later start's working folder is not this one.
    const std::string ss = mode == DlFromFile ? AbsolutePath(given) : given;
    std::error_code ec;
    if (mode == DlFromFile && fs::is_directory(ss, ec)) {
        ui_.WyszukajFilmyWKatalogu(ss, lang < 0 ? -1 : lang);
        return;
    }
    if (mode == DlFromFile && !PlikDostepny(ss, notifyMode.Unattended))
        return;
    // The folder is kept from now on: what is written beside the video goes there, wherever its path
    // leads by then.
    std::shared_ptr<const TVideoFolder> folder;
    if (mode == DlFromFile) {
        try {
            folder = videoFolders_.Choose(ss);
        } catch (const std::exception& e) {
            if (notifyMode.Unattended)
                ui_.DoPodsumowania(e.what());
            else
                ui_.Ostrzezenie(e.what());
            return;
        }
    }
    if (lang == -1)
        lang = Setting(ustawienia::jezyk);

    ui_.AnimacjaPobierania(true);
    auto task = std::make_unique<TPobierzNapisyTask>(this);
    task->SetOnDone([this, notifyMode](TPoolTask& sender) { TaskDone(sender, notifyMode); });
    (mode == DlFromFile ? task->FilePath : task->Hash) = ss;
    task->Folder = std::move(folder);
    task->DownloadMode = mode;
    task->NotifyMode = notifyMode;
    task->SubtitlesLang = JezykZadania(lang);
    task->UserLogin = Setting(ustawienia::nick);
    task->UserPass = Setting(ustawienia::pass);
    task->okladki_pobieraj = Setting(ustawienia::okladki_pobieraj);
    task->Limits = FLimits;
    TPrimeManager::Singleton()->AddTask(std::move(task));
    ++FUruchomionychWatkow;
}

void TPobieranieNapisow::TasksStatus(float progress) {
    if (progress == 1.0f) {
        ui_.PodpowiedzIkony("Subvane");
        FPoolIdle = true;
        ui_.BaloonFrmSend2Top();
        return;
    }
    if (FPoolIdle)
        ui_.BaloonFrmSend2Top();
    FPoolIdle = false;
    char hint[96];
    std::snprintf(hint, sizeof hint, "Trwa pobieranie napisów (ukończono %d%%)",
                  static_cast<int>(std::nearbyint(progress * 100.0))); // halves to the even neighbour
    ui_.PodpowiedzIkony(hint);
}

std::string TPobieranieNapisow::Cel(const TPobierzNapisyTask& task, bool onCd) {
    if (task.DownloadMode == DlFromHash)
        return BezRozszerzeniaDialogu(ui_.MiejsceZapisu("napisy"));
    // The video's name, with the language's code when media players should see it ("film.pl").
    std::string name = fs::path(task.FilePath).stem().string();
    if (nazwaZJezykiem_.value_or(Setting(ustawienia::nazwa_z_jezykiem)))
        name.append(".").append(SubtitleLanguageCode(JezykZadania(task)));
    if (!onCd)
        return (fs::path(task.FilePath).parent_path() / name).string();
    const std::string folder = Setting(ustawienia::domyslny_katalog);
    std::error_code ec;
    if (Setting(ustawienia::domyslny_katalog_on) && !folder.empty() && fs::is_directory(folder, ec))
        return (fs::path(folder) / name).string();
    if (task.NotifyMode.Unattended) { // nobody to ask where
        ui_.DoPodsumowania("Nie zapisano napisów (film na płycie, brak domyślnego katalogu): " +
                           task.FilePath);
        return std::string();
    }
    return BezRozszerzeniaDialogu(ui_.MiejsceZapisu(name + ".txt"));
}

// Writes the subtitles to `target`, asking for another place while that fails. The path written, or
// nothing when the user gave up (the handler then stops).
std::optional<std::string> TPobieranieNapisow::Zapisz(TPobierzNapisyTask& task, std::string target,
                                                      const TFolder* folder) {
    TNapisy& napisy = *task.api->subtitles;
    napisy.FileExtMDVD = Setting(ustawienia::rozszerzenieMicroDVD);
    napisy.FileExtSRT = Setting(ustawienia::rozszerzenieSRT);
    napisy.FileExtMPL2 = Setting(ustawienia::rozszerzenieMPL2);
    napisy.FileExtTMPlayer = Setting(ustawienia::rozszerzenieTMPlayer);
    for (;;) {
        try {
            if (task.DownloadMode == DlFromHash)
                return napisy.SaveToFileOrginal(target).string();
            napisy.SetTypNapisowNew(
                TypNapisowZUstawienia(Setting(ustawienia::format_napisow), napisy.TypNapisowNew()));
            int kodowanie = Setting(ustawienia::kodowanie_napisow);
            if (kodowanie >= 0 && kodowanie <= 5)
                napisy.KodowanieNapisow = static_cast<TKodowanieNapisow>(kodowanie);
            const bool nadpisuj = Setting(ustawienia::nadpisuj_plik);
            if (folder)
                return napisy
                    .SaveToFile(*folder, fs::path(target).filename().string(), napisy.TypNapisowNew(),
                                nadpisuj)
                    .string();
            return napisy.SaveToFile(target, nadpisuj).string();
        } catch (const std::exception& e) {
            if (task.NotifyMode.Unattended) {
                ui_.DoPodsumowania(std::string("Nie zapisano napisów: ") + e.what());
                return std::nullopt;
            }
            // What went wrong first (a file that cannot be kept, no access), then the question.
            std::string katalog = fs::path(target).parent_path().string();
            if (!ui_.Pytanie(
                    std::string(e.what()) + "\r\n\r\nNie potrafię zapisać napisów do katalogu:\r\n" +
                    katalog +
                    "\r\n\r\nPrawdopodobne przyczyny:\r\n- Nie masz odpowiednich uprawnień\r\n- Katalog "
                    "jest tylko do odczytu\r\n\r\nCzy chcesz wskazać inną lokalizację zapisu napisów?"))
                return std::nullopt;
            target = BezRozszerzeniaDialogu(ui_.MiejsceZapisu(fs::path(target).filename().string()));
            folder = nullptr; // a place chosen now, by its path
        }
    }
}

void TPobieranieNapisow::TaskDone(TPoolTask& sender, tSubNotifyMode notifyMode) {
    auto* found = dynamic_cast<TPobierzNapisyTask*>(&sender);
    if (!found)
        return;
    TPobierzNapisyTask& task = *found;
    // One run may serve equal requests of several requesters (the tray and the queue window): the
    // handler of each sees the run's task, and reports the way its own request asked.
    task.NotifyMode = notifyMode;

    if (--FUruchomionychWatkow == 0) {
        ui_.AnimacjaPobierania(false);
        ui_.BaloonFrmSend2Top();
    }
    // Whatever fails here is this download's outcome; it must not end the worker that waits for this
    // handler, nor leave the download without an outcome.
    try {
        Ocen(task);
    } catch (const std::exception& e) {
        Powiedz(task.NotifyMode, "Nie udało się dokończyć pobierania napisów dla " +
                                     (task.DownloadMode == DlFromFile ? task.FilePath : task.Hash) + ": " +
                                     e.what());
    }
}

// The evaluation of a finished download; its outcome is told last.
void TPobieranieNapisow::Ocen(TPobierzNapisyTask& task) {
    if (!task.ResponseSuccess) {
        ui_.Zakonczono(task, {});
        // Unattended, a question per video would pile up: the video waits in the queue instead, whose
        // retries ask again.
        if (task.NotifyMode.Unattended) {
            if (task.DownloadMode == DlFromFile && task.PlikVideo && Setting(ustawienia::kolejka))
                ZapiszKolejke(task, true);
            return;
        }
        if (ui_.Pytanie(kBrakPolaczenia))
            PobierzNapisy(task.DownloadMode == DlFromFile ? task.FilePath : task.Hash, task.SubtitlesLang,
                          task.NotifyMode, task.DownloadMode);
        return;
    }
    const std::optional<std::string> savedPath = ZapiszWynik(task);
    if (savedPath) {
        PowiadomOWyniku(task, *savedPath);
        OtworzStrony(task);
    }
    ui_.Zakonczono(task, savedPath.value_or(std::string()));
}

// Adds the video to the queue or takes it out. A queue that cannot be written (a settings folder
// without write access, a name the file cannot hold) costs the entry, not the download's outcome.
void TPobieranieNapisow::ZapiszKolejke(const TPobierzNapisyTask& task, bool add) {
    TKolejka kolejka(KolejkaInifile());
    try {
        if (add)
            kolejka.Add(task.PlikVideo->HashSubvane(), task.FilePath, JezykZadania(task));
        else
            kolejka.Remove(task.PlikVideo->HashSubvane());
    } catch (const std::exception& e) {
        Powiedz(task.NotifyMode,
                std::string(add ? "Nie dopisano filmu do kolejki" : "Nie usunięto filmu z kolejki") + " (" +
                    task.FilePath + "): " + e.what());
    }
}

// The queue entry, the folder picture and the subtitles beside the video. The path written (empty
// when nothing was written), or nothing when the user gave up looking for a place to save.
std::optional<std::string> TPobieranieNapisow::ZapiszWynik(TPobierzNapisyTask& task) {
    const bool fromFile = task.DownloadMode == DlFromFile;
    const bool onCd = fromFile && IsOnOpticalDisc(task.FilePath);

    if (fromFile && !task.Pobrano && Setting(ustawienia::kolejka))
        ZapiszKolejke(task, true);

    // The video's folder as it was chosen: the picture, and the subtitles when they go beside the video.
    std::shared_ptr<const TFolder> folder;
    if (fromFile && !onCd && task.Folder) {
        try {
            folder = task.Folder->Open();
        } catch (const std::exception& e) {
            Powiedz(task.NotifyMode, e.what());
            return std::string();
        }
    }

    std::string target = task.Pobrano ? Cel(task, onCd) : std::string();

    if (folder && task.okladki_pobieraj && task.api->movie)
        ZapiszObrazekFolderu(*folder, *task.api->movie);

    std::error_code ec;
    if (!task.Pobrano || target.empty() || (!folder && !fs::is_directory(fs::path(target).parent_path(), ec)))
        return std::string();
    auto written = Zapisz(task, target, folder.get());
    if (written && fromFile)
        ZapiszKolejke(task, false);
    return written;
}

// Reports the outcome of a video's download the way it was asked for.
void TPobieranieNapisow::PowiadomOWyniku(const TPobierzNapisyTask& task, const std::string& savedPath) {
    if (task.DownloadMode != DlFromFile || (task.Pobrano && savedPath.empty()))
        return;
    const TApiSubvane& api = *task.api;
    const std::string outcome = task.Pobrano ? kPobranoNapisy : kNieZnalezionoNapisow;
    switch (task.NotifyMode.Mode) {
    case NotifyByWindowBalloon:
        ui_.DodajWynik(std::make_shared<TWynikPoszukiwan>(TWynikPoszukiwan{task.Pobrano, task.SubtitlesLang,
                                                                           api.subtitles, task.PlikVideo,
                                                                           api.movie, savedPath}),
                       api.banner);
        break;
    case NotifyAnotherProcess:
        FWysylka.Wyslij(outcome, task.NotifyMode.Handle, FUchwytOkna);
        break;
    case NotifyMyProcess:
        WMSendDataStringUtf8({outcome, task.FilePath}, task.NotifyMode.Handle, FUchwytOkna);
        break;
    case NotifyByTrayBalloon:
        break;
    }
}

// What follows a download in windows and the browser: the update offer, the service's message, the
// movie's description page after a find, the service's search page after a miss.
void TPobieranieNapisow::OtworzStrony(const TPobierzNapisyTask& task) {
    const TApiSubvane& api = *task.api;
    const bool fromFile = task.DownloadMode == DlFromFile;
    const auto mode = task.NotifyMode.Mode;
    const bool updateOffered = api.updateInfo && api.updateInfo->is_update_available &&
                               mode != NotifyAnotherProcess && Setting(ustawienia::automatyczne_aktualizacje);
    if (updateOffered)
        ui_.PokazAktualizacje(api.updateInfo);

    if (mode == NotifyAnotherProcess || mode == NotifyMyProcess)
        return;
    const bool pagesWanted = !task.NotifyMode.Unattended; // not a tab per video of a watched batch
    if (!updateOffered && api.AdditionalMessage.Available &&
        ShouldShowServerMessage(api.AdditionalMessage.UrlLocation, api.AdditionalMessage.RequiredRuns,
                                api.AdditionalMessage.RequiredDays, false)) {
        try {
            SetMsgShown(api.AdditionalMessage.UrlLocation, true);
        } catch (const std::exception& e) {
            Powiedz(task.NotifyMode,
                    std::string("Nie zapamiętano wiadomości serwisu: ") + e.what()); // shows again
        }
        ui_.PokazWiadomosc(api.AdditionalMessage.UrlLocation);
    }
    if (pagesWanted && fromFile && task.Pobrano && Setting(ustawienia::recenzje) && api.movie) {
        const std::string& id = api.movie->id;
        if (std::find(FOtworzoneOpisy.begin(), FOtworzoneOpisy.end(), id) == FOtworzoneOpisy.end()) {
            ui_.OtworzStrone(
                StronaOpisu(task.PlikVideo->HashSubvane(), fs::path(task.FilePath).filename().string()));
            ui_.WlaczNaWierzchTimer();
            FOtworzoneOpisy.push_back(id);
        }
    }
    if (pagesWanted && fromFile && !task.Pobrano && Setting(ustawienia::alternatywne_wyszukiwanie)) {
        ui_.OtworzStrone(
            StronaWyszukiwania(fs::path(task.FilePath).filename().string(), task.PlikVideo->HashSubvane()));
        ui_.WlaczNaWierzchTimer();
    }
}

} // namespace subvane
