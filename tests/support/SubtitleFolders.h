#pragma once

#include "subtitles/MediaInfo.h"
#include "support/TempDir.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace subvane::test {

// A copy of a fixture video ("sample.avi", "sample.mkv"): a real container, with bytes of its own at
// the end when `tail` is given, so that its service hash is new.
inline void CopyVideo(const std::filesystem::path& to, const std::string& sample,
                      const std::string& tail = {}) {
    WriteFile(to, ReadFile(std::filesystem::path(SUBVANE_FIXTURES) / sample) + tail);
}

inline std::int64_t VideoDurationMs(const std::filesystem::path& video) {
    return std::stoll(TMediaInfo(video.string()).Value(TMediaValue::czas_trwania_ms));
}

// "hh:mm:ss" and, with `separator`, the milliseconds after it.
inline std::string Clock(std::int64_t ms, const char* separator = nullptr) {
    char text[96];
    const auto t = static_cast<long long>(ms);
    if (separator)
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld%s%03lld", t / 3600000, t / 60000 % 60,
                      t / 1000 % 60, separator, t % 1000);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", t / 3600000, t / 60000 % 60, t / 1000 % 60);
    return text;
}

// SubRip subtitles of 10 units (too few for the program's footer, so their duration is the last start),
// the last starting at `lastStartMs`, each saying `line`; `footer`, when given, is one more unit.
inline std::string Srt(std::int64_t lastStartMs, const std::string& line, const std::string& footer = {}) {
    std::string text;
    auto unit = [&](int n, std::int64_t ms, const std::string& words) {
        text += std::to_string(n) + "\r\n" + Clock(ms, ",") + " --> " + Clock(ms + 500, ",") + "\r\n" +
                words + "\r\n\r\n";
    };
    for (int i = 0; i < 10; ++i)
        unit(i + 1, lastStartMs * i / 9, line);
    if (!footer.empty())
        unit(11, lastStartMs + 600, footer);
    return text;
}

// TMPlayer subtitles ("hh:mm:ss:text"), 10 lines, the last at `lastStartMs` (whole seconds).
inline std::string TmPlayer(std::int64_t lastStartMs, const std::string& line) {
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += Clock(lastStartMs * i / 9) + ":" + line + "\r\n";
    return text;
}

inline const std::string kPolishLine = "Zażółć gęślą jaźń, gdzie byłeś całą noc?";
inline const std::string kEnglishLine = "You are the one they must see, and she is your friend.";

} // namespace subvane::test
