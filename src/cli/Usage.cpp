/*
 * Takes a command's usage line apart into its argument placeholders and its options, and tells
 * from a placeholder what kind of argument it stands for. ParseUsage strips the brackets with
 * Strip, pairs each option with the value word that follows it inside the same bracket, and keeps
 * arguments only from the first form. KindOf turns a placeholder into a choice list, a folder, a
 * file or plain text.
 */
#include "cli/Usage.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace subvane::cli {
namespace {

// Placeholders for a file; any placeholder with a dot, such as FILE.xml, also counts as one.
constexpr std::array kFilePlaceholders{"FILE", "FILM", "NAPISY", "PATH", "BASE"};

// Strips every leading '[' and trailing ']'. closes tells whether a ']' ended the word:
// "[--overwrite]" gives "--overwrite" with closes true, so no value follows inside that bracket.
std::string Strip(std::string_view word, bool& closes) {
    while (word.starts_with('['))
        word.remove_prefix(1);
    closes = word.ends_with(']');
    while (word.ends_with(']'))
        word.remove_suffix(1);
    return std::string(word);
}

} // namespace

ArgumentKind KindOf(std::string_view placeholder) {
    if (placeholder.find('|') != std::string_view::npos) {
        ArgumentKind kind{ArgumentKind::Choice, {}};
        std::istringstream choices{std::string(placeholder)};
        // Split on '|': "orig|srt|mdvd" gives the three choices in order.
        for (std::string choice; std::getline(choices, choice, '|');)
            kind.choices.push_back(choice);
        return kind;
    }
    if (placeholder == "DIR")
        return {ArgumentKind::Folder, {}};
    if (std::ranges::find(kFilePlaceholders, placeholder) != kFilePlaceholders.end() ||
        placeholder.find('.') != std::string_view::npos)
        return {ArgumentKind::File, {}};
    // Anything else, such as "N" or "TYTUŁ", is Text.
    return {};
}

const UsageOption* Usage::Option(std::string_view name) const {
    auto it = std::ranges::find(options, name, &UsageOption::name);
    return it == options.end() ? nullptr : &*it;
}

Usage ParseUsage(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream stream{std::string(line)};
    for (std::string word; stream >> word;)
        words.push_back(word);

    Usage usage;
    bool firstForm = true;
    // The first word of each form is the command's name.
    for (std::size_t i = 1; i < words.size(); ++i) {
        // A lone "|" starts another form; the extra ++i skips that form's command name.
        if (words[i] == "|") {
            firstForm = false;
            ++i;
            continue;
        }
        bool closes = false;
        std::string word = Strip(words[i], closes);
        if (word.starts_with("--")) {
            UsageOption option{word, {}};
            bool valueCloses = false;
            // A value is taken only when the option did not close its bracket and the next word is
            // neither "|" nor another option. "[--format orig|srt]" gives placeholder "orig|srt",
            // "[--overwrite]" none, and "--hash HASH" gives "HASH".
            if (!closes && i + 1 < words.size() && words[i + 1] != "|" &&
                !Strip(words[i + 1], valueCloses).starts_with("--"))
                option.placeholder = Strip(words[++i], valueCloses);
            usage.options.push_back(option);
        } else if (firstForm && !word.empty()) {
            // Set again by each argument, so it ends up describing the last one: "PATH..." is
            // stored as "PATH" with lastRepeats true.
            usage.lastRepeats = word.ends_with("...");
            if (usage.lastRepeats)
                word.resize(word.size() - 3);
            usage.arguments.push_back(word);
        }
    }
    return usage;
}

} // namespace subvane::cli
