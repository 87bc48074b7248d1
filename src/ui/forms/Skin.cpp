#include "ui/forms/Skin.h"

#include "platform/ReadFile.h"
#include "ui/SkinKeys.h"
#include "ui/SkinRegion.h"

#include <QBuffer>
#include <QImageReader>
#include <QLocale>

#include <filesystem>
#include <stdexcept>

namespace subvane::forms {
namespace {

qint64 Pixels(QSize size) {
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

[[noreturn]] void Unreadable(const std::filesystem::path& file, const std::string& why) {
    throw std::runtime_error("Nie można wczytać obrazka skórki " + file.string() + ": " + why);
}

} // namespace

void TSkin::LoadSkin(const std::string& name) {
    if (name == folder_.skinName())
        return;
    TSkin next;
    next.folder_.LoadSkin(name); // a skin that does not exist fails here
    next.pictures_ = pictures_;  // what the new skin lacks is kept (pixmaps are shared, not copied)
    next.bitmaps_ = bitmaps_;
    next.region1_ = region1_;
    next.region2_ = region2_;
    next.LoadPictures();
    next.MakeOutlines();
    *this = std::move(next);
}

void TSkin::LoadPictures() {
    qint64 skinPixels = 0;
    for (const QPixmap& picture : pictures_)
        skinPixels += Pixels(picture.size());
    for (int picture = 0; picture < kSkinPictureCount; ++picture)
        LoadPicture(picture, skinPixels);
}

// Only a regular file is read (a FIFO or a device named like a picture would block or never end),
// and its size is checked before it is decoded.
void TSkin::LoadPicture(int picture, qint64& skinPixels) {
    const std::filesystem::path file = folder_.skinPath() / SkinPictureFile(picture);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return;
    const std::string bytes = ReadFileBounded(file, kMaxPictureFileBytes);
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, picture >= kSkinBitmap ? "bmp" : "png");
    reader.setAutoDetectImageFormat(false);
    const qint64 pixels = Pixels(reader.size());
    if (pixels > kMaxPicturePixels)
        Unreadable(file, "obrazek jest za duży");
    const qint64 others = skinPixels - Pixels(pictures_[static_cast<std::size_t>(picture)].size());
    if (others + pixels > kMaxSkinPixels)
        Unreadable(file, "obrazki skórki są razem za duże");
    QImage image = pixels > 0 ? reader.read() : QImage();
    if (image.isNull())
        Unreadable(file, reader.errorString().toStdString());
    skinPixels = others + pixels;
    if (picture >= kSkinBitmap)
        bitmaps_[static_cast<std::size_t>(picture - kSkinBitmap)] = image;
    pictures_[static_cast<std::size_t>(picture)] = QPixmap::fromImage(std::move(image));
}

// The outlines, and the backgrounds with their transparent colour made clear: where a compositor
// draws, the window's corners come from that (the outline alone sets only where clicks go there);
// without one, the outline cuts the same pixels.
void TSkin::MakeOutlines() {
    const TSkin& s = *this;
    if (s[skorka::przezroczystosc]) {
        const std::uint32_t colour = KolorSkorki(s[skorka::przezroczystosc_kolor]);
        for (int bitmap : {0, 1})
            if (!bitmaps_[static_cast<std::size_t>(bitmap)].isNull()) {
                (bitmap == 0 ? region1_ : region2_) = Outline(bitmap, colour);
                KeyOut(bitmap, colour);
            }
    } else {
        region1_.reset();
        region2_.reset();
        KeepOpaque(0);
        KeepOpaque(1);
    }
    if (bitmaps_[2].isNull() || !s[skorka::przezroczystosc_top]) {
        regionReklama_.reset();
        KeepOpaque(2);
    } else {
        const std::uint32_t colour = KolorSkorki(s[skorka::przezroczystosc_top_kolor]);
        regionReklama_ = Outline(2, colour);
        KeyOut(2, colour);
    }
}

// A background kept from an earlier skin that cut its outline is shown whole again.
void TSkin::KeepOpaque(int bitmap) {
    const QImage& image = bitmaps_[static_cast<std::size_t>(bitmap)];
    if (!image.isNull())
        pictures_[static_cast<std::size_t>(kSkinBitmap + bitmap)] = QPixmap::fromImage(image);
}

void TSkin::KeyOut(int bitmap, std::uint32_t colour) {
    QImage argb = bitmaps_[static_cast<std::size_t>(bitmap)].convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        KeyOutTransparent(reinterpret_cast<std::uint32_t*>(argb.scanLine(y)), argb.width(), colour);
    pictures_[static_cast<std::size_t>(kSkinBitmap + bitmap)] = QPixmap::fromImage(std::move(argb));
}

std::optional<QRegion> TSkin::Outline(int bitmap, std::uint32_t colour) const {
    const QImage rgb = bitmaps_[static_cast<std::size_t>(bitmap)].convertToFormat(QImage::Format_RGB32);
    TRegionBuilder builder(rgb.width(), colour);
    for (int y = 0; y < rgb.height(); ++y)
        if (!builder.AddRow(reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y))))
            Unreadable(folder_.skinPath() / SkinPictureFile(kSkinBitmap + bitmap),
                       "jego obrys jest zbyt złożony (ponad " + std::to_string(kMaxOutlineRuns) +
                           " odcinków)");
    std::vector<QRect> rects;
    for (const auto& r : builder.Finish())
        rects.emplace_back(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

QPixmap SkinPreview(const std::string& name, int numer) {
    if (!SkinNameAllowed(name))
        return {};
    const auto file = SkinFolderOf(name) / ("preview" + std::to_string(numer) + ".png");
    const std::optional<std::string> bytes = ReadFileUpTo(file, TSkin::kMaxPictureFileBytes);
    if (!bytes)
        return {};
    QByteArray data = QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    if (Pixels(reader.size()) > TSkin::kMaxPicturePixels)
        return {};
    return QPixmap::fromImage(reader.read());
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
