#include "platform/FileManagerActions.h"

#include "platform/Ascii.h"
#include "platform/DesktopExec.h"
#include "platform/KeyFile.h"
#include "platform/ThunarActions.h"
#include "platform/XmlDocument.h"

#include <algorithm>
#include <cctype>
#include <fnmatch.h>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_set>

namespace subvane {
namespace fs = std::filesystem;

namespace {

// `types`: the file's type and its ancestors.
bool TypeMatches(const std::string& pattern, const std::vector<std::string>& types,
                 const TMimeDatabase& mime) {
    if (pattern == "all/all" || pattern == "all/allfiles" || pattern == "*" || pattern == "*/*")
        return true;
    bool wildcard = pattern.find('*') != std::string::npos;
    std::string canonical = wildcard ? pattern : mime.Canonical(pattern);
    return std::any_of(types.begin(), types.end(), [&](const std::string& t) {
        return wildcard ? ::fnmatch(canonical.c_str(), t.c_str(), 0) == 0 : t == canonical;
    });
}

// A list of patterns where "!" excludes: met when no excluding pattern matches and some other pattern
// does, or when only excluding ones are listed.
template <typename Match> bool ListMatches(const std::vector<std::string>& items, Match match) {
    bool positive = false, anyPositive = false;
    for (const auto& item : items) {
        if (!item.empty() && item.front() == '!') {
            if (match(item.substr(1)))
                return false;
        } else {
            anyPositive = true;
            positive = positive || match(item);
        }
    }
    return positive || !anyPositive;
}

// The files of one kind in every data folder, the most important folder first, each name once.
std::vector<fs::path> ActionFiles(const std::vector<fs::path>& dataFolders, std::string_view subfolder,
                                  std::string_view extension) {
    std::set<fs::path> seen;
    std::vector<fs::path> files;
    for (const auto& folder : dataFolders) {
        std::error_code ec;
        std::vector<fs::path> here;
        for (fs::directory_iterator it(folder / subfolder, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == extension)
                here.push_back(it->path());
        std::sort(here.begin(), here.end());
        for (auto& file : here)
            if (seen.insert(file.filename()).second)
                files.push_back(std::move(file));
    }
    return files;
}

TFileManagerAction Action(TFileManagerAction::TKind kind, const fs::path& file, std::string name,
                          std::string exec) {
    TFileManagerAction action{kind, file, std::move(name), std::move(exec)};
    std::string command = action.exec;
    // Nemo's "<script>" names a program beside the action file.
    if (kind == TFileManagerAction::NemoAction && command.size() > 1 && command.front() == '<')
        if (std::size_t close = command.find('>'); close != std::string::npos)
            command = command.substr(1, close - 1) + command.substr(close + 1);
    if (std::string program = ExecProgramName(command); !program.empty())
        action.programs.push_back(std::move(program));
    return action;
}

void ReadServiceMenu(const fs::path& file, const TKeyFile& keys, std::vector<TFileManagerAction>& out) {
    constexpr std::string_view entry = "Desktop Entry";
    if (keys.Bool(entry, "Hidden", false))
        return;
    for (const auto& id : keys.List(entry, "Actions")) {
        std::string group = "Desktop Action " + id;
        if (!keys.HasGroup(group))
            continue;
        auto& action = out.emplace_back(Action(TFileManagerAction::DolphinServiceMenu, file,
                                               keys.String(group, "Name"), keys.String(group, "Exec")));
        action.mimeTypes = keys.List(entry, "MimeType");
    }
}

void ReadNemoAction(const fs::path& file, const TKeyFile& keys, std::vector<TFileManagerAction>& out) {
    constexpr std::string_view group = "Nemo Action";
    if (!keys.Bool(group, "Active", true))
        return;
    auto& action = out.emplace_back(
        Action(TFileManagerAction::NemoAction, file, keys.String(group, "Name"), keys.String(group, "Exec")));
    action.mimeTypes = keys.List(group, "Mimetypes");
    action.extensions = keys.List(group, "Extensions");
}

void ReadFileManagerAction(const fs::path& file, const TKeyFile& keys, std::vector<TFileManagerAction>& out) {
    constexpr std::string_view entry = "Desktop Entry";
    if (keys.String(entry, "Type", "Action") != "Action" || !keys.Bool(entry, "Enabled", true) ||
        keys.Bool(entry, "Hidden", false))
        return;
    for (const auto& profile : keys.List(entry, "Profiles")) {
        std::string group = "X-Action-Profile " + profile;
        if (!keys.HasGroup(group))
            continue;
        auto& action = out.emplace_back(Action(TFileManagerAction::FileManagerAction, file,
                                               keys.String(entry, "Name"), keys.String(group, "Exec")));
        action.mimeTypes = keys.List(group, "MimeTypes");
        if (action.mimeTypes.empty())
            action.mimeTypes = {"all/all"};
        action.basenames = keys.List(group, "Basenames");
        if (action.basenames.empty())
            action.basenames = {"*"};
        action.matchCase = keys.Bool(group, "Matchcase", true);
    }
}

// The user's scripts for GNOME Files: every program file under its scripts folder, subfolders being
// submenus.
void ReadNautilusScripts(const fs::path& folder, TSkippedFiles* skipped,
                         std::vector<TFileManagerAction>& out) {
    std::error_code ec;
    std::vector<fs::path> scripts;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code statError;
        fs::file_status status = it->status(statError);
        if (!statError && fs::is_regular_file(status) &&
            (status.permissions() & fs::perms::owner_exec) != fs::perms::none)
            scripts.push_back(it->path());
    }
    std::sort(scripts.begin(), scripts.end());
    for (auto& script : scripts) // as small as the other action files
        if (std::optional<std::string> text = ReadConfigFile(script, kMaxKeyFileSize, skipped)) {
            TFileManagerAction action{TFileManagerAction::NautilusScript, script, script.filename().string(),
                                      script.string()};
            action.programs = ScriptPrograms(*text);
            out.push_back(std::move(action));
        }
}

void ReadThunarActionsFile(const fs::path& file, TSkippedFiles* skipped,
                           std::vector<TFileManagerAction>& out) {
    std::optional<std::string> text = ReadConfigFile(file, kMaxThunarActionsSize, skipped);
    if (!text)
        return;
    std::vector<TThunarAction> actions;
    try {
        actions = ReadThunarActions(*text);
    } catch (const EXmlParseError& e) {
        if (skipped)
            skipped->push_back("Nie można odczytać akcji programu Thunar \"" + file.string() +
                               "\": " + e.what());
        return;
    }
    for (auto& thunar : actions) {
        auto& action = out.emplace_back(Action(TFileManagerAction::ThunarAction, file, std::move(thunar.name),
                                               std::move(thunar.command)));
        action.basenames = std::move(thunar.patterns);
        action.fileKinds = std::move(thunar.fileKinds);
    }
}

} // namespace

std::vector<TFileManagerAction> FileManagerActions(const TXdgDirs& dirs, TSkippedFiles* skipped) {
    std::vector<TFileManagerAction> actions;
    using Reader = void (*)(const fs::path&, const TKeyFile&, std::vector<TFileManagerAction>&);
    struct Kind {
        std::string_view subfolder, extension;
        Reader read;
    };
    constexpr Kind kinds[] = {
        {"kio/servicemenus", ".desktop", ReadServiceMenu},
        {"kservices5/ServiceMenus", ".desktop", ReadServiceMenu},
        {"nemo/actions", ".nemo_action", ReadNemoAction},
        {"file-manager/actions", ".desktop", ReadFileManagerAction},
    };
    for (const auto& kind : kinds)
        for (const auto& file : ActionFiles(dirs.DataFolders(), kind.subfolder, kind.extension))
            if (std::optional<TKeyFile> keys = TKeyFile::Load(file, skipped))
                kind.read(file, *keys, actions);
    ReadNautilusScripts(dirs.dataHome / "nautilus/scripts", skipped, actions);
    ReadThunarActionsFile(ThunarActionsFile(dirs), skipped, actions);
    return actions;
}

bool OffersAction(const TFileManagerAction& action, std::string_view fileName, std::string_view type,
                  const TMimeDatabase& mime) {
    std::vector<std::string> types{std::string(type)};
    for (auto& ancestor : mime.Ancestors(type))
        types.push_back(std::move(ancestor));
    auto typeMatches = [&](const std::string& pattern) { return TypeMatches(pattern, types, mime); };
    auto named = [&] {
        std::string name = action.matchCase ? std::string(fileName) : AsciiLower(fileName);
        return ListMatches(action.basenames, [&](const std::string& pattern) {
            std::string p = action.matchCase ? pattern : AsciiLower(pattern);
            return ::fnmatch(p.c_str(), name.c_str(), 0) == 0;
        });
    };
    switch (action.kind) {
    case TFileManagerAction::DolphinServiceMenu:
        return std::any_of(action.mimeTypes.begin(), action.mimeTypes.end(), typeMatches);
    case TFileManagerAction::NemoAction: {
        std::string name = AsciiLower(fileName);
        bool byExtension =
            std::any_of(action.extensions.begin(), action.extensions.end(), [&](const auto& ext) {
                std::string suffix = "." + AsciiLower(ext);
                return ext == "any" || ext == "nodirs" ||
                       (name.size() > suffix.size() &&
                        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0);
            });
        return byExtension || std::any_of(action.mimeTypes.begin(), action.mimeTypes.end(), typeMatches);
    }
    case TFileManagerAction::FileManagerAction:
        return named() && ListMatches(action.mimeTypes, typeMatches);
    case TFileManagerAction::NautilusScript:
        return true;
    case TFileManagerAction::ThunarAction: {
        const std::string_view kind = ThunarFileKind(type);
        return !action.basenames.empty() && named() &&
               std::find(action.fileKinds.begin(), action.fileKinds.end(), kind) != action.fileKinds.end();
    }
    }
    return false;
}

std::vector<std::string> ScriptPrograms(std::string_view script) {
    // Words after which the next word is a command again, and words after which none follows for a while.
    constexpr std::string_view kBeforeCommand[] = {
        "do", "then", "else", "elif", "if",   "while", "until",  "exec",    "time", "!",
        "{",  "}",    "fi",   "done", "esac", "nohup", "setsid", "command", "env"};
    constexpr std::string_view kNoCommand[] = {"for", "case", "select", "function"};
    constexpr std::string_view kSeparators = " \t\r\n;&|()";
    auto isOneOf = [](std::string_view word, const auto& list) {
        return std::find(std::begin(list), std::end(list), word) != std::end(list);
    };
    std::vector<std::string> programs;
    std::unordered_set<std::string_view> seen;
    bool atCommand = true;
    for (std::size_t i = 0; i < script.size();) {
        const char c = script[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (kSeparators.find(c) != std::string_view::npos) {
            atCommand = true;
            ++i;
            continue;
        }
        if (c == '#') { // a comment, to the end of the line
            i = std::min(script.find('\n', i), script.size());
            continue;
        }
        std::size_t end = std::min(script.find_first_of(kSeparators, i), script.size());
        std::string_view word = script.substr(i, end - i);
        i = end;
        if (!atCommand || isOneOf(word, kBeforeCommand) || word.find('=') != std::string_view::npos ||
            word.front() == '-')
            continue; // an argument, a keyword, a variable set for the command or an option of a keyword
        atCommand = false;
        if (isOneOf(word, kNoCommand))
            continue;
        while (!word.empty() && (word.front() == '"' || word.front() == '\''))
            word.remove_prefix(1);
        while (!word.empty() && (word.back() == '"' || word.back() == '\''))
            word.remove_suffix(1);
        std::string_view program = word.substr(word.rfind('/') + 1);
        bool plain = !program.empty() && std::all_of(program.begin(), program.end(), [](char ch) {
            return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '_' || ch == '-' ||
                   ch == '+';
        });
        if (plain && seen.insert(program).second)
            programs.emplace_back(program);
    }
    return programs;
}

} // namespace subvane
