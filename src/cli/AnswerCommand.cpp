// subvane answer FILE.xml [--save BASE]: what the program reads from a saved answer of the service,
// one "name: value" line each, in UTF-8. A help for anyone debugging the service.
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/Printable.h"
#include "platform/ReadFile.h"
#include "platform/XmlDocument.h"
#include "records/svApiUserInfo.h"
#include "service/svBanner.h"
#include "service/svMovie.h"
#include "service/svUpdateInfo.h"
#include "subtitles/svNapisy.h"

#include <charconv>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

namespace subvane::cli {

namespace {

// Two decimals whatever the locale.
std::string TwoDecimals(double value) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

// Each record reads the answer on its own, as the program's records do.
void PrintMovie(std::string_view answer, std::ostream& out) {
    TsvMovie movie(answer);
    Line(out, "wczytano", YesNo(movie.wczytano));
    Line(out, "id", movie.id);
    Line(out, "film_tytul", movie.film_tytul);
    Line(out, "rok", movie.rok);
    Line(out, "film_ocena_srednia", TwoDecimals(movie.film_ocena_srednia));
    for (TLinkSerwis serwis : {ls_filmweb, ls_imdb, ls_fdb, ls_stopklatka, ls_wp, ls_onet})
        Line(out, LinkSerwisInfo(serwis).name, movie.Linki[serwis]);
}

void PrintBanner(std::string_view answer, std::ostream& out) {
    TsvBanner banner(answer);
    Line(out, "TypBannera", TypBanneraName(banner.TypBannera));
    if (banner.TypBannera == tbImage)
        Line(out, "ImageTargetLink", banner.ImageTargetLink);
    if (banner.TypBannera == tbFlash)
        Line(out, "FlashLocationURL", banner.FlashLocationURL);
}

void PrintUpdate(std::string_view answer, std::ostream& out) {
    TsvUpdateInfo update(answer, ProgramVersionText());
    Line(out, "newest_version_nr", update.newest_version_nr);
    Line(out, "is_update_available", YesNo(update.is_update_available));
}

void PrintUser(std::string_view answer, std::ostream& out) {
    TApiUserInfo user;
    user.LoadFromStream(answer);
    Line(out, "wczytano_dane", YesNo(user.wczytano_dane));
    Line(out, "nick", user.nick);
    Line(out, "punkty", std::to_string(user.punkty));
}

// The subtitles of "result"/"subtitles" as the subtitle document reads them (the frame rate of a
// download by hash, unless the answer's file record has one), and with --save BASE the file as it came.
void PrintSubtitles(std::string_view answer, const std::optional<std::string>& saveBase, std::ostream& out) {
    TNapisy napisy(0);
    const bool loaded = napisy.LoadFromXML(answer);
    Line(out, "autor", napisy.autor());
    Line(out, "format_napisow_org", napisy.format_napisow_org());
    Line(out, "UNP", std::to_string(napisy.UNP().size()));
    Line(out, "upload_date", napisy.upload_date);
    Line(out, "subs_hash", napisy.subs_hash);
    if (!saveBase)
        return;
    if (!loaded)
        throw std::runtime_error("odpowiedź nie zawiera treści napisów (\"content\"), nie ma czego zapisać");
    Line(out, "zapisano", napisy.SaveToFileOrginal(*saveBase).string());
}

} // namespace

int Answer(const Args& args) {
    std::optional<std::string> file, saveBase;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--save") {
            if (i + 1 >= args.size())
                throw UsageError{"po --save podaj początek nazwy pliku"};
            saveBase = args[++i];
        } else if (!file && !args[i].starts_with("--")) {
            file = args[i];
        } else {
            throw UsageError{"nieznany argument \"" + args[i] + "\""};
        }
    }
    if (!file)
        throw UsageError{"podaj plik z odpowiedzią serwisu"};

    // A bigger file would not load as a document anyway.
    const std::string answer = ReadFileBounded(*file, TXmlDocument::kMaxBytes);
    const TXmlDocument doc(answer); // a document that is not well-formed stops here
    const TXmlElement result = doc.TopLevel("result");
    if (!result)
        throw std::runtime_error("odpowiedź nie ma elementu \"result\"");

    // Each part of the answer that is there, in this order; an error in one is reported and the
    // others still printed (exit status 2 then).
    struct Section {
        const char* element;
        const char* label;
        std::function<void(std::ostream&)> print;
    } sections[] = {
        {"movie", "film", [&](std::ostream& o) { PrintMovie(answer, o); }},
        {"adverstiment", "reklama", [&](std::ostream& o) { PrintBanner(answer, o); }},
        {"update_info", "aktualizacja", [&](std::ostream& o) { PrintUpdate(answer, o); }},
        {"user_info", "użytkownik", [&](std::ostream& o) { PrintUser(answer, o); }},
        {"subtitles", "napisy", [&](std::ostream& o) { PrintSubtitles(answer, saveBase, o); }},
    };
    int status = 0;
    for (const auto& section : sections) {
        if (!result.Child(section.element))
            continue;
        std::ostringstream lines;
        try {
            section.print(lines);
            std::cout << lines.str();
        } catch (const std::exception& e) {
            std::cout << lines.str() << std::flush;
            std::cerr << "subvane answer: " << section.label << ": " << Printable(e.what()) << '\n';
            status = 2;
        }
    }
    if (saveBase && !result.Child("subtitles")) {
        std::cerr << "subvane answer: odpowiedź nie zawiera napisów do zapisania\n";
        status = 2;
    }
    return status;
}

} // namespace subvane::cli
