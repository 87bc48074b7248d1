#include "subtitles/SubtitlesBeside.h"

#include "platform/Ascii.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <sys/stat.h>

namespace subvane {
namespace fs = std::filesystem;

namespace {

bool OneOf(std::string_view lowered, std::span<const std::string_view> words) {
    return std::find(words.begin(), words.end(), lowered) != words.end();
}

std::int64_t Nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The kernel stamps a folder's change with a clock of a few milliseconds' grain: a listing is trusted
// while the folder keeps its time only when that time lies clearly before the listing began, so that
// a change made just after the listing cannot carry the same time.
constexpr std::int64_t kClockGrainNs = 50'000'000;

} // namespace

std::string_view SubtitleLanguageCode(int lang) {
    return lang == 1 ? kSubtitleLanguageCodes[1] : kSubtitleLanguageCodes[0];
}

std::string_view WithoutLanguageCode(std::string_view stem) {
    const auto dot = stem.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return stem;
    return OneOf(AsciiLower(stem.substr(dot + 1)), kSubtitleLanguageCodes) ? stem.substr(0, dot) : stem;
}

bool IsSubtitlesNameOf(std::string_view fileName, std::string_view videoStem) {
    if (!fileName.starts_with(videoStem) || fileName.size() <= videoStem.size() + 1 ||
        fileName[videoStem.size()] != '.')
        return false;
    const std::string rest = AsciiLower(fileName.substr(videoStem.size() + 1));
    const auto dot = rest.find('.');
    if (dot == std::string::npos)
        return OneOf(rest, kSubtitleExtensionsBesideVideo);
    return OneOf(std::string_view(rest).substr(0, dot), kSubtitleLanguageCodes) &&
           OneOf(std::string_view(rest).substr(dot + 1), kSubtitleExtensionsBesideVideo);
}

bool TSubtitlesBeside::Exist(const std::string& videoPath) {
    const fs::path video(videoPath);
    const std::string folder = video.parent_path().empty() ? "." : video.parent_path().string();
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return false;
    if (!valid_ || folder != folder_ || Nanoseconds(st.st_mtim) != Nanoseconds(changed_)) {
        timespec listedAt{};
        ::clock_gettime(CLOCK_REALTIME, &listedAt);
        names_.clear();
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            names_.push_back(it->path().filename().string());
        std::sort(names_.begin(), names_.end());
        folder_ = folder;
        changed_ = st.st_mtim;
        valid_ = Nanoseconds(st.st_mtim) < Nanoseconds(listedAt) - kClockGrainNs;
    }
    // The names that start with the stem and a dot are together in the sorted list.
    const std::string stem = video.stem().string();
    const std::string prefix = stem + '.';
    for (auto it = std::lower_bound(names_.begin(), names_.end(), prefix);
         it != names_.end() && it->starts_with(prefix); ++it)
        if (IsSubtitlesNameOf(*it, stem))
            return true;
    return false;
}

bool CzyIstniejaNapisyDlaFilmu(const std::string& movieFilePath) {
    return TSubtitlesBeside().Exist(movieFilePath);
}

} // namespace subvane
