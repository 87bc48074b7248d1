#include "ui/WyszukiwanieFilmow.h"

#include "platform/Launcher.h"
#include "platform/XmlDocument.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cmath>

namespace subvane {

THttpGet ZwyklePobieranie(std::size_t maxBytes) {
    return [maxBytes](const std::string& url, const THttpProgress& progress) {
        THttpLimits limits;
        limits.maxAnswerBytes = maxBytes;
        return HttpGet(url, limits, progress);
    };
}

std::string AdresWyszukiwania(std::string_view tytul, std::string_view rok, int rodzaj) {
    std::string url = Setting(ustawienia::adres_api);
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url + "/api/api-movie-search.php?mode=get&client=vidora&search=" + PercentEncode(tytul) +
           "&search_year=" + PercentEncode(rok) + "&search_kind=" + std::to_string(rodzaj);
}

std::string Przytnij(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return {};
    return std::string(text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1));
}

namespace {

TFilmItem CzytajFilm(const TXmlElement& movie) {
    TFilmItem film;
    const TXmlElement opis = movie.Child("description");
    opis.ReadText("id", film.Id);
    film.Tytul_pl = Przytnij(opis.Child("titles").Child("polish").Text());
    film.tytul_org = Przytnij(opis.Child("titles").Child("original").Text());
    opis.Child("country").ReadText("pl", film.kraj);
    const TXmlElement linki = opis.Child("direct_links");
    for (const TLinkSerwisInfo& site : kDirectLinks)
        linki.ReadText(site.element, film.Linki[site.serwis]);
    opis.Child("genre").ReadText("pl", film.gatunek);
    // A rating that is no number shows no stars rather than losing the whole answer.
    try {
        opis.Child("user_rating").ReadFloat("average_rating", film.ocena);
    } catch (const ETextConvertError&) {
        film.ocena = 0;
    }
    opis.ReadText("year", film.rok);
    if (const TXmlElement serial = opis.Child("tv_series"))
        film.serial = Przytnij(serial.Text()) == "1";
    movie.Child("covers").ReadText("cover_thumb_link", film.OkladkaURL);
    return film;
}

} // namespace

bool CzytajWynikiWyszukiwania(std::string_view xml, std::vector<TFilmItem>& wyniki,
                              const std::function<bool()>& krok) {
    wyniki.clear();
    TXmlDocument doc(xml);
    const TXmlElement result = doc.TopLevel("result");
    if (result.Child("status").Text() != "success")
        return true;
    for (TXmlElement movie = result.Child("movie"); movie; movie = movie.NextSibling()) {
        if (movie.Name() != "movie")
            continue;
        if (wyniki.size() == kMaxWynikowWyszukiwania)
            break;
        if (krok && !krok())
            return false;
        TFilmItem film = CzytajFilm(movie);
        if (!film.Id.empty())
            wyniki.push_back(std::move(film));
    }
    return true;
}

std::string WyszukajFilmy(const std::string& tytul, const std::string& rok, int rodzaj, const THttpGet& get,
                          std::vector<TFilmItem>& wyniki, const std::function<bool()>& krok,
                          std::stop_token stop) {
    wyniki.clear();
    const std::string url = AdresWyszukiwania(tytul, rok, rodzaj);
    THttpAnswer answer = get(url, [&stop](std::uint64_t, std::uint64_t) { return !stop.stop_requested(); });
    if (stop.stop_requested())
        return "Wyszukiwanie przerwane";
    if (!answer.error.empty())
        return "Wyszukiwarka filmów nie odpowiada (" + answer.error + ")";
    if (answer.status != 200)
        return "Wyszukiwarka filmów odpowiedziała błędem HTTP " + std::to_string(answer.status);
    try {
        if (!CzytajWynikiWyszukiwania(answer.body, wyniki, krok))
            return "Wyszukiwanie przerwane";
    } catch (const EXmlParseError& e) {
        return std::string("Odpowiedź wyszukiwarki filmów nie jest poprawnym XML: ") + e.what();
    }
    return {};
}

int SzerokoscGwiazdek(double ocena, int pelna) {
    const double width = std::nearbyint(ocena / 10 * pelna); // the default rounding: halves to even
    if (!(width > 0))
        return 0;
    return width >= pelna ? pelna : static_cast<int>(width);
}

std::vector<TLinkSerwis> IkonyLinkow(const TFilmItem& film) {
    std::vector<TLinkSerwis> ikony;
    for (TLinkSerwis site : {ls_filmweb, ls_fdb, ls_imdb, ls_stopklatka, ls_onet, ls_wp})
        if (!film.Linki[site].empty())
            ikony.push_back(site);
    return ikony;
}

std::string OpisTytulu(const TFilmItem& film) {
    std::string opis = film.Tytul_pl;
    if (!film.tytul_org.empty())
        opis += " (" + film.tytul_org + ")";
    if (film.rok.size() > 3)
        opis += " - " + film.rok + "r.";
    return opis;
}

} // namespace subvane
