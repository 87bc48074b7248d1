#include "app/Poprawka.h"

#include "settings/Settings.h"

#include <filesystem>

namespace subvane {

namespace {

bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

std::string SprawdzPoprawke(const TPoprawka& poprawka) {
    if (poprawka.film.empty())
        return "Proszę wskazać film, do którego chcesz dodać porawione napisy.";
    if (poprawka.napisy.empty())
        return "Proszę wskazać poprawione napisy.";
    for (const auto* path : {&poprawka.film, &poprawka.napisy})
        if (!IsFile(*path))
            return "Plik: " + *path + " nie istnieje!";
    if (IsBlank(poprawka.opis))
        return "Koniecznie opisz rodzaj wprowadzonych poprawek.";
    return {};
}

std::string PotwierdzeniePoprawki(const TPoprawka& poprawka) {
    return "Twoja poprawka:\r\n\r\nFilm: " + poprawka.film + "\r\n\r\nNapisy: " + poprawka.napisy +
           "\r\n\r\nOpis: " + poprawka.opis + "\r\n\r\nCzy na pewno chcesz wysłać powyższą poprawkę?";
}

TWysylkaPoprawki::TWysylkaPoprawki(const TPoprawka& poprawka)
    : film(poprawka.film), napisy(film.video_fps_float()) {}

std::unique_ptr<TWysylkaPoprawki> PrzygotujPoprawke(const TPoprawka& poprawka) {
    auto wysylka = std::make_unique<TWysylkaPoprawki>(poprawka);
    wysylka->napisy.LoadFromFile(poprawka.napisy);
    if (wysylka->napisy.TypNapisow() == tnUnknown)
        return nullptr;
    wysylka->api.user_nick = Setting(ustawienia::nick);
    wysylka->api.user_password = Setting(ustawienia::pass);
    wysylka->api.SendChangedSubtitles(&wysylka->napisy, &wysylka->film, wysylka->napisy.autor(),
                                      poprawka.opis);
    return wysylka;
}

TWynikPoprawki WynikPoprawki(bool answered, const TApiSubvane& api) {
    if (!answered)
        return {TWynikPoprawki::Blad, "Błąd podczas wysłania poprawki na serwer."};
    if (api.StatusChangedSubtitles)
        return {TWynikPoprawki::Wyslana, "Poprawka została wysłana - oczekuje na moderację."};
    return {TWynikPoprawki::Odrzucona, api.ErrorChangedSubtitles};
}

} // namespace subvane
