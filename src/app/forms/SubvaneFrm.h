#pragma once

#include "app/CommandLine.h"
#include "app/NotifyMode.h"
#include "app/VideoAdvice.h"
#include "platform/forms/FileManager.h"
#include "ui/forms/BaloonFrm.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QWidget;
class QTimer;

namespace subvane {
class TCache_okladek;
class TPobieranieNapisow;
} // namespace subvane

namespace subvane::forms {

class TAboutFrm;
class TAdditionalMsgFrm;
class TAktualizacjaFrm;
class TCheckRegistryFrm;
class TDownloadUi;
class TFilmInfofrm;
class TKolejkaFrm;
class TMovieFileSearcherFrm;
class TNapisyTestoweFrm;
class TOpcjefrm;
class TReportBadSubsFrm;
class TPoprawkiFrm;
class TSubtitlesFileSearcherFrm;
class TTrayIcon;
class TUploadHost;
class TWindowEndpoint;
class TReportBadAssocationFrm;
class TwyszukiwarkaFrm;

enum class TOpisOpenMode { OpenFromFile, OpenFromHash };

// The program's main window. It is never visible: it owns the tray icon and its menu, the download
// flow, receives the command lines of later starts, and holds the other windows.
class TSubvaneFrm : public QObject, public TBaloonHost {
    Q_OBJECT
public:
    TSubvaneFrm();
    ~TSubvaneFrm() override;

    // Runs the program's own command line (once, when everything exists) or a forwarded one.
    void CheckParams(const std::optional<std::vector<std::string>>& params);

    void PokazOpis(TOpisOpenMode mode, const std::string& filePath, const std::string& fileHash);
    void PokazParametryTech(const std::string& filePath);
    // "Pobierz napisy (wybierz katalog)": a chosen folder goes to the movie-file searcher.
    void PobierzNapisyZKatalogu();
    // "Dodaj nowe": a chosen folder (starting at the last one) goes to the upload window.
    void DodajNoweNapisy();

    void PokazOpcje();
    // The tray menu where the pointer is (a start without arguments while the program runs).
    void PokazMenuPrzyWskazniku();

    // Offers an advice in a tray balloon (at most three times, never once opened).
    void ShowVideoAdviceBalloon(TVideoAdvice kind);

    // First run only: 3 s after the start, offers the test download once.
    QTimer* TestoweNapisyTimer;
    void TestoweNapisyTimerTimer();

    TKolejkaFrm& Kolejka() { return *kolejkaFrm_; }
    TNapisyTestoweFrm& NapisyTestowe() { return *napisyTestoweFrm_; }
    TFilmInfofrm& FilmInfo() { return *filmInfoFrm_; }
    TAktualizacjaFrm& Aktualizacja() { return *aktualizacjaFrm_; }
    TAdditionalMsgFrm& AdditionalMsg() { return *additionalMsgFrm_; }
    TReportBadSubsFrm& ReportBadSubs() { return *reportBadSubsFrm_; }
    TAboutFrm& About() { return *aboutFrm_; }
    TMovieFileSearcherFrm& MovieFileSearcher() { return *movieFileSearcherFrm_; }
    TSubtitlesFileSearcherFrm& SubtitlesFileSearcher() { return *subtitlesFileSearcherFrm_; }
    TCheckRegistryFrm& CheckRegistry() { return *checkRegistryFrm_; }
    TOpcjefrm& Opcje() { return *opcjeFrm_; }
    TPoprawkiFrm& Poprawki() { return *poprawkiFrm_; }
    TDesktop& Desktop() { return desktop_; }
    TPobieranieNapisow& Pobieranie() { return *flow_; }
    TDownloadUi& DownloadUi() { return *downloadUi_; }
    TwyszukiwarkaFrm& wyszukiwarkaFrm() { return *wyszukiwarkaFrm_; }
    TBaloonFrm& BaloonFrm() { return *baloonFrm_; }
    QMenu* Menu() { return menu_; }

    // TBaloonHost
    void PokazOpisPoHashu(const std::string& path, const std::string& hash) override;
    void PobierzNapisyUpuszczone(const std::string& path) override;
    QMenu* MenuZasobnika() override { return menu_; }
    void ZakonczProgram() override { Zakoncz(); }
    void PrzypiszFilm(TWynikPoszukiwan& wynik) override;
    void ZglosBledneSkojarzenie(TWynikPoszukiwan& wynik) override;
    void ZglosZleNapisy(TWynikPoszukiwan& wynik) override;

private:
    QMenu* CreateMenu();
    static std::vector<std::string> OwnArguments(); // the process's own, without the program path
    // Started with -handle=: to report to another program's window.
    static bool StartedForAnotherProgram();
    // The open dialog for videos ("Filmy"): one file or several.
    std::vector<std::string> ChooseVideoFiles(bool several = true, QWidget* parent = nullptr);
    void Komentarz(const std::string& target);
    // A download for one video; a file that cannot be read is said in a message box.
    void PobierzNapisyZPliku(const std::string& path, int lang);
    void Zakoncz();

    TFileManagerDesktop desktop_;
    tSubNotifyMode PokazBalloon; // the default way to report a download
    QMenu* menu_;
    TTrayIcon* tray_ = nullptr;
    std::unique_ptr<TDownloadUi> downloadUi_;
    std::unique_ptr<TPobieranieNapisow> flow_;
    TKolejkaFrm* kolejkaFrm_;
    TPoprawkiFrm* poprawkiFrm_;
    TFilmInfofrm* filmInfoFrm_;
    TNapisyTestoweFrm* napisyTestoweFrm_;
    TAktualizacjaFrm* aktualizacjaFrm_;
    TAdditionalMsgFrm* additionalMsgFrm_;
    TReportBadSubsFrm* reportBadSubsFrm_;
    TAboutFrm* aboutFrm_;
    TMovieFileSearcherFrm* movieFileSearcherFrm_;
    std::unique_ptr<TUploadHost> uploadHost_;
    TSubtitlesFileSearcherFrm* subtitlesFileSearcherFrm_;
    std::unique_ptr<TCache_okladek> cacheOkladek_; // the movie search's covers, for the whole run
    TwyszukiwarkaFrm* wyszukiwarkaFrm_;
    TReportBadAssocationFrm* reportBadAssocationFrm_;
    TBaloonFrm* baloonFrm_;
    TCheckRegistryFrm* checkRegistryFrm_;
    TOpcjefrm* opcjeFrm_;
    TWindowEndpoint* endpoint_;
};

// Whether the media library loads. When it does not, says so and offers the download page of the
// program (opened through `desktop` on Yes); the program then ends.
bool SprawdzBibliotekeMediaInfo(TDesktop& desktop);

} // namespace subvane::forms
