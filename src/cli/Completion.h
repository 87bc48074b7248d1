#pragma once

#include "cli/Commands.h"

#include <ostream>
#include <span>

namespace subvane::cli {

// `subvane __complete WORD...`, asked by the bash completion script: WORDs are the words after
// "subvane" up to the one under the cursor (the last, possibly empty). Prints the commands, options
// or option values that start with that word, one per line, or ":files" / ":dirs" when file or folder
// names fit there. Everything comes from the command table's usage lines.
void Complete(std::ostream& out, std::span<const Command> commands, const Args& words);

} // namespace subvane::cli
