#pragma once

#include "platform/ProfileFile.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace subvane {

// The folders that hold skins, searched in this order: the user's "$XDG_DATA_HOME/subvane/skins/"
// (default "~/.local/share/subvane/skins/"), so skins can be added without root, then the program's
// "skins/" (ProgramDataFolder()).
std::vector<std::filesystem::path> SkinFolders();

// The names of all skins in those folders, each once, sorted.
std::vector<std::string> ListaSkorek();

// The folder of skin `name`: in the first of SkinFolders() that has it, else where the program's
// would be.
std::filesystem::path SkinFolderOf(const std::string& name);

// What a skin says about itself in its "skin_settings.ini" (section "informacje", any case); empty
// texts for a skin without the file or whose file is no regular file.
struct TSkinInfo {
    std::string nazwa, wersja, autor, kontakt, komunikator, www;
};
TSkinInfo SkinInfo(const std::string& name);

// A skin name becomes part of a path: it may not be empty, hold "/" or be "..", "." or hold "..".
bool SkinNameAllowed(std::string_view name);

// The skin that does not exist (or whose name is refused): "Skórka \"name\" nie istnieje!".
class ESkinError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which skin is loaded: its name, its folder and its open "skin_settings.ini". The pictures are the
// window side's; LoadSkin here does the part that decides whether and where they are loaded from.
class TSkinFolder {
public:
    TSkinFolder();

    // Switches to the skin `name`: false (nothing changed) when it is the one loaded already (exact
    // comparison). Otherwise the name, folder and settings file are switched first (a missing file
    // reads as all defaults), then a missing folder throws ESkinError; the caller keeps its pictures.
    // A refused name throws ESkinError, and a "skin_settings.ini" that is no regular file (a FIFO, a
    // device) std::runtime_error, before anything is switched.
    bool LoadSkin(const std::string& name);

    const std::string& skinName() const { return skinName_; }
    const std::filesystem::path& skinPath() const { return skinPath_; }
    const TProfileFile& SkinInifile() const { return *ini_; }

private:
    std::string skinName_;
    std::filesystem::path skinPath_;
    std::unique_ptr<TProfileFile> ini_;
};

} // namespace subvane
