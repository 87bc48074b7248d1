#pragma once

#include "app/PobieranieNapisow.h"
#include "platform/Desktop.h"

#include <QTimer>

#include <memory>
#include <string>

namespace subvane::forms {

class TAdditionalMsgFrm;
class TAktualizacjaFrm;
class TBaloonFrm;
class TMovieFileSearcherFrm;
class TTrayIcon;

// The download flow with the windows it reports to: message boxes in front of everything, the save
// dialog, the tray icon, results in the result balloon (and, on a desktop without a notification
// area, also as a desktop notification), the update and message windows. The flow is its own and
// goes first, so no download outlives the windows it reports to.
class TDownloadUi : public TPobieranieUi {
public:
    TDownloadUi(TTrayIcon& tray, TDesktop& desktop, TAktualizacjaFrm& aktualizacja,
                TAdditionalMsgFrm& wiadomosc, TBaloonFrm& baloon, TMovieFileSearcherFrm& movieFileSearcher);
    ~TDownloadUi() override;
    TDownloadUi(const TDownloadUi&) = delete;
    TDownloadUi& operator=(const TDownloadUi&) = delete;

    TPobieranieNapisow& Flow() { return flow_; }

    void Ostrzezenie(const std::string& text) override;
    bool Pytanie(const std::string& text) override;
    // Kept for the batch's summary, told once no download of the batch runs any more.
    void DoPodsumowania(const std::string& text) override;
    std::string MiejsceZapisu(const std::string& proposedName) override;
    void WyszukajFilmyWKatalogu(const std::string& folder, int lang) override;
    // The balloon shows once a batch of downloads is done (the pool is idle), not at every result of it.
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
    QTimer NaWierzchTimer;
    void NaWierzchTimerTimer();

private:
    // No download of the batch runs any more (the pool-idle flag is set too).
    bool PartiaZakonczona() const;
    // The batch's results as one notification (without a notification area), with what went wrong in
    // downloads nobody waits for.
    void PowiedzOPartii();

    TTrayIcon& tray_;
    TDesktop& desktop_;
    TAktualizacjaFrm& aktualizacja_;
    TAdditionalMsgFrm& wiadomosc_;
    TBaloonFrm& baloon_;
    TMovieFileSearcherFrm& movieFileSearcher_;
    bool noweWyniki_ = false; // results of the running batch the balloon has not shown yet
    struct TPartia {
        int wyniki = 0, pobrane = 0;
        std::string ostatni; // the video of the last result
        int uwagi = 0;
        std::string ostatniaUwaga;
    } partia_; // results and problems not told as a notification yet
    // Problems of unattended downloads that started none: told a moment later unless a batch runs.
    QTimer podsumowanie_;
    TPobieranieNapisow flow_{*this};
};

} // namespace subvane::forms
