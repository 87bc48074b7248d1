#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace subvane {

// The walks of watched folders that wait for their turn. A walk covers every folder below its own,
// so a walk of a folder that one already waiting covers is not added, and one that covers waiting
// walks takes their place: a storm of renames in a large tree costs one walk of each tree, not one
// per rename.
class TFolderWalks {
public:
    struct TWalk {
        std::string folder;
        std::size_t root; // the watched folder it belongs to
        bool watch;       // watch what it walks (else only list it)
        bool operator==(const TWalk&) const = default;
    };

    void Add(TWalk walk);
    bool Empty() const { return walks_.empty(); }
    // All that wait, in the order they were added; none wait afterwards.
    std::vector<TWalk> Take();

private:
    std::vector<TWalk> walks_;
};

} // namespace subvane
