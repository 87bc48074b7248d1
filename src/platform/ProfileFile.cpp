#include "platform/ProfileFile.h"

#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/ReadFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unordered_set>

namespace subvane {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x != y &&
            !(x < 0x80 && y < 0x80 && ((x | 0x20) == (y | 0x20)) && (x | 0x20) >= 'a' && (x | 0x20) <= 'z'))
            return false;
    }
    return true;
}

// "[name]" gives name; anything else is not a header.
bool SectionHeader(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return false;
    size_t close = line.find(']');
    if (close == std::string_view::npos)
        return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

// "key=value" gives both, trimmed; comments and lines without "=" are not entries.
bool Entry(std::string_view line, std::string_view& key, std::string_view& value) {
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '[')
        return false;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return !key.empty();
}

// Names and values that would split a line, or be read back as something else, are refused.
void CheckName(const char* what, std::string_view name) {
    if (name.empty() || name.find_first_of("\r\n=[]") != std::string_view::npos || Trim(name) != name ||
        name.front() == ';')
        throw std::invalid_argument(std::string("Niedozwolona ") + what + " w pliku ustawień: \"" +
                                    std::string(name) + "\"");
}

void CheckValue(std::string_view value) {
    if (value.find_first_of("\r\n") != std::string_view::npos)
        throw std::invalid_argument("Wartość ustawienia nie może zawierać końca wiersza: \"" +
                                    std::string(value) + "\"");
}

} // namespace

TProfileFile::TProfileFile(std::filesystem::path fileName) : fileName_(std::move(fileName)) {}

TProfileFile::FileStamp TProfileFile::CurrentStamp() const {
    FileStamp now;
    struct stat st {};
    if (::stat(fileName_.c_str(), &st) == 0) {
        now.exists = true;
        now.device = st.st_dev;
        now.inode = st.st_ino;
        now.size = static_cast<std::uint64_t>(st.st_size);
        now.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    }
    return now;
}

void TProfileFile::RefreshLocked() const {
    FileStamp now = CurrentStamp();
    if (loaded_ && now == stamp_)
        return;
    loaded_ = false;
    lines_.clear();
    bom_ = crlf_ = false;
    // A file that cannot be read (too large, no regular file, no access) is an error, not an empty
    // file: a write would otherwise replace it with the one new line.
    const std::string content = now.exists ? ReadFileBounded(fileName_, kMaxProfileFileBytes) : std::string();
    loaded_ = true;
    stamp_ = now;

    std::string_view rest = content;
    if (rest.starts_with(kUtf8Bom)) {
        bom_ = true;
        rest.remove_prefix(kUtf8Bom.size());
    }
    while (!rest.empty()) {
        size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            if (lines_.empty())
                crlf_ = true;
        }
        lines_.emplace_back(line);
        if (nl == std::string_view::npos)
            break;
        rest.remove_prefix(nl + 1);
    }
}

TProfileFile::Location TProfileFile::Find(std::string_view section, std::string_view key) const {
    Location at;
    for (size_t i = 0; i < lines_.size(); ++i) {
        std::string_view name, k, v;
        if (SectionHeader(lines_[i], name)) {
            if (at.section >= 0)
                break; // the first section of that name ends here
            if (EqualsNoCase(name, section))
                at.section = static_cast<std::ptrdiff_t>(i);
            continue;
        }
        if (at.section < 0)
            continue;
        at.sectionEnd = static_cast<std::ptrdiff_t>(i) + 1;
        if (at.key < 0 && !key.empty() && Entry(lines_[i], k, v) && EqualsNoCase(k, key))
            at.key = static_cast<std::ptrdiff_t>(i);
    }
    if (at.section >= 0 && at.sectionEnd < 0)
        at.sectionEnd = at.section + 1;
    return at;
}

bool TProfileFile::Unsaved::Is(std::string_view aSection, std::string_view aKey) const {
    return EqualsNoCase(section, aSection) && EqualsNoCase(key, aKey);
}

const TProfileFile::Unsaved* TProfileFile::FindUnsaved(std::string_view section, std::string_view key) const {
    const auto found =
        std::find_if(unsaved_.begin(), unsaved_.end(), [&](const Unsaved& u) { return u.Is(section, key); });
    return found == unsaved_.end() ? nullptr : &*found;
}

bool TProfileFile::LookupLocked(std::string_view section, std::string_view key, std::string& value) const {
    if (const Unsaved* u = FindUnsaved(section, key)) {
        if (u->value)
            value = *u->value;
        return u->value.has_value();
    }
    RefreshLocked();
    Location at = Find(section, key);
    if (at.key < 0)
        return false;
    std::string_view k, v;
    Entry(lines_[static_cast<size_t>(at.key)], k, v);
    value.assign(v);
    return true;
}

std::string TProfileFile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view def) const {
    std::lock_guard lock(mutex_);
    std::string value;
    return LookupLocked(section, key, value) ? value : std::string(def);
}

bool TProfileFile::ParseInteger(std::string_view text, int& value) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return false;
    std::int64_t magnitude = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9'                 ? c - '0'
                    : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
        if (digit < 0)
            return false;
        magnitude = magnitude * base + digit;
        // Hexadecimal may spell a negative number in two's complement ("0xFFFFFFFF" is -1).
        if (magnitude > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL))
            return false;
    }
    std::int64_t result = negative ? -magnitude : magnitude;
    if (base == 16 && !negative)
        result = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    if (result < INT32_MIN || result > INT32_MAX)
        return false;
    value = static_cast<int>(result);
    return true;
}

int TProfileFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    std::lock_guard lock(mutex_);
    std::string text;
    int value = def;
    if (LookupLocked(section, key, text) && ParseInteger(text, value))
        return value;
    return def;
}

bool TProfileFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TProfileFile::ValueExists(std::string_view section, std::string_view key) const {
    std::lock_guard lock(mutex_);
    std::string value;
    return LookupLocked(section, key, value);
}

std::vector<std::string> TProfileFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    for (auto& [key, value] : ReadSectionValues(section))
        keys.push_back(std::move(key));
    return keys;
}

std::vector<std::pair<std::string, std::string>>
TProfileFile::ReadSectionValues(std::string_view section) const {
    std::lock_guard lock(mutex_);
    RefreshLocked();
    std::vector<std::pair<std::string, std::string>> entries;
    std::unordered_set<std::string> seen; // lower case: keys compare without regard to case
    Location at = Find(section, {});
    for (auto i = at.section + 1; at.section >= 0 && i < at.sectionEnd; ++i) {
        std::string_view k, v;
        if (Entry(lines_[static_cast<size_t>(i)], k, v) && seen.insert(AsciiLower(k)).second)
            entries.emplace_back(k, v);
    }
    if (unsaved_.empty())
        return entries;
    // Values kept for this run stand over the file's: changed, removed or added.
    std::erase_if(entries, [&](auto& entry) {
        const Unsaved* u = FindUnsaved(section, entry.first);
        if (u && u->value)
            entry.second = *u->value;
        return u && !u->value;
    });
    for (const Unsaved& u : unsaved_)
        if (u.value && EqualsNoCase(u.section, section) && seen.insert(AsciiLower(u.key)).second)
            entries.emplace_back(u.key, *u.value);
    return entries;
}

void TProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    CheckName("nazwa sekcji", section);
    CheckName("nazwa klucza", key);
    std::unique_lock lock(mutex_);
    RefreshLocked();
    ChangeLocked(lock, section, key, std::string(value), [&] {
        CheckValue(value);
        std::string line = std::string(key) + "=" + std::string(value);
        Location at = Find(section, key);
        if (at.key >= 0) {
            lines_[static_cast<size_t>(at.key)] = line;
        } else if (at.section >= 0) {
            // After the section's last non-empty line, so blank separator lines stay between sections.
            auto pos = at.sectionEnd;
            while (pos > at.section + 1 && Trim(lines_[static_cast<size_t>(pos - 1)]).empty())
                --pos;
            lines_.insert(lines_.begin() + pos, line);
        } else {
            if (!lines_.empty() && !Trim(lines_.back()).empty())
                lines_.emplace_back();
            lines_.push_back("[" + std::string(section) + "]");
            lines_.push_back(line);
        }
    });
}

void TProfileFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TProfileFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TProfileFile::DeleteKey(std::string_view section, std::string_view key) {
    std::unique_lock lock(mutex_);
    RefreshLocked();
    Location at = Find(section, key);
    if (at.key < 0) {
        std::erase_if(unsaved_, [&](const Unsaved& u) { return u.Is(section, key); });
        return;
    }
    ChangeLocked(lock, section, key, std::nullopt, [&] { lines_.erase(lines_.begin() + at.key); });
}

void TProfileFile::ChangeLocked(std::unique_lock<std::mutex>& lock, std::string_view section,
                                std::string_view key, std::optional<std::string> value,
                                const std::function<void()>& change) {
    auto previous = lines_;
    try {
        change();
        SaveLocked();
    } catch (const std::exception& e) {
        lines_ = std::move(previous);
        if (!keptUnsaved_)
            throw;
        std::erase_if(unsaved_, [&](const Unsaved& u) { return u.Is(section, key); });
        unsaved_.push_back({std::string(section), std::string(key), std::move(value)});
        const auto kept = keptUnsaved_;
        const std::string reason = e.what();
        lock.unlock(); // the listener may read the settings again
        kept(reason);
        return;
    }
    std::erase_if(unsaved_, [&](const Unsaved& u) { return u.Is(section, key); }); // the file holds it now
}

void TProfileFile::KeepUnsavedValues(std::function<void(const std::string& reason)> kept) {
    std::lock_guard lock(mutex_);
    keptUnsaved_ = std::move(kept);
}

bool TProfileFile::HasUnsavedValues() const {
    std::lock_guard lock(mutex_);
    return !unsaved_.empty();
}

void TProfileFile::SaveLocked() {
    std::string content = bom_ ? std::string(kUtf8Bom) : std::string();
    const char* eol = crlf_ ? "\r\n" : "\n";
    for (const auto& line : lines_)
        content.append(line).append(eol);
    if (content.size() > kMaxProfileFileBytes)
        throw std::runtime_error("Plik \"" + fileName_.string() + "\" byłby za duży (dopuszczalne " +
                                 std::to_string(kMaxProfileFileBytes) + " bajtów)");

    WriteFileAtomically(fileName_, content, 0600); // holds a password form: private
    stamp_ = CurrentStamp();                       // what is in memory is what was just written
}

} // namespace subvane
