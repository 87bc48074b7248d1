#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace subvane {

// The largest INI file the program reads or writes. Settings, a queue of thousands of videos, a skin's
// or a catalogue's description stay far below; a larger file is refused, not read.
inline constexpr std::uint64_t kMaxProfileFileBytes = std::uint64_t{16} << 20; // 16 MiB

// An INI file read and written one value per call, the way the settings of the program are kept:
// sections and keys compare case-insensitively (ASCII), the first of duplicate sections or keys counts,
// a missing file or key reads as the caller's default. Every write replaces the file atomically
// (temporary file in the same folder, fsync, rename) with mode 0600 and keeps all other lines,
// comments included. A read sees what another object or process wrote: the file is read again when
// it changed on disk since it was last read. A file larger than kMaxProfileFileBytes, or one that is
// not a regular file (a folder, a FIFO, a device), makes every read and write throw std::runtime_error
// naming it; nothing is read from it and it is never replaced.
class TProfileFile {
public:
    explicit TProfileFile(std::filesystem::path fileName);

    const std::filesystem::path& FileName() const { return fileName_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // Decimal, or hexadecimal after "0x"; anything else (or a value beyond 32 bits) reads as `def`.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    // Any integer but 0 is true; a value that is not an integer reads as `def`.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // The keys of a section in file order (each once).
    std::vector<std::string> ReadSection(std::string_view section) const;
    // The same keys with their values, in one pass over the file (for sections of many keys).
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;

    // Writes throw std::runtime_error when the file cannot be replaced (the old file stays as it was)
    // and std::invalid_argument for a section, key or value that would break the line format.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void DeleteKey(std::string_view section, std::string_view key);

    // From now on a value that cannot reach the file (it cannot be replaced, or the value holds a line
    // break) is kept in this object instead of failing: every later read of this object sees it until
    // the object goes. `kept` is told the reason each time (empty: writes fail again).
    void KeepUnsavedValues(std::function<void(const std::string& reason)> kept);
    // Whether some value lives only in this object.
    bool HasUnsavedValues() const;

    // Parses an integer the way ReadInteger does; false when `text` is not one.
    static bool ParseInteger(std::string_view text, int& value);

private:
    struct FileStamp {
        bool exists = false;
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t mtimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    // A value the file lacks: written (value) or deleted (none).
    struct Unsaved {
        std::string section, key;
        std::optional<std::string> value;
        bool Is(std::string_view aSection, std::string_view aKey) const;
    };
    struct Location {
        std::ptrdiff_t section = -1;    // index of the section header line, -1 when absent
        std::ptrdiff_t key = -1;        // index of the key's line, -1 when absent
        std::ptrdiff_t sectionEnd = -1; // one past the section's last line
    };

    FileStamp CurrentStamp() const;
    void RefreshLocked() const;
    Location Find(std::string_view section, std::string_view key) const;
    bool LookupLocked(std::string_view section, std::string_view key, std::string& value) const;
    void SaveLocked();
    const Unsaved* FindUnsaved(std::string_view section, std::string_view key) const;
    // Saves the lines (changed by `change`) or, when the file cannot take them, keeps the value unsaved.
    void ChangeLocked(std::unique_lock<std::mutex>& lock, std::string_view section, std::string_view key,
                      std::optional<std::string> value, const std::function<void()>& change);

    std::filesystem::path fileName_;
    mutable std::mutex mutex_;
    mutable FileStamp stamp_;
    mutable bool loaded_ = false;
    mutable std::vector<std::string> lines_;
    mutable bool bom_ = false;
    mutable bool crlf_ = false;
    std::vector<Unsaved> unsaved_;
    std::function<void(const std::string& reason)> keptUnsaved_;
};

} // namespace subvane
