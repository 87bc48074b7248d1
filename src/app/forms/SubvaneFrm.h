#pragma once

#include "app/CommandLine.h"
#include "app/NotifyMode.h"
#include "platform/forms/FileManager.h"
#include "ui/forms/BaloonFrm.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QTimer;

namespace subvane {
class TPobieranieNapisow;
}

namespace subvane::forms {

class TDownloadUi;
class TFilmInfofrm;
class TKolejkaFrm;
class TNapisyTestoweFrm;
class TTrayIcon;
class TWindowEndpoint;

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

    // First run only: 3 s after the start, offers the test download once.
    QTimer* TestoweNapisyTimer;
    void TestoweNapisyTimerTimer();

    TKolejkaFrm& Kolejka() { return *kolejkaFrm_; }
    TNapisyTestoweFrm& NapisyTestowe() { return *napisyTestoweFrm_; }
    TFilmInfofrm& FilmInfo() { return *filmInfoFrm_; }
    TDesktop& Desktop() { return desktop_; }
    TPobieranieNapisow& Pobieranie() { return *flow_; }
    TDownloadUi& DownloadUi() { return *downloadUi_; }
    TBaloonFrm& BaloonFrm() { return *baloonFrm_; }
    QMenu* Menu() { return menu_; }

    // TBaloonHost
    void PokazOpisPoHashu(const std::string& path, const std::string& hash) override;
    void PobierzNapisyUpuszczone(const std::string& path) override;
    QMenu* MenuZasobnika() override { return menu_; }
    void ZakonczProgram() override { Zakoncz(); }

private:
    QMenu* CreateMenu();
    std::vector<std::string> ChooseVideoFiles();
    void Komentarz(const std::string& target);
    void Zakoncz();

    TFileManagerDesktop desktop_;
    tSubNotifyMode PokazBalloon; // the default way to report a download
    QMenu* menu_;
    TTrayIcon* tray_;
    std::unique_ptr<TDownloadUi> downloadUi_;
    std::unique_ptr<TPobieranieNapisow> flow_;
    TKolejkaFrm* kolejkaFrm_;
    TFilmInfofrm* filmInfoFrm_;
    TNapisyTestoweFrm* napisyTestoweFrm_;
    TBaloonFrm* baloonFrm_;
    TWindowEndpoint* endpoint_;
};

// Whether the media library loads. When it does not, says so and offers the download page of the
// program (opened through `desktop` on Yes); the program then ends.
bool SprawdzBibliotekeMediaInfo(TDesktop& desktop);

} // namespace subvane::forms
