#include "ui/SkinPictures.h"

namespace subvane {
namespace {

// Files of the plain pictures, in enumerator order; the report buttons' files differ from their names.
constexpr std::array<std::string_view, kPlainSkinPictures> kPlainFiles = {
    "arrow_left",
    "arrow_left_over",
    "arrow_left_pressed",
    "arrow_left_disabled",
    "arrow_right",
    "arrow_right_over",
    "arrow_right_pressed",
    "arrow_right_disabled",
    "arrow_left2",
    "arrow_left2_over",
    "arrow_left2_pressed",
    "arrow_right2",
    "arrow_right2_over",
    "arrow_right2_pressed",
    "close",
    "close_over",
    "close_pressed",
    "help",
    "help_over",
    "help_pressed",
    "cover",
    "cover_set",
    "notyfication",
    "notyfication_over",
    "notyfication_pressed",
    "rating_empty",
    "rating_full",
    "rating_no_votes",
    "search",
    "search_over",
    "search_pressed",
    "flag_pl",
    "flag_eng",
    "flag_pl2",
    "flag_eng2",
    "report_subs",
    "report_subs_over",
    "report_subs_pressed",
    "report_cover",
    "report_cover_over",
    "report_cover_pressed",
};

constexpr std::array<std::string_view, kIconStates> kIconSuffixes = {
    "Gray", "Color", "Gray_Over", "Gray_pressed", "Color_Over", "Color_pressed"};

} // namespace

std::string SkinPictureFile(int picture) {
    if (picture < kPlainSkinPictures)
        return std::string(kPlainFiles[picture]) + ".png";
    int icon = picture - kPlainSkinPictures;
    if (icon < kSkinSites * kIconStates)
        return "Icon" + std::string(kSkinSiteNames[icon / kIconStates]) +
               std::string(kIconSuffixes[icon % kIconStates]) + ".png";
    int bar = icon - kSkinSites * kIconStates;
    if (bar < kBarLevels)
        return "bar_empty_level" + std::to_string(bar + 1) + ".png";
    if (bar < 2 * kBarLevels)
        return "bar_full_level" + std::to_string(bar - kBarLevels + 1) + ".png";
    static constexpr std::array<std::string_view, 3> kBitmaps = {"skin.bmp", "skin2.bmp", "top.bmp"};
    return std::string(kBitmaps.at(bar - 2 * kBarLevels));
}

} // namespace subvane
