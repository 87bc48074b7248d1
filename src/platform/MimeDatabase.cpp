#include "platform/MimeDatabase.h"

#include "platform/ReadFile.h"

#include <algorithm>
#include <charconv>
#include <fnmatch.h>
#include <optional>

namespace subvane {
namespace fs = std::filesystem;

namespace {

// The database's files of a whole desktop stay well below this.
constexpr std::size_t kMaxMimeFileSize = 16 << 20;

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
template <typename Add> void ReadPairs(const fs::path& file, Add add) {
    std::optional<std::string> text = ReadFileUpTo(file, kMaxMimeFileSize);
    if (!text)
        return;
    for (std::string_view line : Lines(*text)) {
        std::size_t space = line.find(' ');
        if (space != std::string_view::npos && space > 0 && space + 1 < line.size())
            add(std::string(line.substr(0, space)), std::string(line.substr(space + 1)));
    }
}

} // namespace

TMimeDatabase::TMimeDatabase(const std::vector<fs::path>& dataFolders) {
    for (const auto& folder : dataFolders)
        ReadPairs(folder / "mime/aliases", [this](std::string alias, std::string type) {
            aliases_.emplace(std::move(alias), std::move(type)); // a more important folder came first
        });
    std::vector<std::string> noGlobs; // types whose globs of less important folders are dropped
    for (const auto& folder : dataFolders) {
        ReadPairs(folder / "mime/subclasses", [this](const std::string& type, const std::string& parent) {
            auto& parents = parents_[Canonical(type)];
            std::string canonical = Canonical(parent);
            if (std::find(parents.begin(), parents.end(), canonical) == parents.end())
                parents.push_back(std::move(canonical));
        });
        LoadGlobs(folder / "mime", noGlobs);
    }
    // Best first; equal ones keep the files' order.
    std::stable_sort(globs_.begin(), globs_.end(), [](const Glob& a, const Glob& b) {
        if (a.weight != b.weight)
            return a.weight > b.weight;
        return a.pattern.size() > b.pattern.size();
    });
}

void TMimeDatabase::LoadGlobs(const fs::path& folder, std::vector<std::string>& noGlobs) {
    std::optional<std::string> text = ReadFileUpTo(folder / "globs2", kMaxMimeFileSize);
    if (!text)
        return;
    std::vector<std::string> deletedHere;
    for (std::string_view line : Lines(*text)) {
        std::vector<std::string_view> fields = Fields(line, ':');
        if (fields.size() < 3 || fields[1].empty() || fields[2].empty())
            continue;
        std::string type = Canonical(fields[1]);
        if (fields[2] == "__NOGLOBS__") {
            deletedHere.push_back(type);
            continue;
        }
        if (std::find(noGlobs.begin(), noGlobs.end(), type) != noGlobs.end())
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
    noGlobs.insert(noGlobs.end(), deletedHere.begin(), deletedHere.end());
}

std::vector<std::string> TMimeDatabase::TypesForFileName(std::string_view fileName) const {
    std::string name(fileName), lower = AsciiLower(fileName);
    std::vector<std::string> types;
    for (const auto& glob : globs_) {
        const std::string& subject = glob.caseSensitive ? name : lower;
        if (::fnmatch(glob.pattern.c_str(), subject.c_str(), 0) != 0)
            continue;
        if (std::find(types.begin(), types.end(), glob.type) == types.end())
            types.push_back(glob.type);
    }
    return types;
}

std::string TMimeDatabase::Canonical(std::string_view type) const {
    auto alias = aliases_.find(type);
    return alias == aliases_.end() ? std::string(type) : alias->second;
}

std::vector<std::string> TMimeDatabase::Ancestors(std::string_view type) const {
    std::vector<std::string> found{Canonical(type)};
    for (std::size_t i = 0; i < found.size(); ++i) {
        auto parents = parents_.find(found[i]);
        if (parents == parents_.end())
            continue;
        for (const auto& parent : parents->second)
            if (std::find(found.begin(), found.end(), parent) == found.end())
                found.push_back(parent);
    }
    found.erase(found.begin());
    return found;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace subvane
