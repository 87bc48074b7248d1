#include "ui/SkinFolder.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace subvane {
namespace fs = std::filesystem;

namespace {

fs::path UserSkins() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return fs::path(xdg) / "subvane" / "skins";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "subvane" / "skins";
    return {};
}

// A skin's settings file that is there but no regular file (a FIFO would block its reader for good).
bool NotAFile(const fs::path& ini) {
    std::error_code ec;
    return fs::exists(ini, ec) && !fs::is_regular_file(ini, ec);
}

} // namespace

fs::path SkinFolderOf(const std::string& name) {
    const auto folders = SkinFolders();
    std::error_code ec;
    for (const auto& folder : folders)
        if (fs::is_directory(folder / name, ec))
            return folder / name;
    return folders.back() / name;
}

TSkinInfo SkinInfo(const std::string& name) {
    if (!SkinNameAllowed(name) || NotAFile(SkinFolderOf(name) / "skin_settings.ini"))
        return {};
    const TProfileFile ini(SkinFolderOf(name) / "skin_settings.ini");
    const auto read = [&ini](const char* key) { return ini.ReadString("informacje", key, ""); };
    return {read("nazwa"), read("wersja"), read("autor"), read("kontakt"), read("komunikator"), read("www")};
}

std::vector<fs::path> SkinFolders() {
    std::vector<fs::path> folders;
    if (fs::path user = UserSkins(); !user.empty())
        folders.push_back(user);
    folders.push_back(ProgramDataFolder() / "skins");
    return folders;
}

std::vector<std::string> ListaSkorek() {
    std::set<std::string> names;
    for (const auto& folder : SkinFolders()) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (std::error_code dirEc;
                it->is_directory(dirEc) && SkinNameAllowed(it->path().filename().string()))
                names.insert(it->path().filename().string());
    }
    return {names.begin(), names.end()};
}

bool SkinNameAllowed(std::string_view name) {
    return !name.empty() && name != "." && name.find('/') == std::string_view::npos &&
           name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

TSkinFolder::TSkinFolder() : ini_(std::make_unique<TProfileFile>(fs::path())) {}

bool TSkinFolder::LoadSkin(const std::string& name) {
    if (name == skinName_)
        return false;
    const std::string missing = "Skórka \"" + name + "\" nie istnieje!";
    if (!SkinNameAllowed(name))
        throw ESkinError(missing);
    if (const fs::path ini = SkinFolderOf(name) / "skin_settings.ini"; NotAFile(ini))
        throw std::runtime_error("To nie jest zwykły plik: \"" + ini.string() + "\"");
    skinName_ = name;
    skinPath_ = SkinFolderOf(name);
    ini_ = std::make_unique<TProfileFile>(skinPath_ / "skin_settings.ini");
    std::error_code ec;
    if (!fs::is_directory(skinPath_, ec))
        throw ESkinError(missing);
    return true;
}

} // namespace subvane
