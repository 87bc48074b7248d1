#include "ui/forms/Skin.h"

#include "ui/SkinKeys.h"
#include "ui/SkinRegion.h"

#include <QImageReader>
#include <QLocale>

#include <filesystem>
#include <stdexcept>

namespace subvane::forms {

void TSkin::LoadSkin(const std::string& name) {
    if (!folder_.LoadSkin(name))
        return;
    for (int picture = 0; picture < kSkinPictureCount; ++picture)
        LoadPicture(picture);

    const TSkin& s = *this;
    if (s[skorka::przezroczystosc]) {
        const std::uint32_t colour = KolorSkorki(s[skorka::przezroczystosc_kolor]);
        if (!bitmaps_[0].isNull())
            region1_ = Outline(bitmaps_[0], colour);
        if (!bitmaps_[1].isNull())
            region2_ = Outline(bitmaps_[1], colour);
    } else {
        region1_.reset();
        region2_.reset();
    }
    if (bitmaps_[2].isNull() || !s[skorka::przezroczystosc_top])
        regionReklama_.reset();
    else
        regionReklama_ = Outline(bitmaps_[2], KolorSkorki(s[skorka::przezroczystosc_top_kolor]));
}

void TSkin::LoadPicture(int picture) {
    const std::filesystem::path file = folder_.skinPath() / SkinPictureFile(picture);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return;
    QImageReader reader(QString::fromStdString(file.string()));
    const QSize size = reader.size();
    QImage image;
    if (size.isValid() && qint64(size.width()) * size.height() <= kMaxPicturePixels)
        image = reader.read();
    if (image.isNull())
        throw std::runtime_error("Nie można wczytać obrazka skórki " + file.string() + ": " +
                                 (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels
                                      ? std::string("obrazek jest za duży")
                                      : reader.errorString().toStdString()));
    if (picture >= kSkinBitmap)
        bitmaps_[static_cast<std::size_t>(picture - kSkinBitmap)] = image;
    pictures_[static_cast<std::size_t>(picture)] = QPixmap::fromImage(std::move(image));
}

std::optional<QRegion> TSkin::Outline(const QImage& bitmap, std::uint32_t colour) {
    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB32);
    TRegionBuilder builder(rgb.width(), colour);
    for (int y = 0; y < rgb.height(); ++y)
        builder.AddRow(reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y)));
    std::vector<QRect> rects;
    for (const auto& r : builder.Finish())
        rects.emplace_back(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

QColor Kolor(const std::string& text) {
    const std::uint32_t c = KolorSkorki(text);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF),
                  static_cast<int>(c >> 16 & 0xFF));
}

char DecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode()) : '.';
}

} // namespace subvane::forms
