#pragma once

#include "platform/Folder.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>

namespace subvane {

// The folder of a video as it was when the video was chosen. Subtitles, the folder picture and .hidden
// are written into that folder, also when its path leads elsewhere by the time they are written (a
// folder swapped for a link while the download ran writes nothing into the link's target).
class TVideoFolder {
public:
    const std::string& Path() const { return path_; }
    // The folder to write in: the descriptor kept since the video was chosen, or (when none could be
    // kept) the folder the path leads to now, provided it is the same folder. Throws std::runtime_error
    // naming the folder otherwise.
    std::shared_ptr<const TFolder> Open() const;

private:
    friend class TVideoFolders;
    std::string path_;
    std::shared_ptr<const TFolder> held_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// Keeps the descriptors of the folders whose videos are chosen: one per folder for all its videos, and
// at most kHeld at a time, so that thousands of videos in waiting never use up the process's
// descriptors (a video chosen past that keeps its folder's identity only). Main thread only.
class TVideoFolders {
public:
    static constexpr std::size_t kHeld = 64;

    // The folder of `videoPath` as it is now. Throws std::runtime_error when it cannot be opened.
    std::shared_ptr<const TVideoFolder> Choose(const std::string& videoPath);

private:
    std::map<std::pair<dev_t, ino_t>, std::weak_ptr<const TFolder>> held_;
};

} // namespace subvane
