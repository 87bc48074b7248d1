#include "MovieSearch.h"

#include "XmlWriter.h"
#include "platform/Image.h"

#include <cstdio>
#include <cstdlib>

namespace subvane::devserver {

namespace {

bool Matches(const TMovie& movie, const std::string& foldedSearch, const std::string& year,
             const std::string& kind) {
    if (!foldedSearch.empty() && FoldCase(movie.title).find(foldedSearch) == std::string::npos &&
        FoldCase(movie.originalTitle).find(foldedSearch) == std::string::npos)
        return false;
    if (!year.empty() && movie.year != year)
        return false;
    if (kind == "1")
        return movie.series;
    if (kind == "2")
        return !movie.series;
    return true;
}

// The average of the votes with one decimal and a point, "0" without votes.
std::string AverageRating(const TMovie& movie) {
    double votes = std::strtod(movie.votes.c_str(), nullptr);
    if (votes <= 0)
        return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::strtod(movie.rating.c_str(), nullptr) / votes);
    return text;
}

void WriteMovie(TXmlWriter& xml, const TMovie& movie, const std::string& baseUrl) {
    xml.Open("movie");
    xml.Open("description");
    xml.Element("id", movie.id);
    xml.Open("titles");
    xml.Element("polish", movie.title);
    xml.Element("original", movie.originalTitle);
    xml.Close();
    xml.Open("country");
    xml.Element("pl", movie.country);
    xml.Close();
    xml.Open("direct_links");
    for (const auto& [site, address] : movie.links)
        xml.Element(site, address);
    xml.Close();
    xml.Open("genre");
    xml.Element("pl", movie.genre);
    xml.Close();
    xml.Open("user_rating");
    xml.Element("average_rating", AverageRating(movie));
    xml.Close();
    xml.Element("year", movie.year);
    xml.Element("tv_series", movie.series ? "1" : "0");
    xml.Close();
    xml.Open("covers");
    xml.Element("cover_thumb_link", movie.cover.empty() ? "" : baseUrl + kThumbPath + movie.id + ".jpg");
    xml.Close();
    xml.Close();
}

} // namespace

std::string CoverThumbnail(const std::string& coverJpeg) {
    return EncodeJpeg(Stretch(DecodeJpeg(coverJpeg), kThumbWidth, kThumbHeight), 85);
}

std::string MovieSearchAnswer(const TQueryParams& query, const TCatalogue& catalogue,
                              const std::string& baseUrl) {
    TXmlWriter xml;
    xml.Open("result");
    if (QueryValue(query, "mode") != "get") {
        xml.Element("status", "failed");
        xml.Element("error", "Nieznany tryb wyszukiwania");
        return xml.Finish();
    }
    xml.Element("status", "success");
    std::string search = FoldCase(QueryValue(query, "search"));
    std::string year = QueryValue(query, "search_year");
    std::string kind = QueryValue(query, "search_kind");
    std::size_t found = 0;
    for (const auto& [id, movie] : catalogue.Movies()) {
        if (found == kMaxSearchResults)
            break;
        if (!Matches(movie, search, year, kind))
            continue;
        WriteMovie(xml, movie, baseUrl);
        ++found;
    }
    return xml.Finish();
}

} // namespace subvane::devserver
