#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // One change of a batch: a value to write, or none to delete the key.
    struct TChange {
        std::string section, key;
        std::optional<std::string> value;
    };

    explicit TProfileFile(std::filesystem::path fileName);
    // Saves what waits for a background save (SaveInBackground); a failure is dropped here.
    ~TProfileFile();
    TProfileFile(const TProfileFile&) = delete;
    TProfileFile& operator=(const TProfileFile&) = delete;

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
    // Many changes in one replacement of the file, in the order given (a later change of a key wins).
    void Apply(const std::vector<TChange>& changes);

    // For a file of many entries that change often (the queue): from now on a write is checked at
    // once (names, values, the file still readable) and seen by every read of this object at once,
    // but reaches the disk later, on a background thread, together with the writes of the next
    // `gather`: one replacement of the file for many writes, none on the writer's thread. A save that
    // fails keeps the values as KeepUnsavedValues says, and the next write tries again.
    void SaveInBackground(std::chrono::milliseconds gather);
    // Writes what waits for a background save now; throws when the file cannot take it.
    void Flush();

    // From now on a value that cannot reach the file (it cannot be replaced, or the value holds a line
    // break) is kept in this object instead of failing: every later read of this object sees it until
    // the object goes. `kept` is told the reason each time (empty: writes fail again).
    void KeepUnsavedValues(std::function<void(const std::string& reason)> kept);
    // Whether some value lives only in this object (values waiting for a background save that has
    // not failed yet do not count).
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

    struct BackgroundSave;

    FileStamp CurrentStamp() const;
    void RefreshLocked() const;
    Location Find(std::string_view section, std::string_view key) const;
    bool LookupLocked(std::string_view section, std::string_view key, std::string& value) const;
    void SaveLocked();
    const Unsaved* FindUnsaved(std::string_view section, std::string_view key) const;
    void KeepLocked(const TChange& change);
    void ForgetLocked(std::string_view section, std::string_view key);
    // Changes the lines in one pass over them; false when nothing changed.
    bool ApplyLocked(const std::vector<TChange>& changes);
    // Saves the lines with `changes` or, when the file cannot take them, keeps the values unsaved.
    void ChangeLocked(std::unique_lock<std::mutex>& lock, const std::vector<TChange>& changes);
    // Saves what waits for a background save; false (the values kept) when the file cannot take it.
    bool SaveWaitingLocked(std::unique_lock<std::mutex>& lock, std::string* error);
    void ScheduleSaveLocked();

    std::filesystem::path fileName_;
    mutable std::mutex mutex_;
    mutable FileStamp stamp_;
    mutable bool loaded_ = false;
    mutable std::vector<std::string> lines_;
    mutable bool bom_ = false;
    mutable bool crlf_ = false;
    std::vector<Unsaved> unsaved_;
    std::unordered_map<std::string, std::size_t> unsavedIndex_; // lower-case "section\nkey" -> index
    std::function<void(const std::string& reason)> keptUnsaved_;
    // Background saves: the values that wait for one are those of unsaved_.
    std::shared_ptr<BackgroundSave> background_;
    std::chrono::milliseconds gather_{0};
    bool saveScheduled_ = false;
    bool saveFailed_ = false;
};

} // namespace subvane
