#include "platform/FileAttributes.h"

#include "platform/AtomicFile.h"
#include "platform/Folder.h"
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
const std::string kHiddenList = ".hidden";

// The list's lines: none when there is no list, nothing when it cannot be read (too large, no regular
// file: a link, a FIFO or a device is refused at once, never followed nor waited for).
std::optional<std::vector<std::string>> ReadLines(const TFolder& folder) {
    if (!folder.Exists(kHiddenList))
        return std::vector<std::string>();
    std::string text;
    try {
        text = ReadFileBounded(folder, kHiddenList, kMaxHiddenListBytes);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void WriteLines(const TFolder& folder, const std::vector<std::string>& lines) {
    std::string content;
    for (const auto& line : lines)
        content.append(line).push_back('\n');
    // Only a regular file is replaced, keeping its mode; a new list gets a new file's. Something else
    // that took the name since it was read is left alone.
    struct stat st {};
    const bool exists = folder.Stat(kHiddenList, st);
    if (exists && !S_ISREG(st.st_mode))
        return;
    try {
        WriteFileAtomically(folder, kHiddenList, content, exists ? (st.st_mode & 07777) : NewFileMode());
    } catch (const std::exception&) {
        // best effort: the list stays as it was
    }
}

// The folder of `path`, or nothing when it cannot be opened (the attributes then stay as they are).
std::optional<TFolder> FolderOf(const fs::path& path) {
    try {
        return TFolder::Of(path);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

} // namespace

void ClearFileAttributes(const TFolder& folder, const std::string& name) {
    // Only the file itself: a link's target (perhaps outside the folder) keeps its mode.
    struct stat st {};
    if (folder.Stat(name, st) && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        ::fchmodat(folder.Fd(), name.c_str(), (st.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW);
    auto lines = ReadLines(folder);
    if (lines && std::erase(*lines, name) > 0)
        WriteLines(folder, *lines);
}

void ClearFileAttributes(const fs::path& path) {
    if (const auto folder = FolderOf(path))
        ClearFileAttributes(*folder, path.filename().string());
}

void SetFileHidden(const TFolder& folder, const std::string& name) {
    auto lines = ReadLines(folder);
    if (!lines || std::find(lines->begin(), lines->end(), name) != lines->end())
        return;
    lines->push_back(name);
    WriteLines(folder, *lines);
}

void SetFileHidden(const fs::path& path) {
    if (const auto folder = FolderOf(path))
        SetFileHidden(*folder, path.filename().string());
}

bool IsFileHidden(const fs::path& path) {
    const auto folder = FolderOf(path);
    const auto lines = folder ? ReadLines(*folder) : std::nullopt;
    return lines && std::find(lines->begin(), lines->end(), path.filename().string()) != lines->end();
}

} // namespace subvane
