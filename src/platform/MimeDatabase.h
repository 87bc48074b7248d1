#pragma once

#include "platform/SkippedFiles.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace subvane {

// The database's files of a whole desktop (globs2, aliases, subclasses) stay below 100 KiB; a bigger
// one is not read.
inline constexpr std::size_t kMaxMimeFileSize = std::size_t{1} << 20;
// Real types have a handful of ancestors; a longer chain is not followed further.
inline constexpr std::size_t kMaxAncestors = 32;

// The shared MIME-info database of the XDG data folders (their mime/globs2, mime/aliases and
// mime/subclasses), read-only: the types a file name has, and how types relate.
class TMimeDatabase {
public:
    // `dataFolders` the most important first. Missing or unreadable files count as empty; why a file
    // that is there was not read goes to `skipped` when given. Reading takes time in proportion to
    // the files' length.
    explicit TMimeDatabase(const std::vector<std::filesystem::path>& dataFolders,
                           TSkippedFiles* skipped = nullptr);

    // The types whose glob patterns match the file name, each once, best first: highest weight, then
    // longest pattern, then the first in the files' order. Patterns without the case-sensitive flag
    // match in any case. The front one is the type the desktop gives such a file.
    std::vector<std::string> TypesForFileName(std::string_view fileName) const;

    // The type an alias stands for; any other type as it is.
    std::string Canonical(std::string_view type) const;

    // The type's parents, their parents and so on, nearest first, each once, without the type; at most
    // kMaxAncestors of them.
    std::vector<std::string> Ancestors(std::string_view type) const;

private:
    struct Glob {
        int weight;
        std::string type;
        std::string pattern;
        bool caseSensitive;
    };
    void LoadGlobs(const std::string& text, std::unordered_set<std::string>& noGlobs);

    std::vector<Glob> globs_;
    std::map<std::string, std::string, std::less<>> aliases_;
    std::map<std::string, std::vector<std::string>, std::less<>> parents_;
};

} // namespace subvane
