#include "subtitles/MediaInfo.h"

#include "platform/WideText.h"
#include "subtitles/md5.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace subvane {

const TMediaValueInfo kMediaValues[27] = {
    {TMediaValue::rozmiar_pliku_bajty, "rozmiar_pliku_bajty", TStreamKind::General, "FileSize"},
    {TMediaValue::rozmiar_pliku_z_jednostka, "rozmiar_pliku_z_jednostka", TStreamKind::General,
     "FileSize/String"},
    {TMediaValue::format, "format", TStreamKind::General, "Format"},
    {TMediaValue::czas_trwania_ms, "czas_trwania_ms", TStreamKind::General, "Duration"},
    {TMediaValue::czas_trwania_sformatowany, "czas_trwania_sformatowany", TStreamKind::General,
     "Duration/String3"},
    {TMediaValue::calkowite_bitrate, "calkowite_bitrate", TStreamKind::General, "OverallBitRate"},
    {TMediaValue::calkowite_bitrate_sformatowane, "calkowite_bitrate_sformatowane", TStreamKind::General,
     "OverallBitRate/String"},
    {TMediaValue::video_codec, "video_codec", TStreamKind::Video, "Format"},
    {TMediaValue::video_bitrate, "video_bitrate", TStreamKind::Video, "BitRate"},
    {TMediaValue::video_bitrate_sformatowane, "video_bitrate_sformatowane", TStreamKind::Video,
     "BitRate/String"},
    {TMediaValue::video_rozdz_X, "video_rozdz_X", TStreamKind::Video, "Width"},
    {TMediaValue::video_rozdz_Y, "video_rozdz_Y", TStreamKind::Video, "Height"},
    {TMediaValue::video_display_aspect_ratio, "video_display_aspect_ratio", TStreamKind::Video,
     "DisplayAspectRatio/String"},
    {TMediaValue::video_fps, "video_fps", TStreamKind::Video, "FrameRate"},
    {TMediaValue::video_calkowita_liczba_klatek, "video_calkowita_liczba_klatek", TStreamKind::Video,
     "FrameCount"},
    {TMediaValue::video_rozmiar_bajty, "video_rozmiar_bajty", TStreamKind::Video, "StreamSize"},
    {TMediaValue::video_rozmiar_sformatowany, "video_rozmiar_sformatowany", TStreamKind::Video,
     "StreamSize/String"},
    {TMediaValue::video_proporcje, "video_proporcje", TStreamKind::Video, "DisplayAspectRatio/String"},
    {TMediaValue::audio_format, "audio_format", TStreamKind::Audio, "Format"},
    {TMediaValue::audio_format_info, "audio_format_info", TStreamKind::Audio, "Format/Info"},
    {TMediaValue::audio_bitrate, "audio_bitrate", TStreamKind::Audio, "BitRate"},
    {TMediaValue::audio_bitrate_sformatowane, "audio_bitrate_sformatowane", TStreamKind::Audio,
     "BitRate/String"},
    {TMediaValue::audio_kanaly_liczba, "audio_kanaly_liczba", TStreamKind::Audio, "Channel(s)"},
    {TMediaValue::audio_sampling_rateKHZ, "audio_sampling_rateKHZ", TStreamKind::Audio,
     "SamplingRate/String"},
    {TMediaValue::audio_resolution_sformatowane, "audio_resolution_sformatowane", TStreamKind::Audio,
     "BitDepth/String"},
    {TMediaValue::audio_rozmiar_bajty, "audio_rozmiar_bajty", TStreamKind::Audio, "StreamSize"},
    {TMediaValue::audio_rozmiar_bajty_sformatowane, "audio_rozmiar_bajty_sformatowane", TStreamKind::Audio,
     "StreamSize/String"},
};

namespace {

constexpr const char* kLibraryName = "libmediainfo.so.0";

// The C interface of the media library; strings are wchar_t (UTF-32 here).
struct MediaLibrary {
    void* (*New)() = nullptr;
    void (*Delete)(void*) = nullptr;
    std::size_t (*Open)(void*, const wchar_t*) = nullptr;
    void (*Close)(void*) = nullptr;
    const wchar_t* (*Get)(void*, int kind, std::size_t stream, const wchar_t* parameter, int info,
                          int search) = nullptr;
    bool loaded = false;
};

std::mutex gLoadMutex;
MediaLibrary gLibrary;

const MediaLibrary* LoadLibrary() {
    std::lock_guard lock(gLoadMutex);
    if (gLibrary.loaded)
        return &gLibrary;
    void* module = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return nullptr;
    MediaLibrary lib;
    lib.New = reinterpret_cast<decltype(lib.New)>(::dlsym(module, "MediaInfo_New"));
    lib.Delete = reinterpret_cast<decltype(lib.Delete)>(::dlsym(module, "MediaInfo_Delete"));
    lib.Open = reinterpret_cast<decltype(lib.Open)>(::dlsym(module, "MediaInfo_Open"));
    lib.Close = reinterpret_cast<decltype(lib.Close)>(::dlsym(module, "MediaInfo_Close"));
    lib.Get = reinterpret_cast<decltype(lib.Get)>(::dlsym(module, "MediaInfo_Get"));
    if (!lib.New || !lib.Delete || !lib.Open || !lib.Close || !lib.Get) {
        ::dlclose(module);
        return nullptr;
    }
    // The library turns wide paths into bytes with the C locale's rules: a path with non-ASCII letters
    // opens only under a UTF-8 LC_CTYPE. The load runs once, at start-up, before any worker thread.
    if (const char* ctype = std::setlocale(LC_CTYPE, nullptr);
        !ctype || (!std::strstr(ctype, "UTF-8") && !std::strstr(ctype, "utf8")))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    lib.loaded = true;
    gLibrary = lib; // the module stays loaded until the process ends
    return &gLibrary;
}

// Adds the 8-byte little-endian blocks of 64 KiB from `offset` to `sum`.
bool SumHashOfRange(int fd, off_t offset, std::uint64_t& sum) {
    constexpr std::size_t kBytes = 65536; // 8,192 blocks of 8 bytes
    unsigned char buffer[kBytes];
    ssize_t got = ::pread(fd, buffer, kBytes, offset);
    if (got < 0)
        return false;
    std::size_t n = static_cast<std::size_t>(got);
    std::memset(buffer + n, 0, (8 - n % 8) % 8); // a short last block counts zero-padded
    for (std::size_t i = 0; i < n; i += 8) {
        std::uint64_t block;
        std::memcpy(&block, buffer + i, 8);
        sum += block;
    }
    return true;
}

} // namespace

TMediaInfo::TMediaInfo(const std::string& fileName) {
    if (!LoadLibrary())
        throw std::runtime_error(std::string("Nie można załadować biblioteki ") + kLibraryName +
                                 " (pakiet libmediainfo0v5).");
    SetFileName(fileName);
}

TMediaInfo::~TMediaInfo() = default;

bool TMediaInfo::LibraryAvailable() {
    return LoadLibrary() != nullptr;
}

void TMediaInfo::SetFileName(const std::string& fileName) {
    if (fileName == FFileName)
        return;
    FFileName = fileName;
    FValues.clear();
    FValueEnds = {};
    // The library reads only regular files: a FIFO or a device would block it (its values stay empty).
    struct stat st {};
    if (FFileName.empty() || ::stat(FFileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const std::unique_ptr<void, void (*)(void*)> handle(gLibrary.New(), [](void* h) {
        if (h) {
            gLibrary.Close(h);
            gLibrary.Delete(h);
        }
    });
    if (!handle)
        throw std::runtime_error("Biblioteka mediainfo nie utworzyła obiektu.");
    gLibrary.Open(handle.get(), Utf8ToWide(FFileName).c_str());
    std::array<std::string, std::size(kMediaValues)> values;
    for (const TMediaValueInfo& info : kMediaValues) {
        const wchar_t* text = gLibrary.Get(handle.get(), static_cast<int>(info.kind), 0,
                                           Utf8ToWide(info.parameter).c_str(), 1 /* text */, 0 /* by name */);
        // The text belongs to the library and is overwritten by the next call: copy it now.
        if (text)
            values[static_cast<std::size_t>(info.value)] = WideToUtf8(text);
    }
    std::size_t size = 0;
    for (const std::string& value : values)
        size += value.size();
    FValues.reserve(size);
    for (std::size_t i = 0; i < values.size(); ++i) {
        FValues += values[i];
        FValueEnds[i] = static_cast<std::uint32_t>(FValues.size());
    }
}

std::string TMediaInfo::Value(TMediaValue value) const {
    const auto i = static_cast<std::size_t>(value);
    const std::uint32_t begin = i == 0 ? 0 : FValueEnds[i - 1];
    return FValues.substr(begin, FValueEnds[i] - begin);
}

const std::string& TMediaInfo::HashSubvane() {
    if (FHashSubvane.size() != 32)
        FHashSubvane = MD5DigestToHex(MD5OfFileHead(FFileName));
    return FHashSubvane;
}

std::string TMediaInfo::HashOpenSubtitles() {
    if (FHashOpenSubtitles.size() != 16)
        FHashOpenSubtitles = OpenSubtitlesHashOfFile(FFileName);
    return FHashOpenSubtitles;
}

std::string TMediaInfo::czas_trwania_sformatowany_krotki() const {
    std::string text = Value(TMediaValue::czas_trwania_sformatowany);
    return text.size() < 9 ? text : text.substr(0, 8);
}

double TMediaInfo::video_fps_float() const {
    return ParseFrameRate(Value(TMediaValue::video_fps));
}

std::string OpenSubtitlesHashOfFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); // a FIFO must not block the open
    if (fd < 0)
        return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {};
    }
    std::uint64_t sum = static_cast<std::uint64_t>(st.st_size);
    bool ok =
        SumHashOfRange(fd, 0, sum) && SumHashOfRange(fd, st.st_size > 65536 ? st.st_size - 65536 : 0, sum);
    ::close(fd);
    if (!ok)
        return {};
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(sum));
    return hex;
}

double ParseFrameRate(std::string_view text) {
    std::string normalized(text);
    for (char& c : normalized)
        if (c == ',')
            c = '.';
    double value = 0;
    const char* end = normalized.data() + normalized.size();
    auto [ptr, ec] = std::from_chars(normalized.data(), end, value);
    return ec == std::errc() && ptr == end ? value : 0;
}

} // namespace subvane
