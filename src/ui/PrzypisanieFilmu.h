#pragma once

#include "service/ApiSubvane.h"

#include <string>

namespace subvane {

// What the user is told after a request about a file's movie.
struct TKomunikat {
    enum TRodzaj { Blad, Informacja, Ostrzezenie } rodzaj;
    std::string tekst;
    bool przyjeto = false; // the service took the proposal
};

// The marker the movie search returns when the user goes back instead of picking a movie.
inline constexpr const char* kWrocDoModeracji = "wroc_do_moderacji";
// True for a movie id the search returned (neither empty nor the marker).
bool WybranoFilm(const std::string& id);

// Assigning a movie to a file that has none (the balloon's cover click).

// The information shown before the movie search opens; `nazwaPliku` without its folder.
std::string InformacjaOPrzypisaniu(const std::string& nazwaPliku);
// The request: the stored login and the association of the video's hash with the movie.
void PrzygotujPrzypisanie(TApiSubvane& api, const std::string& hash, const std::string& movieId);
// What the user is told once the request ended; `odpowiedz` is what Execute returned.
TKomunikat WynikPrzypisania(bool odpowiedz, const TApiSubvane& api);

} // namespace subvane
