#pragma once

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace subvane {

// A folder opened once and then used through its descriptor: files are made, replaced and read in it
// by name (openat and its kin, never following a link at a name), so a folder swapped for a link
// after it was opened never leads a write elsewhere.
class TFolder {
public:
    // Opens the folder that `path` names at this moment (links on the way are followed: that is the
    // folder meant). Throws std::runtime_error naming it when it is no folder or cannot be opened.
    explicit TFolder(const std::filesystem::path& path);
    // The folder holding `file` (the working folder for a bare name).
    static TFolder Of(const std::filesystem::path& file);
    ~TFolder();
    TFolder(TFolder&& other) noexcept;
    TFolder& operator=(TFolder&&) = delete;
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;

    int Fd() const { return fd_; }
    // The path it was opened by: for messages and for the paths reported to the user.
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // The entry `name` itself (a link is not followed); false when there is none.
    bool Stat(const std::string& name, struct stat& st) const;
    bool Exists(const std::string& name) const {
        struct stat st {};
        return Stat(name, st);
    }

private:
    std::filesystem::path path_;
    int fd_;
};

} // namespace subvane
