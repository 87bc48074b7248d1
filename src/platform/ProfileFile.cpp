#include "platform/ProfileFile.h"

#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/BackgroundWork.h"
#include "platform/ReadFile.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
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

// Where a key is looked up in the indexes of a batch: both names in lower case.
std::string KeyOf(std::string_view section, std::string_view key) {
    return AsciiLower(section) + '\n' + AsciiLower(key);
}

} // namespace

// The link between a file object and its background saves: a save that starts after the object
// began to go does nothing, and the object waits for one that is under way.
struct TProfileFile::BackgroundSave {
    std::mutex mutex;
    std::condition_variable idle;
    TProfileFile* file = nullptr;
    bool saving = false;
};

TProfileFile::TProfileFile(std::filesystem::path fileName) : fileName_(std::move(fileName)) {}

TProfileFile::~TProfileFile() {
    if (!background_)
        return;
    {
        std::unique_lock lock(background_->mutex);
        background_->file = nullptr;
        background_->idle.wait(lock, [&] { return !background_->saving; });
    }
    std::unique_lock lock(mutex_);
    keptUnsaved_ = nullptr; // nobody is left to tell
    SaveWaitingLocked(lock, nullptr);
}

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
    if (unsaved_.empty())
        return nullptr;
    const auto found = unsavedIndex_.find(KeyOf(section, key));
    return found == unsavedIndex_.end() ? nullptr : &unsaved_[found->second];
}

void TProfileFile::KeepLocked(const TChange& change) {
    const auto [at, added] = unsavedIndex_.try_emplace(KeyOf(change.section, change.key), unsaved_.size());
    if (added)
        unsaved_.push_back({change.section, change.key, change.value});
    else
        unsaved_[at->second].value = change.value;
}

void TProfileFile::ForgetLocked(std::string_view section, std::string_view key) {
    const auto found = unsavedIndex_.find(KeyOf(section, key));
    if (found == unsavedIndex_.end())
        return;
    unsaved_.erase(unsaved_.begin() + static_cast<std::ptrdiff_t>(found->second));
    unsavedIndex_.clear();
    for (std::size_t i = 0; i < unsaved_.size(); ++i)
        unsavedIndex_.emplace(KeyOf(unsaved_[i].section, unsaved_[i].key), i);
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
    Apply({{std::string(section), std::string(key), std::string(value)}});
}

void TProfileFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TProfileFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TProfileFile::DeleteKey(std::string_view section, std::string_view key) {
    Apply({{std::string(section), std::string(key), std::nullopt}});
}

void TProfileFile::Apply(const std::vector<TChange>& changes) {
    for (const TChange& change : changes) {
        CheckName("nazwa sekcji", change.section);
        CheckName("nazwa klucza", change.key);
    }
    std::unique_lock lock(mutex_);
    if (!background_) {
        RefreshLocked();
        ChangeLocked(lock, changes);
        return;
    }
    // A value that cannot be stored, or a file that cannot be read, is refused now: the save comes
    // when nobody can be told.
    for (const TChange& change : changes)
        if (change.value)
            CheckValue(*change.value);
    RefreshLocked();
    for (const TChange& change : changes)
        KeepLocked(change);
    ScheduleSaveLocked();
}

// The lines with every change made, in one pass: a key that is there is changed or removed where it
// stands, new keys go after the last non-empty line of their section, new sections at the end.
bool TProfileFile::ApplyLocked(const std::vector<TChange>& changes) {
    struct Section {
        std::string name;               // as first written, for a new section
        std::ptrdiff_t header = -1;     // -1: a new section
        std::ptrdiff_t end = -1;        // one past its last line
        std::vector<std::string> added; // new "key=value" lines
        bool indexed = false;           // a change names it: its keys are looked up
    };
    std::unordered_map<std::string, std::size_t> sectionIndex; // lower-case name -> sections
    std::vector<Section> sections;
    std::unordered_map<std::string, std::size_t> keyLines; // KeyOf -> line, in the sections changed
    std::unordered_set<std::string> named;                 // those sections, in lower case
    for (const TChange& change : changes)
        named.insert(AsciiLower(change.section));
    std::ptrdiff_t current = -1; // into sections; -1 outside the first of a name
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string_view name, k, v;
        if (SectionHeader(lines_[i], name)) {
            const auto [at, first] = sectionIndex.try_emplace(AsciiLower(name), sections.size());
            current = first ? static_cast<std::ptrdiff_t>(sections.size()) : -1; // later ones are not read
            if (first)
                sections.push_back({std::string(name),
                                    static_cast<std::ptrdiff_t>(i),
                                    static_cast<std::ptrdiff_t>(i) + 1,
                                    {},
                                    named.contains(at->first)});
            continue;
        }
        if (current < 0)
            continue;
        Section& section = sections[static_cast<std::size_t>(current)];
        section.end = static_cast<std::ptrdiff_t>(i) + 1;
        if (section.indexed && Entry(lines_[i], k, v))
            keyLines.try_emplace(KeyOf(section.name, k), i);
    }

    std::vector<bool> removed(lines_.size(), false);
    bool changed = false;
    std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> addedAt; // KeyOf -> section, line
    for (const TChange& change : changes) {
        const std::string id = KeyOf(change.section, change.key);
        if (const auto line = keyLines.find(id); line != keyLines.end()) {
            changed = true;
            if (change.value) {
                lines_[line->second] = change.key + "=" + *change.value;
            } else {
                removed[line->second] = true;
                keyLines.erase(line);
            }
            continue;
        }
        if (const auto added = addedAt.find(id); added != addedAt.end()) {
            auto& [section, index] = added->second;
            // A key added and removed in one batch leaves an empty line that is dropped below.
            sections[section].added[index] = change.value ? change.key + "=" + *change.value : std::string();
            continue;
        }
        if (!change.value)
            continue;
        changed = true;
        const auto [at, first] = sectionIndex.try_emplace(AsciiLower(change.section), sections.size());
        if (first)
            sections.push_back({change.section, -1, -1, {}, true});
        Section& section = sections[at->second];
        addedAt.emplace(id, std::pair{at->second, section.added.size()});
        section.added.push_back(change.key + "=" + *change.value);
    }

    // Where each section's new lines go: after its last non-empty line, so that blank separator lines
    // stay between sections.
    std::unordered_map<std::ptrdiff_t, const Section*> insertAt;
    for (const Section& section : sections) {
        if (section.header < 0 || section.added.empty())
            continue;
        auto pos = section.end;
        while (pos > section.header + 1 && Trim(lines_[static_cast<std::size_t>(pos - 1)]).empty())
            --pos;
        insertAt.emplace(pos, &section);
    }
    const auto insert = [&](std::vector<std::string>& into, std::ptrdiff_t pos) {
        if (const auto found = insertAt.find(pos); found != insertAt.end())
            for (const auto& line : found->second->added)
                if (!line.empty())
                    into.push_back(line);
    };
    std::vector<std::string> result;
    result.reserve(lines_.size() + changes.size());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        insert(result, static_cast<std::ptrdiff_t>(i));
        if (!removed[i])
            result.push_back(std::move(lines_[i]));
    }
    insert(result, static_cast<std::ptrdiff_t>(lines_.size()));
    for (const Section& section : sections) {
        if (section.header >= 0 ||
            std::ranges::all_of(section.added, [](const std::string& line) { return line.empty(); }))
            continue;
        if (!result.empty() && !Trim(result.back()).empty())
            result.emplace_back();
        result.push_back("[" + section.name + "]");
        for (const auto& line : section.added)
            if (!line.empty())
                result.push_back(line);
    }
    lines_ = std::move(result);
    return changed;
}

void TProfileFile::ChangeLocked(std::unique_lock<std::mutex>& lock, const std::vector<TChange>& changes) {
    auto previous = lines_;
    try {
        for (const TChange& change : changes)
            if (change.value)
                CheckValue(*change.value);
        if (ApplyLocked(changes))
            SaveLocked();
    } catch (const std::exception& e) {
        lines_ = std::move(previous);
        if (!keptUnsaved_)
            throw;
        for (const TChange& change : changes)
            KeepLocked(change);
        const auto kept = keptUnsaved_;
        const std::string reason = e.what();
        lock.unlock(); // the listener may read the settings again
        kept(reason);
        return;
    }
    for (const TChange& change : changes) // the file holds them now
        ForgetLocked(change.section, change.key);
}

bool TProfileFile::SaveWaitingLocked(std::unique_lock<std::mutex>& lock, std::string* error) {
    if (unsaved_.empty())
        return true;
    std::vector<TChange> changes;
    changes.reserve(unsaved_.size());
    for (const Unsaved& u : unsaved_)
        changes.push_back({u.section, u.key, u.value});
    auto previous = lines_;
    try {
        RefreshLocked(); // another process may have written it meanwhile: its values stay
        previous = lines_;
        if (ApplyLocked(changes))
            SaveLocked();
    } catch (const std::exception& e) {
        lines_ = std::move(previous);
        saveFailed_ = true;
        if (error)
            *error = e.what();
        if (const auto kept = keptUnsaved_) {
            const std::string reason = e.what();
            lock.unlock();
            kept(reason);
            lock.lock();
        }
        return false;
    }
    unsaved_.clear();
    unsavedIndex_.clear();
    saveFailed_ = false;
    return true;
}

void TProfileFile::SaveInBackground(std::chrono::milliseconds gather) {
    std::lock_guard lock(mutex_);
    gather_ = gather;
    if (!background_) {
        background_ = std::make_shared<BackgroundSave>();
        background_->file = this;
    }
}

void TProfileFile::ScheduleSaveLocked() {
    if (saveScheduled_)
        return;
    saveScheduled_ = true;
    RunInBackground(
        [save = background_, gather = gather_](std::stop_token stop) {
            // The writes of the next moment join this save; the program's end saves at once.
            const auto until = std::chrono::steady_clock::now() + gather;
            while (!stop.stop_requested() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                    until - std::chrono::steady_clock::now(), std::chrono::milliseconds(20)));
            TProfileFile* file;
            {
                std::lock_guard lock(save->mutex);
                if (!save->file)
                    return;
                file = save->file;
                save->saving = true;
            }
            {
                std::unique_lock lock(file->mutex_);
                file->saveScheduled_ = false;
                file->SaveWaitingLocked(lock, nullptr);
            }
            std::lock_guard lock(save->mutex);
            save->saving = false;
            save->idle.notify_all();
        },
        [] {});
}

void TProfileFile::Flush() {
    std::unique_lock lock(mutex_);
    std::string error;
    if (!SaveWaitingLocked(lock, &error))
        throw std::runtime_error(error);
}

void TProfileFile::KeepUnsavedValues(std::function<void(const std::string& reason)> kept) {
    std::lock_guard lock(mutex_);
    keptUnsaved_ = std::move(kept);
}

bool TProfileFile::HasUnsavedValues() const {
    std::lock_guard lock(mutex_);
    return !unsaved_.empty() && (!background_ || saveFailed_);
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
