#include "SubtitleFixtures.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace subvane::bench {
namespace {

const char* const kWords[] = {
    "nie",       "wiem",   "czy",        "to",          "dobry",      "pomysł",     "ale",      "musimy",
    "spróbować", "chodź",  "szybko",     "zanim",       "ktoś",       "zauważy",    "że",       "zniknęliśmy",
    "gdzie",     "byłeś",  "całą",       "noc",         "źle",        "się",        "czuję",    "możesz",
    "mi",        "pomóc",  "oczywiście", "przyjacielu", "jutro",      "pojedziemy", "nad",      "jezioro",
    "żółw",      "gęś",    "łódź",       "ślimak",      "niedźwiedź", "zaśpiewaj",  "piosenkę", "dla",
    "mnie",      "proszę", "dziękuję",   "bardzo",      "wszystko",   "będzie",     "dobrze",   "obiecuję",
};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

std::string Clock(std::int32_t ms, char separator) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d%c%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  separator, ms % 1000);
    return text;
}

std::string Joined(const TCue& cue, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < cue.lines.size(); ++i)
        text.append(i ? separator : "").append(cue.lines[i]);
    return text;
}

} // namespace

std::vector<TCue> MakeCues(int count) {
    std::vector<TCue> cues;
    std::uint32_t state = 12345;
    auto next = [&](std::uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    std::int32_t time = 1500;
    for (int i = 0; i < count; ++i) {
        TCue cue;
        cue.start = time + static_cast<std::int32_t>(next(400));
        cue.end = cue.start + 1200 + static_cast<std::int32_t>(next(3000));
        int lineCount = next(2) ? 2 : 1;
        bool italic = next(6) == 0;
        for (int l = 0; l < lineCount; ++l) {
            std::string line = l > 0 && next(2) ? "- " : "";
            int words = 3 + static_cast<int>(next(3));
            for (int w = 0; w < words; ++w)
                line.append(w ? " " : "").append(kWords[next(kWordCount)]);
            line.push_back(next(3) == 0 ? '?' : '.');
            if (line[0] >= 'a' && line[0] <= 'z')
                line[0] = static_cast<char>(line[0] - 32);
            cue.lines.push_back(italic ? "<i>" + line + "</i>" : line);
        }
        cues.push_back(std::move(cue));
        time = cues.back().end + 200 + static_cast<std::int32_t>(next(2000));
    }
    return cues;
}

std::string AsSrt(const std::vector<TCue>& cues) {
    std::string out;
    for (std::size_t i = 0; i < cues.size(); ++i)
        out += std::to_string(i + 1) + "\r\n" + Clock(cues[i].start, ',') + " --> " +
               Clock(cues[i].end, ',') + "\r\n" + Joined(cues[i], "\r\n") + "\r\n\r\n";
    return out;
}

std::string AsMicroDvd(const std::vector<TCue>& cues, double fps) {
    char header[64];
    std::snprintf(header, sizeof header, "{1}{1}%g\r\n", fps);
    std::string out = header;
    for (const auto& cue : cues)
        out += "{" + std::to_string(std::lround(cue.start * fps / 1000)) + "}{" +
               std::to_string(std::lround(cue.end * fps / 1000)) + "}" + Joined(cue, "|") + "\r\n";
    return out;
}

std::string AsMpl2(const std::vector<TCue>& cues) {
    std::string out;
    for (const auto& cue : cues)
        out += "[" + std::to_string(cue.start / 100) + "][" + std::to_string(cue.end / 100) + "]" +
               Joined(cue, "|") + "\r\n";
    return out;
}

std::string AsTmPlayer(const std::vector<TCue>& cues) {
    std::string out;
    for (const auto& cue : cues)
        out += Clock(cue.start, ',').substr(0, 8) + ":" + Joined(cue, "|") + "\r\n";
    return out;
}

std::string ToWindows1250(const std::string& utf8) {
    static const struct {
        const char* utf8;
        char cp1250;
    } kLetters[] = {{"ą", '\xB9'}, {"ć", '\xE6'}, {"ę", '\xEA'}, {"ł", '\xB3'}, {"ń", '\xF1'}, {"ó", '\xF3'},
                    {"ś", '\x9C'}, {"ź", '\x9F'}, {"ż", '\xBF'}, {"Ą", '\xA5'}, {"Ć", '\xC6'}, {"Ę", '\xCA'},
                    {"Ł", '\xA3'}, {"Ń", '\xD1'}, {"Ó", '\xD3'}, {"Ś", '\x8C'}, {"Ź", '\x8F'}, {"Ż", '\xAF'}};
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            out.push_back(utf8[i++]);
            continue;
        }
        bool found = false;
        for (const auto& letter : kLetters) {
            if (utf8.compare(i, 2, letter.utf8) == 0) {
                out.push_back(letter.cp1250);
                i += 2;
                found = true;
                break;
            }
        }
        if (!found)
            throw std::invalid_argument("ToWindows1250: not a Polish letter");
    }
    return out;
}

} // namespace subvane::bench
