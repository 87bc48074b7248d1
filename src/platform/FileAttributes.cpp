#include "platform/FileAttributes.h"

#include "platform/AtomicFile.h"

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace subvane {
namespace fs = std::filesystem;

namespace {

fs::path HiddenList(const fs::path& path) {
    return (path.parent_path().empty() ? fs::path(".") : path.parent_path()) / ".hidden";
}

std::vector<std::string> ReadLines(const fs::path& list) {
    std::ifstream in(list, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

void WriteLines(const fs::path& list, const std::vector<std::string>& lines) {
    std::string content;
    for (const auto& line : lines)
        content.append(line).push_back('\n');
    struct stat st {};
    mode_t mode = ::stat(list.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
    try {
        WriteFileAtomically(list, content, mode);
    } catch (const std::exception&) {
        // best effort: the list stays as it was
    }
}

} // namespace

void ClearFileAttributes(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
    auto lines = ReadLines(HiddenList(path));
    const std::string name = path.filename().string();
    auto kept = std::erase(lines, name);
    if (kept > 0)
        WriteLines(HiddenList(path), lines);
}

void SetFileHidden(const fs::path& path) {
    if (IsFileHidden(path))
        return;
    auto lines = ReadLines(HiddenList(path));
    lines.push_back(path.filename().string());
    WriteLines(HiddenList(path), lines);
}

bool IsFileHidden(const fs::path& path) {
    const std::string name = path.filename().string();
    for (const auto& line : ReadLines(HiddenList(path)))
        if (line == name)
            return true;
    return false;
}

} // namespace subvane
