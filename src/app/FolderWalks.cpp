#include "app/FolderWalks.h"

#include <algorithm>
#include <utility>

namespace subvane {
namespace {

// `inner` is `outer` or lies below it.
bool Within(const std::string& inner, const std::string& outer) {
    return inner.starts_with(outer) &&
           (inner.size() == outer.size() || outer.ends_with('/') || inner[outer.size()] == '/');
}

// A walk that watches does what one that only lists does, and more.
bool Covers(const TFolderWalks::TWalk& by, const TFolderWalks::TWalk& walk) {
    return (by.watch || !walk.watch) && Within(walk.folder, by.folder);
}

} // namespace

void TFolderWalks::Add(TWalk walk) {
    if (std::ranges::any_of(walks_, [&](const TWalk& waiting) { return Covers(waiting, walk); }))
        return;
    std::erase_if(walks_, [&](const TWalk& waiting) { return Covers(walk, waiting); });
    walks_.push_back(std::move(walk));
}

std::vector<TFolderWalks::TWalk> TFolderWalks::Take() {
    return std::exchange(walks_, {});
}

} // namespace subvane
