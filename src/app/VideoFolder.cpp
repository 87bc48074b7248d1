#include "app/VideoFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <tuple>

namespace subvane {
namespace {

std::pair<dev_t, ino_t> Identity(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    return {st.st_dev, st.st_ino};
}

} // namespace

std::shared_ptr<const TFolder> TVideoFolder::Open() const {
    if (held_)
        return held_;
    auto now = std::make_shared<const TFolder>(path_);
    if (Identity(now->Fd()) != std::pair(device_, inode_))
        throw std::runtime_error("Katalog \"" + path_ +
                                 "\" został zamieniony na inny w czasie pobierania; nic w nim nie zapisano.");
    return now;
}

std::shared_ptr<const TVideoFolder> TVideoFolders::Choose(const std::string& videoPath) {
    auto chosen = std::make_shared<TVideoFolder>();
    chosen->path_ = std::filesystem::path(videoPath).parent_path().string();
    struct stat st {};
    if (::stat(chosen->path_.c_str(), &st) != 0)
        throw std::runtime_error("Nie można otworzyć katalogu \"" + chosen->path_ +
                                 "\": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        throw std::runtime_error("To nie jest katalog: \"" + chosen->path_ + "\"");
    std::erase_if(held_, [](const auto& entry) { return entry.second.expired(); });
    if (auto shared = held_[{st.st_dev, st.st_ino}].lock()) {
        chosen->held_ = std::move(shared);
    } else if (held_.size() <= kHeld) { // the slot just made counts
        chosen->held_ = std::make_shared<const TFolder>(chosen->path_);
        held_[Identity(chosen->held_->Fd())] = chosen->held_;
    }
    if (chosen->held_)
        std::tie(chosen->device_, chosen->inode_) = Identity(chosen->held_->Fd());
    else
        std::tie(chosen->device_, chosen->inode_) = std::pair(st.st_dev, st.st_ino);
    std::erase_if(held_, [](const auto& entry) { return entry.second.expired(); });
    return chosen;
}

} // namespace subvane
