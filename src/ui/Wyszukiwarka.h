#pragma once

#include "ui/CacheOkladek.h"
#include "ui/WyszukiwanieFilmow.h"

#include <functional>
#include <memory>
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
    // One line of the diagnostic log.
    virtual void Loguj(const std::string& tekst) = 0;
};

// The search behind the movie search window, without the window: which field changes start a search,
// the debounce timer, the search thread with its progress, and the covers of the matches. A search
// waits 500 ms after the last change, then runs on its own thread; while no answer has come it is
// tried again every 10 s. A newer search always wins: the answer of one it replaced is dropped.
class TWyszukiwarka {
public:
    static constexpr int kMaxPostep = 16;
    static constexpr int kZwlokaMs = 500;
    static constexpr int kPonowienieMs = 10000;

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
    bool WczytajOkladki(const std::function<void(std::size_t, const TJpegImage&)>& ustaw);

    const std::vector<TFilmItem>& Wyniki() const { return wyniki_; }
    bool WatekPracuje() const { return watek_ != nullptr; }
    bool Oczekuje() const { return oczekuje_; }
    TCache_okladek& Cache() { return cache_; }

private:
    void Szukaj();
    void Krok(const TThread_wyszukaj_filmy* watek);
    void Koniec(TThread_wyszukaj_filmy* watek);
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
    TThread_wyszukaj_filmy* watek_ = nullptr;                    // the current search, or none
    std::vector<std::unique_ptr<TThread_wyszukaj_filmy>> watki_; // every thread not yet ended
    std::vector<TFilmItem> wyniki_;
    std::shared_ptr<TWyszukiwarka*> self_;
};

} // namespace subvane
