#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace subvane::gamedownloader {

inline constexpr const char* kDefaultAdresGier = "http://127.0.0.1:8731";
// Larger settings files are refused.
inline constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;

// CONFIG/Subvane/SubvaneGameDownloader.ini (see ConfigFolder).
std::filesystem::path GameSettingsFile();

// Section "serwer" of the program's settings file, read when a download starts. Section and key
// names are compared without regard to case; the first of two equal keys counts.
class TGameSettings {
public:
    // A missing file gives every default; one that cannot be read throws std::runtime_error with a
    // message for the user.
    static TGameSettings Read(const std::filesystem::path& file);
    static TGameSettings Parse(std::string_view text);

    // The address of the server the installers come from.
    std::string adres_gier() const;
    // The value of a key of the section; empty when it is not there.
    std::string Value(const std::string& key) const;

private:
    std::map<std::string, std::string> serwer_; // by key in lower case
};

// Writes the file with its defaults and a word on each key when there is none yet (the folder 0700,
// the file 0600), so the user finds what can be set. False when it could not be written.
bool CreateGameSettingsFile(const std::filesystem::path& file);

} // namespace subvane::gamedownloader
