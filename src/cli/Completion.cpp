#include "cli/Completion.h"

#include "cli/Usage.h"

#include <algorithm>

namespace subvane::cli {
namespace {

void PrintMatching(std::ostream& out, const std::vector<std::string>& candidates, const std::string& prefix) {
    for (const auto& candidate : candidates)
        if (candidate.starts_with(prefix))
            out << candidate << '\n';
}

void PrintFitting(std::ostream& out, std::string_view placeholder, const std::string& current) {
    ArgumentKind kind = KindOf(placeholder);
    switch (kind.kind) {
    case ArgumentKind::Choice:
        PrintMatching(out, kind.choices, current);
        break;
    case ArgumentKind::File:
        out << ":files\n";
        break;
    case ArgumentKind::Folder:
        out << ":dirs\n";
        break;
    case ArgumentKind::Text:
        break;
    }
}

} // namespace

void Complete(std::ostream& out, std::span<const Command> commands, const Args& words) {
    const std::string current = words.empty() ? std::string() : words.back();
    if (words.size() <= 1) {
        std::vector<std::string> names;
        for (const auto& command : commands)
            names.emplace_back(command.name);
        names.insert(names.end(), {"--help", "--version"});
        PrintMatching(out, names, current);
        return;
    }
    auto command = std::ranges::find(commands, words.front(), &Command::name);
    if (command == commands.end())
        return;
    const Usage usage = ParseUsage(command->usage);

    // Walk the words between the command and the cursor: options, their values, arguments.
    std::size_t argument = 0;
    const UsageOption* awaitingValue = nullptr;
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        if (awaitingValue) {
            awaitingValue = nullptr;
        } else if (words[i].starts_with("--")) {
            if (const UsageOption* option = usage.Option(words[i]); option && !option->placeholder.empty())
                awaitingValue = option;
        } else {
            ++argument;
        }
    }
    if (awaitingValue)
        return PrintFitting(out, awaitingValue->placeholder, current);
    if (current.starts_with('-')) {
        std::vector<std::string> names;
        for (const auto& option : usage.options)
            names.push_back(option.name);
        names.emplace_back("--help");
        return PrintMatching(out, names, current);
    }
    if (usage.arguments.empty() || (argument >= usage.arguments.size() && !usage.lastRepeats))
        return;
    PrintFitting(out, usage.arguments[std::min(argument, usage.arguments.size() - 1)], current);
}

} // namespace subvane::cli
