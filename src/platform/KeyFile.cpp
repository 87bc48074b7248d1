/*
 * Parses key-file text once into groups of raw values and answers lookups from them. Parse walks
 * the text line by line, opens a group at each new header, and stores the first value of each key
 * exactly as written. Escapes are resolved only when a value is read through String or List, while
 * Bool compares the raw text. Load reads the file within kMaxKeyFileSize and hands it to Parse.
 * Every getter goes through FindGroup and Raw.
 */
#include "platform/KeyFile.h"

#include <algorithm>

namespace subvane {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // Trailing '\r' is stripped too, so files with CRLF line ends parse like LF ones.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string Unescape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (char c = value[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        // Any other escaped character stands for itself: "\\" gives "\", "\;" gives ";" and "\x"
        // gives "x".
        default:
            out += c;
            break; // "\\", and "\;" inside a list item
        }
    }
    return out;
}

} // namespace

std::optional<TKeyFile> TKeyFile::Load(const std::filesystem::path& path, TSkippedFiles* skipped) {
    std::optional<std::string> text = ReadConfigFile(path, kMaxKeyFileSize, skipped);
    if (!text)
        return std::nullopt;
    return Parse(*text);
}

TKeyFile TKeyFile::Parse(std::string_view text) {
    TKeyFile file;
    Group* current = nullptr;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // The last line may lack a newline (npos), in which case the rest of the text is consumed.
        // Each byte is visited a bounded number of times, which keeps the parse linear.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        // Both brackets must remain after trimming; "[]" names a group with an empty name.
        if (line.front() == '[' && line.back() == ']') {
            auto [group, added] = file.groups_.try_emplace(std::string(line.substr(1, line.size() - 2)));
            // After a repeated header, current is null, so its lines are skipped until the next
            // new header and the first group's content stays as it was.
            current = added ? &group->second : nullptr; // a repeated group is ignored
            continue;
        }
        std::size_t equals = line.find('=');
        // Lines before the first header and lines without '=' are dropped.
        if (!current || equals == std::string_view::npos)
            continue;
        std::string key(Trim(line.substr(0, equals)));
        // try_emplace keeps the first value, and the key enters `keys` only then, so Keys never
        // repeats a key.
        if (current->values.try_emplace(key, Trim(line.substr(equals + 1))).second)
            current->keys.push_back(std::move(key));
    }
    return file;
}

const TKeyFile::Group* TKeyFile::FindGroup(std::string_view group) const {
    auto found = groups_.find(group);
    return found == groups_.end() ? nullptr : &found->second;
}

const std::string* TKeyFile::Raw(std::string_view group, std::string_view key) const {
    const Group* g = FindGroup(group);
    if (!g)
        return nullptr;
    auto found = g->values.find(key);
    return found == g->values.end() ? nullptr : &found->second;
}

bool TKeyFile::HasGroup(std::string_view group) const {
    return FindGroup(group) != nullptr;
}

std::vector<std::string> TKeyFile::Keys(std::string_view group) const {
    const Group* g = FindGroup(group);
    return g ? g->keys : std::vector<std::string>();
}

std::string TKeyFile::String(std::string_view group, std::string_view key, std::string_view def) const {
    const std::string* raw = Raw(group, key);
    return raw ? Unescape(*raw) : std::string(def);
}

std::vector<std::string> TKeyFile::List(std::string_view group, std::string_view key) const {
    std::vector<std::string> items;
    const std::string* raw = Raw(group, key);
    if (!raw)
        return items;
    std::string_view rest = *raw;
    std::size_t start = 0, i = 0;
    // i runs up to size inclusive, so the final item is emitted at the end even without a trailing
    // ';'.
    while (i <= rest.size()) {
        if (i < rest.size() && rest[i] == '\\') {
            // The min keeps a trailing backslash from moving i past size. For example, "a\;b;c"
            // yields the items "a;b" and "c".
            i = std::min(i + 2, rest.size()); // an escaped character, "\;" included, stays inside the item
            continue;
        }
        if (i == rest.size() || rest[i] == ';') {
            std::string item = Unescape(rest.substr(start, i - start));
            if (!item.empty())
                items.push_back(std::move(item));
            start = i + 1;
        }
        ++i;
    }
    return items;
}

bool TKeyFile::Bool(std::string_view group, std::string_view key, bool def) const {
    const std::string* raw = Raw(group, key);
    if (!raw)
        return def;
    // The comparison is exact, so "True" or "yes" gives `def`.
    if (*raw == "true" || *raw == "1")
        return true;
    if (*raw == "false" || *raw == "0")
        return false;
    return def;
}

} // namespace subvane
