#pragma once

#include "platform/SkippedFiles.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace subvane {

// Desktop entries, action files and mimeapps.list files are small: the largest, desktop entries
// translated into every language, take a few tens of KiB. A bigger one is not read.
inline constexpr std::size_t kMaxKeyFileSize = std::size_t{256} << 10;

// A read-only file in the key-file format of desktop entries, which mimeapps.list and the file
// managers' action files share: "[Group]" headers, "Key=Value" lines, "#" comments. Groups and keys
// compare exactly; of duplicates the first counts; lines before the first group are ignored.
class TKeyFile {
public:
    // nullopt when the file cannot be read or is larger than kMaxKeyFileSize (why goes to `skipped`
    // when given, unless the file is missing).
    static std::optional<TKeyFile> Load(const std::filesystem::path& path, TSkippedFiles* skipped = nullptr);
    // Takes time in proportion to the text's length, whatever the text.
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
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    template <typename Value>
    using StringMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;

    struct Group {
        std::vector<std::string> keys; // in file order
        StringMap<std::string> values; // by key, as written
    };
    const Group* FindGroup(std::string_view group) const;
    const std::string* Raw(std::string_view group, std::string_view key) const;

    StringMap<Group> groups_;
};

} // namespace subvane
