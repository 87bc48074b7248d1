#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace subvane {

// One link of an HTML page: its "href" and "target" as the page's reader sees them (character
// references decoded).
struct THtmlLink {
    std::string href;
    std::string target;
};

// The links (<a> elements with an "href") of an HTML text, in order. A light scan, not a parser of
// the whole language: comments are skipped, attribute values may be quoted either way or not at all,
// and &amp; &lt; &gt; &quot; &apos; and numeric references are decoded. Enough to tell which links
// ask for a window of their own, which an HTML view does not report.
std::vector<THtmlLink> HtmlLinks(std::string_view html);

// Whether a link's target asks for a new window: any name but "", "_self", "_parent" and "_top"
// (compared without regard to case).
bool OpensNewWindow(std::string_view target);

} // namespace subvane
