// subvane answer FILE.xml [--save BASE]: what the program reads from a saved answer of the service,
// one "name: value" line each, in UTF-8. A help for anyone debugging the service.
#include "cli/Commands.h"
#include "cli/Facts.h"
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
#include <stdexcept>

namespace subvane::cli {

namespace {

// Two decimals whatever the locale.
std::string TwoDecimals(double value) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

// Each record reads the answer on its own, as the program's records do.
void PrintMovie(std::string_view answer, TFacts& out) {
    TsvMovie movie(answer);
    out.Bool("wczytano", movie.wczytano);
    out.Text("id", movie.id);
    out.Text("film_tytul", movie.film_tytul);
    out.Number("rok", movie.rok);
    out.Number("film_ocena_srednia", TwoDecimals(movie.film_ocena_srednia));
    for (TLinkSerwis serwis : {ls_filmweb, ls_imdb, ls_fdb, ls_stopklatka, ls_wp, ls_onet})
        out.Text(LinkSerwisInfo(serwis).name, movie.Linki[serwis]);
}

void PrintBanner(std::string_view answer, TFacts& out) {
    TsvBanner banner(answer);
    out.Text("TypBannera", TypBanneraName(banner.TypBannera));
    if (banner.TypBannera == tbImage)
        out.Text("ImageTargetLink", banner.ImageTargetLink);
    if (banner.TypBannera == tbFlash)
        out.Text("FlashLocationURL", banner.FlashLocationURL);
}

void PrintUpdate(std::string_view answer, TFacts& out) {
    TsvUpdateInfo update(answer, ProgramVersionText());
    out.Text("newest_version_nr", update.newest_version_nr);
    out.Bool("is_update_available", update.is_update_available);
}

void PrintUser(std::string_view answer, TFacts& out) {
    TApiUserInfo user;
    user.LoadFromStream(answer);
    out.Bool("wczytano_dane", user.wczytano_dane);
    out.Text("nick", user.nick);
    out.Number("punkty", user.punkty);
}

// The subtitles of "result"/"subtitles" as the subtitle document reads them (the frame rate of a
// download by hash, unless the answer's file record has one), and with --save BASE the file as it came.
void PrintSubtitles(std::string_view answer, const std::optional<std::string>& saveBase, TFacts& out) {
    TNapisy napisy(0);
    const bool loaded = napisy.LoadFromXML(answer);
    out.Text("autor", napisy.autor());
    out.Text("format_napisow_org", napisy.format_napisow_org());
    out.Number("UNP", static_cast<long long>(napisy.UNP().size()));
    out.Text("upload_date", napisy.upload_date);
    out.Text("subs_hash", napisy.subs_hash);
    if (!saveBase)
        return;
    if (!loaded)
        throw std::runtime_error("odpowiedź nie zawiera treści napisów (\"content\"), nie ma czego zapisać");
    out.Text("zapisano", napisy.SaveToFileOrginal(*saveBase).string());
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
        std::function<void(TFacts&)> print;
    } sections[] = {
        {"movie", "film", [&](TFacts& o) { PrintMovie(answer, o); }},
        {"adverstiment", "reklama", [&](TFacts& o) { PrintBanner(answer, o); }},
        {"update_info", "aktualizacja", [&](TFacts& o) { PrintUpdate(answer, o); }},
        {"user_info", "użytkownik", [&](TFacts& o) { PrintUser(answer, o); }},
        {"subtitles", "napisy", [&](TFacts& o) { PrintSubtitles(answer, saveBase, o); }},
    };
    int status = 0;
    TFacts facts; // the facts read before a part failed are printed too
    for (const auto& section : sections) {
        if (!result.Child(section.element))
            continue;
        try {
            section.print(facts);
        } catch (const std::exception& e) {
            std::cerr << "subvane answer: " << section.label << ": " << Printable(e.what()) << '\n';
            status = 2;
        }
    }
    facts.Print(std::cout);
    if (saveBase && !result.Child("subtitles")) {
        std::cerr << "subvane answer: odpowiedź nie zawiera napisów do zapisania\n";
        status = 2;
    }
    return status;
}

} // namespace subvane::cli
