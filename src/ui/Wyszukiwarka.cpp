#include "ui/Wyszukiwarka.h"

#include "platform/BackgroundWork.h"
#include "platform/MainThread.h"

#include <algorithm>

namespace subvane {

struct TWyszukiwarka::TProba {
    const std::string tytul, rok;
    const int rodzaj;
    std::string blad; // why it found nothing, for the user; empty when it has an answer
    std::vector<TFilmItem> wyniki;
};

TWyszukiwarka::TWyszukiwarka(TWyszukiwarkaWidok& widok, TCache_okladek& cache, THttpGet get)
    : widok_(widok), cache_(cache), get_(std::move(get)) {}

TWyszukiwarka::~TWyszukiwarka() {
    Przerwij();
}

void TWyszukiwarka::ZmianaTytulu(const std::string& tekst) {
    tytul_ = tekst;
    std::string tytul = Przytnij(tekst);
    if (tytul.empty() || tytul == ostTytul_)
        return;
    ostTytul_ = tytul;
    Szukaj();
}

void TWyszukiwarka::ZmianaRoku(const std::string& tekst) {
    rok_ = tekst;
    if ((tekst.size() != 4 && !tekst.empty()) || tekst == ostRok_)
        return;
    ostRok_ = tekst;
    Szukaj();
}

void TWyszukiwarka::ZmianaRodzaju(int rodzaj) {
    rodzaj_ = rodzaj;
    if (rodzaj == ostRodzaj_)
        return;
    ostRodzaj_ = rodzaj;
    Szukaj();
}

void TWyszukiwarka::UstawRodzajBezSzukania(int rodzaj) {
    rodzaj_ = ostRodzaj_ = rodzaj;
}

void TWyszukiwarka::Szukaj() {
    // With an empty title field a changed year or kind would list the whole catalogue.
    if (Przytnij(tytul_).empty())
        return;
    widok_.PokazSzukanie();
    Przerwij();
    nieudane_ = 0;
    widok_.UruchomTimer(kZwlokaMs);
    oczekuje_ = true;
}

// Steps and the end of an attempt that was stopped never run: both reach the main thread only while
// no stop was requested, and stops are requested on the main thread.
void TWyszukiwarka::Przerwij() {
    stop_.request_stop();
    proba_.reset();
}

void TWyszukiwarka::TimerSzukania() {
    if (!oczekuje_) {
        widok_.ZatrzymajTimer();
        return;
    }
    widok_.UruchomTimer(kPonowienieMs);
    if (!proba_) // an attempt still under way is given its time
        Probuj();
}

void TWyszukiwarka::Probuj() {
    auto proba = std::make_shared<TProba>(TProba{ostTytul_, ostRok_, ostRodzaj_, {}, {}});
    proba_ = proba;
    postep_ = 1;
    widok_.UstawPostep(postep_);
    stop_ = RunInBackground(
        [this, proba, get = get_](std::stop_token stop) {
            const auto krok = [&] {
                MainThread::Queue([this, proba, stop] {
                    if (!stop.stop_requested())
                        Krok(proba.get());
                });
                return !stop.stop_requested();
            };
            proba->blad =
                WyszukajFilmy(proba->tytul, proba->rok, proba->rodzaj, get, proba->wyniki, krok, stop);
        },
        [this, proba] { Koniec(proba); });
    widok_.Loguj("watek uruchomiony");
}

void TWyszukiwarka::Krok(const TProba* proba) {
    if (proba != proba_.get())
        return;
    postep_ = std::min(postep_ + 1, kMaxPostep);
    widok_.UstawPostep(postep_);
}

void TWyszukiwarka::Koniec(const std::shared_ptr<TProba>& proba) {
    if (proba != proba_)
        return;
    proba_.reset();
    if (!proba->blad.empty()) {
        widok_.Loguj(proba->blad);
        if (++nieudane_ < kMaxProb)
            return; // the timer tries again
        const std::string tekst = "Nie udało się wyszukać filmów: " + proba->blad;
        oczekuje_ = false;
        widok_.ZatrzymajTimer();
        widok_.Loguj(tekst);
        widok_.PokazBlad(tekst);
        return;
    }
    widok_.UstawPostep(kMaxPostep);
    wyniki_ = std::move(proba->wyniki);
    widok_.Loguj("watek zakonczyl sie");
    oczekuje_ = false;
    for (const TFilmItem& film : wyniki_)
        cache_.zwroc_okladke(film.OkladkaURL); // queues their fetches
    widok_.PokazWyniki();
}

bool TWyszukiwarka::WczytajOkladki(const std::function<void(std::size_t, const TRgbImage&)>& ustaw) {
    bool wszystkie = true;
    for (std::size_t i = 0; i < wyniki_.size(); ++i) {
        if (wyniki_[i].OkladkaURL.empty())
            continue;
        if (const TRgbImage* okladka = cache_.zwroc_okladke(wyniki_[i].OkladkaURL))
            ustaw(i, *okladka);
        else if (cache_.Pobiera(wyniki_[i].OkladkaURL))
            wszystkie = false;
    }
    return wszystkie;
}

} // namespace subvane
