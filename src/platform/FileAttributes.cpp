#include "platform/FileAttributes.h"

#include "platform/AtomicFile.h"
#include "platform/ReadFile.h"

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace subvane {
namespace fs = std::filesystem;

namespace {

// A folder's list of hidden names is a few lines; a larger one is not read (nor rewritten).
constexpr std::size_t kMaxHiddenListBytes = 1 << 20;

fs::path HiddenList(const fs::path& path) {
    return (path.parent_path().empty() ? fs::path(".") : path.parent_path()) / ".hidden";
}

// The list's lines: none when there is no list, nothing when it cannot be read (too large, no regular
// file: a FIFO or a link to a device is refused at once, never waited for).
std::optional<std::vector<std::string>> ReadLines(const fs::path& list) {
    struct stat st {};
    if (::lstat(list.c_str(), &st) != 0)
        return std::vector<std::string>();
    const std::optional<std::string> text = ReadFileUpTo(list, kMaxHiddenListBytes);
    if (!text)
        return std::nullopt;
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text->size();) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos)
            end = text->size();
        std::string line = text->substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void WriteLines(const fs::path& list, const std::vector<std::string>& lines) {
    std::string content;
    for (const auto& line : lines)
        content.append(line).push_back('\n');
    // The list keeps its own mode; a new one (or one that was a link) gets a new file's.
    struct stat st {};
    const mode_t mode =
        ::lstat(list.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : NewFileMode();
    try {
        WriteFileAtomically(list, content, mode);
    } catch (const std::exception&) {
        // best effort: the list stays as it was
    }
}

} // namespace

void ClearFileAttributes(const fs::path& path) {
    // Only the file itself: a link's target (perhaps outside the folder) keeps its mode.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        ::fchmodat(AT_FDCWD, path.c_str(), (st.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW);
    auto lines = ReadLines(HiddenList(path));
    if (lines && std::erase(*lines, path.filename().string()) > 0)
        WriteLines(HiddenList(path), *lines);
}

void SetFileHidden(const fs::path& path) {
    auto lines = ReadLines(HiddenList(path));
    const std::string name = path.filename().string();
    if (!lines || std::find(lines->begin(), lines->end(), name) != lines->end())
        return;
    lines->push_back(name);
    WriteLines(HiddenList(path), *lines);
}

bool IsFileHidden(const fs::path& path) {
    const auto lines = ReadLines(HiddenList(path));
    return lines && std::find(lines->begin(), lines->end(), path.filename().string()) != lines->end();
}

} // namespace subvane
