#include "service/svUpdateInfo.h"

namespace subvane {

namespace {

std::string Formatted(const tVersionNr& v) {
    return std::to_string(v.MajorVersion) + "." + std::to_string(v.MinorVersion) + "." +
           std::to_string(v.Release) + " (build " + std::to_string(v.Build) + ")";
}

} // namespace

tVersionNr::tVersionNr(std::string_view text) {
    const std::string what = "numer wersji \"" + std::string(text.substr(0, 40)) + "\"";
    std::string_view s = text;
    for (std::int32_t* field : {&MajorVersion, &MinorVersion, &Release}) {
        const auto dot = s.find('.');
        if (dot == std::string_view::npos)
            continue;
        *field = TextToInt32(s.substr(0, dot), what);
        s.remove_prefix(dot + 1);
    }
    Build = TextToInt32(s, what);
    VersionFormated = Formatted(*this);
}

std::string ProgramVersionText() {
    return SUBVANE_VERSION;
}

TsvUpdateInfo::TsvUpdateInfo(std::string_view XMLtxt, std::string_view CurVer) {
    TXmlDocument doc(XMLtxt);
    LoadFromElement(doc.TopLevel("result"), CurVer);
}

void TsvUpdateInfo::LoadFromElement(const TXmlElement& result, std::string_view CurVer) {
    if (const TXmlElement info = result.Child("update_info")) {
        info.ReadText("version_number", newest_version_nr);
        info.ReadText("download_url", newest_version_download_url);
        info.ReadText("latest_changes", newest_version_changes);
    }
    const tVersionNr current(CurVer.empty() ? std::string_view(ProgramVersionText()) : CurVer);
    const tVersionNr newest(newest_version_nr);
    is_update_available = newest > current;
    current_version_nr = current.VersionFormated;
    newest_version_nr = newest.VersionFormated;
}

} // namespace subvane
