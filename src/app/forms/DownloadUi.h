#pragma once

#include "app/PobieranieNapisow.h"
#include "platform/Desktop.h"

#include <memory>

class QTimer;

namespace subvane::forms {

class TAdditionalMsgFrm;
class TAktualizacjaFrm;
class TBaloonFrm;
class TMovieFileSearcherFrm;
class TTrayIcon;

// The download flow's questions and reports as the desktop program shows them: message boxes in
// front of everything, the save dialog, the tray icon, results in the result balloon (and, on a
// desktop without a notification area, also as a desktop notification), the update and message
// windows.
class TDownloadUi : public TPobieranieUi {
public:
    TDownloadUi(TTrayIcon& tray, TDesktop& desktop, TAktualizacjaFrm& aktualizacja,
                TAdditionalMsgFrm& wiadomosc);
    ~TDownloadUi() override;
    TDownloadUi(const TDownloadUi&) = delete;
    TDownloadUi& operator=(const TDownloadUi&) = delete;

    void SetFlow(TPobieranieNapisow* flow) { flow_ = flow; }
    void SetBaloon(TBaloonFrm* baloon) { baloon_ = baloon; }
    void SetMovieFileSearcher(TMovieFileSearcherFrm* searcher) { movieFileSearcher_ = searcher; }

    void Ostrzezenie(const std::string& text) override;
    bool Pytanie(const std::string& text) override;
    std::string MiejsceZapisu(const std::string& proposedName) override;
    void WyszukajFilmyWKatalogu(const std::string& folder, int lang) override;
    void DodajWynik(std::shared_ptr<TWynikPoszukiwan> wynik, std::shared_ptr<TsvBanner> banner) override;
    void PokazAktualizacje(std::shared_ptr<TsvUpdateInfo> updateInfo) override;
    void PokazWiadomosc(const std::string& url) override;
    void OtworzStrone(const std::string& url) override;
    void AnimacjaPobierania(bool on) override;
    void PodpowiedzIkony(const std::string& hint) override;
    void BaloonFrmSend2Top() override;
    void WlaczNaWierzchTimer() override;
    void Zakonczono(const TPobierzNapisyTask&, const std::string&) override {}
    void Blad(const std::string& message) override;

    // 2.5 s after a browser page opened for a download: the balloon back in front (when no download
    // runs any more), and the advice that fits a single result offered.
    QTimer* NaWierzchTimer;
    void NaWierzchTimerTimer();

private:
    TTrayIcon& tray_;
    TDesktop& desktop_;
    TAktualizacjaFrm& aktualizacja_;
    TAdditionalMsgFrm& wiadomosc_;
    TPobieranieNapisow* flow_ = nullptr;
    TBaloonFrm* baloon_ = nullptr;
    TMovieFileSearcherFrm* movieFileSearcher_ = nullptr;
};

} // namespace subvane::forms
