#pragma once

#include "platform/MimeDatabase.h"
#include "platform/XdgDirs.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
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
// installed.
class TDesktopApplications {
public:
    TDesktopApplications(const TXdgDirs& dirs, const TMimeDatabase& mime);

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
    using TypeMap = std::map<std::string, std::vector<std::string>, std::less<>>;
    struct MimeAppsList {
        TypeMap defaults, added, removed;
    };
    void LoadEntries(const std::filesystem::path& applications);
    void LoadMimeAppsList(const std::filesystem::path& file);
    std::vector<std::string> Associations(std::string_view type) const;

    const TMimeDatabase& mime_;
    std::vector<MimeAppsList> lists_;                           // the most important first
    std::map<std::string, TDesktopEntry, std::less<>> entries_; // hidden ones included
    std::vector<std::string> hidden_;                           // ids of Hidden=true entries
    std::vector<std::string> order_;                            // ids by data folder, then by name
};

} // namespace subvane
