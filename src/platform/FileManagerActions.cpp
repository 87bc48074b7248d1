#include "platform/FileManagerActions.h"

#include "platform/Ascii.h"
#include "platform/DesktopExec.h"
#include "platform/KeyFile.h"

#include <algorithm>
#include <fnmatch.h>
#include <optional>
#include <set>
#include <system_error>

namespace subvane {
namespace fs = std::filesystem;

namespace {

bool TypeMatches(const std::string& pattern, std::string_view type, const TMimeDatabase& mime) {
    if (pattern == "all/all" || pattern == "all/allfiles" || pattern == "*" || pattern == "*/*")
        return true;
    std::vector<std::string> types{std::string(type)};
    for (auto& ancestor : mime.Ancestors(type))
        types.push_back(std::move(ancestor));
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
    action.program = ExecProgramName(command);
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

} // namespace

std::vector<TFileManagerAction> FileManagerActions(const std::vector<fs::path>& dataFolders) {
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
        for (const auto& file : ActionFiles(dataFolders, kind.subfolder, kind.extension))
            if (std::optional<TKeyFile> keys = TKeyFile::Load(file))
                kind.read(file, *keys, actions);
    return actions;
}

bool OffersAction(const TFileManagerAction& action, std::string_view fileName, std::string_view type,
                  const TMimeDatabase& mime) {
    auto typeMatches = [&](const std::string& pattern) { return TypeMatches(pattern, type, mime); };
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
    case TFileManagerAction::FileManagerAction: {
        std::string name = action.matchCase ? std::string(fileName) : AsciiLower(fileName);
        bool named = ListMatches(action.basenames, [&](const std::string& pattern) {
            std::string p = action.matchCase ? pattern : AsciiLower(pattern);
            return ::fnmatch(p.c_str(), name.c_str(), 0) == 0;
        });
        return named && ListMatches(action.mimeTypes, typeMatches);
    }
    }
    return false;
}

} // namespace subvane
