#pragma once

#include <string>
#include <string_view>

namespace subvane {

// UTF-8 <-> wchar_t text (UTF-32 on Linux) for libraries with wide-character interfaces.
// Ill-formed input becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

// Appends one code point as UTF-8 (the caller passes a valid one).
void AppendUtf8(std::string& out, char32_t cp);

} // namespace subvane
