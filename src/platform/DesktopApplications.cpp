#include "platform/DesktopApplications.h"

#include "platform/KeyFile.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace subvane {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDesktopEntry = "Desktop Entry";

bool Contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

const std::vector<std::string>* Find(const std::map<std::string, std::vector<std::string>, std::less<>>& map,
                                     std::string_view type) {
    auto it = map.find(type);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

TDesktopApplications::TDesktopApplications(const TXdgDirs& dirs, const TMimeDatabase& mime) : mime_(mime) {
    auto lists = [&](const fs::path& folder) {
        for (const auto& desktop : dirs.currentDesktops)
            LoadMimeAppsList(folder / (desktop + "-mimeapps.list"));
        LoadMimeAppsList(folder / "mimeapps.list");
    };
    lists(dirs.configHome);
    for (const auto& folder : dirs.configDirs)
        lists(folder);
    for (const auto& folder : dirs.DataFolders())
        lists(folder / "applications");
    for (const auto& folder : dirs.DataFolders())
        LoadEntries(folder / "applications");
}

void TDesktopApplications::LoadMimeAppsList(const fs::path& file) {
    std::optional<TKeyFile> keys = TKeyFile::Load(file);
    if (!keys)
        return;
    MimeAppsList list;
    auto read = [&](std::string_view group, TypeMap& into) {
        for (const auto& type : keys->Keys(group))
            for (auto& id : keys->List(group, type))
                into[mime_.Canonical(type)].push_back(std::move(id));
    };
    read("Default Applications", list.defaults);
    read("Added Associations", list.added);
    read("Removed Associations", list.removed);
    lists_.push_back(std::move(list));
}

void TDesktopApplications::LoadEntries(const fs::path& applications) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(applications, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".desktop")
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::string id = file.lexically_relative(applications).generic_string();
        std::replace(id.begin(), id.end(), '/', '-');
        if (entries_.count(id))
            continue; // a more important folder has it
        std::optional<TKeyFile> keys = TKeyFile::Load(file);
        if (!keys || !keys->HasGroup(kDesktopEntry))
            continue;
        TDesktopEntry entry{id, file, keys->String(kDesktopEntry, "Exec"), {}};
        for (const auto& type : keys->List(kDesktopEntry, "MimeType"))
            entry.mimeTypes.push_back(mime_.Canonical(type));
        if (keys->Bool(kDesktopEntry, "Hidden", false))
            hidden_.push_back(id);
        else
            order_.push_back(id);
        entries_.emplace(id, std::move(entry));
    }
}

const TDesktopEntry* TDesktopApplications::Entry(std::string_view id) const {
    auto it = entries_.find(id);
    if (it == entries_.end() || Contains(hidden_, id))
        return nullptr;
    return &it->second;
}

bool TDesktopApplications::IsAssociated(std::string_view id, std::string_view type) const {
    const TDesktopEntry* entry = Entry(id);
    if (!entry)
        return false;
    std::string canonical = mime_.Canonical(type);
    for (const auto& list : lists_) {
        if (const auto* removed = Find(list.removed, canonical); removed && Contains(*removed, id))
            return false;
        if (const auto* added = Find(list.added, canonical); added && Contains(*added, id))
            return true;
    }
    return Contains(entry->mimeTypes, canonical);
}

std::vector<std::string> TDesktopApplications::Associations(std::string_view type) const {
    std::vector<std::string> ids;
    auto consider = [&](const std::string& id) {
        if (!Contains(ids, id) && IsAssociated(id, type))
            ids.push_back(id);
    };
    for (const auto& list : lists_)
        if (const auto* added = Find(list.added, type))
            for (const auto& id : *added)
                consider(id);
    for (const auto& id : order_)
        consider(id);
    return ids;
}

const TDesktopEntry* TDesktopApplications::DefaultApplication(std::string_view type) const {
    std::vector<std::string> types{mime_.Canonical(type)};
    for (auto& ancestor : mime_.Ancestors(type))
        types.push_back(std::move(ancestor));
    for (const auto& t : types)
        for (const auto& list : lists_)
            if (const auto* defaults = Find(list.defaults, t))
                for (const auto& id : *defaults)
                    if (const TDesktopEntry* entry = Entry(id))
                        return entry;
    for (const auto& t : types)
        if (std::vector<std::string> ids = Associations(t); !ids.empty())
            return Entry(ids.front());
    return nullptr;
}

} // namespace subvane
