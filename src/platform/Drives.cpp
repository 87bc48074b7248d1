#include "platform/Drives.h"

#include <sys/vfs.h>

namespace subvane {
namespace {

constexpr long kIso9660Magic = 0x9660;
constexpr long kUdfMagic = 0x15013346;

} // namespace

bool IsOnOpticalDisc(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path at = std::filesystem::absolute(path, ec);
    while (!at.empty() && !std::filesystem::exists(at, ec) && at != at.parent_path())
        at = at.parent_path();
    struct statfs fs {};
    if (at.empty() || ::statfs(at.c_str(), &fs) != 0)
        return false;
    return fs.f_type == kIso9660Magic || fs.f_type == kUdfMagic;
}

} // namespace subvane
