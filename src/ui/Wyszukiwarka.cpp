#include "ui/Wyszukiwarka.h"

#include <algorithm>

namespace subvane {

TWyszukiwarka::TWyszukiwarka(TWyszukiwarkaWidok& widok, TCache_okladek& cache, THttpGet get)
    : widok_(widok), cache_(cache), get_(std::move(get)), self_(std::make_shared<TWyszukiwarka*>(this)) {}

TWyszukiwarka::~TWyszukiwarka() {
    for (auto& watek : watki_)
        watek->Terminate();
    watki_.clear(); // each waits for its thread; their queued ends find no search any more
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
    widok_.UruchomTimer(kZwlokaMs);
    oczekuje_ = true;
}

void TWyszukiwarka::Przerwij() {
    if (watek_)
        watek_->Terminate();
    watek_ = nullptr;
}

void TWyszukiwarka::TimerSzukania() {
    if (!oczekuje_) {
        widok_.ZatrzymajTimer();
        return;
    }
    widok_.UruchomTimer(kPonowienieMs);
    Przerwij(); // a search still without an answer after 10 s gives way to a new try
    auto watek = std::make_unique<TThread_wyszukaj_filmy>(ostTytul_, ostRok_, ostRodzaj_, get_);
    TThread_wyszukaj_filmy* started = watek.get();
    watki_.push_back(std::move(watek));
    watek_ = started;
    postep_ = 1;
    widok_.UstawPostep(postep_);
    std::weak_ptr<TWyszukiwarka*> self = self_;
    started->Start(
        [self, started] {
            if (auto s = self.lock())
                (*s)->Krok(started);
        },
        [self, started] {
            if (auto s = self.lock())
                (*s)->Koniec(started);
        });
    widok_.Loguj("watek uruchomiony");
}

void TWyszukiwarka::Krok(const TThread_wyszukaj_filmy* watek) {
    if (watek != watek_)
        return;
    postep_ = std::min(postep_ + 1, kMaxPostep);
    widok_.UstawPostep(postep_);
}

void TWyszukiwarka::Koniec(TThread_wyszukaj_filmy* watek) {
    auto it = std::find_if(watki_.begin(), watki_.end(), [&](const auto& w) { return w.get() == watek; });
    if (it == watki_.end())
        return;
    std::unique_ptr<TThread_wyszukaj_filmy> ended = std::move(*it);
    watki_.erase(it);
    ended->Wait();
    // A replaced search, a cancelled one or one without an answer changes nothing; while the search is
    // pending the timer tries again.
    if (ended.get() != watek_)
        return;
    watek_ = nullptr;
    if (ended->rc != 1)
        return;
    widok_.UstawPostep(kMaxPostep);
    wyniki_ = std::move(ended->wyniki_wyszuk);
    widok_.Loguj("watek zakonczyl sie");
    oczekuje_ = false;
    for (const TFilmItem& film : wyniki_)
        cache_.zwroc_okladke(film.OkladkaURL); // starts the downloads
    widok_.PokazWyniki();
}

bool TWyszukiwarka::WczytajOkladki(const std::function<void(std::size_t, const TJpegImage&)>& ustaw) {
    bool wszystkie = true;
    for (std::size_t i = 0; i < wyniki_.size(); ++i) {
        if (wyniki_[i].OkladkaURL.empty())
            continue;
        if (const TJpegImage* okladka = cache_.zwroc_okladke(wyniki_[i].OkladkaURL))
            ustaw(i, *okladka);
        else if (cache_.Pobiera(wyniki_[i].OkladkaURL))
            wszystkie = false;
    }
    return wszystkie;
}

} // namespace subvane
