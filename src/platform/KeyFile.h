#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace subvane {

// Action and association files of other programs are small; a bigger one is not read.
inline constexpr std::size_t kMaxKeyFileSize = 1 << 20;

// A read-only file in the key-file format of desktop entries, which mimeapps.list and the file
// managers' action files share: "[Group]" headers, "Key=Value" lines, "#" comments. Groups and keys
// compare exactly; of duplicates the first counts; lines before the first group are ignored.
class TKeyFile {
public:
    // nullopt when the file cannot be read or is larger than kMaxKeyFileSize.
    static std::optional<TKeyFile> Load(const std::filesystem::path& path);
    static TKeyFile Parse(std::string_view text);

    bool HasGroup(std::string_view group) const;
    // The group's keys in file order.
    std::vector<std::string> Keys(std::string_view group) const;
    // A string with the escapes \s \n \t \r \\ resolved; `def` when the key is absent.
    std::string String(std::string_view group, std::string_view key, std::string_view def = {}) const;
    // A list separated by ";" ("\;" is a ";" inside an item), each item unescaped, empty ones left out.
    std::vector<std::string> List(std::string_view group, std::string_view key) const;
    // "true" or "1", "false" or "0"; `def` for anything else.
    bool Bool(std::string_view group, std::string_view key, bool def) const;

private:
    struct Group {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries; // key, value as written
    };
    const std::string* Raw(std::string_view group, std::string_view key) const;

    std::vector<Group> groups_;
};

} // namespace subvane
