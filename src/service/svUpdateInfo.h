#pragma once

#include "platform/XmlDocument.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

namespace subvane {

// A four-part version number (unit svUpdateInfo).
struct tVersionNr {
    std::int32_t MajorVersion = 0;
    std::int32_t MinorVersion = 0;
    std::int32_t Release = 0;
    std::int32_t Build = 0;
    std::string VersionFormated = "0.0.0 (build 0)"; // "1.2.3 (build 4)"

    tVersionNr() = default;
    // create(text): major, minor and release are taken each up to the next "." while there is one,
    // and what is left is the build: "1.2.3.4" is 1, 2, 3, 4; "2.5" is 2, 0, 0, 5; "7" is build 7.
    // A part that is not a decimal integer (an empty one too) raises ETextConvertError.
    explicit tVersionNr(std::string_view text);

    // Field by field, major first; the first field that differs decides.
    auto operator<=>(const tVersionNr& other) const {
        return std::tie(MajorVersion, MinorVersion, Release, Build) <=>
               std::tie(other.MajorVersion, other.MinorVersion, other.Release, other.Build);
    }
    bool operator==(const tVersionNr& other) const { return (*this <=> other) == 0; }
};

// This program's own version as "%u.%u.%u.%u" (the project version of the build).
std::string ProgramVersionText();

// The update information of one answer (unit svUpdateInfo): "result"/"update_info".
class TsvUpdateInfo {
public:
    TsvUpdateInfo() = default;
    // create(XMLtxt, CurVer): reads the answer and compares the newest version with CurVer (this
    // program's version when CurVer is empty). Throws EXmlParseError for an answer that is not
    // well-formed and ETextConvertError for a version that is not made of decimal integers, which
    // includes an answer without "update_info" (its version text is empty).
    TsvUpdateInfo(std::string_view XMLtxt, std::string_view CurVer);

    // The same from an answer's "result" element: the entry point for a client that already holds the
    // answer's document.
    void LoadFromElement(const TXmlElement& result, std::string_view CurVer);

    std::string current_version_nr;          // formatted like VersionFormated
    std::string newest_version_nr;           // raw "version_number", then its formatted form
    bool is_update_available = false;        // newest > current
    std::string newest_version_download_url; // "download_url"
    std::string newest_version_changes;      // "latest_changes"
};

} // namespace subvane
