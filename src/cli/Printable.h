#pragma once

#include <string>
#include <string_view>

namespace subvane::cli {

// Text from outside (the service, a file name) as one line of the terminal: control characters are
// written as escapes ("\n", "\r", "\t", "\x1B", "\u0085") and a backslash as "\\", so no text can end
// a line early, forge another one or steer the terminal.
std::string Printable(std::string_view text);

} // namespace subvane::cli
