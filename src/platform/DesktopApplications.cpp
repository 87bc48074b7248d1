#include "platform/DesktopApplications.h"

#include "platform/KeyFile.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace subvane {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDesktopEntry = "Desktop Entry";

} // namespace

void TDesktopApplications::IdList::Add(std::string id) {
    if (ids.insert(id).second)
        ordered.push_back(std::move(id));
}

TDesktopApplications::TDesktopApplications(const TXdgDirs& dirs, const TMimeDatabase& mime,
                                           TSkippedFiles* skipped)
    : mime_(mime) {
    auto lists = [&](const fs::path& folder) {
        for (const auto& desktop : dirs.currentDesktops)
            LoadMimeAppsList(folder / (desktop + "-mimeapps.list"), skipped);
        LoadMimeAppsList(folder / "mimeapps.list", skipped);
    };
    lists(dirs.configHome);
    for (const auto& folder : dirs.configDirs)
        lists(folder);
    for (const auto& folder : dirs.DataFolders())
        lists(folder / "applications");
    for (const auto& folder : dirs.DataFolders())
        LoadEntries(folder / "applications", skipped);
}

void TDesktopApplications::LoadMimeAppsList(const fs::path& file, TSkippedFiles* skipped) {
    std::optional<TKeyFile> keys = TKeyFile::Load(file, skipped);
    if (!keys)
        return;
    MimeAppsList list;
    auto read = [&](std::string_view group, TypeMap& into) {
        for (const auto& type : keys->Keys(group)) {
            IdList& ids = into[mime_.Canonical(type)];
            for (auto& id : keys->List(group, type))
                ids.Add(std::move(id));
        }
    };
    read("Default Applications", list.defaults);
    read("Added Associations", list.added);
    read("Removed Associations", list.removed);
    lists_.push_back(std::move(list));
}

void TDesktopApplications::LoadEntries(const fs::path& applications, TSkippedFiles* skipped) {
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
        std::optional<TKeyFile> keys = TKeyFile::Load(file, skipped);
        if (!keys || !keys->HasGroup(kDesktopEntry))
            continue;
        TDesktopEntry entry{id, file, keys->String(kDesktopEntry, "Exec"), {}};
        for (const auto& type : keys->List(kDesktopEntry, "MimeType"))
            entry.mimeTypes.push_back(mime_.Canonical(type));
        if (keys->Bool(kDesktopEntry, "Hidden", false))
            hidden_.insert(id);
        else
            for (const auto& type : entry.mimeTypes)
                listing_[type].Add(id);
        entries_.emplace(id, std::move(entry));
    }
}

const TDesktopEntry* TDesktopApplications::Entry(std::string_view id) const {
    auto it = entries_.find(id);
    if (it == entries_.end() || hidden_.count(it->first))
        return nullptr;
    return &it->second;
}

bool TDesktopApplications::IsAssociated(std::string_view id, std::string_view type) const {
    const TDesktopEntry* entry = Entry(id);
    if (!entry)
        return false;
    const std::string canonical = mime_.Canonical(type);
    for (const auto& list : lists_) {
        if (auto removed = list.removed.find(canonical);
            removed != list.removed.end() && removed->second.Has(entry->id))
            return false;
        if (auto added = list.added.find(canonical);
            added != list.added.end() && added->second.Has(entry->id))
            return true;
    }
    auto listing = listing_.find(canonical);
    return listing != listing_.end() && listing->second.Has(entry->id);
}

std::vector<std::string> TDesktopApplications::Associations(const std::string& type) const {
    std::vector<std::string> ids;
    std::unordered_set<std::string_view> seen;
    auto consider = [&](const std::string& id) {
        if (seen.insert(id).second && IsAssociated(id, type))
            ids.push_back(id);
    };
    for (const auto& list : lists_)
        if (auto added = list.added.find(type); added != list.added.end())
            for (const auto& id : added->second.ordered)
                consider(id);
    if (auto listing = listing_.find(type); listing != listing_.end())
        for (const auto& id : listing->second.ordered)
            consider(id);
    return ids;
}

const TDesktopEntry* TDesktopApplications::DefaultApplication(std::string_view type) const {
    std::vector<std::string> types{mime_.Canonical(type)};
    for (auto& ancestor : mime_.Ancestors(type))
        types.push_back(std::move(ancestor));
    for (const auto& t : types)
        for (const auto& list : lists_)
            if (auto defaults = list.defaults.find(t); defaults != list.defaults.end())
                for (const auto& id : defaults->second.ordered)
                    if (const TDesktopEntry* entry = Entry(id))
                        return entry;
    for (const auto& t : types)
        if (std::vector<std::string> ids = Associations(t); !ids.empty())
            return Entry(ids.front());
    return nullptr;
}

} // namespace subvane
