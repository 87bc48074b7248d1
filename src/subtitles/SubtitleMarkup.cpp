// Markup of a unit's text translated from the format it was read in to the format it is written in.
#include "subtitles/SubtitleMarkup.h"

#include <algorithm>

namespace subvane::napisy_detail {
namespace {

// Styles a line can have in more than one format, in the order their marks are written.
enum : unsigned { kKursywa = 1, kPogrubienie = 2, kPodkreslenie = 4, kPrzekreslenie = 8 };
constexpr char kLiteryStylow[] = {'i', 'b', 'u', 's'};
constexpr int kStyle = 4;

bool Pusta(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Calls `onLine` with each line of a unit's text: lines end at CR LF, in the single-line formats also
// at "|".
template <typename F> void KazdaLinia(std::string_view text, bool pionowaKreska, F&& onLine) {
    std::size_t start = 0;
    for (std::size_t from = 0;;) {
        std::size_t cr = text.find('\r', from);
        std::size_t bar = pionowaKreska ? text.find('|', from) : std::string_view::npos;
        if (bar < cr) {
            onLine(text.substr(start, bar - start));
            start = from = bar + 1;
        } else if (cr == std::string_view::npos) {
            break;
        } else if (text.compare(cr, 2, "\r\n") == 0) {
            onLine(text.substr(start, cr - start));
            start = from = cr + 2;
        } else {
            from = cr + 1; // a lone CR is text
        }
    }
    onLine(text.substr(start));
}

// The bits of the letters i, b, u, s in a MicroDVD style value ("i", "b,i", "ib").
unsigned StylZWartosci(std::string_view value) {
    unsigned style = 0;
    for (char c : value)
        for (int k = 0; k < kStyle; ++k)
            if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) == kLiteryStylow[k])
                style |= 1u << k;
    return style;
}

// A MicroDVD control code at `at` ("{y:i}", "{C:$0000FF}"): its length, or 0 when there is none.
std::size_t KodMicroDVD(std::string_view line, std::size_t at) {
    if (line.size() < at + 4 || line[at] != '{' || line[at + 2] != ':' ||
        std::string_view("yYcCfFsSpPoOhH").find(line[at + 1]) == std::string_view::npos)
        return 0;
    std::size_t end = line.find_first_of("{}", at + 3);
    return end != std::string_view::npos && line[end] == '}' ? end + 1 - at : 0;
}

// A SubRip tag at `at` that markup consists of: its length, or 0. `style` and `zamkniecie` tell which
// style it opens or closes (0 for <font ...>).
std::size_t ZnacznikSRT(std::string_view line, std::size_t at, unsigned& style, bool& zamkniecie) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    std::size_t k = at + 1;
    zamkniecie = k < line.size() && line[k] == '/';
    k += zamkniecie ? 1 : 0;
    const std::size_t nameStart = k;
    while (k < line.size() && lower(line[k]) >= 'a' && lower(line[k]) <= 'z')
        ++k;
    style = 0;
    if (k == nameStart + 1) {
        for (int s = 0; s < kStyle; ++s)
            if (lower(line[nameStart]) == kLiteryStylow[s])
                style = 1u << s;
        return style != 0 && k < line.size() && line[k] == '>' ? k + 1 - at : 0;
    }
    std::string_view name = line.substr(nameStart, k - nameStart);
    const bool font = name.size() == 4 && std::equal(name.begin(), name.end(), "font",
                                                     [&](char a, char b) { return lower(a) == b; });
    if (!font || k >= line.size() || (line[k] != '>' && line[k] != ' ' && !zamkniecie))
        return 0;
    std::size_t end = line.find_first_of("<>", k);
    return end != std::string_view::npos && line[end] == '>' ? end + 1 - at : 0;
}

void DopiszStyl(std::string& out, unsigned style) {
    bool first = true;
    for (int k = 0; k < kStyle; ++k) {
        if (style & (1u << k)) {
            if (!first)
                out.push_back(',');
            out.push_back(kLiteryStylow[k]);
            first = false;
        }
    }
}

// Whether a unit's text read in `z` holds anything that may be markup (most hold none).
bool MozeMiecZnaczniki(std::string_view napis, TTypNapisow z) {
    if (z == tnTMPLAYER)
        return false;
    auto has = [&](char c) { return napis.find(c) != std::string_view::npos; };
    return z == tnSRT ? has('<') || has('{') : has('{') || has('/');
}

} // namespace

TMarkupTranslator::TLine& TMarkupTranslator::NewLine() {
    if (used_ == lines_.size())
        lines_.emplace_back();
    TLine& linia = lines_[used_++];
    linia.text.clear();
    linia.style = 0;
    return linia;
}

void TMarkupTranslator::Append(std::string& out, std::string_view napis) {
    if (from_ == to_ || !MozeMiecZnaczniki(napis, from_)) {
        AppendPlainLines(out, napis);
        return;
    }
    used_ = 0;
    if (from_ == tnSRT)
        SplitSubRip(napis);
    else
        SplitOneLineFormat(napis);
    Join(out);
}

void TMarkupTranslator::AppendPlainLines(std::string& out, std::string_view napis) const {
    if (to_ != tnSRT) { // "|" between the lines
        std::size_t start = 0;
        for (std::size_t at; (at = napis.find("\r\n", start)) != std::string_view::npos; start = at + 2)
            out.append(napis.substr(start, at - start)).append("|");
        out.append(napis.substr(start));
        return;
    }
    // SubRip read as SubRip holds no empty line (the reader leaves them out).
    if (from_ == tnSRT) {
        out.append(napis);
        return;
    }
    // From a single-line format: CR LF where "|" was, and no empty line.
    bool first = true;
    KazdaLinia(napis, true, [&](std::string_view line) {
        if (Pusta(line))
            return;
        out.append(first ? "" : "\r\n").append(line);
        first = false;
    });
}

void TMarkupTranslator::SplitSubRip(std::string_view napis) {
    int otwarte[kStyle] = {}; // tags open so far, per style (across lines)
    unsigned teraz = 0;       // the styles open
    KazdaLinia(napis, false, [&](std::string_view line) {
        TLine& linia = NewLine();
        unsigned style = ~0u;
        bool widoczna = false;
        auto text = [&](std::string_view part) {
            if (!Pusta(part)) {
                style &= teraz;
                widoczna = true;
            }
            linia.text.append(part);
        };
        for (std::size_t i = 0;;) {
            const std::size_t at = std::min({line.find('<', i), line.find('{', i), line.size()});
            text(line.substr(i, at - i));
            if (at == line.size())
                break;
            std::size_t n = 0;
            if (line[at] == '<') {
                unsigned tagStyl = 0;
                bool zamkniecie = false;
                if ((n = ZnacznikSRT(line, at, tagStyl, zamkniecie)) != 0) {
                    for (int k = 0; k < kStyle; ++k) {
                        if (tagStyl & (1u << k)) {
                            otwarte[k] = zamkniecie ? std::max(otwarte[k] - 1, 0) : otwarte[k] + 1;
                            teraz = otwarte[k] > 0 ? teraz | (1u << k) : teraz & ~(1u << k);
                        }
                    }
                }
            } else if (at + 1 < line.size() && line[at + 1] == '\\') {
                // an override block of another format's players
                if (std::size_t end = line.find('}', at); end != std::string_view::npos)
                    n = end + 1 - at;
            }
            if (n == 0) { // no markup: the character is text
                text(line.substr(at, 1));
                n = 1;
            }
            i = at + n;
        }
        linia.style = widoczna ? style : 0; // a style the whole line has; one of a part of it is left out
    });
}

void TMarkupTranslator::SplitOneLineFormat(std::string_view napis) {
    unsigned calosc = 0; // {Y:...}: the whole unit
    KazdaLinia(napis, true, [&](std::string_view line) {
        TLine& linia = NewLine();
        std::size_t i = 0;
        auto kody = [&] { // control codes from i on
            while (std::size_t n = KodMicroDVD(line, i)) {
                if (line[i + 1] == 'y')
                    linia.style |= StylZWartosci(line.substr(i + 3, n - 4));
                else if (line[i + 1] == 'Y')
                    calosc |= StylZWartosci(line.substr(i + 3, n - 4));
                i += n;
            }
        };
        kody();
        if (i < line.size() && line[i] == '/') { // "/" before the text: an italic line
            linia.style |= kKursywa;
            ++i;
        }
        for (std::size_t brace; (brace = line.find('{', i)) != std::string_view::npos;) {
            linia.text.append(line.substr(i, brace - i));
            i = brace;
            kody();
            if (i == brace) // no code: the brace is text
                linia.text.push_back(line[i++]);
        }
        linia.text.append(line.substr(i));
    });
    for (std::size_t k = 0; k < used_; ++k)
        lines_[k].style |= calosc;
}

void TMarkupTranslator::Join(std::string& out) const {
    switch (to_) {
    case tnSRT: {
        bool first = true;
        for (std::size_t k = 0; k < used_; ++k) {
            const TLine& linia = lines_[k];
            if (Pusta(linia.text))
                continue;
            out.append(first ? "" : "\r\n");
            first = false;
            for (int s = 0; s < kStyle; ++s)
                if (linia.style & (1u << s))
                    out.append("<").append(1, kLiteryStylow[s]).append(">");
            out.append(linia.text);
            for (int s = kStyle; s-- > 0;)
                if (linia.style & (1u << s))
                    out.append("</").append(1, kLiteryStylow[s]).append(">");
        }
        break;
    }
    case tnMDVD: {
        unsigned wspolny = ~0u; // a style every line with text has is said once, for the unit
        std::size_t zTekstem = 0;
        for (std::size_t k = 0; k < used_; ++k) {
            if (!Pusta(lines_[k].text)) {
                wspolny &= lines_[k].style;
                ++zTekstem;
            }
        }
        if (zTekstem < 2 || used_ < 2)
            wspolny = 0;
        if (wspolny) {
            out.append("{Y:");
            DopiszStyl(out, wspolny);
            out.append("}");
        }
        for (std::size_t k = 0; k < used_; ++k) {
            out.append(k ? "|" : "");
            if (unsigned wlasny = lines_[k].style & ~wspolny; wlasny && !Pusta(lines_[k].text)) {
                out.append("{y:");
                DopiszStyl(out, wlasny);
                out.append("}");
            }
            out.append(lines_[k].text);
        }
        break;
    }
    case tnMPL2:
        for (std::size_t k = 0; k < used_; ++k) {
            out.append(k ? "|" : "");
            if ((lines_[k].style & kKursywa) && !Pusta(lines_[k].text))
                out.append("/");
            out.append(lines_[k].text);
        }
        break;
    default: // TMPlayer: no markup
        for (std::size_t k = 0; k < used_; ++k)
            out.append(k ? "|" : "").append(lines_[k].text);
        break;
    }
}

} // namespace subvane::napisy_detail
