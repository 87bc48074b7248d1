/*
 * Holds 8-bit RGB pictures in TRgbImage, converts them to and from JPEG with libjpeg, resizes them
 * by area averaging in Stretch and copies clipped rectangles with CopyRect. libjpeg reports fatal
 * errors through a callback that must not return. Each codec run therefore goes through DecodeInto
 * or EncodeInto, which set a jump point, and the longjmp back becomes an EImageError thrown
 * outside the library's frames. TJpegImage keeps only the compressed bytes, either in memory or in
 * the spool set for the whole process by KeepBytesIn, and decodes them again whenever Bitmap is
 * called.
 */
#include "platform/Image.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jerror.h>
#include <jpeglib.h>
#include <mutex>

namespace subvane {

// ---- TRgbImage ----------------------------------------------------------------------------------

TRgbImage::TRgbImage(int width, int height, TRgb fill) {
    // The product is taken in 64 bits, so a large width times height cannot wrap before it is
    // compared with kMaxPixels.
    if (width < 0 || height < 0 || std::int64_t(width) * height > kMaxPixels)
        throw EImageError("obraz ma niedozwolony rozmiar " + std::to_string(width) + "x" +
                          std::to_string(height));
    // A zero side returns before any size is stored, so no pixels are held.
    if (width == 0 || height == 0)
        return;
    width_ = width;
    height_ = height;
    pixels_.resize(std::size_t(width) * std::size_t(height) * 3);
    for (std::size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
    }
}

TRgb TRgbImage::Pixel(int x, int y) const {
    const std::uint8_t* p = Row(y) + std::size_t(x) * 3;
    return {p[0], p[1], p[2]};
}

void TRgbImage::SetPixel(int x, int y, TRgb color) {
    std::uint8_t* p = Row(y) + std::size_t(x) * 3;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
}

// ---- JPEG -------------------------------------------------------------------------------------

namespace {

constexpr int kMaxScans = 1000;   // a progressive file with more scans is refused
constexpr int kMaxWarnings = 100; // so is one whose data is corrupt again and again

// pub must stay the first member: libjpeg hands back a pointer to pub, and ErrorExit casts it to
// the whole ErrorManager.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The message is formatted into err->message before the jump, because it is read after setjmp
// returns.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
    // libjpeg passes a negative level for warnings. The 101st warning turns into a fatal error,
    // through the same path as any other.
    if (level < 0 && ++cinfo->err->num_warnings > kMaxWarnings) {
        cinfo->err->msg_code = JERR_BAD_DCT_COEF; // any message: the data is too corrupt
        ErrorExit(cinfo);
    }
}

// Replaces libjpeg's default printing of messages to stderr.
void OutputMessage(j_common_ptr) {}

// libjpeg calls this as it works through the data. A file that goes past 1000 scans is stopped
// here instead of being decoded scan after scan.
void ProgressMonitor(j_common_ptr cinfo) {
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        cinfo->err->msg_code = JERR_BAD_SCAN_SCRIPT;
        ErrorExit(cinfo);
    }
}

void InitErrors(ErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = EmitMessage;
    err.pub.output_message = OutputMessage;
    err.message[0] = '\0';
}

// Destroys the libjpeg object however the function that owns it is left.
template <class Struct> struct JpegGuard {
    Struct* cinfo;
    ~JpegGuard() { jpeg_destroy(reinterpret_cast<j_common_ptr>(cinfo)); }
};

// The objects the decoder writes live in the caller's frame: nothing here changes after setjmp
// except through references, so a longjmp leaves them valid.
void DecodeInto(std::string_view bytes, const TJpegLimits& limits, TRgbImage& image,
                jpeg_decompress_struct& cinfo, ErrorManager& err, jpeg_progress_mgr& progress,
                std::vector<std::uint8_t>& row) {
    // setjmp returns 0 on the first pass and 1 after ErrorExit jumps back; the throw then unwinds
    // normally.
    if (setjmp(err.jump))
        throw EImageError(std::string("uszkodzony albo nieobsługiwany obraz JPEG: ") + err.message);
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = limits.maxMemory;
    progress.progress_monitor = ProgressMonitor;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // Other colour spaces, grayscale included, are converted to RGB by libjpeg. CMYK and YCCK come
    // out as CMYK and are converted below.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // The smallest scale M/8 that keeps the picture at least the wanted size.
    for (unsigned m = 1; m < 8 && limits.minWidth > 0 && limits.minHeight > 0; ++m) {
        // A 4000x3000 picture with a minimum of 1000x750 fails at m = 1 (4000 < 8000) and fits at
        // m = 2, so it is decoded at 2/8, giving 1000x750. If no m below 8 fits, the full size
        // stays.
        if (std::uint64_t(cinfo.image_width) * m >= std::uint64_t(limits.minWidth) * 8 &&
            std::uint64_t(cinfo.image_height) * m >= std::uint64_t(limits.minHeight) * 8) {
            cinfo.scale_num = m;
            cinfo.scale_denom = 8;
            break;
        }
    }
    jpeg_calc_output_dimensions(&cinfo);
    // Both sizes are checked before jpeg_start_decompress, so an oversized picture is refused
    // before its buffers exist.
    if (std::int64_t(cinfo.image_width) * cinfo.image_height > TRgbImage::kMaxPixels ||
        std::int64_t(cinfo.output_width) * cinfo.output_height > limits.maxPixels)
        throw EImageError("obraz JPEG jest za duży (" + std::to_string(cinfo.image_width) + "x" +
                          std::to_string(cinfo.image_height) + ")");
    jpeg_start_decompress(&cinfo);
    image = TRgbImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    row.resize(std::size_t(cinfo.output_width) * std::size_t(cinfo.output_components));
    // With an Adobe marker the samples are used as stored; without one, each is first flipped to
    // 255 minus itself.
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        std::uint8_t* out = image.Row(y);
        if (!cmyk) {
            std::copy(row.begin(), row.begin() + std::ptrdiff_t(cinfo.output_width) * 3, out);
            continue;
        }
        for (std::size_t x = 0; x < cinfo.output_width; ++x) {
            int c = row[x * 4], m = row[x * 4 + 1], yy = row[x * 4 + 2], k = row[x * 4 + 3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                yy = 255 - yy;
                k = 255 - k;
            }
            // Each channel is c*k/255 of the values after the flip. For example, c = 255 with k =
            // 128 gives 128.
            out[x * 3] = static_cast<std::uint8_t>(c * k / 255);
            out[x * 3 + 1] = static_cast<std::uint8_t>(m * k / 255);
            out[x * 3 + 2] = static_cast<std::uint8_t>(yy * k / 255);
        }
    }
    jpeg_finish_decompress(&cinfo);
}

void EncodeInto(const TRgbImage& image, int quality, jpeg_compress_struct& cinfo, ErrorManager& err,
                unsigned char*& buffer, unsigned long& size) {
    if (setjmp(err.jump))
        throw EImageError(std::string("nie można zapisać obrazu JPEG: ") + err.message);
    jpeg_create_compress(&cinfo);
    // libjpeg allocates buffer with malloc and updates buffer and size as it writes; freeing it is
    // left to the caller.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.Width());
    cinfo.image_height = static_cast<JDIMENSION>(image.Height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Quality is clamped to 1..100, so 0 becomes 1 and 150 becomes 100.
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The cast only satisfies libjpeg's non-const row type; compression reads the rows.
        JSAMPROW rows[1] = {const_cast<std::uint8_t*>(image.Row(static_cast<int>(cinfo.next_scanline)))};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
}

} // namespace

TRgbImage DecodeJpeg(std::string_view bytes, const TJpegLimits& limits) {
    // The first two bytes are checked before libjpeg sees the data, so other input fails with a
    // plain message.
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8)
        throw EImageError("to nie jest obraz JPEG");
    TRgbImage image;
    std::vector<std::uint8_t> row;
    ErrorManager err;
    InitErrors(err);
    jpeg_decompress_struct cinfo{};
    cinfo.err = &err.pub;
    jpeg_progress_mgr progress{};
    // Declared after everything cinfo points to, so cinfo is destroyed while err and progress
    // still exist.
    JpegGuard<jpeg_decompress_struct> guard{&cinfo};
    DecodeInto(bytes, limits, image, cinfo, err, progress, row);
    return image;
}

std::string EncodeJpeg(const TRgbImage& image, int quality) {
    if (image.Empty())
        throw EImageError("nie można zapisać pustego obrazu jako JPEG");
    ErrorManager err;
    InitErrors(err);
    jpeg_compress_struct cinfo{};
    cinfo.err = &err.pub;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Declared before the JpegGuard, so libjpeg is destroyed first and the buffer is freed last,
    // on success and on failure alike.
    struct BufferGuard {
        unsigned char*& buffer;
        ~BufferGuard() { std::free(buffer); }
    } bufferGuard{buffer};
    JpegGuard<jpeg_compress_struct> guard{&cinfo};
    EncodeInto(image, quality, cinfo, err, buffer, size);
    return std::string(reinterpret_cast<const char*>(buffer), size);
}

// ---- drawing ------------------------------------------------------------------------------------

namespace {

// For one axis: which source pixels each target pixel covers, and how much of each.
struct Span {
    int first;
    std::vector<double> weights; // sum 1
};

// Going from 5 to 2 pixels gives scale 2.5. Target 0 covers source 0, 1, 2 with weights 1, 1, 0.5,
// normalized to 0.4, 0.4, 0.2; target 1 covers 2, 3, 4 with 0.2, 0.4, 0.4. When enlarging, each
// target pixel falls within one source pixel and gets weight 1.
std::vector<Span> Spans(int sourceSize, int targetSize) {
    std::vector<Span> spans(static_cast<std::size_t>(targetSize));
    const double scale = double(sourceSize) / targetSize;
    for (int t = 0; t < targetSize; ++t) {
        double from = t * scale, to = (t + 1) * scale;
        int first = std::min(int(from), sourceSize - 1);
        int last = std::min(std::max(first, int(std::ceil(to)) - 1), sourceSize - 1);
        Span& span = spans[std::size_t(t)];
        span.first = first;
        double total = 0;
        for (int s = first; s <= last; ++s) {
            double w = std::min<double>(s + 1, to) - std::max<double>(s, from);
            w = std::max(w, 0.0);
            span.weights.push_back(w);
            total += w;
        }
        // Keeps every span's sum at 1: a span with no weight gives its first pixel the whole
        // weight.
        if (total <= 0) {
            span.weights.assign(1, 1.0);
            total = 1;
        }
        for (double& w : span.weights)
            w /= total;
    }
    return spans;
}

} // namespace

TRgbImage Stretch(const TRgbImage& source, int width, int height) {
    // The constructor throws for a negative or oversized target. An empty source returns the
    // target as it was constructed.
    TRgbImage target(width, height);
    if (source.Empty() || target.Empty())
        return target;
    const auto xs = Spans(source.Width(), width);
    const auto ys = Spans(source.Height(), height);
    // Horizontal pass into floating rows, then vertical.
    std::vector<double> rows(std::size_t(source.Height()) * std::size_t(width) * 3);
    for (int y = 0; y < source.Height(); ++y) {
        const std::uint8_t* in = source.Row(y);
        double* out = rows.data() + std::size_t(y) * std::size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            const Span& span = xs[std::size_t(x)];
            double r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < span.weights.size(); ++k) {
                const std::uint8_t* p = in + (std::size_t(span.first) + k) * 3;
                r += p[0] * span.weights[k];
                g += p[1] * span.weights[k];
                b += p[2] * span.weights[k];
            }
            out[std::size_t(x) * 3] = r;
            out[std::size_t(x) * 3 + 1] = g;
            out[std::size_t(x) * 3 + 2] = b;
        }
    }
    for (int y = 0; y < height; ++y) {
        const Span& span = ys[std::size_t(y)];
        std::uint8_t* out = target.Row(y);
        for (int x = 0; x < width * 3; ++x) {
            double v = 0;
            for (std::size_t k = 0; k < span.weights.size(); ++k)
                v += rows[(std::size_t(span.first) + k) * std::size_t(width) * 3 + std::size_t(x)] *
                     span.weights[k];
            out[x] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        }
    }
    return target;
}

void CopyRect(TRgbImage& target, int tx, int ty, const TRgbImage& source, int sx, int sy, int w, int h) {
    // Clip against the source, then against the target.
    if (sx < 0) {
        w += sx;
        tx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        ty -= sy;
        sy = 0;
    }
    if (tx < 0) {
        w += tx;
        sx -= tx;
        tx = 0;
    }
    if (ty < 0) {
        h += ty;
        sy -= ty;
        ty = 0;
    }
    // The width is cut to what fits in both images; a rectangle that misses either copies nothing.
    w = std::min({w, source.Width() - sx, target.Width() - tx});
    h = std::min({h, source.Height() - sy, target.Height() - ty});
    if (w <= 0 || h <= 0)
        return;
    for (int y = 0; y < h; ++y)
        std::copy_n(source.Row(sy + y) + std::size_t(sx) * 3, std::size_t(w) * 3,
                    target.Row(ty + y) + std::size_t(tx) * 3);
}

// ---- TJpegImage -------------------------------------------------------------------------------

namespace {

std::mutex spoolMutex;
std::shared_ptr<TByteSpool> spoolForPictures; // guarded by spoolMutex

std::shared_ptr<TByteSpool> SpoolForPictures() {
    std::lock_guard lock(spoolMutex);
    // Returns a copy of the shared pointer, so a concurrent KeepBytesIn cannot free the spool
    // while a Put is using it.
    return spoolForPictures;
}

} // namespace

void TJpegImage::KeepBytesIn(std::shared_ptr<TByteSpool> spool) {
    std::lock_guard lock(spoolMutex);
    spoolForPictures = std::move(spool);
}

void TJpegImage::LoadFromBytes(std::string_view bytes, const TJpegLimits& limits) {
    // Decoding first means invalid bytes throw before any member changes.
    const TRgbImage decoded = DecodeJpeg(bytes, limits);
    std::shared_ptr<const TByteSpool::TPiece> spooled;
    if (const std::shared_ptr<TByteSpool> spool = SpoolForPictures()) {
        try {
            // After this, exactly one of data_ and spooled_ holds the bytes.
            spooled = spool->Put(bytes);
        } catch (const std::runtime_error&) {
            // a full disk: the bytes stay in memory
        }
    }
    data_ = spooled ? std::string() : std::string(bytes);
    spooled_ = std::move(spooled);
    limits_ = limits;
    // This is the decoded size, which with minWidth and minHeight set can be reduced, for example
    // 1000x750 for a 4000x3000 file.
    width_ = decoded.Width();
    height_ = decoded.Height();
}
void TJpegImage::Assign(const TRgbImage& image, int quality) {
    // Width and height come from decoding the encoded bytes with LoadFromBytes's default limits.
    LoadFromBytes(EncodeJpeg(image, quality)); // the pixels a reader of the file will see
}
// Assigning a fresh object also releases this picture's share of its spooled piece.
void TJpegImage::Clear() {
    *this = TJpegImage();
}
std::string TJpegImage::Data() const {
    if (!spooled_)
        return data_;
    try {
        // Read from the spool on each call; a read failure becomes an EImageError.
        return spooled_->Read();
    } catch (const std::runtime_error& e) {
        throw EImageError(std::string("Nie można odczytać obrazka: ") + e.what());
    }
}
TRgbImage TJpegImage::Bitmap() const {
    // Decoded again on each call, with the limits the bytes were loaded with. No bytes gives an
    // empty image rather than an error.
    if (spooled_)
        return DecodeJpeg(Data(), limits_);
    return data_.empty() ? TRgbImage() : DecodeJpeg(data_, limits_);
}

} // namespace subvane
