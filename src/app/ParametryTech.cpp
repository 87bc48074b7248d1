#include "app/ParametryTech.h"

#include "subtitles/MediaInfo.h"

#include <filesystem>

namespace subvane {

std::vector<std::string> ParametryTech(const std::string& filePath) {
    using V = TMediaValue;
    TMediaInfo info(filePath);
    auto v = [&](V value) { return info.Value(value); };
    const std::string ruler(40, '=');
    return {
        ruler,
        "Nazwa pliku: " + std::filesystem::path(filePath).filename().string(),
        "ID filmu: " + info.HashSubvane(),
        "",
        "Rozmiar pliku: " + v(V::rozmiar_pliku_z_jednostka) + " (" + v(V::rozmiar_pliku_bajty) + " bajtów)",
        "Czas trwania: " + v(V::czas_trwania_sformatowany) + " (" + v(V::czas_trwania_ms) + " ms)",
        "Ogólne bitrate pliku: " + v(V::calkowite_bitrate_sformatowane),
        "Format: " + v(V::format),
        "",
        "Video FPS: " + v(V::video_fps),
        "Video kodek: " + v(V::video_codec),
        "Video bitrate: " + v(V::video_bitrate_sformatowane),
        "Video rozdzielczość: " + v(V::video_rozdz_X) + "x" + v(V::video_rozdz_Y),
        "Video rozmiar: " + v(V::video_rozmiar_sformatowany),
        "Video proporcje obrazu: " + v(V::video_display_aspect_ratio),
        "",
        "Audio format: " + v(V::audio_format),
        "Audio format wynik: " + v(V::audio_format_info),
        "Audio bitrate: " + v(V::audio_bitrate_sformatowane),
        "Audio liczba kanałów: " + v(V::audio_kanaly_liczba),
        "Audio sampling rate: " + v(V::audio_sampling_rateKHZ),
        "Audio resolution: " + v(V::audio_resolution_sformatowane),
        "Audio rozmiar: " + v(V::audio_rozmiar_bajty_sformatowane),
        ruler,
    };
}

} // namespace subvane
