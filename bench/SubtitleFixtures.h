#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace subvane::bench {

// One cue of the generated fixtures: times in milliseconds, lines of UTF-8 text.
struct TCue {
    std::int32_t start;
    std::int32_t end;
    std::vector<std::string> lines;
};

// `count` cues of Polish text, one to three lines each, some in italics; the same for the same count.
std::vector<TCue> MakeCues(int count);

// The cues written as each format (UTF-8, CR LF). MicroDVD at `fps` with its "{1}{1}fps" line.
std::string AsSrt(const std::vector<TCue>& cues);
std::string AsMicroDvd(const std::vector<TCue>& cues, double fps);
std::string AsMpl2(const std::vector<TCue>& cues);
std::string AsTmPlayer(const std::vector<TCue>& cues);

// UTF-8 text in windows-1250 (the fixtures hold only Polish letters beyond ASCII).
std::string ToWindows1250(const std::string& utf8);

} // namespace subvane::bench
