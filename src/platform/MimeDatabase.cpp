#include "platform/MimeDatabase.h"

#include "platform/Ascii.h"

#include <algorithm>
#include <charconv>
#include <fnmatch.h>
#include <optional>

namespace subvane {
namespace fs = std::filesystem;

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && line.front() != '#')
            lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::vector<std::string_view> Fields(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    for (;;) {
        std::size_t at = line.find(separator);
        fields.push_back(line.substr(0, at));
        if (at == std::string_view::npos)
            return fields;
        line.remove_prefix(at + 1);
    }
}

// Lines of "A B" pairs (aliases, subclasses).
template <typename Add> void ReadPairs(const fs::path& file, TSkippedFiles* skipped, Add add) {
    std::optional<std::string> text = ReadConfigFile(file, kMaxMimeFileSize, skipped);
    if (!text)
        return;
    for (std::string_view line : Lines(*text)) {
        std::size_t space = line.find(' ');
        if (space != std::string_view::npos && space > 0 && space + 1 < line.size())
            add(std::string(line.substr(0, space)), std::string(line.substr(space + 1)));
    }
}

} // namespace

TMimeDatabase::TMimeDatabase(const std::vector<fs::path>& dataFolders, TSkippedFiles* skipped) {
    for (const auto& folder : dataFolders)
        ReadPairs(folder / "mime/aliases", skipped, [this](std::string alias, std::string type) {
            aliases_.emplace(std::move(alias), std::move(type)); // a more important folder came first
        });
    std::unordered_set<std::string> noGlobs;    // types whose globs of less important folders are dropped
    std::unordered_set<std::string> subclasses; // "type parent" pairs already known
    for (const auto& folder : dataFolders) {
        ReadPairs(folder / "mime/subclasses", skipped,
                  [&](const std::string& type, const std::string& parent) {
                      std::string child = Canonical(type), canonical = Canonical(parent);
                      if (subclasses.insert(child + ' ' + canonical).second)
                          parents_[child].push_back(std::move(canonical));
                  });
        if (std::optional<std::string> globs =
                ReadConfigFile(folder / "mime/globs2", kMaxMimeFileSize, skipped))
            LoadGlobs(*globs, noGlobs);
    }
    // Best first; equal ones keep the files' order.
    std::stable_sort(globs_.begin(), globs_.end(), [](const Glob& a, const Glob& b) {
        if (a.weight != b.weight)
            return a.weight > b.weight;
        return a.pattern.size() > b.pattern.size();
    });
}

void TMimeDatabase::LoadGlobs(const std::string& text, std::unordered_set<std::string>& noGlobs) {
    std::vector<std::string> deletedHere;
    for (std::string_view line : Lines(text)) {
        std::vector<std::string_view> fields = Fields(line, ':');
        if (fields.size() < 3 || fields[1].empty() || fields[2].empty())
            continue;
        std::string type = Canonical(fields[1]);
        if (fields[2] == "__NOGLOBS__") {
            deletedHere.push_back(type);
            continue;
        }
        if (noGlobs.count(type))
            continue;
        int weight = 0;
        auto [end, error] = std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), weight);
        if (error != std::errc() || end != fields[0].data() + fields[0].size())
            continue;
        bool caseSensitive = false;
        if (fields.size() > 3)
            for (std::string_view flag : Fields(fields[3], ','))
                caseSensitive = caseSensitive || flag == "cs";
        std::string pattern(fields[2]);
        globs_.push_back(
            {weight, std::move(type), caseSensitive ? pattern : AsciiLower(pattern), caseSensitive});
    }
    noGlobs.insert(deletedHere.begin(), deletedHere.end());
}

std::vector<std::string> TMimeDatabase::TypesForFileName(std::string_view fileName) const {
    std::string name(fileName), lower = AsciiLower(fileName);
    std::vector<std::string> types;
    std::unordered_set<std::string_view> seen;
    for (const auto& glob : globs_) {
        const std::string& subject = glob.caseSensitive ? name : lower;
        if (::fnmatch(glob.pattern.c_str(), subject.c_str(), 0) == 0 && seen.insert(glob.type).second)
            types.push_back(glob.type);
    }
    return types;
}

std::string TMimeDatabase::Canonical(std::string_view type) const {
    auto alias = aliases_.find(type);
    return alias == aliases_.end() ? std::string(type) : alias->second;
}

std::vector<std::string> TMimeDatabase::Ancestors(std::string_view type) const {
    const std::string start = Canonical(type);
    // Breadth first; the names are the database's own strings, which stay where they are.
    std::vector<std::string_view> found{start};
    std::unordered_set<std::string_view> seen{start};
    for (std::size_t i = 0; i < found.size() && found.size() <= kMaxAncestors; ++i) {
        auto parents = parents_.find(found[i]);
        if (parents == parents_.end())
            continue;
        for (const auto& parent : parents->second)
            if (found.size() <= kMaxAncestors && seen.insert(parent).second)
                found.push_back(parent);
    }
    return {found.begin() + 1, found.end()};
}

} // namespace subvane
