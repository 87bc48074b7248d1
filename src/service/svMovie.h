#pragma once

#include "platform/Image.h"
#include "platform/XmlDocument.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace subvane {

// The outside movie sites whose page addresses for a movie the answer may carry, in this order.
enum TLinkSerwis { ls_filmweb, ls_imdb, ls_fdb, ls_stopklatka, ls_wp, ls_onet };
inline constexpr std::size_t kLinkSerwisCount = 6;

struct TLinkSerwisInfo {
    TLinkSerwis serwis;
    std::string_view element; // child of "direct_links": the site's domain, its dot written as "_"
    std::string_view name;    // the enumerator's name, "ls_filmweb", ...
    std::string_view site;    // the site's name as people know it
};

// The one table of the six "direct_links" children, in the order they are read.
inline constexpr TLinkSerwisInfo kDirectLinks[kLinkSerwisCount] = {
    {ls_imdb, "imdb_com", "ls_imdb", "IMDb"}, {ls_filmweb, "filmweb_pl", "ls_filmweb", "Filmweb"},
    {ls_fdb, "fdb_pl", "ls_fdb", "FDb"},      {ls_stopklatka, "stopklatka_pl", "ls_stopklatka", "Stopklatka"},
    {ls_onet, "onet_pl", "ls_onet", "Onet"},  {ls_wp, "wp_pl", "ls_wp", "WP"},
};

// The table row of one site.
const TLinkSerwisInfo& LinkSerwisInfo(TLinkSerwis serwis);

// Width in pixels of the stars strip for an average rating: round(average × 15), halves to even,
// within 0..150.
int GwiazdkiSzerokosc(double srednia);

// The movie of an answer (unit svMovie): "result"/"movie". Every element is optional; an absent one
// leaves its field at the initial value.
class TsvMovie {
public:
    // An empty record (wczytano false, no cover).
    TsvMovie() = default;
    // create(XMLtxt): the record from a whole answer. Throws EXmlParseError for an answer that is not
    // well-formed, ETextConvertError for a non-numeric "rating" or "votes", EImageError for a "cover"
    // that is not a JPEG.
    explicit TsvMovie(std::string_view XMLtxt);

    // Reads the movie from the answer's "result" element (a null handle reads nothing). The entry point
    // for a client that already holds the answer's document; same errors as the constructor.
    void LoadFromElement(const TXmlElement& result);

    // The cover with the rating below it: 150×200, the cover stretched to 150×165 on top, then the
    // leftmost GwiazdkiSzerokosc(film_ocena_srednia) pixels of the stars picture, the rest black.
    // A new picture on every call; none when there is no cover.
    std::optional<TRgbImage> okladka_z_ocena() const;

    TRgbImage Fokladka_z_ocena; // created empty; not filled
    TJpegImage Okladka;         // "cover"; BrakOkladki when "cover" is empty
    std::string id;
    std::int32_t film_ocena = 0; // sum of all votes
    std::int32_t film_glosy = 0; // number of votes
    double film_ocena_srednia = 0;
    std::string film_tytul;
    std::string tytul_org;
    std::string kraj;
    std::string gatunek;
    std::array<std::string, kLinkSerwisCount> Linki; // indexed by TLinkSerwis
    std::string rok;
    bool serial = false;
    std::string PrzypisalNick;
    std::string PrzypisanoData;
    bool wczytano = false;
};

} // namespace subvane
