/*
 * Fills a bad-subtitles report from one download's facts and checks that the user answered all
 * three questions.
 */
#include "service/RaportZlychNapisow.h"

#include <cctype>
#include <filesystem>

namespace subvane {

tReportBadSubs RaportDlaWyniku(TMediaInfo& video, const TNapisy* napisy, std::string_view lang) {
    tReportBadSubs r;
    r.FileHash = video.HashSubvane();
    r.VideoFile = std::filesystem::path(video.FileName()).filename().string();
    r.MovieDuration = video.czas_trwania_sformatowany_krotki();
    r.MovieDurationMs = video.Value(TMediaValue::czas_trwania_ms);
    if (napisy) {
        r.SubFormatDB = napisy->format_napisow_org();
        r.SubFormatUser = napisy->format_napisow_new();
        r.SubDuration = napisy->czas_trwania_sformatowany();
        r.SubDurationMS = napisy->czas_trwania_msec();
    }
    // The cast to unsigned char keeps std::toupper defined for bytes above 127.
    for (char c : lang)
        r.Lang.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return r;
}

// The checks run in question order, so only the first empty answer is reported, with its index 0,
// 1 or 2.
std::optional<TBrakOdpowiedzi> SprawdzRaport(const tReportBadSubs& raport) {
    if (raport.ProblemKind.empty())
        return TBrakOdpowiedzi{0, "Proszę wskazać na czym polega problem."};
    if (raport.ProblemPercent.empty())
        return TBrakOdpowiedzi{1, "Proszę wskazać, której części napisów dotyczy problem."};
    if (raport.ProblemPlayer.empty())
        return TBrakOdpowiedzi{2, "Proszę wskazać, w jakim odtwarzaczu napisy stwarzają problem."};
    return std::nullopt;
}

} // namespace subvane
