#pragma once

#include "app/PobieranieNapisow.h"

#include <string>
#include <vector>

namespace subvane::test {

// The download flow's surroundings answering "no" to everything and showing nothing; it keeps where
// each finished download's subtitles were written (empty when none were).
struct TQuietDownloadUi : TPobieranieUi {
    std::vector<std::string> saved;

    void Ostrzezenie(const std::string&) override {}
    bool Pytanie(const std::string&) override { return false; }
    std::string MiejsceZapisu(const std::string&) override { return {}; }
    void WyszukajFilmyWKatalogu(const std::string&, int) override {}
    void DodajWynik(std::shared_ptr<TWynikPoszukiwan>, std::shared_ptr<TsvBanner>) override {}
    void PokazAktualizacje(std::shared_ptr<TsvUpdateInfo>) override {}
    void PokazWiadomosc(const std::string&) override {}
    void OtworzStrone(const std::string&) override {}
    void AnimacjaPobierania(bool) override {}
    void PodpowiedzIkony(const std::string&) override {}
    void BaloonFrmSend2Top() override {}
    void WlaczNaWierzchTimer() override {}
    void Zakonczono(const TPobierzNapisyTask&, const std::string& savedPath) override {
        saved.push_back(savedPath);
    }
    void Blad(const std::string&) override {}
};

} // namespace subvane::test
