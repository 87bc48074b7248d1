#include "platform/KeyFile.h"

#include "platform/ReadFile.h"

#include <algorithm>

namespace subvane {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string Unescape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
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
        default:
            out += c;
            break; // "\\", and "\;" inside a list item
        }
    }
    return out;
}

} // namespace

std::optional<TKeyFile> TKeyFile::Load(const std::filesystem::path& path) {
    std::optional<std::string> text = ReadFileUpTo(path, kMaxKeyFileSize);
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
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            std::string name(line.substr(1, line.size() - 2));
            bool seen = std::any_of(file.groups_.begin(), file.groups_.end(),
                                    [&](const Group& g) { return g.name == name; });
            current = seen ? nullptr : &file.groups_.emplace_back(Group{std::move(name), {}});
            continue;
        }
        std::size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos)
            continue;
        std::string key(Trim(line.substr(0, equals)));
        std::string_view value = Trim(line.substr(equals + 1));
        auto& entries = current->entries;
        if (std::none_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; }))
            entries.emplace_back(std::move(key), std::string(value));
    }
    return file;
}

const std::string* TKeyFile::Raw(std::string_view group, std::string_view key) const {
    for (const auto& g : groups_) {
        if (g.name != group)
            continue;
        for (const auto& [k, v] : g.entries)
            if (k == key)
                return &v;
        return nullptr;
    }
    return nullptr;
}

bool TKeyFile::HasGroup(std::string_view group) const {
    return std::any_of(groups_.begin(), groups_.end(), [&](const Group& g) { return g.name == group; });
}

std::vector<std::string> TKeyFile::Keys(std::string_view group) const {
    std::vector<std::string> keys;
    for (const auto& g : groups_)
        if (g.name == group) {
            for (const auto& entry : g.entries)
                keys.push_back(entry.first);
            break;
        }
    return keys;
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
    while (i <= rest.size()) {
        if (i < rest.size() && rest[i] == '\\') {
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
    if (*raw == "true" || *raw == "1")
        return true;
    if (*raw == "false" || *raw == "0")
        return false;
    return def;
}

} // namespace subvane
