#pragma once

#include "platform/Image.h"

namespace subvane {

// Pictures from the service (covers, banners) are only ever shown small, and several downloads decode
// theirs at once: each is decoded scaled down to no less than twice the size it is shown at, and
// bounded far below the bounds of pictures in general.
inline constexpr std::int64_t kMaxServicePicturePixels = std::int64_t{4} << 20;
inline constexpr long kMaxServicePictureMemory = 32L << 20;

constexpr TJpegLimits ServicePictureLimits(int shownWidth, int shownHeight) {
    return {2 * shownWidth, 2 * shownHeight, kMaxServicePicturePixels, kMaxServicePictureMemory};
}

// The cover is shown 150×200 (the result balloon, the folder picture with its rating), the banner
// 468×60 (the advertising strip).
inline constexpr TJpegLimits kOkladkaLimits = ServicePictureLimits(150, 200);
inline constexpr TJpegLimits kBanerLimits = ServicePictureLimits(468, 60);

} // namespace subvane
