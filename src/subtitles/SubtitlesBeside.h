#pragma once

#include <array>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace subvane {

// Extensions under which a file beside a video counts as its subtitles: the four the upload looks
// for and "dat", which the options also offer for saving.
inline constexpr std::array<std::string_view, 5> kSubtitleExtensionsBesideVideo = {"txt", "srt", "sub", "sbt",
                                                                                   "dat"};

// Language codes a subtitle file's name may carry before its extension, the way media players and
// media servers read them ("film.pl.srt", "film.en.srt"): the two languages the service offers.
inline constexpr std::array<std::string_view, 2> kSubtitleLanguageCodes = {"pl", "en"};

// The code of a download's language: 1 English, anything else Polish.
std::string_view SubtitleLanguageCode(int lang);

// `stem` without a trailing language code (".pl", ".EN" ...); `stem` itself when it carries none.
std::string_view WithoutLanguageCode(std::string_view stem);

// Whether `fileName` names subtitles of the video whose name without its extension is `videoStem`:
// the stem, a language code or not, and a subtitle extension (code and extension in any case).
bool IsSubtitlesNameOf(std::string_view fileName, std::string_view videoStem);

// Answers "does this video have subtitles beside it" from one listing of its folder, kept while the
// folder stays unchanged, so that checking every video of a large folder reads the folder once.
class TSubtitlesBeside {
public:
    bool Exist(const std::string& videoPath);

private:
    std::string folder_;
    timespec changed_{}; // the folder's modification time when it was listed
    bool valid_ = false;
    std::vector<std::string> names_; // sorted
};

// True when a subtitle file of the video lies beside it (TSubtitlesBeside, for a single question).
bool CzyIstniejaNapisyDlaFilmu(const std::string& movieFilePath);

} // namespace subvane
