#include "app/FileManagerMenu.h"

#include "app/CheckRegistry.h"
#include "platform/AtomicFile.h"
#include "platform/DesktopExec.h"
#include "platform/FileManagerActions.h"
#include "platform/KeyFile.h"
#include "platform/ReadFile.h"
#include "platform/ThunarActions.h"
#include "platform/XmlDocument.h"
#include "subtitles/VideoExtensions.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace subvane {
namespace fs = std::filesystem;

namespace {

// The two entries and the switch of napisy each one starts.
struct TEntry {
    std::string_view name, option, uniqueId, description;
};
constexpr TEntry kEntries[] = {
    {"Znajdź i dopasuj napisy", "-pobierz", "subvane-napisy",
     "Pobiera polskie napisy do filmu i zapisuje je obok niego"},
    {"Znajdź i dopasuj napisy angielskie", "-pobierz_ang", "subvane-napisy-ang",
     "Pobiera angielskie napisy do filmu i zapisuje je obok niego"},
};

bool Installed(const TXdgDirs& dirs, std::initializer_list<std::string_view> desktopIds) {
    std::error_code ec;
    for (const auto& folder : dirs.DataFolders())
        for (std::string_view id : desktopIds)
            if (fs::exists(folder / "applications" / id, ec))
                return true;
    return false;
}

bool StartsNapisy(const std::vector<std::string>& programs) {
    return std::find(programs.begin(), programs.end(), kProgramName) != programs.end();
}

// GNOME Files starts a script in the folder it shows, with the selected files as arguments, and does
// not wait for it: a napisy that stays running must not hold up the next file.
std::string NautilusScript(const TEntry& entry) {
    return "#!/bin/sh\n"
           "# Subvane: \"" +
           std::string(entry.name) +
           "\" in the Scripts menu of GNOME Files.\n"
           "for film in \"$@\"; do\n"
           "    case $film in /*) ;; *) film=$PWD/$film ;; esac\n"
           "    napisy \"$film\" " +
           std::string(entry.option) +
           " &\n"
           "done\n";
}

TMenuFile AddNautilusScript(const fs::path& folder, const TEntry& entry) {
    TMenuFile file{folder / entry.name, TMenuFile::Written, {}};
    const std::string script = NautilusScript(entry);
    try {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(file.path, ec))) {
            const std::string there = ReadFileBounded(file.path, kMaxKeyFileSize);
            const bool runnable =
                (fs::status(file.path).permissions() & fs::perms::owner_exec) != fs::perms::none;
            if (runnable && (there == script || StartsNapisy(ScriptPrograms(there)))) {
                file.outcome = TMenuFile::Unchanged;
                return file;
            }
            if (there != script)
                throw std::runtime_error("jest tam już inny plik o tej nazwie");
        }
        fs::create_directories(folder);
        const mode_t readable = NewFileMode();
        WriteFileAtomically(file.path, script,
                            readable | ((readable & 0444) >> 2)); // runnable where readable
    } catch (const std::exception& e) {
        file.outcome = TMenuFile::Failed;
        file.error = e.what();
    }
    return file;
}

// An action that already starts napisy with the entry's switch, whoever wrote it.
bool HasThunarAction(const std::vector<TThunarAction>& actions, const TEntry& entry) {
    return std::any_of(actions.begin(), actions.end(), [&](const TThunarAction& action) {
        if (action.uniqueId == entry.uniqueId)
            return true;
        std::optional<std::vector<std::string>> args = SplitExec(action.command);
        return ExecProgramName(action.command) == kProgramName && args &&
               std::find(args->begin(), args->end(), entry.option) != args->end();
    });
}

TThunarAction ThunarActionOf(const TEntry& entry) {
    TThunarAction action{std::string(entry.uniqueId),
                         std::string(entry.name),
                         std::string(kProgramName),
                         "napisy %f " + std::string(entry.option),
                         std::string(entry.description),
                         {},
                         // every kind a video extension's type can be of
                         {"audio-files", "other-files", "text-files", "video-files"}};
    for (std::string_view ext : kVideoExtensions) {
        std::string upper(ext);
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
        action.patterns.push_back("*." + std::string(ext));
        action.patterns.push_back("*." + upper);
    }
    return action;
}

TMenuFile AddToThunarActionsFile(const TXdgDirs& dirs) {
    TMenuFile file{dirs.configHome / "Thunar/uca.xml", TMenuFile::Written, {}};
    try {
        // Without a file of the user's own, Thunar shows the system's actions: they stay in the copy.
        const fs::path source = ThunarActionsFile(dirs);
        std::error_code ec;
        const bool exists = fs::exists(source, ec);
        const std::string document =
            exists ? ReadFileBounded(source, kMaxThunarActionsSize)
                   : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n";
        std::vector<TThunarAction> have;
        try {
            have = ReadThunarActions(document);
        } catch (const EXmlParseError& e) {
            throw std::runtime_error("plik " + source.string() +
                                     " nie jest poprawnym plikiem akcji programu Thunar (" + e.what() + ")");
        }
        std::vector<TThunarAction> missing;
        for (const TEntry& entry : kEntries)
            if (!HasThunarAction(have, entry))
                missing.push_back(ThunarActionOf(entry));
        if (missing.empty()) {
            file.outcome = TMenuFile::Unchanged;
            return file;
        }
        const std::string updated = AddThunarActions(document, missing);
        // A link (a folder of dotfiles) stays a link: the file it names is replaced.
        fs::path target = fs::is_symlink(file.path, ec) ? fs::canonical(file.path) : file.path;
        fs::create_directories(target.parent_path());
        const mode_t mode = fs::exists(target, ec)
                                ? static_cast<mode_t>(fs::status(target).permissions() & fs::perms::all)
                                : NewFileMode();
        WriteFileAtomically(target, updated, mode);
    } catch (const std::exception& e) {
        file.outcome = TMenuFile::Failed;
        file.error = e.what();
    }
    return file;
}

} // namespace

std::vector<TMenuFile> AddToFileManagerMenus(const TXdgDirs& dirs) {
    std::vector<TMenuFile> files;
    if (Installed(dirs, {"org.gnome.Nautilus.desktop", "nautilus.desktop"}))
        for (const TEntry& entry : kEntries)
            files.push_back(AddNautilusScript(dirs.dataHome / "nautilus/scripts", entry));
    if (Installed(dirs, {"thunar.desktop", "Thunar.desktop"}))
        files.push_back(AddToThunarActionsFile(dirs));
    return files;
}

bool SupportedFileManagerInstalled(const TXdgDirs& dirs) {
    return Installed(dirs, {"org.kde.dolphin.desktop", "nemo.desktop", "pcmanfm-qt.desktop", "caja.desktop",
                            "caja-browser.desktop", "org.gnome.Nautilus.desktop", "nautilus.desktop",
                            "thunar.desktop", "Thunar.desktop"});
}

std::string DescribeMenuFile(const TMenuFile& file, std::string_view shownPath) {
    switch (file.outcome) {
    case TMenuFile::Written:
        return "zapisano: " + std::string(shownPath);
    case TMenuFile::Unchanged:
        return "bez zmian: " + std::string(shownPath);
    case TMenuFile::Failed:
        break;
    }
    return "nie zmieniono: " + std::string(shownPath) + ": " + file.error;
}

} // namespace subvane
