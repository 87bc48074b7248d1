// Files read, written in each of the four formats and read back: no cue lost or split, no text lost,
// markup said the target format's way or left out.
#include "NapisyTestSupport.h"

#include <array>

namespace subvane {
namespace {

using test::NapisyTest;
using test::Wczytaj;

constexpr TTypNapisow kFormaty[] = {tnMDVD, tnMPL2, tnSRT, tnTMPLAYER};

// Every cue lasts a second from a whole second, and no text is longer than 15 characters: so the
// times are the same in every format (TMPlayer's computed ends included).
struct Przypadek {
    const char* what;
    std::string file; // as the file holds it
    TTypNapisow typ;  // the format it reads as
    std::vector<std::pair<std::int32_t, std::int32_t>> times;
    std::vector<std::string> read;                // the texts as read
    std::array<std::vector<std::string>, 4> back; // read back from MicroDVD, MPL2, SubRip, TMPlayer
};

const std::string kA = "1\n00:00:01,000 --> 00:00:02,000\n";
const std::string kB = "2\n00:00:03,000 --> 00:00:04,000\n";
const std::string kC = "3\n00:00:05,000 --> 00:00:06,000\n";
const std::vector<std::pair<std::int32_t, std::int32_t>> k2 = {{1000, 2000}, {3000, 4000}};
const std::vector<std::pair<std::int32_t, std::int32_t>> k3 = {{1000, 2000}, {3000, 4000}, {5000, 6000}};

const Przypadek kPrzypadki[] = {
    {"the last SubRip cue without an empty line after it",
     kA + "A\n\n" + kB + "B\n",
     tnSRT,
     k2,
     {"A", "B"},
     {{{"A", "B"}, {"A", "B"}, {"A", "B"}, {"A", "B"}}}},
    {"an empty line inside a SubRip cue",
     kA + "A\n\nB\n\n" + kB + "C\n\n",
     tnSRT,
     k2,
     {"A\r\nB", "C"},
     {{{"A|B", "C"}, {"A|B", "C"}, {"A\r\nB", "C"}, {"A|B", "C"}}}},
    {"anything after the end time, spaces after the counter",
     "1 \n00:00:01,000 --> 00:00:02,000 \nA\n\n2\n00:00:03,000 --> 00:00:04,000 X1:100 X2:200 Y1:300 "
     "Y2:400\nB\n\n3\t\n00:00:05,000 --> 00:00:06,000\tx\nC\n\n",
     tnSRT,
     k3,
     {"A", "B", "C"},
     {{{"A", "B", "C"}, {"A", "B", "C"}, {"A", "B", "C"}, {"A", "B", "C"}}}},
    {"lines of spaces between SubRip blocks",
     kA + "A\n \n" + kB + "B\n\t\n\n" + kC + "C\n",
     tnSRT,
     k3,
     {"A", "B", "C"},
     {{{"A", "B", "C"}, {"A", "B", "C"}, {"A", "B", "C"}, {"A", "B", "C"}}}},
    {"cues without an empty line between them",
     kA + "A\n" + kB + "B\n",
     tnSRT,
     k2,
     {"A", "B"},
     {{{"A", "B"}, {"A", "B"}, {"A", "B"}, {"A", "B"}}}},
    {"a text line of digits and an empty cue",
     kA + "Rok\n1984\n\n" + kB + "\n" + kC + "C\n",
     tnSRT,
     k3,
     {"Rok\r\n1984", "", "C"},
     {{{"Rok|1984", "", "C"}, {"Rok|1984", "", "C"}, {"Rok\r\n1984", "", "C"}, {"Rok|1984", "", "C"}}}},
    {"a first SubRip cue that is a number",
     kA + "1984\n\n" + kB + "B\n",
     tnSRT,
     k2,
     {"1984", "B"},
     {{{"1984", "B"}, {"1984", "B"}, {"1984", "B"}, {"1984", "B"}}}},
    {"a first MPL2 cue that is a number",
     "[10][20]1984\n[30][40]B\n",
     tnMPL2,
     k2,
     {"1984", "B"},
     {{{"1984", "B"}, {"1984", "B"}, {"1984", "B"}, {"1984", "B"}}}},
    {"a first TMPlayer cue that is a number",
     "00:00:01:1984\n00:00:03:B\n",
     tnTMPLAYER,
     k2,
     {"1984", "B"},
     {{{"1984", "B"}, {"1984", "B"}, {"1984", "B"}, {"1984", "B"}}}},
    {"a first MicroDVD cue that is a number, after the frame-rate line",
     "{1}{1}23.976\n{25}{50}1984\n{75}{100}B\n",
     tnMDVD,
     k2,
     {"1984", "B"},
     {{{"1984", "B"}, {"1984", "B"}, {"1984", "B"}, {"1984", "B"}}}},
    {"a vertical bar in SubRip text",
     kA + "A|B\n\n" + kB + "C\n",
     tnSRT,
     k2,
     {"A|B", "C"},
     {{{"A|B", "C"}, {"A|B", "C"}, {"A|B", "C"}, {"A|B", "C"}}}},
    {"an empty middle line in MicroDVD",
     "{25}{50}A||B\n{75}{100}C\n",
     tnMDVD,
     k2,
     {"A||B", "C"},
     {{{"A||B", "C"}, {"A||B", "C"}, {"A\r\nB", "C"}, {"A||B", "C"}}}},
    {"MicroDVD markup",
     "{25}{50}{y:i}Kursywa\n{75}{100}{Y:b}Ala|ma kota\n{125}{150}{c:$0000FF}Kolor\n",
     tnMDVD,
     k3,
     {"{y:i}Kursywa", "{Y:b}Ala|ma kota", "{c:$0000FF}Kolor"},
     {{{"{y:i}Kursywa", "{Y:b}Ala|ma kota", "{c:$0000FF}Kolor"},
       {"/Kursywa", "Ala|ma kota", "Kolor"},
       {"<i>Kursywa</i>", "<b>Ala</b>\r\n<b>ma kota</b>", "Kolor"},
       {"Kursywa", "Ala|ma kota", "Kolor"}}}},
    {"MPL2 italic lines",
     "[10][20]/Kursywa|Zwykły\n[30][40]/A|/B\n",
     tnMPL2,
     k2,
     {"/Kursywa|Zwykły", "/A|/B"},
     {{{"{y:i}Kursywa|Zwykły", "{Y:i}A|B"},
       {"/Kursywa|Zwykły", "/A|/B"},
       {"<i>Kursywa</i>\r\nZwykły", "<i>A</i>\r\n<i>B</i>"},
       {"Kursywa|Zwykły", "A|B"}}}},
    {"SubRip markup",
     kA + "<i>A\nB</i>\n\n" + kB + "<b><u>Mocno</u></b>\n\n" + kC +
         "<font color=\"#ff0000\">Kolor</font>\n\n" +
         "4\n00:00:07,000 --> 00:00:08,000\nAla <i>ma</i> kota\n\n5\n00:00:09,000 --> "
         "00:00:10,000\n{\\an8}Góra\n",
     tnSRT,
     {{1000, 2000}, {3000, 4000}, {5000, 6000}, {7000, 8000}, {9000, 10000}},
     {"<i>A\r\nB</i>", "<b><u>Mocno</u></b>", "<font color=\"#ff0000\">Kolor</font>", "Ala <i>ma</i> kota",
      "{\\an8}Góra"},
     {{{"{Y:i}A|B", "{y:b,u}Mocno", "Kolor", "Ala ma kota", "Góra"},
       {"/A|/B", "Mocno", "Kolor", "Ala ma kota", "Góra"},
       {"<i>A\r\nB</i>", "<b><u>Mocno</u></b>", "<font color=\"#ff0000\">Kolor</font>", "Ala <i>ma</i> kota",
        "{\\an8}Góra"},
       {"A|B", "Mocno", "Kolor", "Ala ma kota", "Góra"}}}},
};

void ExpectCues(const TNapisy& napisy, const std::vector<std::pair<std::int32_t, std::int32_t>>& times,
                const std::vector<std::string>& texts) {
    const auto& units = napisy.UNP();
    ASSERT_EQ(units.size(), texts.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i].Pocz, times[i].first) << i;
        EXPECT_EQ(units[i].Konc, times[i].second) << i;
        EXPECT_EQ(units[i].Napis, texts[i]) << i;
    }
}

TEST_F(NapisyTest, EveryCueComesThroughEveryFormat) {
    for (const auto& c : kPrzypadki) {
        SCOPED_TRACE(c.what);
        TNapisy napisy(25);
        Wczytaj(napisy, c.file);
        ASSERT_EQ(napisy.TypNapisow(), c.typ);
        ExpectCues(napisy, c.times, c.read);
        for (std::size_t f = 0; f < 4; ++f) {
            SCOPED_TRACE(NazwaFormatu(kFormaty[f]));
            const std::string written = napisy.Tekst(kFormaty[f]);
            TNapisy back(25);
            Wczytaj(back, written);
            ASSERT_EQ(back.TypNapisow(), kFormaty[f]) << written;
            ExpectCues(back, c.times, c.back[f]);
            EXPECT_EQ(back.Tekst(kFormaty[f]), written); // and it stays so
        }
    }
}

TEST_F(NapisyTest, SubRipIsNumberedAfreshAndHasNoEmptyLineInsideACue) {
    TNapisy napisy(25);
    Wczytaj(napisy, kA + "A\n \n" + kB + "B\n");
    EXPECT_EQ(napisy.Tekst(tnSRT), "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n\r\n"
                                   "2\r\n00:00:03,000 --> 00:00:04,000\r\nB\r\n\r\n");
    Wczytaj(napisy, "{25}{50}A||B\n{75}{100} |C\n");
    EXPECT_EQ(napisy.Tekst(tnSRT), "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\nB\r\n\r\n"
                                   "2\r\n00:00:03,000 --> 00:00:04,000\r\nC\r\n\r\n");
}

} // namespace
} // namespace subvane
