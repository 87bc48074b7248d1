#pragma once

#include "platform/XmlDocument.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace subvane {

// The service's facts about a video file and its subtitles (unit svApiFileInfo): "result"/"file_info",
// and in moderator mode also "result"/"moderator_info" and "result"/"subtitle_info". Integer fields are
// converted strictly (ETextConvertError naming the element); "fps" takes "." or "," as the separator.
class TApiFileInfo {
public:
    TApiFileInfo() = default;

    // Loads the text into XML and reads it. Throws EXmlParseError when it is not well-formed.
    void LoadFromString(std::string_view ss);
    // Reads the fields from an answer's "result" element: the entry point for a client that already
    // holds the answer's document. The general, video and audio groups are read when present, all of
    // them only when "file_info" is; the moderator groups only then and in moderator_mode.
    void LoadFromElement(const TXmlElement& result);

    std::string id; // not read
    std::string nazwa_pliku;
    std::int64_t rozmiar_pliku_bajty = 0;
    std::string rozmiar_pliku_z_jednostka;
    std::string format;
    std::int64_t czas_trwania_ms = 0;
    std::string czas_trwania_sformatowany;
    std::int32_t calkowite_bitrate = 0;
    std::string calkowite_bitrate_sformatowane;
    std::string video_codec;
    std::int32_t video_bitrate = 0;
    std::string video_bitrate_sformatowane;
    std::int32_t video_rozdz_X = 0;
    std::int32_t video_rozdz_Y = 0;
    std::string video_display_aspect_ratio;
    double video_fps = 0;
    std::int32_t video_calkowita_liczba_klatek = 0;
    std::int64_t video_rozmiar_bajty = 0;
    std::string video_rozmiar_sformatowany;
    std::string video_proporcje;
    std::string audio_format;
    std::string audio_format_info;
    std::int32_t audio_bitrate = 0;
    std::string audio_bitrate_sformatowane;
    std::int32_t audio_kanaly_liczba = 0;
    std::string audio_sampling_rateKHZ;
    std::string audio_resolution_sformatowane;
    std::int64_t audio_rozmiar_bajty = 0;
    std::string audio_rozmiar_bajty_sformatowane;
    std::int32_t oczekujacych_sms = 0;
    std::int32_t zgloszen = 0;
    std::string napisy_dodajacy;
    std::string napisy_data;
    std::int32_t napisy_rozmiar = 0;
    std::int32_t napisy_pobrania = 0;
    std::int32_t napisy_usuniecia = 0;
    bool moderator_mode = false; // the application never sets it
    TXmlDocument XML;            // the last loaded answer
};

} // namespace subvane
