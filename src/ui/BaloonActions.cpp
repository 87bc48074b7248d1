#include "ui/BaloonActions.h"

#include "subtitles/MediaInfo.h"
#include "subtitles/svNapisy.h"
#include "ui/BaloonLayout.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace subvane {

std::string FormatFPS(double fps, char separator) {
    return FormatDecimal(fps, 3, separator);
}

std::string NastepnyFPS(const std::string& caption, int step, double videoFps, char separator) {
    std::vector<double> candidates = {23, 23.976, 24, 25, 29.97, 30};
    // A video without a known rate (0) adds no candidate: 0.000 is no frame rate to offer.
    if (videoFps > 0 && std::find(candidates.begin(), candidates.end(), videoFps) == candidates.end())
        candidates.push_back(videoFps);
    const double current = ParseFrameRate(caption);
    const auto found = std::find(candidates.begin(), candidates.end(), current);
    if (found == candidates.end())
        return FormatFPS(24, separator);
    const int n = static_cast<int>(candidates.size());
    const int i = static_cast<int>(found - candidates.begin());
    return FormatFPS(candidates[static_cast<std::size_t>(((i - step) % n + n) % n)], separator);
}

void ZmienFormat(TNapisy& napisy, std::string& plikNapisow, int step, int kodowanie) {
    if (kodowanie >= 0 && kodowanie <= 5)
        napisy.KodowanieNapisow = static_cast<TKodowanieNapisow>(kodowanie);
    napisy.UstawKolejnyFormat(step);
    const std::string target = napisy.SubSavePath() + "." + napisy.RozszerzenieZapisu();
    const bool ours = target == plikNapisow;
    std::filesystem::path written;
    try {
        written = napisy.SaveToFile(ours);
    } catch (...) {
        napisy.UstawKolejnyFormat(-step);
        throw;
    }
    if (!ours && !plikNapisow.empty()) {
        std::error_code ec;
        std::filesystem::remove(plikNapisow, ec); // the subtitles now live under the new format's name
    }
    plikNapisow = written.string();
}

TLinkSerwis SerwisIkony(TSkinSite site) {
    switch (site) {
    case TSkinSite::IMDB:
        return ls_imdb;
    case TSkinSite::Filmweb:
        return ls_filmweb;
    case TSkinSite::FDB:
        return ls_fdb;
    case TSkinSite::WP:
        return ls_wp;
    case TSkinSite::Onet:
        return ls_onet;
    case TSkinSite::Stopklatka:
    case TSkinSite::SV:
        break;
    }
    return ls_stopklatka;
}

std::string AdresSerwisu(TLinkSerwis serwis) {
    std::string address(LinkSerwisInfo(serwis).element);
    std::replace(address.begin(), address.end(), '_', '.');
    return address;
}

std::string PytanieOBrakujacyLink(TLinkSerwis serwis) {
    return "Żaden z użytkowników Subvane nie dodał jeszcze linku prowadzącego do opisu filmu w serwisie " +
           AdresSerwisu(serwis) +
           "\r\n\r\nCzy chcesz go dodać teraz?\r\n\r\n*dodanie linku premiowane jest " +
           "punktami w rankingu Subvane.";
}

} // namespace subvane
