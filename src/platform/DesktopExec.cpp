#include "platform/DesktopExec.h"

#include <cstddef>
#include <filesystem>

namespace subvane {
namespace {

bool StartsWithOption(const std::string& argument) {
    return argument.size() > 1 && argument.front() == '-';
}

} // namespace

std::optional<std::vector<std::string>> SplitExec(std::string_view exec) {
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < exec.size()) {
        if (exec[i] == ' ' || exec[i] == '\t' || exec[i] == '\n') {
            ++i;
            continue;
        }
        std::string argument;
        bool hadText = false; // quotes or characters, as opposed to field codes only
        while (i < exec.size() && exec[i] != ' ' && exec[i] != '\t' && exec[i] != '\n') {
            char c = exec[i++];
            if (c == '"') {
                hadText = true;
                for (;;) {
                    if (i == exec.size())
                        return std::nullopt;
                    char q = exec[i++];
                    if (q == '"')
                        break;
                    if (q == '\\' && i < exec.size() &&
                        (exec[i] == '"' || exec[i] == '`' || exec[i] == '$' || exec[i] == '\\'))
                        q = exec[i++];
                    argument += q;
                }
            } else if (c == '%' && i < exec.size()) {
                if (exec[i] == '%') {
                    argument += '%';
                    hadText = true;
                }
                ++i; // a field code: the file manager's values, not part of the command
            } else {
                argument += c;
                hadText = true;
            }
        }
        if (hadText)
            args.push_back(std::move(argument));
    }
    return args;
}

std::string ExecProgramName(std::string_view exec) {
    std::optional<std::vector<std::string>> args = SplitExec(exec);
    if (!args)
        return {};
    std::size_t i = 0;
    for (;;) {
        if (i >= args->size())
            return {};
        std::string name = std::filesystem::path((*args)[i]).filename().string();
        if (name == "env") {
            for (++i; i < args->size(); ++i) {
                const std::string& a = (*args)[i];
                if (a == "-u" || a == "--unset" || a == "-C" || a == "--chdir")
                    ++i; // an option with its value apart
                else if (!StartsWithOption(a) && a.find('=') == std::string::npos)
                    break;
            }
        } else if (name == "flatpak" && i + 1 < args->size() && (*args)[i + 1] == "run") {
            for (i += 2; i < args->size() && StartsWithOption((*args)[i]); ++i) {
            }
            return i < args->size() ? (*args)[i] : std::string();
        } else {
            return name;
        }
    }
}

} // namespace subvane
