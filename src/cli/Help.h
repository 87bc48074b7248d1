#pragma once

#include "cli/Commands.h"

#include <ostream>
#include <span>

namespace subvane::cli {

inline constexpr std::string_view kVersionLine = "subvane " SUBVANE_VERSION;

// `subvane --help`: every command's usage line and summary.
void PrintHelp(std::ostream& out, std::span<const Command> commands);

// `subvane COMMAND --help`: the command's usage line and summary.
void PrintCommandHelp(std::ostream& out, const Command& command);

} // namespace subvane::cli
