#pragma once

#include "app/PobieranieNapisow.h"

#include <string>

namespace subvane::cli {

// The download flow's questions and outcomes on a terminal, for `subvane get` and `subvane watch`.
// One line per video on stdout in the words the desktop program uses ("Pobrano napisy: <written
// path>", "Nie znaleziono napisów: <video>"), or with --json an object with `path`, `outcome` and
// `subtitles`; everything else goes to stderr.
class TTerminalUi : public TPobieranieUi {
public:
    // `out`: where the first save goes without asking (--out). A watcher (`attended` false) asks
    // nothing: every question is answered "no", nothing is offered to open, and a download whose
    // subtitles have no place to go is only told.
    TTerminalUi(std::string out, bool attended);

    void SetFlow(TPobieranieNapisow& flow, tSubNotifyMode notify) {
        flow_ = &flow;
        notify_ = notify;
    }

    void Ostrzezenie(const std::string& text) override;
    void Blad(const std::string& message) override;
    bool Pytanie(const std::string& text) override;
    std::string MiejsceZapisu(const std::string& proposedName) override;
    void WyszukajFilmyWKatalogu(const std::string& folder, int lang) override;
    void DodajWynik(std::shared_ptr<TWynikPoszukiwan>, std::shared_ptr<TsvBanner>) override {}
    void PokazAktualizacje(std::shared_ptr<TsvUpdateInfo> updateInfo) override;
    void PokazWiadomosc(const std::string& url) override;
    void OtworzStrone(const std::string& url) override;
    void AnimacjaPobierania(bool) override {}
    void PodpowiedzIkony(const std::string&) override {}
    void BaloonFrmSend2Top() override {}
    void WlaczNaWierzchTimer() override {}
    void Zakonczono(const TPobierzNapisyTask& task, const std::string& savedPath) override;

    int Errors() const { return errors_; }
    int NotFound() const { return notFound_; }

private:
    void Outcome(const std::string& what, const char* outcome, const std::string& subtitles);

    std::string out_;
    const bool attended_;
    TPobieranieNapisow* flow_ = nullptr;
    tSubNotifyMode notify_;
    int errors_ = 0;
    int notFound_ = 0;
};

} // namespace subvane::cli
