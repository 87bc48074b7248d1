#pragma once

#include "ui/CacheOkladek.h"
#include "ui/WyszukiwanieFilmow.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace subvane {

// What the movie search window shows while the search below works.
class TWyszukiwarkaWidok {
public:
    virtual ~TWyszukiwarkaWidok() = default;
    // Rows and the not-found panel hidden, the progress bar busy, the searching panel shown.
    virtual void PokazSzukanie() = 0;
    // The progress bar at `pozycja` (of kMaxPostep).
    virtual void UstawPostep(int pozycja) = 0;
    // (Re)starts the search timer with `ms`; it calls TWyszukiwarka::TimerSzukania when it fires.
    virtual void UruchomTimer(int ms) = 0;
    virtual void ZatrzymajTimer() = 0;
    // The matches (Wyniki()) arrived: rows built, or the not-found panel when there are none.
    virtual void PokazWyniki() = 0;
    // The search gave up: the progress stops and the results' place shows `tekst`.
    virtual void PokazBlad(const std::string& tekst) = 0;
    // One line of the diagnostic log.
    virtual void Loguj(const std::string& tekst) = 0;
};

// The search behind the movie search window, without the window: which field changes start a search,
// the debounce timer, the attempts in the background with their progress, and the covers of the
// matches. A search waits 500 ms after the last change, then runs in the background. Every 10 s
// without an answer it is tried again, unless its attempt is still under way (a slow service gets to
// answer); after kMaxProb attempts that ended without an answer it gives up and says why. A newer
// search always wins: the attempt of one it replaced is broken off and its answer dropped.
class TWyszukiwarka {
public:
    static constexpr int kMaxPostep = 16;
    static constexpr int kZwlokaMs = 500;
    static constexpr int kPonowienieMs = 10000;
    static constexpr int kMaxProb = 3;

    TWyszukiwarka(TWyszukiwarkaWidok& widok, TCache_okladek& cache, THttpGet get);
    ~TWyszukiwarka();
    TWyszukiwarka(const TWyszukiwarka&) = delete;
    TWyszukiwarka& operator=(const TWyszukiwarka&) = delete;

    // The fields changed (the window calls these from its fields' change signals).
    void ZmianaTytulu(const std::string& tekst);
    void ZmianaRoku(const std::string& tekst);
    void ZmianaRodzaju(int rodzaj);
    // A kind set without searching for it (a series file preselects "Serial").
    void UstawRodzajBezSzukania(int rodzaj);

    void TimerSzukania();

    // Cover polling: hands each match's cover that has arrived to `ustaw` (index, picture); true when
    // no cover of a match is still being downloaded (a failed download is not tried again).
    bool WczytajOkladki(const std::function<void(std::size_t, const TRgbImage&)>& ustaw);

    const std::vector<TFilmItem>& Wyniki() const { return wyniki_; }
    bool WatekPracuje() const { return proba_ != nullptr; }
    bool Oczekuje() const { return oczekuje_; }
    TCache_okladek& Cache() { return cache_; }

private:
    struct TProba; // one attempt, shared with its background work

    void Szukaj();
    void Probuj();
    void Krok(const TProba* proba);
    void Koniec(const std::shared_ptr<TProba>& proba);
    void Przerwij();

    TWyszukiwarkaWidok& widok_;
    TCache_okladek& cache_;
    THttpGet get_;
    // what the fields hold now, and what was last searched for
    std::string tytul_, rok_;
    int rodzaj_ = 0;
    std::string ostTytul_, ostRok_;
    int ostRodzaj_ = 0;
    bool oczekuje_ = false;
    int postep_ = 0;
    std::shared_ptr<TProba> proba_; // the attempt under way for the current search, or none
    std::stop_source stop_;         // its stop
    int nieudane_ = 0;              // attempts of the current search that ended without an answer
    std::vector<TFilmItem> wyniki_;
};

} // namespace subvane
