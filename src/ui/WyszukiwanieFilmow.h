#pragma once

#include "platform/HttpClient.h"
#include "service/svMovie.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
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

// No search answer is read beyond this size.
inline constexpr std::size_t kMaxOdpowiedzWyszukiwania = std::size_t{4} << 20;

// The search's address: setting `adres_api` + "/api/api-movie-search.php?mode=get&client=vidora&search="
// + the title percent-encoded (RFC 3986 unreserved characters stay, so "&", "#", "+" and "%" in a title
// cannot change the query; Polish letters come out as "%C4%85" ...) + "&search_year=" + the year (encoded
// the same way; digits stay) + "&search_kind=" + the kind.
std::string AdresWyszukiwania(std::string_view tytul, std::string_view rok, int rodzaj);

// Reads a search answer into `wyniki` (emptied first): a "status" other than "success" gives no
// matches; a movie without "id" is skipped. `krok` is called once for every "movie" element read;
// when it returns false reading stops and the result is false. Throws EXmlParseError for an answer
// that is not well-formed XML.
bool CzytajWynikiWyszukiwania(std::string_view xml, std::vector<TFilmItem>& wyniki,
                              const std::function<bool()>& krok = {});

// Fetches and reads one search (no retries), calling `krok` as CzytajWynikiWyszukiwania does. `stop`
// set breaks off the download. Empty when it worked; otherwise why not, for the user.
std::string WyszukajFilmy(const std::string& tytul, const std::string& rok, int rodzaj, const THttpGet& get,
                          std::vector<TFilmItem>& wyniki, const std::function<bool()>& krok = {},
                          const std::atomic<bool>* stop = nullptr);

// Width of the full stars over empty stars `pelna` pixels wide: round(ocena / 10 × pelna), halves
// to even, within 0..pelna.
int SzerokoscGwiazdek(double ocena, int pelna);

// The outside-site link icons a row shows, left to right (Filmweb, FDb, IMDb, Stopklatka, Onet, WP),
// only those with a link.
std::vector<TLinkSerwis> IkonyLinkow(const TFilmItem& film);

// The title a row shows: the Polish title, " (original)" when there is one, " - 2009r." when the year
// has more than 3 characters.
std::string OpisTytulu(const TFilmItem& film);

// One search on a thread of its own. Its steps and its end are handed to the main thread (queued);
// the object must outlive both, and its destructor waits for the thread.
class TThread_wyszukaj_filmy {
public:
    TThread_wyszukaj_filmy(std::string tytul, std::string rok, int rodzaj, THttpGet get);
    ~TThread_wyszukaj_filmy();
    TThread_wyszukaj_filmy(const TThread_wyszukaj_filmy&) = delete;
    TThread_wyszukaj_filmy& operator=(const TThread_wyszukaj_filmy&) = delete;

    // `krok` runs on the main thread once per movie read, `koniec` once when the thread has ended.
    void Start(std::function<void()> krok, std::function<void()> koniec);
    // Asks the thread to stop: a download in progress is broken off, and rc stays 0.
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Waits for the thread to end.
    void Wait();

    const std::string tytul;
    const std::string rok;
    const int rodzaj;
    int rc = 0; // 1 when the search ran to its end without being asked to stop (read after `koniec`)
    std::string blad;
    std::vector<TFilmItem> wyniki_wyszuk;

private:
    THttpGet get_;
    std::atomic<bool> terminated_{false};
    std::thread thread_;
};

} // namespace subvane
