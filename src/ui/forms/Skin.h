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
    // Bounds on outside input: the largest picture, all pictures of one skin together (a balloon, its
    // strip and 90 buttons of a real skin are far below), and the bytes of one picture file.
    static constexpr qint64 kMaxPicturePixels = 4096 * 4096;
    static constexpr qint64 kMaxSkinPixels = 4096 * 4096;
    static constexpr std::size_t kMaxPictureFileBytes = std::size_t{16} << 20;

    // Loads skin `name` aside and takes it whole only when all of it loaded; the same name again does
    // nothing. On any error the skin in use stays as it was, name and pictures: ESkinError when the
    // skin does not exist, std::runtime_error naming the file for a picture that cannot be read (no
    // regular file, not a picture, too large, the skin's pictures too large together, an outline too
    // complex) and std::invalid_argument for a transparent colour that is none.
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
    void LoadPictures();
    void LoadPicture(int picture, qint64& skinPixels);
    void MakeOutlines();
    void KeyOut(int bitmap, std::uint32_t colour);
    void KeepOpaque(int bitmap);
    std::optional<QRegion> Outline(int bitmap, std::uint32_t colour) const;

    TSkinFolder folder_;
    std::array<QPixmap, kSkinPictureCount> pictures_;
    std::array<QImage, 3> bitmaps_; // skin, skin2, top: kept for their outlines
    std::optional<QRegion> region1_, region2_, regionReklama_;
};

// The preview `numer` (1 or 2) of skin `name`, as the options show it: read only from a regular file
// (a FIFO or a device named like it would block) within the bounds of one skin picture; null when
// there is none or it is refused.
QPixmap SkinPreview(const std::string& name, int numer);

// A skin colour ("#RRGGBB") as Qt's colour; std::invalid_argument for a text that is none.
QColor Kolor(const std::string& text);

// The decimal separator of the user's language, as the balloon writes numbers with it.
char DecimalSeparator();

} // namespace subvane::forms
