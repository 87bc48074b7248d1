#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace subvane {

// The shared MIME-info database of the XDG data folders (their mime/globs2, mime/aliases and
// mime/subclasses), read-only: the types a file name has, and how types relate.
class TMimeDatabase {
public:
    // `dataFolders` the most important first. Missing or unreadable files count as empty.
    explicit TMimeDatabase(const std::vector<std::filesystem::path>& dataFolders);

    // The types whose glob patterns match the file name, each once, best first: highest weight, then
    // longest pattern, then the first in the files' order. Patterns without the case-sensitive flag
    // match in any case. The front one is the type the desktop gives such a file.
    std::vector<std::string> TypesForFileName(std::string_view fileName) const;

    // The type an alias stands for; any other type as it is.
    std::string Canonical(std::string_view type) const;

    // The type's parents, their parents and so on, nearest first, each once, without the type.
    std::vector<std::string> Ancestors(std::string_view type) const;

private:
    struct Glob {
        int weight;
        std::string type;
        std::string pattern;
        bool caseSensitive;
    };
    void LoadGlobs(const std::filesystem::path& folder, std::vector<std::string>& noGlobs);

    std::vector<Glob> globs_;
    std::map<std::string, std::string, std::less<>> aliases_;
    std::map<std::string, std::vector<std::string>, std::less<>> parents_;
};

// The text with ASCII letters in lower case: how patterns without the case-sensitive flag, and file
// managers' extension lists, compare with file names.
std::string AsciiLower(std::string_view text);

} // namespace subvane
