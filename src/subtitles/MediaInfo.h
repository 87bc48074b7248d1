#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace subvane {

// The technical facts the program asks about a video file. Their names are also the names of the
// request fields that carry them to the service.
enum class TMediaValue {
    rozmiar_pliku_bajty,
    rozmiar_pliku_z_jednostka,
    format,
    czas_trwania_ms,
    czas_trwania_sformatowany,
    calkowite_bitrate,
    calkowite_bitrate_sformatowane,
    video_codec,
    video_bitrate,
    video_bitrate_sformatowane,
    video_rozdz_X,
    video_rozdz_Y,
    video_display_aspect_ratio,
    video_fps,
    video_calkowita_liczba_klatek,
    video_rozmiar_bajty,
    video_rozmiar_sformatowany,
    video_proporcje,
    audio_format,
    audio_format_info,
    audio_bitrate,
    audio_bitrate_sformatowane,
    audio_kanaly_liczba,
    audio_sampling_rateKHZ,
    audio_resolution_sformatowane,
    audio_rozmiar_bajty,
    audio_rozmiar_bajty_sformatowane,
};

enum class TStreamKind { General = 0, Video = 1, Audio = 2 };

struct TMediaValueInfo {
    TMediaValue value;
    std::string_view name;      // the property and request field name
    TStreamKind kind;           // stream asked (the first of its kind)
    std::string_view parameter; // the media library's parameter name
};

// Every value in declaration order.
extern const TMediaValueInfo kMediaValues[27];

// One video file: its two hashes and its technical facts from the media library (libmediainfo,
// loaded at run time). The facts are read once, when the file is named, and the library's analysis is
// let go at once: the result balloon keeps a video's object for the whole run. Used by one thread at a
// time.
class TMediaInfo {
public:
    // Loads the library when no load has succeeded yet; throws std::runtime_error when it cannot.
    explicit TMediaInfo(const std::string& fileName = {});
    ~TMediaInfo();
    TMediaInfo(const TMediaInfo&) = delete;
    TMediaInfo& operator=(const TMediaInfo&) = delete;

    const std::string& FileName() const { return FFileName; }
    // Opens the file in the library; setting the current name again does nothing.
    void SetFileName(const std::string& fileName);

    // MD5 of the first 10 MiB as 32 lower-case hex digits; read once, then cached.
    // Throws std::runtime_error when the file cannot be read (nothing is cached then).
    const std::string& HashSubvane();
    // The 64-bit sum hash as 16 upper-case hex digits; empty for a missing file (nothing cached).
    std::string HashOpenSubtitles();

    // The library's text for one value; empty when the library does not know it.
    std::string Value(TMediaValue value) const;
    // "hh:mm:ss" from the formatted duration.
    std::string czas_trwania_sformatowany_krotki() const;
    // The frame rate as a number, 0 when it is not one.
    double video_fps_float() const;

    // Whether the library loaded (or loads now).
    static bool LibraryAvailable();

private:
    std::string FFileName;
    // The values end to end in TMediaValue order (empty when unknown), and where each ends: one block
    // of memory, as the facts of every download live as long as the result balloon keeps its result.
    std::string FValues;
    std::array<std::uint32_t, std::size(kMediaValues)> FValueEnds{};
    std::string FHashSubvane;
    std::string FHashOpenSubtitles;
};

// 16 upper-case hex digits of the sum hash of the file, or empty when the file cannot be opened.
// Files shorter than 64 KiB: the head sum covers the whole file (the last block zero-padded), and the
// tail, which starts at max(0, size - 65536), covers it again.
std::string OpenSubtitlesHashOfFile(const std::string& path);

// Parses a frame rate text ("23.976", "23,976") independently of the process locale; 0 when it is not
// a number.
double ParseFrameRate(std::string_view text);

} // namespace subvane
