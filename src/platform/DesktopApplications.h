#pragma once

#include "platform/MimeDatabase.h"
#include "platform/SkippedFiles.h"
#include "platform/XdgDirs.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace subvane {

// An installed desktop entry, as far as file associations need it.
struct TDesktopEntry {
    std::string id; // "vendor-player.desktop" for applications/vendor/player.desktop
    std::filesystem::path file;
    std::string exec;                   // its Exec value, string escapes resolved
    std::vector<std::string> mimeTypes; // its MimeType list, canonical types
};

// The desktop's applications and its mimeapps.list files, read-only: which application opens a MIME
// type by default, and whether an application is associated with a type. An entry of a more important
// data folder hides one of the same id further down; an entry with Hidden=true counts as not
// installed. Reading takes time in proportion to the files' length; why a file that is there was not
// read goes to `skipped` when given.
class TDesktopApplications {
public:
    TDesktopApplications(const TXdgDirs& dirs, const TMimeDatabase& mime, TSkippedFiles* skipped = nullptr);

    // The installed entry with that id; nullptr when there is none.
    const TDesktopEntry* Entry(std::string_view id) const;

    // The entry that opens files of the type: the first installed id of [Default Applications] in the
    // mimeapps.list files taken in their order (desktop-specific files before the general one, the
    // user's configuration first), for the type and then its ancestors; without one the most preferred
    // application associated with the type, then with its ancestors. nullptr when nothing opens it.
    const TDesktopEntry* DefaultApplication(std::string_view type) const;

    // True when the installed application is associated with the type: its entry lists the type or
    // an [Added Associations] line adds it, and no [Removed Associations] line of a file that comes
    // earlier (or of the same file) takes it away.
    bool IsAssociated(std::string_view id, std::string_view type) const;

private:
    // Desktop ids in the order first named, each once.
    struct IdList {
        std::vector<std::string> ordered;
        std::unordered_set<std::string> ids;
        void Add(std::string id);
        bool Has(const std::string& id) const { return ids.count(id) != 0; }
    };
    using TypeMap = std::map<std::string, IdList, std::less<>>;
    struct MimeAppsList {
        TypeMap defaults, added, removed;
    };
    void LoadEntries(const std::filesystem::path& applications, TSkippedFiles* skipped);
    void LoadMimeAppsList(const std::filesystem::path& file, TSkippedFiles* skipped);
    std::vector<std::string> Associations(const std::string& type) const;

    const TMimeDatabase& mime_;
    std::vector<MimeAppsList> lists_;                           // the most important first
    std::map<std::string, TDesktopEntry, std::less<>> entries_; // hidden ones included
    std::unordered_set<std::string> hidden_;                    // ids of Hidden=true entries
    TypeMap listing_; // per type, the shown entries whose MimeType lists it, by data folder, then by name
};

} // namespace subvane
