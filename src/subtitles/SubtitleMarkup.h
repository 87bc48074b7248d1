#pragma once

#include "subtitles/svNapisy.h"

#include <string>
#include <string_view>
#include <vector>

namespace subvane::napisy_detail {

// Writes the texts of units read in one format as texts of another. A unit keeps the markup of the
// format it was read in; what both formats can say (italic, bold, underline, strikeout of a line or of
// the whole unit) is translated, what the target cannot say (colours, fonts, sizes, positions, and all
// of it in TMPlayer) is left out, so no markup of another format shows on the screen. Within one
// format the text stays as it is. SubRip never gets an empty line inside a unit's text: a player
// would take it for the end of the unit.
//
// Markup read: SubRip <i> <b> <u> <s> (also across lines) and <font ...> and {\...} (left out);
// MicroDVD and MPL2 {y:...} for a line and {Y:...} for the unit, {c:...} {f:...} {s:...} {p:...}
// {o:...} {h:...} (left out) and "/" at a line's start for an italic line. TMPlayer has none.
class TMarkupTranslator {
public:
    TMarkupTranslator(TTypNapisow z, TTypNapisow na) : from_(z), to_(na) {}

    // Appends `napis`, a unit's text as read in the first format, as a unit's text in the second.
    void Append(std::string& out, std::string_view napis);

private:
    struct TLine {
        std::string text;
        unsigned style = 0;
    };
    TLine& NewLine();
    // The lines of a text without markup, separated the target's way.
    void AppendPlainLines(std::string& out, std::string_view napis) const;
    void SplitSubRip(std::string_view napis);
    void SplitOneLineFormat(std::string_view napis);
    void Join(std::string& out) const;

    TTypNapisow from_, to_;
    std::vector<TLine> lines_; // reused from unit to unit: the first `used_` are this unit's
    std::size_t used_ = 0;
};

} // namespace subvane::napisy_detail
