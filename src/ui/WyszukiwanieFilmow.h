#pragma once

#include "platform/HttpClient.h"
#include "service/svMovie.h"

#include <array>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace subvane {

// One movie found by the service's movie search.
struct TFilmItem {
    std::string OkladkaURL; // cover thumbnail address
    std::string Id;
    std::string Tytul_pl;
    std::string tytul_org;
    std::string kraj;
    std::string gatunek;
    std::array<std::string, kLinkSerwisCount> Linki; // indexed by TLinkSerwis
    std::string rok;
    bool serial = false;
    double ocena = 0; // average user rating 0-10, 0 when none
};

// The text without blanks (spaces, tabs, line breaks) at either end.
std::string Przytnij(std::string_view text);

// What the search looks for: 0 movies and series, 1 series, 2 movies (the kind list's index).
enum TRodzajFilmu { rfWszystko = 0, rfSerial = 1, rfFilm = 2 };

// An HTTP GET as the search and the cover cache make it; tests hand in their own.
using THttpGet = std::function<THttpAnswer(const std::string& url, const THttpProgress& progress)>;
// HttpGet with the program's time-outs and a bound of `maxBytes` on the answer.
THttpGet ZwyklePobieranie(std::size_t maxBytes);

// No search answer is read beyond this size, and no more matches than this are taken from one (the
// window shows them for the user to pick one, not the whole catalogue).
inline constexpr std::size_t kMaxOdpowiedzWyszukiwania = std::size_t{4} << 20;
inline constexpr std::size_t kMaxWynikowWyszukiwania = 200;

// The search's address: setting `adres_api` + "/api/api-movie-search.php?mode=get&client=vidora&search="
// + the title percent-encoded (RFC 3986 unreserved characters stay, so "&", "#", "+" and "%" in a title
// cannot change the query; Polish letters come out as "%C4%85" ...) + "&search_year=" + the year (encoded
// the same way; digits stay) + "&search_kind=" + the kind.
std::string AdresWyszukiwania(std::string_view tytul, std::string_view rok, int rodzaj);

// Reads a search answer into `wyniki` (emptied first): a "status" other than "success" gives no
// matches; a movie without "id" is skipped; the matches after the first kMaxWynikowWyszukiwania are
// left out. `krok` is called once for every "movie" element read; when it returns false reading
// stops and the result is false. Throws EXmlParseError for an answer
// that is not well-formed XML.
bool CzytajWynikiWyszukiwania(std::string_view xml, std::vector<TFilmItem>& wyniki,
                              const std::function<bool()>& krok = {});

// Fetches and reads one search (no retries), calling `krok` as CzytajWynikiWyszukiwania does. A stop
// requested through `stop` breaks off the download. Empty when it worked; otherwise why not, for the
// user.
std::string WyszukajFilmy(const std::string& tytul, const std::string& rok, int rodzaj, const THttpGet& get,
                          std::vector<TFilmItem>& wyniki, const std::function<bool()>& krok = {},
                          std::stop_token stop = {});

// Width of the full stars over empty stars `pelna` pixels wide: round(ocena / 10 × pelna), halves
// to even, within 0..pelna.
int SzerokoscGwiazdek(double ocena, int pelna);

// The outside-site link icons a row shows, left to right (Filmweb, FDb, IMDb, Stopklatka, Onet, WP),
// only those with a link.
std::vector<TLinkSerwis> IkonyLinkow(const TFilmItem& film);

// The title a row shows: the Polish title, " (original)" when there is one, " - 2009r." when the year
// has more than 3 characters.
std::string OpisTytulu(const TFilmItem& film);

} // namespace subvane
