// subvane convert / subvane analyze: the subtitle engine from a terminal.
#include "cli/Commands.h"
#include "cli/Facts.h"
#include "settings/Settings.h"
#include "subtitles/svNapisy.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>

namespace subvane::cli {
namespace {

constexpr double kDomyslneFPS = 23.976;
// Frame rates a video can have: outside them MicroDVD times would be nonsense (0 makes every one 0).
constexpr int kNajmniejszeFPS = 1;
constexpr int kNajwiekszeFPS = 1000;

// FILE and the "--name value", "--name=value" and "--flag" options of one command.
struct Parsed {
    std::string file;
    std::map<std::string, std::string> options;
};

Parsed ParseArgs(const Args& args, std::initializer_list<std::string_view> valued,
                 std::initializer_list<std::string_view> flags) {
    Parsed parsed;
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--") || arg == "--") {
            if (haveFile)
                throw UsageError{"podaj dokładnie jeden plik"};
            parsed.file = arg;
            haveFile = true;
            continue;
        }
        std::string name = arg.substr(2), value;
        bool inlineValue = false;
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        bool isValued = std::find(valued.begin(), valued.end(), name) != valued.end();
        bool isFlag = std::find(flags.begin(), flags.end(), name) != flags.end();
        if (isFlag && !inlineValue) {
            parsed.options[name] = std::string("1"); // not "1" itself: GCC 12 then warns falsely (-Wrestrict)
        } else if (isValued) {
            if (!inlineValue) {
                if (i + 1 >= args.size())
                    throw UsageError{"brak wartości opcji --" + name};
                value = args[++i];
            }
            parsed.options[name] = value;
        } else {
            throw UsageError{"nieznana opcja " + arg};
        }
    }
    if (!haveFile)
        throw UsageError{"podaj plik napisów"};
    return parsed;
}

double ParseFps(const Parsed& parsed) {
    auto it = parsed.options.find("fps");
    if (it == parsed.options.end())
        return kDomyslneFPS;
    double fps = 0;
    const std::string& text = it->second;
    auto result = std::from_chars(text.data(), text.data() + text.size(), fps); // "." whatever the locale
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !(fps >= kNajmniejszeFPS) ||
        !(fps <= kNajwiekszeFPS))
        throw UsageError{"błędna liczba klatek na sekundę: " + text + " (dozwolona od " +
                         std::to_string(kNajmniejszeFPS) + " do " + std::to_string(kNajwiekszeFPS) + ")"};
    return fps;
}

} // namespace

int Convert(const Args& args) {
    Parsed parsed = ParseArgs(args, {"format", "encoding", "fps", "out"}, {"overwrite"});
    TNapisy napisy(ParseFps(parsed));
    napisy.PokazKomunikat = [](const std::string& message) {
        std::cerr << "subvane convert: " << message << '\n';
    };
    napisy.LoadFromFile(parsed.file);
    // Nothing to convert: writing the text out under a subtitle format's name would only pretend to.
    if (napisy.TypNapisow() == tnUnknown)
        throw std::runtime_error(parsed.file + ": nie rozpoznano formatu napisów");

    napisy.FileExtMDVD = Setting(ustawienia::rozszerzenieMicroDVD);
    napisy.FileExtSRT = Setting(ustawienia::rozszerzenieSRT);
    napisy.FileExtMPL2 = Setting(ustawienia::rozszerzenieMPL2);
    napisy.FileExtTMPlayer = Setting(ustawienia::rozszerzenieTMPlayer);

    if (auto it = parsed.options.find("format"); it != parsed.options.end()) {
        static const std::map<std::string, TTypNapisow> formats = {
            {"srt", tnSRT}, {"mdvd", tnMDVD}, {"mpl2", tnMPL2}, {"tmplayer", tnTMPLAYER}};
        if (it->second != "orig") {
            auto f = formats.find(it->second);
            if (f == formats.end())
                throw UsageError{"nieznany format: " + it->second};
            napisy.SetTypNapisowNew(f->second);
        }
    } else {
        napisy.SetTypNapisowNew(
            TypNapisowZUstawienia(Setting(ustawienia::format_napisow), napisy.TypNapisowNew()));
    }

    if (auto it = parsed.options.find("encoding"); it != parsed.options.end()) {
        static const std::map<std::string, TKodowanieNapisow> encodings = {
            {"ansi", TKodowanieNapisow::ANSI},       {"utf16le", TKodowanieNapisow::UTF16LE},
            {"utf16be", TKodowanieNapisow::UTF16BE}, {"utf8", TKodowanieNapisow::UTF8},
            {"utf7", TKodowanieNapisow::UTF7},       {"ascii", TKodowanieNapisow::ASCII}};
        auto e = encodings.find(it->second);
        if (e == encodings.end())
            throw UsageError{"nieznane kodowanie: " + it->second};
        napisy.KodowanieNapisow = e->second;
    } else if (int k = Setting(ustawienia::kodowanie_napisow); k >= 0 && k <= 5) {
        napisy.KodowanieNapisow = static_cast<TKodowanieNapisow>(k);
    }

    std::string base = parsed.file;
    if (auto it = parsed.options.find("out"); it != parsed.options.end()) {
        base = it->second;
    } else {
        std::filesystem::path p(parsed.file);
        if (p.has_extension())
            base = p.replace_extension().string();
    }
    std::filesystem::path written =
        napisy.SaveToFile(base, napisy.TypNapisowNew(), parsed.options.count("overwrite") > 0);
    std::cout << written.string() << '\n';
    return 0;
}

int Analyze(const Args& args) {
    Parsed parsed = ParseArgs(args, {"fps"}, {});
    TNapisy napisy(ParseFps(parsed));
    napisy.LoadFromFile(parsed.file);
    // Everything is computed before anything is printed: a missing word list prints nothing.
    const int vulgarity = napisy.wulgarnosc();
    TFacts facts(false);
    facts.Text("format", napisy.format_napisow_org());
    // The subtitles' own units and length; the service's footer on a line of its own.
    const std::size_t units = napisy.LiczbaNapisow();
    facts.Number("units", static_cast<long long>(units));
    facts.Text("duration", napisy.czas_trwania_napisow_sformatowany());
    if (const std::size_t footer = napisy.UNP().size() - units; footer > 0)
        facts.Number("footer", static_cast<long long>(footer));
    facts.Text("language", napisy.jezyk());
    facts.Text("author", napisy.autor());
    facts.Number("vulgarity", vulgarity);
    facts.Text("hash", napisy.hash);
    facts.Print(std::cout);
    return 0;
}

} // namespace subvane::cli
