/*
 * Reads, parses and creates the program's INI settings file. Read checks the file and its size and
 * hands the text to Parse, which keeps only the keys of the "serwer" section, lower-cased, in
 * serwer_, where adres_gier and Value look them up. CreateGameSettingsFile writes kDefaultFile
 * only when no file exists yet, so a user's edits are never overwritten.
 */
#include "gamedownloader/GameSettings.h"

#include "gamedownloader/Folders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace subvane::gamedownloader {

namespace fs = std::filesystem;

namespace {

// The text CreateGameSettingsFile writes: comment lines, the section header and the three keys
// Parse looks for, with adres_gier set to kDefaultAdresGier and both digests empty.
const std::string kDefaultFile =
    "; Ustawienia programu SubvaneGameDownloader.\n"
    "; adres_gier: adres serwera, z którego pobierane są instalatory gier.\n"
    "; sha256_1, sha256_2: oczekiwany skrót SHA-256 instalatora gry \"Odlotowa Farma\" i \"Cradle of "
    "Rome\".\n"
    ";   Instalator o innym skrócie nie zostanie otwarty. Bez skrótu program pyta, czy otworzyć plik.\n"
    "[serwer]\n"
    "adres_gier=" +
    std::string(kDefaultAdresGier) +
    "\n"
    "sha256_1=\n"
    "sha256_2=\n";

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// An all-blank text gives an empty view; otherwise the view runs from the first to the last
// non-blank character, so "  a b\r" gives "a b".
std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r";
    auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::runtime_error CannotRead(const fs::path& file, const std::string& why) {
    return std::runtime_error("Nie można odczytać pliku ustawień " + file.string() + ": " + why);
}

} // namespace

fs::path GameSettingsFile() {
    return ConfigFolder() / "Subvane" / "SubvaneGameDownloader.ini";
}

TGameSettings TGameSettings::Parse(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    TGameSettings settings;
    bool inSerwer = false;
    std::istringstream lines{std::string(text)};
    for (std::string raw; std::getline(lines, raw);) {
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            auto close = line.find(']');
            // A header with no "]" puts every later line outside the section until the next valid
            // header; "[ Serwer ]" counts as the section.
            inSerwer = close != std::string_view::npos && Lower(Trim(line.substr(1, close - 1))) == "serwer";
            continue;
        }
        auto equals = line.find('=');
        if (!inSerwer || equals == std::string_view::npos)
            continue;
        std::string_view value = Trim(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // emplace leaves an existing key untouched, so the first of two equal keys wins; the value
        // keeps its case, and only one pair of surrounding quotes is removed.
        settings.serwer_.emplace(Lower(Trim(line.substr(0, equals))), value);
    }
    return settings;
}

TGameSettings TGameSettings::Read(const fs::path& file) {
    std::error_code ec;
    // Only a file that surely does not exist gives the defaults; when the check itself fails,
    // reading is tried anyway and throws if it fails.
    if (!fs::exists(file, ec) && !ec)
        return {};
    if (fs::is_directory(file, ec))
        throw CannotRead(file, "to jest katalog");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw CannotRead(file, std::strerror(errno));
    // One byte more than the limit is read, so a single read tells an oversize file apart: exactly
    // 65536 bytes pass, and 65537 are refused.
    std::string text(kMaxSettingsFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        throw CannotRead(file, "błąd odczytu");
    if (text.size() > kMaxSettingsFileBytes)
        throw CannotRead(file, "plik jest za duży");
    return Parse(text);
}

std::string TGameSettings::adres_gier() const {
    auto found = serwer_.find("adres_gier");
    return found == serwer_.end() || found->second.empty() ? kDefaultAdresGier : found->second;
}

std::string TGameSettings::Value(const std::string& key) const {
    auto found = serwer_.find(Lower(key));
    return found == serwer_.end() ? std::string() : found->second;
}

bool CreateGameSettingsFile(const fs::path& file) {
    const fs::path folder = file.parent_path();
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder.parent_path(), ec);
        // Only the last folder gets mode 0700; its parents come from create_directories with the
        // default modes.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool written =
        ::write(fd, kDefaultFile.data(), kDefaultFile.size()) == static_cast<ssize_t>(kDefaultFile.size());
    written = ::close(fd) == 0 && written;
    // A short write or a failed close removes the partial file, so a later call can create it
    // again.
    if (!written)
        ::unlink(file.c_str());
    return written;
}

} // namespace subvane::gamedownloader
