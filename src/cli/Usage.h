#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace subvane::cli {

// What an argument of a command is, as its placeholder in the usage line says (see Command).
struct ArgumentKind {
    enum Kind { Text, Choice, File, Folder } kind = Text;
    std::vector<std::string> choices; // for Choice
};

ArgumentKind KindOf(std::string_view placeholder);

struct UsageOption {
    std::string name;        // "--format"
    std::string placeholder; // "orig|srt|..." or "N"; empty for a flag
};

// A usage line such as "convert FILE [--format orig|srt] [--overwrite]" taken apart. Several forms
// ("search TYTUŁ | search --file FILM") give the options of all of them and the arguments of the first.
struct Usage {
    std::vector<std::string> arguments; // placeholders in order, "..." removed from the last one
    bool lastRepeats = false;
    std::vector<UsageOption> options;

    const UsageOption* Option(std::string_view name) const;
};

Usage ParseUsage(std::string_view usage);

} // namespace subvane::cli
