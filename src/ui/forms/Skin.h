#pragma once

#include "ui/SkinFolder.h"
#include "ui/SkinPictures.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRegion>

#include <array>
#include <optional>
#include <string>

namespace subvane::forms {

// The loaded skin: its folder and settings file (core), every picture and the windows' outlines.
// Pictures start empty and a load replaces only those the new skin holds, so a skin that lacks a
// picture keeps the previous skin's.
class TSkin {
public:
    // The largest picture a skin may hold (a named bound on outside input).
    static constexpr qint64 kMaxPicturePixels = 4096 * 4096;

    // Loads skin `name`; the same name again does nothing. Throws ESkinError when the skin does not
    // exist (the pictures stay), std::runtime_error naming the file for a picture that cannot be read
    // (those loaded before it stay) and std::invalid_argument for a transparent colour that is none.
    void LoadSkin(const std::string& name);

    // The picture, or a null pixmap when no skin loaded so far held it.
    const QPixmap& Picture(int picture) const { return pictures_[static_cast<std::size_t>(picture)]; }
    bool Has(int picture) const { return !Picture(picture).isNull(); }

    // The outlines of the balloon (found, not found) and of the advertising strip; none: rectangular.
    const std::optional<QRegion>& region1() const { return region1_; }
    const std::optional<QRegion>& region2() const { return region2_; }
    const std::optional<QRegion>& region_reklama() const { return regionReklama_; }

    const TSkinFolder& Folder() const { return folder_; }
    const TProfileFile& SkinInifile() const { return folder_.SkinInifile(); }
    // A value of the skin's settings, read now (an edit of the file shows at the next rendering).
    template <typename K> auto operator[](const K& key) const { return Read(SkinInifile(), key); }

private:
    void LoadPicture(int picture);
    static std::optional<QRegion> Outline(const QImage& bitmap, std::uint32_t colour);

    TSkinFolder folder_;
    std::array<QPixmap, kSkinPictureCount> pictures_;
    std::array<QImage, 3> bitmaps_; // skin, skin2, top: kept for their outlines
    std::optional<QRegion> region1_, region2_, regionReklama_;
};

// A skin colour ("#RRGGBB") as Qt's colour; std::invalid_argument for a text that is none.
QColor Kolor(const std::string& text);

// The decimal separator of the user's language, as the balloon writes numbers with it.
char DecimalSeparator();

} // namespace subvane::forms
