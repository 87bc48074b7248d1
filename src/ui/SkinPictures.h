#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace subvane {

namespace skorka {
// Every picture a skin folder may hold, by index: the plain pictures below, then the site icons, the
// vulgarity bar levels and the three background bitmaps. The enumerators keep the field names.
enum TSkinPicture : int {
    arrow_left,
    arrow_left_over,
    arrow_left_pressed,
    arrow_left_disabled,
    arrow_right,
    arrow_right_over,
    arrow_right_pressed,
    arrow_right_disabled,
    arrow_left2,
    arrow_left2_over,
    arrow_left2_pressed,
    arrow_right2,
    arrow_right2_over,
    arrow_right2_pressed,
    close,
    close_over,
    close_pressed,
    help,
    help_over,
    help_pressed,
    cover,
    cover_set,
    notyfication,
    notyfication_over,
    notyfication_pressed,
    rating_empty,
    rating_full,
    rating_no_votes,
    search,
    search_over,
    search_pressed,
    flag_pl,
    flag_eng,
    flag_pl2,
    flag_eng2,
    report_subs,
    report_subs2,
    report_subs3,
    report_cover,
    report_cover2,
    report_cover3,
    kPlainSkinPictures
};
} // namespace skorka
using skorka::kPlainSkinPictures;

// The movie sites with a link icon, in the order of the skin's files.
enum class TSkinSite { SV, IMDB, Filmweb, FDB, WP, Onet, Stopklatka };
inline constexpr int kSkinSites = 7;
inline constexpr std::array<std::string_view, kSkinSites> kSkinSiteNames = {"SV", "IMDB", "Filmweb",   "FDB",
                                                                            "WP", "Onet", "Stopklatka"};

// The six pictures of each site icon: grey without a link, colour with one.
enum class TIconState { Gray, Color, Gray_Over, Gray_pressed, Color_Over, Color_Pressed };
inline constexpr int kIconStates = 6;

inline constexpr int kBarLevels = 4;
inline constexpr int kSkinPictureCount = kPlainSkinPictures + kSkinSites * kIconStates + 2 * kBarLevels + 3;

constexpr int SiteIcon(TSkinSite site, TIconState state) {
    return kPlainSkinPictures + static_cast<int>(site) * kIconStates + static_cast<int>(state);
}
// Vulgarity bar layers, level 1..4.
constexpr int BarEmpty(int level) {
    return kPlainSkinPictures + kSkinSites * kIconStates + level - 1;
}
constexpr int BarFull(int level) {
    return BarEmpty(kBarLevels + 1) + level - 1;
}
// The backgrounds: the balloon with and without subtitles found, and the advertising strip.
inline constexpr int kSkinBitmap = BarFull(kBarLevels + 1);
inline constexpr int kSkin2Bitmap = kSkinBitmap + 1;
inline constexpr int kTopBitmap = kSkinBitmap + 2;

// The file of a picture in the skin folder ("arrow_left.png", "IconIMDBGray.png", "skin.bmp", ...).
std::string SkinPictureFile(int picture);

} // namespace subvane
