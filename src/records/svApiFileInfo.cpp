/*
 * Fills the record from the service's XML answer about a video file. LoadFromString parses the
 * text into the member XML document and passes its top-level "result" element to LoadFromElement.
 * LoadFromElement copies named child texts into the fields, one group at a time. A group whose
 * element is absent is skipped entirely, so its fields keep whatever they held before.
 */
#include "records/svApiFileInfo.h"

namespace subvane {

void TApiFileInfo::LoadFromString(std::string_view ss) {
    // Parsing comes first, so if it throws, no field has been touched yet.
    XML.LoadFromBytes(ss);
    LoadFromElement(XML.TopLevel("result"));
}

void TApiFileInfo::LoadFromElement(const TXmlElement& result) {
    const TXmlElement info = result.Child("file_info");
    if (!info)
        return;
    if (const TXmlElement general = info.Child("general_info")) {
        // The reads run in order. If a conversion throws partway through, the fields already read
        // hold the new values and the rest keep their old ones.
        general.ReadText("nazwa_pliku", nazwa_pliku);
        // Byte sizes and durations are 64-bit because a size above 2147483647 bytes would not fit
        // in the 32-bit fields used for bitrates and counts.
        general.ReadInt64("rozmiar_pliku_bajty", rozmiar_pliku_bajty);
        general.ReadText("rozmiar_pliku_z_jednostka", rozmiar_pliku_z_jednostka);
        general.ReadText("format", format);
        general.ReadInt64("czas_trwania_ms", czas_trwania_ms);
        general.ReadText("czas_trwania_sformatowany", czas_trwania_sformatowany);
        general.ReadInt32("calkowite_bitrate", calkowite_bitrate);
        general.ReadText("calkowite_bitrate_sformatowane", calkowite_bitrate_sformatowane);
    }
    if (const TXmlElement video = info.Child("video_info")) {
        // The same element name lands in a different field depending on its parent: "bitrate"
        // under "video_info" fills video_bitrate, and under "audio_info" it fills audio_bitrate.
        video.ReadText("codec", video_codec);
        video.ReadInt32("bitrate", video_bitrate);
        video.ReadText("bitrate_sformatowane", video_bitrate_sformatowane);
        video.ReadInt32("rozdz_X", video_rozdz_X);
        video.ReadInt32("rozdz_Y", video_rozdz_Y);
        video.ReadText("display_aspect_ratio", video_display_aspect_ratio);
        video.ReadFloat("fps", video_fps);
        video.ReadInt32("calkowita_liczba_klatek", video_calkowita_liczba_klatek);
        video.ReadInt64("rozmiar_bajty", video_rozmiar_bajty);
        video.ReadText("rozmiar_sformatowany", video_rozmiar_sformatowany);
        video.ReadText("proporcje", video_proporcje);
    }
    if (const TXmlElement audio = info.Child("audio_info")) {
        audio.ReadText("format", audio_format);
        audio.ReadText("format_info", audio_format_info);
        audio.ReadInt32("bitrate", audio_bitrate);
        audio.ReadText("bitrate_sformatowane", audio_bitrate_sformatowane);
        audio.ReadInt32("kanaly_liczba", audio_kanaly_liczba);
        audio.ReadText("sampling_rateKHZ", audio_sampling_rateKHZ);
        audio.ReadText("resolution_sformatowane", audio_resolution_sformatowane);
        audio.ReadInt64("rozmiar_bajty", audio_rozmiar_bajty);
        audio.ReadText("rozmiar_bajty_sformatowane", audio_rozmiar_bajty_sformatowane);
    }
    if (!moderator_mode)
        return;
    // The moderator groups are children of "result" itself, siblings of "file_info", not children
    // of it.
    if (const TXmlElement moderator = result.Child("moderator_info")) {
        moderator.ReadInt32("waiting_sms", oczekujacych_sms);
        moderator.ReadInt32("moderate_reports", zgloszen);
    }
    if (const TXmlElement subtitle = result.Child("subtitle_info")) {
        subtitle.ReadText("uploader", napisy_dodajacy);
        subtitle.ReadText("upload_date", napisy_data);
        subtitle.ReadInt32("size", napisy_rozmiar);
        subtitle.ReadInt32("downloads", napisy_pobrania);
        subtitle.ReadInt32("removes", napisy_usuniecia);
    }
}

} // namespace subvane
