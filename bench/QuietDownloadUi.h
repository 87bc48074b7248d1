#pragma once

#include "app/PobieranieNapisow.h"

namespace subvane::bench {

// The download flow's program around it for the benches: it asks nothing and shows nothing, and
// counts the downloads that ended.
struct TQuietUi : TPobieranieUi {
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
    void Zakonczono(const TPobierzNapisyTask&, const std::string&) override { ++finished; }
    void Blad(const std::string&) override {}
    int finished = 0;
};

} // namespace subvane::bench
