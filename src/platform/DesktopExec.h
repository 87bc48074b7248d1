#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace subvane {

// The arguments of a desktop entry's Exec value whose string escapes are already resolved: split at
// spaces; a double-quoted argument may hold spaces and \" \` \$ \\; field codes (%f, %U, ...) are left
// out, an argument that was only field codes with it, and "%%" stands for "%". nullopt when a quote is
// not closed.
std::optional<std::vector<std::string>> SplitExec(std::string_view exec);

// The file name of the program an Exec value starts: "/opt/My Player/player" %U gives "player". A
// program started through `env` (its options and NAME=VALUE settings skipped) or `flatpak run` (its
// options skipped) is named by what they start: the program, or the application id. Empty when the
// value names no program.
std::string ExecProgramName(std::string_view exec);

} // namespace subvane
