#pragma once

#include "app/forms/AboutFrm.h"
#include "app/forms/CheckRegistryFrm.h"
#include "app/forms/CommandLineDispatch.h"
#include "app/forms/DownloadUi.h"
#include "app/forms/FilmInfoFrm.h"
#include "app/forms/KolejkaFrm.h"
#include "app/forms/MovieFacts.h"
#include "app/forms/NapisyTestoweFrm.h"
#include "app/forms/Opcjefrm.h"
#include "app/forms/PierwszeUruchomienie.h"
#include "app/forms/PoprawkiFrm.h"
#include "app/forms/TrayIcon.h"
#include "app/forms/TrayMenu.h"
#include "app/forms/UnsavedSettingsNotice.h"
#include "app/forms/UploadHost.h"
#include "app/forms/WatchHost.h"
#include "platform/forms/FileManager.h"
#include "service/forms/AdditionalMsgFrm.h"
#include "service/forms/AktualizacjaFrm.h"
#include "service/forms/ReportBadSubsFrm.h"
#include "service/forms/SubtitlesFileSearcherFrm.h"
#include "ui/CacheOkladek.h"
#include "ui/forms/BaloonFrm.h"
#include "ui/forms/MovieFileSearcherFrm.h"
#include "ui/forms/ReportBadAssocationFrm.h"
#include "ui/forms/wyszukiwarkaFrm.h"

#include <optional>
#include <string>
#include <vector>

namespace subvane::forms {

// The program: every window, made once at start in the order they need each other and kept until the
// end (the members go in reverse order). It is never visible itself; the user reaches the program
// through the tray icon's menu, the result balloon (whose host it is) and the command lines of later
// starts.
class TSubvaneFrm final : public QObject, public TBaloonHost {
    Q_OBJECT
public:
    TSubvaneFrm();
    ~TSubvaneFrm() override;

    // Runs the program's own command line (once, when everything exists) or a forwarded one.
    void CheckParams(const std::optional<std::vector<std::string>>& params) {
        commandLine_.CheckParams(params);
    }

    // TBaloonHost
    void PokazOpisPoHashu(const std::string& path, const std::string& hash) override;
    void PobierzNapisyUpuszczone(const std::string& path) override;
    QMenu* MenuZasobnika() override { return &menu_.Menu(); }
    void ZakonczProgram() override { menu_.Zakoncz(); }
    void PrzypiszFilm(TWynikPoszukiwan& wynik) override;
    void ZglosBledneSkojarzenie(TWynikPoszukiwan& wynik) override;
    void ZglosZleNapisy(TWynikPoszukiwan& wynik) override;

    // For tests: the parts that are no windows (a test finds the windows among the top-level ones, as
    // the user does).
    struct TTestView {
        TPobieranieNapisow& pobieranie;
        TDownloadUi& downloads;
        TPierwszeUruchomienie& pierwszeUruchomienie;
        QMenu& menu;
    };
    TTestView TestView() { return {downloads_.Flow(), downloads_, pierwszeUruchomienie_, menu_.Menu()}; }

private:
    TFileManagerDesktop desktop_;
    TUnsavedSettingsNotice unsavedSettings_;
    const int uruchomien_; // the starts before this one
    TAktualizacjaFrm aktualizacja_{desktop_};
    TAdditionalMsgFrm additionalMsg_{desktop_};
    TReportBadSubsFrm reportBadSubs_;
    TAboutFrm about_{desktop_};
    TFilmInfofrm filmInfo_;
    TNapisyTestoweFrm napisyTestowe_;
    TPoprawkiFrm poprawki_;
    TCache_okladek cacheOkladek_; // the movie search's covers, for the whole run
    TwyszukiwarkaFrm wyszukiwarka_{cacheOkladek_, desktop_};
    TReportBadAssocationFrm reportBadAssocation_;
    TBaloonFrm baloon_{*this, desktop_};
    TMovieFileSearcherFrm movieFileSearcher_;
    TTrayIcon tray_;
    TDownloadUi downloads_{tray_, desktop_, aktualizacja_, additionalMsg_, baloon_, movieFileSearcher_};
    TWatchHost watch_{downloads_.Flow(), tray_}; // goes before the flow it feeds
    TKolejkaFrm kolejka_;
    TUploadHost uploadHost_{tray_, desktop_};
    TSubtitlesFileSearcherFrm upload_{uploadHost_};
    TCheckRegistryFrm checkRegistry_;
    TOpcjefrm opcje_{desktop_};
    TMovieFacts movieFacts_{desktop_, filmInfo_};
    TTrayMenu menu_;
    TCommandLineDispatch commandLine_;
    TPierwszeUruchomienie pierwszeUruchomienie_;
};

// Whether the media library loads. When it does not, says so and offers the download page of the
// program (opened through `desktop` on Yes); the program then ends.
bool SprawdzBibliotekeMediaInfo(TDesktop& desktop);

} // namespace subvane::forms
