// Decoding, line normalisation, format recognition, units and the clean-up steps.
#include "NapisyTestSupport.h"
#include "platform/CodePage.h"
#include "subtitles/md5.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace subvane {
namespace {

using test::kSubtitleFixtures;
using test::Mpl2Lines;
using test::NapisyTest;
using test::Wczytaj;

const std::string kFooter =
    "www.subvane.example - nowa jakość napisów.|Napisy zostały specjalnie dopasowane do Twojej wersji filmu.";
const std::string kFooterSRT = "www.subvane.example - nowa jakość napisów.\r\nNapisy zostały specjalnie "
                               "dopasowane do Twojej wersji filmu.";

TEST_F(NapisyTest, NewDocumentIsEmptyAndUnknown) {
    TNapisy napisy(23.976);
    EXPECT_EQ(napisy.TypNapisow(), tnUnknown);
    EXPECT_EQ(napisy.TypNapisowNew(), tnUnknown);
    EXPECT_TRUE(napisy.UNP().empty());
    EXPECT_FALSE(napisy.DodanoStopke);
    EXPECT_DOUBLE_EQ(napisy.FPS(), 23.976);
    EXPECT_DOUBLE_EQ(napisy.FPS_new(), 23.976);
    EXPECT_EQ(napisy.format_napisow_org(), "Nieznany");
    EXPECT_EQ(napisy.czas_trwania_sformatowany(), "00:00:00");
    ASSERT_EQ(napisy.Patterns().size(), 4u);
    EXPECT_EQ(napisy.Patterns()[0].TypNapisow, tnMDVD);
    EXPECT_EQ(napisy.Patterns()[3].TypNapisow, tnSRT);
}

TEST_F(NapisyTest, DisplayNamesAndFormatStepping) {
    EXPECT_STREQ(NazwaFormatu(tnMDVD), "MicroDVD");
    EXPECT_STREQ(NazwaFormatu(tnMPL2), "MPL2");
    EXPECT_STREQ(NazwaFormatu(tnSRT), "SRT");
    EXPECT_STREQ(NazwaFormatu(tnTMPLAYER), "TMPlayer");
    TNapisy napisy(25);
    napisy.SetTypNapisowNew(tnMDVD);
    std::vector<TTypNapisow> forward;
    for (int i = 0; i < 4; ++i) {
        napisy.UstawKolejnyFormat(+1);
        forward.push_back(napisy.TypNapisowNew());
    }
    EXPECT_EQ(forward, (std::vector<TTypNapisow>{tnMPL2, tnSRT, tnTMPLAYER, tnMDVD}));
    napisy.UstawKolejnyFormat(-1);
    EXPECT_EQ(napisy.TypNapisowNew(), tnTMPLAYER);
    EXPECT_EQ(napisy.format_napisow_new(), "TMPlayer");
    napisy.SetFPS(29.97);
    EXPECT_DOUBLE_EQ(napisy.FPS_new(), 29.97);
}

// Every fixture, whatever its format and encoding, reads as the same twelve Polish subtitles.
TEST_F(NapisyTest, EveryFixtureReadsTheSameSubtitles) {
    struct Case {
        const char* file;
        TTypNapisow typ;
        int secondStart; // the second unit's start in ms (the format's resolution)
    };
    const Case cases[] = {{"sample.srt", tnSRT, 15000},         {"sample-cp1250.srt", tnSRT, 15000},
                          {"sample-utf16le.srt", tnSRT, 15000}, {"sample-mdvd.txt", tnMDVD, 15000},
                          {"sample-mpl2.txt", tnMPL2, 15000},   {"sample-tmplayer.txt", tnTMPLAYER, 15000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TNapisy napisy(25);
        napisy.LoadFromFile(kSubtitleFixtures + "/" + c.file);
        EXPECT_EQ(napisy.TypNapisow(), c.typ);
        EXPECT_EQ(napisy.TypNapisowNew(), c.typ);
        EXPECT_EQ(napisy.Path, kSubtitleFixtures + "/" + c.file);
        // 12 subtitles, an opening footer (first start 12 s) and a closing one.
        ASSERT_EQ(napisy.UNP().size(), 14u);
        EXPECT_TRUE(napisy.DodanoStopke);
        // The footer's two lines are separated the format's way.
        EXPECT_EQ(napisy.UNP()[0].Napis, c.typ == tnSRT ? kFooterSRT : kFooter);
        EXPECT_EQ(napisy.UNP()[1].Napis, "Zażółć gęślą jaźń.");
        EXPECT_EQ(napisy.UNP()[1].Pocz, 12000);
        EXPECT_EQ(napisy.UNP()[2].Pocz, c.secondStart);
        EXPECT_NE(napisy.UNP()[2].Napis.find("Nie twoja sprawa."), std::string::npos);
        EXPECT_EQ(napisy.jezyk(), "polski");
        EXPECT_EQ(napisy.autor(), "szybki\\_bazant");
        std::ifstream in(kSubtitleFixtures + "/" + c.file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(napisy.hash, MD5DigestToHex(MD5OfBytes(bytes)));
    }
}

TEST_F(NapisyTest, DecodingByByteOrderMarkAndTheUtf8Mend) {
    const std::string polish = "[10][20]Zażółć gęślą jaźń\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF" + polish, polish},
        {"UTF-16 LE mark", "\xFF\xFE" + FromUtf8(polish, "UTF-16LE"), polish},
        {"UTF-16 BE mark", "\xFE\xFF" + FromUtf8(polish, "UTF-16BE"), polish},
        {"windows-1250 without mark", FromUtf8(polish, "windows-1250"), polish},
        {"mend: UTF-8 without mark", polish, polish},
        {"plain ASCII", "[10][20]Ala ma kota\r\n", "[10][20]Ala ma kota\r\n"},
        {"odd-length UTF-16", "\xFF\xFE" + FromUtf8("[1][2]a", "UTF-16LE") + "x", "[1][2]a\xEF\xBF\xBD\r\n"},
        {"ill-formed UTF-8 after a mark", "\xEF\xBB\xBF[1][2]a\xC3(", "[1][2]a\xEF\xBF\xBD(\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TNapisy napisy(25);
        napisy.LoadFromBytes(c.bytes);
        EXPECT_EQ(napisy.Orginal(), c.text);
        EXPECT_EQ(napisy.TypNapisow(), tnMPL2);
        EXPECT_EQ(napisy.hash, MD5DigestToHex(MD5OfBytes(c.bytes)));
    }
}

TEST_F(NapisyTest, AnsiCodePageComesFromTheSettings) {
    SetSetting(ustawienia::strona_kodowa, std::string("windows-1252"));
    TNapisy napisy(25);
    napisy.LoadFromBytes("[1][2]Fran\xE7ois\r\n");
    ASSERT_EQ(napisy.UNP().size(), 1u);
    EXPECT_EQ(napisy.UNP()[0].Napis, "François");
}

TEST_F(NapisyTest, StreamFromAnOffsetHashesTheWholeStream) {
    std::string bytes = "XXXX[10][20]Ala\r\n";
    std::istringstream stream(bytes);
    stream.seekg(4);
    TNapisy napisy(25);
    napisy.LoadFromStream(stream);
    EXPECT_EQ(napisy.Orginal(), "[10][20]Ala\r\n");
    EXPECT_EQ(napisy.hash, MD5DigestToHex(MD5OfBytes(bytes)));
}

TEST_F(NapisyTest, LineBreaksOfAnyKindReadAlike) {
    const std::string crlf = "1\r\n00:00:01,000 --> 00:00:02,000\r\nAla\r\nma kota\r\n\r\n2\r\n"
                             "00:00:03,000 --> 00:00:04,000\r\nOla\r\n\r\n";
    auto with = [&](const std::string& eol) {
        std::string s;
        for (std::size_t i = 0; i < crlf.size(); ++i) {
            if (crlf.compare(i, 2, "\r\n") == 0) {
                s += eol;
                ++i;
            } else {
                s += crlf[i];
            }
        }
        return s;
    };
    for (const std::string eol : {"\r\n", "\n", "\r"}) {
        TNapisy napisy(25);
        Wczytaj(napisy, with(eol));
        EXPECT_EQ(napisy.Orginal(), crlf);
        ASSERT_EQ(napisy.UNP().size(), 2u);
        EXPECT_EQ(napisy.UNP()[0].Napis, "Ala\r\nma kota");
        EXPECT_EQ(napisy.UNP()[1].Konc, 4000);
    }
    TNapisy bezKonca(25);
    Wczytaj(bezKonca, "[1][2]a"); // a last line without a break gets one
    EXPECT_EQ(bezKonca.Orginal(), "[1][2]a\r\n");
}

TEST_F(NapisyTest, SubRipCuesStartWithACounterAndATimingLine) {
    // hours, minutes, seconds and milliseconds of one or two and one to three digits
    TNapisy krotkie(25);
    Wczytaj(krotkie, "7\r\n1:2:3,4 --> 01:02:03,45\r\nX\r\n\r\n");
    ASSERT_EQ(krotkie.UNP().size(), 1u);
    EXPECT_EQ(krotkie.UNP()[0].Pocz, 3723004);
    EXPECT_EQ(krotkie.UNP()[0].Konc, 3723045);
    // Not a timing line: four digits of milliseconds, another arrow; text before the first cue is
    // no cue; a cue without a counter is text of the one before.
    for (const char* text :
         {"1\r\n00:00:01,0000 --> 00:00:02,000\r\nA\r\n", "1\r\n00:00:01,000 -> 00:00:02,000\r\nA\r\n"}) {
        TNapisy napisy(25);
        Wczytaj(napisy, text);
        EXPECT_EQ(napisy.TypNapisow(), tnUnknown) << text;
    }
    TNapisy napisy(25);
    Wczytaj(napisy, "Tytuł\r\n\r\n1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n\r\n"
                    "00:00:03,000 --> 00:00:04,000\r\nB\r\n");
    ASSERT_EQ(napisy.UNP().size(), 1u);
    EXPECT_EQ(napisy.UNP()[0].Napis, "A\r\n00:00:03,000 --> 00:00:04,000\r\nB");
}

TEST_F(NapisyTest, TieGoesToTheEarlierRecogniserAndNothingMatchedIsUnknown) {
    TNapisy napisy(25);
    Wczytaj(napisy, "{10}{20}a\r\n{30}{40}b\r\n[10][20]c\r\n[30][40]d\r\n");
    EXPECT_EQ(napisy.TypNapisow(), tnMDVD);
    EXPECT_EQ(napisy.UNP().size(), 2u);
    Wczytaj(napisy, "[10][20]c\r\n[30][40]d\r\n[50][60]e\r\n{10}{20}a\r\n{30}{40}b\r\n");
    EXPECT_EQ(napisy.TypNapisow(), tnMPL2);

    TNapisy nieznane(25);
    nieznane.SetTypNapisowNew(tnSRT);
    nieznane.LoadFromFile(kSubtitleFixtures + "/unknown.txt");
    EXPECT_EQ(nieznane.TypNapisow(), tnUnknown);
    EXPECT_EQ(nieznane.TypNapisowNew(), tnSRT); // only a successful parse sets it
    EXPECT_TRUE(nieznane.UNP().empty());
    EXPECT_FALSE(nieznane.DodanoStopke);
    EXPECT_EQ(nieznane.Orginal(), "To nie są napisy.\r\nTylko zwykły tekst.\r\n");
    EXPECT_EQ(nieznane.czas_trwania_msec(), 0);
}

TEST_F(NapisyTest, MicroDvdFrameRateLineAndFrames) {
    TNapisy napisy(25);
    Wczytaj(napisy, "{1}{1}23.976\r\n{250}{300}Ala|ma kota\r\n{400}{450}Ola\r\n");
    ASSERT_EQ(napisy.UNP().size(), 2u);
    EXPECT_EQ(napisy.UNP()[0].Pocz, 10000);
    EXPECT_EQ(napisy.UNP()[0].Konc, 12000);
    EXPECT_EQ(napisy.UNP()[0].Napis, "Ala|ma kota");
    EXPECT_DOUBLE_EQ(napisy.FPS(), 25); // the line is not a frame rate for the document

    // Header texts: empty, digits with one "." or ","; not two separators or letters. Only a line in
    // the frame-rate line's place ({1}{1}, {0}{0}) is one.
    for (const auto& [header, dropped] : std::vector<std::pair<std::string, bool>>{{"{1}{1}", true},
                                                                                   {"{1}{1}25", true},
                                                                                   {"{1}{1}29,97", true},
                                                                                   {"{0}{0}.5", true},
                                                                                   {"{1}{1}1.2.3", false},
                                                                                   {"{1}{1}25 fps", false},
                                                                                   {"{25}{50}1984", false},
                                                                                   {"{1}{2}25", false}}) {
        TNapisy n(25);
        Wczytaj(n, header + "\r\n{250}{300}A\r\n");
        EXPECT_EQ(n.UNP().size(), dropped ? 1u : 2u) << header;
    }
    TNapisy jedna(25); // a single unit is never dropped
    Wczytaj(jedna, "{1}{1}25\r\n");
    EXPECT_EQ(jedna.UNP().size(), 1u);
}

TEST_F(NapisyTest, MissingEndsAreCompletedFromTheTextLength) {
    TNapisy napisy(25);
    const std::string t30(30, 'x'), t5(5, 'x'), t100(100, 'x');
    Wczytaj(napisy, "{250}{}" + t30 + "\r\n{500}{}" + t5 + "\r\n{750}{}" + t100 + "\r\n{1000}{}" + t30 +
                        "\r\n{1010}{}ab\r\n{1100}{}" + t100 + "\r\n");
    const auto& u = napisy.UNP();
    ASSERT_EQ(u.size(), 6u);
    EXPECT_EQ(u[0].Konc, 10000 + 2000); // 30 characters
    EXPECT_EQ(u[1].Konc, 20000 + 1000); // 5 characters: at least a second
    EXPECT_EQ(u[2].Konc, 30000 + 4000); // 100 characters: at most four
    EXPECT_EQ(u[3].Konc, 40400);        // cut at the next start
    EXPECT_EQ(u[5].Konc, 44000 + 4000); // the last one has no neighbour
    // Lengths count UTF-16 code units: 15 Polish letters are 15 units, one emoji two.
    TNapisy polskie(25);
    Wczytaj(polskie, "[10][]" + std::string(30, ' ').replace(0, 30, "ąąąąąąąąąąąąąąąąąąąąąąąąąąąąąą") +
                         "\r\n[100][]" + std::string(15, 'x') + "\xF0\x9F\x98\x80\r\n");
    EXPECT_EQ(polskie.UNP()[0].Konc, 1000 + 2000);  // 30 letters, 60 bytes
    EXPECT_EQ(polskie.UNP()[1].Konc, 10000 + 1133); // 17 code units: round(1133.3)
}

TEST_F(NapisyTest, TmPlayerSeparatorsAndStarts) {
    for (char sep : {':', ';', '=', ' '}) {
        TNapisy napisy(25);
        Wczytaj(napisy, std::string("01:02:03") + sep + "Tekst\r\n1:2:4:Dalej\r\n");
        ASSERT_EQ(napisy.UNP().size(), 2u) << sep;
        EXPECT_EQ(napisy.TypNapisow(), tnTMPLAYER);
        EXPECT_EQ(napisy.UNP()[0].Pocz, 3723000);
        EXPECT_EQ(napisy.UNP()[0].Napis, "Tekst");
        EXPECT_EQ(napisy.UNP()[0].Konc, 3724000); // cut at the next start
    }
}

TEST_F(NapisyTest, OutOfRangeNumbersReadAsZero) {
    TNapisy napisy(25);
    Wczytaj(napisy, "{99999999999}{2147483648}a\r\n{25}{50}b\r\n");
    ASSERT_EQ(napisy.UNP().size(), 2u);
    EXPECT_EQ(napisy.UNP()[0].Pocz, 0);
    EXPECT_EQ(napisy.UNP()[1].Pocz, 1000);
    // MPL2 tenths times 100 beyond 32 bits wrap (no undefined behaviour).
    TNapisy mpl2(25);
    Wczytaj(mpl2, "[2147483647][21474836]a\r\n");
    ASSERT_EQ(mpl2.UNP().size(), 1u);
    EXPECT_EQ(mpl2.UNP()[0].Pocz, static_cast<std::int32_t>(static_cast<std::uint32_t>(2147483647u * 100u)));
    EXPECT_EQ(mpl2.UNP()[0].Konc, 2147483600);
}

TEST_F(NapisyTest, MicroDvdAtFrameRateZeroHasAllTimesZero) {
    TNapisy napisy(0);
    Wczytaj(napisy, "{250}{300}a\r\n{400}{450}b\r\n");
    ASSERT_EQ(napisy.UNP().size(), 2u);
    EXPECT_EQ(napisy.UNP()[1].Napis, "b");
    EXPECT_EQ(napisy.UNP()[1].Pocz, 0);
    EXPECT_EQ(napisy.UNP()[1].Konc, 0); // start equals end: left as it is
}

TEST_F(NapisyTest, FooterOnlyAfterTenUnits) {
    TNapisy dziesiec(25);
    Wczytaj(dziesiec, Mpl2Lines(10, 12000));
    EXPECT_EQ(dziesiec.UNP().size(), 10u);
    EXPECT_TRUE(dziesiec.DodanoStopke);

    TNapisy jedenascie(25);
    Wczytaj(jedenascie, Mpl2Lines(11, 1000));
    const auto& u = jedenascie.UNP();
    ASSERT_EQ(u.size(), 12u); // no gap for an opening footer, the closing one always
    EXPECT_EQ(u.back().Napis, kFooter);
    EXPECT_EQ(u.back().Pocz, 11500 + 1000);
    EXPECT_EQ(u.back().Konc, 11500 + 1000 + 3950);
    EXPECT_TRUE(jedenascie.StopkaIstnieje());
}

TEST_F(NapisyTest, OpeningFooterBeforeALateFirstSubtitle) {
    TNapisy napisy(25);
    Wczytaj(napisy, Mpl2Lines(11, 12000));
    ASSERT_EQ(napisy.UNP().size(), 13u);
    EXPECT_EQ(napisy.UNP()[0].Pocz, 8000);
    EXPECT_EQ(napisy.UNP()[0].Konc, 11950);
    EXPECT_EQ(napisy.UNP()[0].Napis, kFooter);

    TNapisy zDodatkiem(25);
    zDodatkiem.DodatkowaStopka = "Pozdrowienia od serwisu";
    Wczytaj(zDodatkiem, Mpl2Lines(11, 12000));
    ASSERT_EQ(zDodatkiem.UNP().size(), 14u);
    EXPECT_EQ(zDodatkiem.UNP()[0].Pocz, 6000);
    EXPECT_EQ(zDodatkiem.UNP()[0].Konc, 9950);
    EXPECT_EQ(zDodatkiem.UNP()[1].Pocz, 10050);
    EXPECT_EQ(zDodatkiem.UNP()[1].Konc, 11850);
    EXPECT_EQ(zDodatkiem.UNP()[1].Napis, "Pozdrowienia od serwisu");
}

TEST_F(NapisyTest, OpeningFooterInTheFirstGap) {
    // Starts 1 s apart from 1 s; then a gap of 5 s (more than 4 s) before the seventh.
    std::string text;
    for (int i = 0; i < 12; ++i) {
        int start = i < 6 ? 10 + 10 * i : 110 + 10 * (i - 6);
        text += "[" + std::to_string(start) + "][" + std::to_string(start + 5) + "]N" + std::to_string(i) +
                "\r\n";
    }
    TNapisy napisy(25);
    Wczytaj(napisy, text);
    const auto& u = napisy.UNP();
    ASSERT_EQ(u.size(), 14u);
    EXPECT_EQ(u[6].Napis, kFooter);
    EXPECT_EQ(u[6].Pocz, 11000 - 4000);
    EXPECT_EQ(u[7].Napis, "N6");

    TNapisy zDodatkiem(25);
    zDodatkiem.DodatkowaStopka = "E";
    Wczytaj(zDodatkiem, text); // the gap is not over 6 s: no extra unit, footer at start - 4 s
    EXPECT_EQ(zDodatkiem.UNP().size(), 14u);
    EXPECT_EQ(zDodatkiem.UNP()[6].Pocz, 7000);
}

// MPL2 lines from (start, end) pairs in milliseconds (multiples of 100).
std::string Mpl2Units(const std::vector<std::pair<int, int>>& units) {
    std::string text;
    for (const auto& [start, end] : units)
        text += "[" + std::to_string(start / 100) + "][" + std::to_string(end / 100) + "]N\r\n";
    return text;
}

// TMPlayer lines (no end times) at the given seconds.
std::string TmPlayerAt(const std::vector<int>& seconds) {
    std::string text;
    char line[32];
    for (int s : seconds) {
        std::snprintf(line, sizeof line, "%02d:%02d:%02d:N\r\n", s / 3600, s / 60 % 60, s % 60);
        text += line;
    }
    return text;
}

TEST_F(NapisyTest, OpeningFooterRules) {
    std::vector<std::pair<int, int>> longFilm; // a 10 s gap early, a 25 s gap later, the end at 50 min
    for (int i = 1; i <= 6; ++i)
        longFilm.emplace_back(i * 1000, i * 1000 + 500);
    for (int start : {16500, 17500, 43000, 44000})
        longFilm.emplace_back(start, start + 500);
    longFilm.emplace_back(3'000'000, 3'000'500);
    std::vector<std::pair<int, int>> shortFilmLateGap, longFilmLateGap;
    for (int i = 1; i <= 10; ++i) {
        shortFilmLateGap.emplace_back(i * 1000, i * 1000 + 500);
        longFilmLateGap.emplace_back(i * 1000, i * 1000 + 500);
    }
    shortFilmLateGap.emplace_back(2'500'000, 2'500'500); // after 40 min: too late to look for a gap
    longFilmLateGap.emplace_back(3'000'000, 3'000'500);  // a long film is searched up to 80 min
    const struct {
        const char* what;
        std::string text;
        std::string extra; // DodatkowaStopka
        int at;            // index of the opening footer, -1 for none
        int start;
        bool extraUnit;
    } cases[] = {
        // Before a first subtitle at 6 s the extra text does not fit: it needs more than 7 s.
        {"first at 6 s with extra text", Mpl2Lines(11, 6000), "E", 0, 2000, false},
        // Units without end times count as lasting 2 s: starts 5 s apart leave gaps of 3 s.
        {"no ends, 5 s apart", TmPlayerAt({1, 6, 11, 16, 21, 26, 31, 36, 41, 46, 51, 56}), "", -1, 0, false},
        {"no ends, 7 s apart", TmPlayerAt({1, 8, 15, 22, 29, 36, 43, 50, 57, 64, 71, 78}), "", 1, 4000,
         false},
        // A film of 45 min or more needs a gap of more than 20 s.
        {"long film", Mpl2Units(longFilm), "", 8, 39'000, false},
        {"short film, gap after 40 min", Mpl2Units(shortFilmLateGap), "", -1, 0, false},
        {"long film, gap after 40 min", Mpl2Units(longFilmLateGap), "", 10, 2'996'000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TNapisy napisy(25);
        napisy.DodatkowaStopka = c.extra;
        Wczytaj(napisy, c.text);
        const auto& u = napisy.UNP();
        std::vector<std::size_t> footers;
        for (std::size_t i = 0; i < u.size(); ++i)
            if (u[i].Napis == kFooter)
                footers.push_back(i);
        ASSERT_EQ(footers.size(), c.at < 0 ? 1u : 2u); // the closing one always
        EXPECT_EQ(footers.back(), u.size() - 1);
        if (c.at >= 0) {
            EXPECT_EQ(footers.front(), static_cast<std::size_t>(c.at));
            EXPECT_EQ(u[footers.front()].Pocz, c.start);
            EXPECT_EQ(u[footers.front() + 1].Napis == c.extra && !c.extra.empty(), c.extraUnit);
        }
    }
}

TEST_F(NapisyTest, AFooterFoundOnReloadKeepsTheEarlierVerdict) {
    TNapisy napisy(25);
    Wczytaj(napisy, Mpl2Lines(11));
    EXPECT_TRUE(napisy.DodanoStopke);
    Wczytaj(napisy, Mpl2Lines(11) + "[200][230]www.subvane.example - nowa jakość napisów.\r\n");
    EXPECT_EQ(napisy.UNP().size(), 12u); // nothing added this time
    EXPECT_TRUE(napisy.DodanoStopke);    // and the flag says what the first load did
}

TEST_F(NapisyTest, ClosingFooterOfALongFilmComesLater) {
    std::string text = Mpl2Lines(10, 1000) + "[30000][30010]Koniec\r\n"; // 50 min
    TNapisy napisy(25);
    Wczytaj(napisy, text);
    EXPECT_EQ(napisy.UNP().back().Pocz, 3'001'000 + 9000);
    EXPECT_EQ(napisy.czas_trwania_msec(), 3'010'000);
    EXPECT_EQ(napisy.czas_trwania_sformatowany(), "00:50:10");
}

TEST_F(NapisyTest, TextWithTheFooterGetsNoOtherAndTheDomainIsTheSettings) {
    TNapisy napisy(25);
    Wczytaj(napisy, Mpl2Lines(11, 1000) + "[200][230]WWW.SUBVANE.EXAMPLE - Nowa jakość napisów.\r\n");
    EXPECT_EQ(napisy.UNP().size(), 12u);
    EXPECT_FALSE(napisy.DodanoStopke);

    SetSetting(ustawienia::domena, std::string("napisy.test"));
    SetSetting(ustawienia::adres_stopki, std::string("https://napisy.test"));
    TNapisy inna(25);
    Wczytaj(inna, Mpl2Lines(11, 1000) + "[200][230]www.subvane.example - nowa jakość napisów.\r\n");
    ASSERT_EQ(inna.UNP().size(), 14u); // another service's footer does not count: opening and closing ones
    EXPECT_EQ(inna.UNP().back().Napis, "https://napisy.test - nowa jakość napisów.|Napisy zostały specjalnie "
                                       "dopasowane do Twojej wersji filmu.");
    EXPECT_TRUE(inna.StopkaIstnieje());
    TNapisy kropka(25); // the domain's dot matches any character
    Wczytaj(kropka, Mpl2Lines(11, 1000) + "[200][230]NAPISYXTEST nowa jakość napisów\r\n");
    EXPECT_FALSE(kropka.DodanoStopke);
}

TEST_F(NapisyTest, DurationIsTheLatestOfTheLastTenStarts) {
    TNapisy napisy(25);
    Wczytaj(napisy, "[10][20]a\r\n[99990][99999]b\r\n[30][40]c\r\n");
    EXPECT_EQ(napisy.czas_trwania_msec(), 9'999'000);
    EXPECT_EQ(napisy.czas_trwania_sformatowany(), "02:46:39");
    TNapisy polowa(25); // 1.5 s rounds to 2, 2.5 s to 2 (ties to even)
    Wczytaj(polowa, "[15][20]a\r\n");
    EXPECT_EQ(polowa.czas_trwania_sformatowany(), "00:00:02");
    Wczytaj(polowa, "[25][30]a\r\n");
    EXPECT_EQ(polowa.czas_trwania_sformatowany(), "00:00:02");
}

TEST_F(NapisyTest, TheSubtitlesOwnUnitsAndDurationLeaveTheFooterOut) {
    TNapisy napisy(25);
    napisy.DodatkowaStopka = "E";
    Wczytaj(napisy,
            Mpl2Lines(11, 12000)); // starts 12 s to 22 s: an opening footer, its extra unit, a closing one
    ASSERT_EQ(napisy.UNP().size(), 14u);
    EXPECT_EQ(napisy.czas_trwania_msec(), 23500); // the closing footer's start
    EXPECT_EQ(napisy.LiczbaNapisow(), 11u);
    EXPECT_EQ(napisy.czas_trwania_napisow_msec(), 22000);
    EXPECT_EQ(napisy.czas_trwania_napisow_sformatowany(), "00:00:22");
    // Saved and read again, the footer is part of the text; its lines are still not the subtitles' own.
    TNapisy zapisane(25);
    Wczytaj(zapisane, napisy.Tekst(tnSRT));
    ASSERT_EQ(zapisane.UNP().size(), 14u);
    EXPECT_EQ(zapisane.LiczbaNapisow(), 12u); // the extra text is not recognisable as the footer
    EXPECT_EQ(zapisane.czas_trwania_napisow_msec(), 22000);

    TNapisy krotkie(25); // ten units: no footer
    Wczytaj(krotkie, Mpl2Lines(10));
    EXPECT_EQ(krotkie.LiczbaNapisow(), 10u);
    EXPECT_EQ(krotkie.czas_trwania_napisow_msec(), krotkie.czas_trwania_msec());
    TNapisy nieznane(25);
    Wczytaj(nieznane, "To nie są napisy.\r\n");
    EXPECT_EQ(nieznane.LiczbaNapisow(), 0u);
    EXPECT_EQ(nieznane.czas_trwania_napisow_sformatowany(), "00:00:00");
}

TEST_F(NapisyTest, UnreadableFileLeavesTheDocumentAsItWas) {
    TNapisy napisy(25);
    napisy.LoadFromFile(kSubtitleFixtures + "/sample.srt");
    const std::string hash = napisy.hash;
    EXPECT_THROW(napisy.LoadFromFile(dir / "missing.srt"), std::runtime_error);
    EXPECT_THROW(napisy.LoadFromFile(dir.path()), std::runtime_error);
    EXPECT_EQ(napisy.hash, hash);
    EXPECT_EQ(napisy.TypNapisow(), tnSRT);
    EXPECT_EQ(napisy.Path, kSubtitleFixtures + "/sample.srt");
}

TEST_F(NapisyTest, AMegabyteLineAndOtherLineBreaks) {
    std::string text = "[10][20]" + std::string(1 << 20, 'a') + "\r\n[30][40]b\r\n";
    TNapisy napisy(25);
    Wczytaj(napisy, text);
    ASSERT_EQ(napisy.UNP().size(), 2u);
    EXPECT_EQ(napisy.UNP()[0].Napis.size(), 1u << 20);
    // A vertical tab, form feed, NEL, LS and PS start lines for "^" as well (any-newline convention).
    TNapisy inne(25);
    Wczytaj(inne,
            "[10][20]a\v[30][40]b\f[50][60]c\xC2\x85[70][80]d\xE2\x80\xA8[90][95]e\xE2\x80\xA9[99][99]f\r\n");
    EXPECT_EQ(inne.TypNapisow(), tnMPL2);
    EXPECT_EQ(inne.UNP().size(), 1u); // "[^\n\r]*" runs over them: one match takes the line
    EXPECT_EQ(inne.UNP()[0].Napis,
              "a\v[30][40]b\f[50][60]c\xC2\x85[70][80]d\xE2\x80\xA8[90][95]e\xE2\x80\xA9[99][99]f");
    for (const std::string br : {"\v", "\f", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
        TNapisy po(25);
        Wczytaj(po, "x" + br + "[30][40]b\r\n");
        ASSERT_EQ(po.UNP().size(), 1u);
        EXPECT_EQ(po.UNP()[0].Napis, "b");
    }
}

} // namespace
} // namespace subvane

namespace subvane {
namespace {

// The plain search: successive matches of the pattern through the whole text.
TDopasowania PlainSearch(const TPattern& pattern, std::string_view text) {
    TRegex regex(pattern.PatternStr, pattern.Options);
    TDopasowania found;
    found.groups = regex.GroupCount() + 1;
    regex.ForEachMatch(text, [&](const TRegex::TMatch& m) {
        for (int g = 0; g < found.groups; ++g) {
            found.offsets.push_back(static_cast<std::uint32_t>(m.Begin(g)));
            found.offsets.push_back(static_cast<std::uint32_t>(std::max(m.Begin(g), m.End(g))));
        }
        ++found.count;
    });
    return found;
}

// The quicker ways of finding each recogniser's matches find exactly what the plain search finds.
TEST_F(NapisyTest, RecognisersFindWhatThePlainSearchFinds) {
    const std::vector<std::string> pieces = {"1",
                                             "12",
                                             "123",
                                             "\r\n",
                                             "\r\n",
                                             "\n",
                                             "\r",
                                             ":",
                                             ",",
                                             " --> ",
                                             "00:00:01,000",
                                             "01:02:03",
                                             "{",
                                             "}{",
                                             "}",
                                             "[",
                                             "][",
                                             "]",
                                             "|",
                                             "a",
                                             "ą",
                                             " ",
                                             "=",
                                             ";",
                                             "\v",
                                             "\f",
                                             "\xC2\x85",
                                             "\xE2\x80\xA8",
                                             "\xE2\x80\xA9",
                                             "\xE2\x80\x93",
                                             "\r\n\r\n",
                                             "1\r\n00:00:01,000 --> 00:00:02,000\r\n",
                                             "{1}{2}x\r\n",
                                             "[1][2]x\r\n",
                                             "1:2:3 x\r\n",
                                             "\t",
                                             "\xEF\xBB\xBF",
                                             "00:00:01,000 --> 00:00:02,000 X1:1\r\n",
                                             "00:00:01,0000 --> 00:00:02,0001"};
    std::mt19937 random(42);
    TNapisy napisy(25);
    for (int round = 0; round < 1500; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 40);
        for (int k = 0; k < count; ++k)
            text += pieces[random() % pieces.size()];
        Wczytaj(napisy, text);
        std::vector<std::uint32_t> lineStarts;
        for (const auto& pattern : napisy.Patterns()) {
            TDopasowania quick = napisy_detail::Dopasuj(pattern, napisy.Orginal(), lineStarts);
            TDopasowania plain = PlainSearch(pattern, napisy.Orginal());
            ASSERT_EQ(quick.count, plain.count) << NazwaFormatu(pattern.TypNapisow) << " in " << text;
            ASSERT_EQ(quick.offsets, plain.offsets) << NazwaFormatu(pattern.TypNapisow) << " in " << text;
        }
    }
}

} // namespace
} // namespace subvane
