#pragma once

#include "platform/Ascii.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace subvane::devserver {

// The devserver writes what it received into XML, HTML and JSON; outside bytes may be anything, so
// every writer goes through these.

// Well-formed UTF-8: every byte that does not start a valid sequence becomes U+FFFD.
std::string ScrubUtf8(std::string_view bytes);

// Text for XML element content: &, <, >, " escaped; characters XML 1.0 cannot carry become "?".
std::string XmlEscape(std::string_view text);

// Text for HTML content and attribute values.
std::string HtmlEscape(std::string_view text);

// A JSON string literal with its quotes.
std::string JsonString(std::string_view text);

// A JSON object of string members, in their order: {"name":"text",...}.
std::string JsonObject(const std::vector<std::pair<std::string, std::string>>& members);

// A query string ("a=1&b=x%20y") as name/value pairs in their order; "+" and "%XX" decoded.
using TQueryParams = std::vector<std::pair<std::string, std::string>>;
TQueryParams ParseQuery(std::string_view query);
// The first value of `name`, or empty.
std::string QueryValue(const TQueryParams& params, std::string_view name);

// True for 32 lower- or upper-case hexadecimal digits (a video's service hash).
bool IsServiceHash(std::string_view text);

// ASCII letters in one case (hashes, language codes); other bytes unchanged.
using subvane::AsciiLower;
std::string AsciiUpper(std::string_view text);

// Lower-case letters, case-folded over all of Unicode (for searching titles).
std::string FoldCase(std::string_view utf8);

} // namespace subvane::devserver
