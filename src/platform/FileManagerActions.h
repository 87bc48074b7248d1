#pragma once

#include "platform/MimeDatabase.h"
#include "platform/SkippedFiles.h"
#include "platform/XdgDirs.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace subvane {

// One entry that a file manager adds to the context menu of files, read from the action files of the
// XDG data folders and the user's own scripts and custom actions.
struct TFileManagerAction {
    enum TKind {
        DolphinServiceMenu, // kio/servicemenus/*.desktop, kservices5/ServiceMenus/*.desktop
        NemoAction,         // nemo/actions/*.nemo_action
        FileManagerAction,  // file-manager/actions/*.desktop (PCManFM-Qt, Caja)
        NautilusScript,     // the user's nautilus/scripts/ (GNOME Files): offered for every file
        ThunarAction,       // the custom actions of Thunar's uca.xml
    };
    TKind kind;
    std::filesystem::path file;
    std::string name;
    std::string exec; // its command, string escapes resolved; a script's path
    // File names of the programs it starts: the one of its command; for a script, each one a line of
    // it starts.
    std::vector<std::string> programs;
    std::vector<std::string> mimeTypes; // type patterns: "video/mp4", "video/*", "all/allfiles"; "!" excludes
    std::vector<std::string> extensions; // Nemo: file name extensions in any case ("any" for every file)
    std::vector<std::string> basenames;  // file-manager and Thunar actions: file name patterns; "!" excludes
    bool matchCase = true;               // for basenames
    std::vector<std::string> fileKinds;  // Thunar: the kinds of file (ThunarFileKind) it is offered for
};

// The actions of all kinds, system-wide ones from the data folders (a file of the same name in a more
// important folder hides the one further down) and the user's own. Disabled and hidden ones are left
// out, as are scripts that cannot be run. Why a file that is there was not read goes to `skipped`
// when given.
std::vector<TFileManagerAction> FileManagerActions(const TXdgDirs& dirs, TSkippedFiles* skipped = nullptr);

// Whether the file manager offers the action for a file of that name and MIME type.
bool OffersAction(const TFileManagerAction& action, std::string_view fileName, std::string_view type,
                  const TMimeDatabase& mime);

// The file names of the programs a shell script starts: the first word of each command, at the start
// of a line or after ";", "&", "|", "(", "do", "then", "else", "exec", "env" and the like. Comments are
// skipped; quoting is not followed further than taking quotes off a word.
std::vector<std::string> ScriptPrograms(std::string_view script);

} // namespace subvane
