#pragma once

#include "service/ApiSubvane.h"
#include "subtitles/MediaInfo.h"
#include "subtitles/svNapisy.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace subvane {

// The bad-subtitles report: the facts of a download, the user's three answers and a comment, sent to
// the service's moderators (tReportBadSubs, bit 0x40 of a request). The report window and
// `subvane report-subs` share what is here.

// The three questions and their choices; the chosen text itself is sent.
inline constexpr const char* kPytanieProblem = "Na czym polega problem?";
inline constexpr const char* kPytanieCzesc = "Czy powyższy problem dotyczy całych napisów?";
inline constexpr const char* kPytanieOdtwarzacz = "W jakim odtwarzaczu/playerze odtwarzałeś napisy";

inline constexpr std::array<const char*, 9> kProblemKinds{
    "Napisy nie są w ogóle wyświetlane",
    "Napisy są do tego filmu, ale wyświetlają się nieodpowiednim momencie",
    "Napisy są do zupełnie innego filmu",
    "Napisy są przetłumaczone przez komputer - translator",
    "Napisy mają złe kodowanie, krzaki zamiast polskich liter",
    "Jest to tylko część napisów",
    "Program pobrał napisy w innym języku, niż to było ustawione",
    "Gdy włączam film napisy pojawiają mi się podwójnie",
    "Inny powód",
};

inline constexpr std::array<const char*, 11> kProblemPercents{
    "Problem dotyczy całych napisów",
    "Problem dotyczy około 90% napisów",
    "Problem dotyczy około 80% napisów",
    "Problem dotyczy około 70% napisów",
    "Problem dotyczy około 60% napisów",
    "Problem dotyczy około 50% napisów",
    "Problem dotyczy około 40% napisów",
    "Problem dotyczy około 30% napisów",
    "Problem dotyczy około 20% napisów",
    "Problem dotyczy około 10% napisów",
    "Nie jestem w stanie udzielić odpowiedzi na to pytanie",
};

// A set-top player first, then desktop video players in alphabetical order, then "none of these".
inline constexpr std::array<const char*, 32> kProblemPlayers{
    "Odtwrzacz stacjonarny typu: DVD/BLU-RAY",
    "Audience",
    "Baka MPlayer",
    "Bomi",
    "Celluloid",
    "Clapper",
    "Deepin Movie",
    "Dragon Player",
    "GNOME MPlayer",
    "GNOME Wideo (Totem)",
    "Haruna",
    "Hypnotix",
    "Jellyfin Media Player",
    "Kaffeine",
    "KMPlayer",
    "Kodi",
    "Kylin Video",
    "Miro",
    "MPC-QT",
    "MPlayer",
    "mpv",
    "MythTV",
    "Parole",
    "Plex",
    "QMPlay2",
    "Showtime",
    "SMPlayer",
    "Stremio",
    "UMPlayer",
    "VLC",
    "Xine",
    "ŻADEN Z POWYŻSZYCH",
};

// The facts of one download as the result balloon shows them: the video's service hash and file
// name (without folder), the subtitles' format as received and as saved, both durations as displayed
// and in milliseconds, and the language code in upper case. Without subtitles their facts stay
// empty, and so do the user's answers.
tReportBadSubs RaportDlaWyniku(TMediaInfo& video, const TNapisy* napisy, std::string_view lang);

// The question left unanswered first (the comment may be empty), with the warning that names it.
struct TBrakOdpowiedzi {
    int pytanie; // 0 problem kind, 1 part, 2 player
    const char* ostrzezenie;
};
std::optional<TBrakOdpowiedzi> SprawdzRaport(const tReportBadSubs& raport);

// Texts of the outcomes.
inline constexpr const char* kBladPrzesylaniaRaportu = "Wystąpił błąd podczas przesyłania raportu.";
inline constexpr const char* kRaportPrzeslany =
    "Twój raport został przesłany do moderatora.\r\nPo jego weryfikacji zostaną podjęte "
    "odpowiednie\r\nkroki, mające na celu usunięcie problemu.";
inline constexpr const char* kRaportOdrzucony = "Twoje zgłoszenie zostało odrzucone:\r\n\r\n";

} // namespace subvane
