#pragma once

#include "platform/MimeDatabase.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace subvane {

// One entry that a file manager adds to the context menu of files, read from the action files of the
// XDG data folders.
struct TFileManagerAction {
    enum TKind {
        DolphinServiceMenu, // kio/servicemenus/*.desktop, kservices5/ServiceMenus/*.desktop
        NemoAction,         // nemo/actions/*.nemo_action
        FileManagerAction,  // file-manager/actions/*.desktop (PCManFM-Qt, Caja)
    };
    TKind kind;
    std::filesystem::path file;
    std::string name;
    std::string exec;                   // its command, string escapes resolved
    std::string program;                // file name of the program the command starts
    std::vector<std::string> mimeTypes; // type patterns: "video/mp4", "video/*", "all/allfiles"; "!" excludes
    std::vector<std::string> extensions; // Nemo: file name extensions in any case ("any" for every file)
    std::vector<std::string> basenames;  // file-manager actions: file name patterns; "!" excludes
    bool matchCase = true;               // for basenames
};

// The actions of all kinds in the data folders, the most important folder first; a file of the same
// name in a more important folder hides the one further down. Disabled and hidden ones are left out.
std::vector<TFileManagerAction> FileManagerActions(const std::vector<std::filesystem::path>& dataFolders);

// Whether the file manager offers the action for a file of that name and MIME type.
bool OffersAction(const TFileManagerAction& action, std::string_view fileName, std::string_view type,
                  const TMimeDatabase& mime);

} // namespace subvane
