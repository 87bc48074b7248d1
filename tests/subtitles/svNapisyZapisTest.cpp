// Generation in every format, the encodings and saving to files.
#include "NapisyTestSupport.h"
#include "platform/CodePage.h"
#include "support/RunProgram.h"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <iostream>
#include <locale>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using test::kSubtitleFixtures;
using test::NapisyTest;
using test::ReadFile;
using test::Wczytaj;
using test::WriteFile;

// A document of the given MPL2 text, written as `typ` in UTF-8 without its mark.
std::string Jako(TTypNapisow typ, const std::string& mpl2, double fps = 25) {
    TNapisy napisy(fps);
    Wczytaj(napisy, mpl2);
    return napisy.Tekst(typ);
}

TEST_F(NapisyTest, LineFormatsAndRounding) {
    // MPL2 tenths round to even: 1,001 -> 10, 2,500 -> 25, 1,050 -> 10, 1,150 -> 12.
    TNapisy napisy(25);
    Wczytaj(napisy, "[1][2]x\r\n");
    napisy.UNP() = {TUNP(1001, 2500, "a"), TUNP(1050, 1150, "b")};
    EXPECT_EQ(napisy.Tekst(tnMPL2), "[10][25]a\r\n[10][12]b\r\n");

    napisy.UNP() = {TUNP(10000, 12000, "Ala|ma kota")};
    napisy.SetFPS(23.976);
    EXPECT_EQ(napisy.Tekst(tnMDVD), "{1}{1}23.976\r\n{240}{288}Ala|ma kota\r\n");
    napisy.SetFPS(25);
    EXPECT_EQ(napisy.Tekst(tnMDVD), "{1}{1}25\r\n{250}{300}Ala|ma kota\r\n");
    EXPECT_EQ(napisy.Tekst(tnSRT), "1\r\n00:00:10,000 --> 00:00:12,000\r\nAla\r\nma kota\r\n\r\n");
    EXPECT_EQ(napisy.Tekst(tnTMPLAYER), "00:00:10:Ala|ma kota\r\n");

    napisy.UNP() = {TUNP(3723004, 360'000'000, "a\r\nb")};
    EXPECT_EQ(napisy.Tekst(tnSRT), "1\r\n01:02:03,004 --> 100:00:00,000\r\na\r\nb\r\n\r\n");
    EXPECT_EQ(napisy.Tekst(tnMDVD), "{1}{1}25\r\n{93075}{9000000}a|b\r\n");
    EXPECT_EQ(napisy.Tekst(tnTMPLAYER), "01:02:03:a|b\r\n");
}

TEST_F(NapisyTest, FrameRateLineIgnoresTheLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The C++ global locale with a decimal comma, and the C one too where such a locale is installed.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    bool cLocale = std::setlocale(LC_ALL, "pl_PL.UTF-8") != nullptr;
    if (!cLocale && fs::exists("/usr/share/i18n/locales/pl_PL")) {
        // Not installed: compiled from the system's locale sources into the test's folder.
        test::RunProgram(
            {"/usr/bin/localedef", "-i", "pl_PL", "-f", "UTF-8", (dir / "pl_PL.UTF-8").string()});
        ::setenv("LOCPATH", dir.path().c_str(), 1);
        cLocale = std::setlocale(LC_ALL, "pl_PL.UTF-8") != nullptr;
        ::unsetenv("LOCPATH");
    }
    if (cLocale) {
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    }
    std::string text = Jako(tnMDVD, "[10][20]a\r\n", 23.976);
    std::setlocale(LC_ALL, "C");
    std::locale::global(previous);
    EXPECT_EQ(text, "{1}{1}23.976\r\n{24}{48}a\r\n");
    if (!cLocale)
        std::cout << "(no C locale with a decimal comma installed: only the C++ one was tried)\n";
}

TEST_F(NapisyTest, UnknownOrEmptyDocumentsWriteTheLoadedText) {
    TNapisy nieznane(25);
    nieznane.LoadFromFile(kSubtitleFixtures + "/unknown.txt");
    for (TTypNapisow typ : {tnMDVD, tnMPL2, tnSRT, tnTMPLAYER, tnUnknown})
        EXPECT_EQ(nieznane.Tekst(typ), "To nie są napisy.\r\nTylko zwykły tekst.\r\n");
    TNapisy napisy(25);
    Wczytaj(napisy, "[10][20]a\r\n");
    EXPECT_EQ(napisy.Tekst(tnUnknown), "[10][20]a\r\n");
}

TEST_F(NapisyTest, MicroDvdAtFrameRateZeroReportsAndWritesTheLoadedText) {
    TNapisy napisy(0);
    std::vector<std::string> messages;
    napisy.PokazKomunikat = [&](const std::string& m) { messages.push_back(m); };
    Wczytaj(napisy, "{250}{300}Ala\r\n");
    napisy.KodowanieNapisow = TKodowanieNapisow::UTF16LE;
    std::ostringstream out;
    napisy.SaveToStream(out, tnMDVD);
    EXPECT_EQ(messages, std::vector<std::string>{"FPS=0"});
    EXPECT_EQ(out.str(), "\xFF\xFE" + FromUtf8("{250}{300}Ala\r\n", "UTF-16LE")); // in the target encoding
    EXPECT_EQ(napisy.Tekst(tnSRT), "1\r\n00:00:00,000 --> 00:00:00,000\r\nAla\r\n\r\n");
}

TEST_F(NapisyTest, EveryEncodingWithItsMark) {
    TNapisy napisy(25);
    Wczytaj(napisy, "[10][20]Zażółć gęślą jaźń ŻÓŁW – €\r\n");
    const std::string text = "[10][20]Zażółć gęślą jaźń ŻÓŁW – €\r\n";
    struct Case {
        TKodowanieNapisow encoding;
        std::string bytes;
    };
    const Case cases[] = {
        {TKodowanieNapisow::UTF8, "\xEF\xBB\xBF" + text},
        {TKodowanieNapisow::UTF16LE, "\xFF\xFE" + FromUtf8(text, "UTF-16LE")},
        {TKodowanieNapisow::UTF16BE, "\xFE\xFF" + FromUtf8(text, "UTF-16BE")},
        {TKodowanieNapisow::ANSI, FromUtf8(text, "windows-1250")},
        // mend: letters with diacritics as their base letters, other characters "?"
        {TKodowanieNapisow::ASCII, "[10][20]Zazolc gesla jazn ZOLW ? ?\r\n"},
    };
    for (const auto& c : cases) {
        napisy.KodowanieNapisow = c.encoding;
        std::ostringstream out;
        napisy.SaveToStream(out, tnMPL2);
        EXPECT_EQ(out.str(), c.bytes) << static_cast<int>(c.encoding);
        TNapisy back(25); // and each reads back (ASCII as the code page reads it)
        back.LoadFromBytes(out.str());
        if (c.encoding != TKodowanieNapisow::ASCII) {
            EXPECT_EQ(back.Orginal(), text);
        }
    }
    // UTF-7 has no mark, is 7-bit and is what the iconv program decodes back to the text.
    napisy.KodowanieNapisow = TKodowanieNapisow::UTF7;
    std::ostringstream utf7;
    napisy.SaveToStream(utf7, tnMPL2);
    const std::string bytes = utf7.str();
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }));
    WriteFile(dir / "utf7.txt", bytes);
    EXPECT_EQ(
        test::RunProgram({"/usr/bin/iconv", "-f", "UTF-7", "-t", "UTF-8", (dir / "utf7.txt").string()}).out,
        text);
    EXPECT_EQ(FromUtf8("ą", "windows-1250"), "\xB9");
    EXPECT_EQ(FoldToAscii("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ ß 日本"), "acelnoszz ACELNOSZZ ? ??");
    EXPECT_EQ(EncodeText("€ ą", TKodowanieNapisow::ANSI, "ISO-8859-2"), "? \xB1");
}

TEST_F(NapisyTest, DecomposedLettersAreComposedForTheCodePageAndAscii) {
    // "Zażółć" as text from macOS spells it: each letter followed by its combining mark.
    const std::string decomposed = "Zaz\u0307o\u0301\u0142c\u0301 ga\u0328";
    EXPECT_EQ(EncodeText(decomposed, TKodowanieNapisow::ANSI, "windows-1250"), "Za\xBF\xF3\xB3\xE6 g\xB9");
    EXPECT_EQ(EncodeText(decomposed, TKodowanieNapisow::ASCII, "windows-1250"), "Zazolc ga");
    // UTF-8 and UTF-16 keep the text as it is.
    EXPECT_EQ(EncodeText(decomposed, TKodowanieNapisow::UTF8, "windows-1250"), decomposed);

    TNapisy napisy(25);
    Wczytaj(napisy, "[10][20]" + decomposed + "\r\n");
    napisy.KodowanieNapisow = TKodowanieNapisow::ANSI;
    EXPECT_EQ(napisy.Zakoduj(tnMPL2), "[10][20]Za\xBF\xF3\xB3\xE6 g\xB9\r\n");
}

TEST_F(NapisyTest, ConversionsKeepTheUnits) {
    TNapisy srt(25);
    srt.LoadFromFile(kSubtitleFixtures + "/sample.srt");
    srt.KodowanieNapisow = TKodowanieNapisow::UTF8;
    for (TTypNapisow typ : {tnMDVD, tnMPL2, tnSRT, tnTMPLAYER}) {
        TNapisy back(25);
        back.LoadFromBytes(srt.Zakoduj(typ));
        ASSERT_EQ(back.TypNapisow(), typ);
        ASSERT_EQ(back.UNP().size(), srt.UNP().size()) << NazwaFormatu(typ); // the footers are found again
        EXPECT_FALSE(back.DodanoStopke);
        for (std::size_t i = 0; i < back.UNP().size(); ++i) {
            EXPECT_EQ(back.UNP()[i].Pocz / 1000, srt.UNP()[i].Pocz / 1000);
            std::string text = srt.UNP()[i].Napis;
            if (typ != tnSRT)
                for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
                    text.replace(at, 2, "|");
            if (i != 3 || typ == tnSRT) { // the italic line: ItalicIsSaidEachFormatsWay
                EXPECT_EQ(back.UNP()[i].Napis, text) << i;
            }
        }
    }
}

TEST_F(NapisyTest, ItalicIsSaidEachFormatsWay) {
    TNapisy srt(25);
    srt.LoadFromFile(kSubtitleFixtures + "/sample.srt");
    const std::string zdanie = "Chodź szybko, zanim ktoś zauważy.";
    ASSERT_EQ(srt.UNP()[3].Napis, "<i>" + zdanie + "</i>");
    for (const auto& [typ, text] : std::vector<std::pair<TTypNapisow, std::string>>{
             {tnMDVD, "{y:i}" + zdanie}, {tnMPL2, "/" + zdanie}, {tnTMPLAYER, zdanie}}) {
        TNapisy back(25);
        Wczytaj(back, srt.Tekst(typ));
        EXPECT_EQ(back.UNP()[3].Napis, text) << NazwaFormatu(typ);
    }
}

TEST_F(NapisyTest, SavingKeepsOlderFilesAsNumberedCopies) {
    TNapisy napisy(25);
    napisy.LoadFromFile(kSubtitleFixtures + "/sample-mpl2.txt");
    napisy.KodowanieNapisow = TKodowanieNapisow::UTF8;
    napisy.SetTypNapisowNew(tnSRT);
    EXPECT_THROW(napisy.SaveToFile(true), std::logic_error); // nothing saved yet
    const std::string base = (dir / "Film z napisami").string();
    WriteFile(base + ".srt", "pierwszy");
    EXPECT_EQ(napisy.SaveToFile(base, false), fs::path(base + ".srt"));
    EXPECT_EQ(ReadFile(base + " (2).srt"), "pierwszy");
    WriteFile(base + ".srt", "drugi");
    napisy.SaveToFile(base, tnSRT, false);
    EXPECT_EQ(ReadFile(base + " (2).srt"), "pierwszy");
    EXPECT_EQ(ReadFile(base + " (3).srt"), "drugi");
    EXPECT_TRUE(ReadFile(base + ".srt")
                    .starts_with("\xEF\xBB\xBF"
                                 "1\r\n00:00:08,000 --> 00:00:11,950\r\n"));
    EXPECT_EQ(napisy.SubSavePath(), base);

    napisy.SaveToFile(base, true); // overwrite: no further copy
    EXPECT_FALSE(fs::exists(base + " (4).srt"));

    // The format arrows: the next format under the last base path, the older file left in place.
    napisy.UstawKolejnyFormat(+1);
    napisy.FileExtTMPlayer = "tmp.txt";
    EXPECT_EQ(napisy.SaveToFile(true), fs::path(base + ".tmp.txt"));
    EXPECT_TRUE(ReadFile(base + ".tmp.txt")
                    .starts_with("\xEF\xBB\xBF"
                                 "00:00:08:"));
    EXPECT_TRUE(fs::exists(base + ".srt"));
    // The extension follows TypNapisowNew, the content the format asked for.
    napisy.SaveToFile(base, tnMPL2, true);
    EXPECT_TRUE(ReadFile(base + ".tmp.txt").starts_with("\xEF\xBB\xBF[80][120]"));
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".subvane-"))
            << entry.path(); // no leftovers
}

TEST_F(NapisyTest, ReadOnlyAndHiddenFilesAreReplaced) {
    TNapisy napisy(25);
    Wczytaj(napisy, "[10][20]a\r\n");
    napisy.SetTypNapisowNew(tnMPL2);
    const std::string base = (dir / "film").string();
    WriteFile(base + ".txt", "stary");
    fs::permissions(base + ".txt", fs::perms::owner_read | fs::perms::group_read);
    WriteFile(dir / ".hidden", "inny.txt\nfilm.txt\nostatni\n");
    napisy.SaveToFile(base, true);
    EXPECT_EQ(ReadFile(base + ".txt"), "[10][20]a\r\n");
    EXPECT_NE(fs::status(base + ".txt").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(ReadFile(dir / ".hidden"), "inny.txt\nostatni\n");
}

TEST_F(NapisyTest, AFailedSaveChangesNothing) {
    TNapisy napisy(25);
    Wczytaj(napisy, "[10][20]a\r\n");
    napisy.SetTypNapisowNew(tnMPL2);
    napisy.SaveToFile((dir / "pierwszy").string(), true);
    EXPECT_THROW(napisy.SaveToFile((dir / "brak" / "film").string(), true), std::runtime_error);
    EXPECT_EQ(napisy.SubSavePath(), (dir / "pierwszy").string());
    // A folder in the target's place: the save fails, the folder stays, no temporary file is left.
    fs::create_directory(dir / "folder.txt");
    EXPECT_THROW(napisy.SaveToFile((dir / "folder").string(), true), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(dir / "folder.txt"));
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".subvane-")) << entry.path();
}

// The user's file under a name the file system can only just hold: its numbered copy needs a shorter
// name ("NAME (2).txt" is longer than 255 bytes), and a save must never write over the file instead.
TEST_F(NapisyTest, AnExistingFileIsKeptUnderAShortenedNumberedNameOrNothingIsSaved) {
    const std::size_t nameMax = static_cast<std::size_t>(::pathconf(dir.path().c_str(), _PC_NAME_MAX));
    ASSERT_EQ(nameMax, 255u) << "the names below are made for 255 bytes";
    const struct {
        const char* what;
        std::string name;    // the base name: a video's name without its extension
        std::string shorter; // what stays of it in the numbered copy
    } cases[] = {
        {"251 letters", std::string(251, 'a'), std::string(247, 'a')},
        // The cut would split "ż" (2 bytes): it goes before the whole letter.
        {"a letter at the cut", std::string(246, 'a') + "\xC5\xBC" + "bbb", std::string(246, 'a')},
    };
    for (bool original : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (original ? ", unconverted" : ""));
            TNapisy napisy(25);
            Wczytaj(napisy, "[10][20]nowe\r\n");
            napisy.SetTypNapisowNew(tnMPL2);
            const std::string base = (dir / c.name).string();
            WriteFile(base + ".txt", "napisy użytkownika");
            original ? napisy.SaveToFileOrginal(base) : napisy.SaveToFile(base, false);
            const fs::path copy = dir / (c.shorter + " (2).txt");
            EXPECT_LE(copy.filename().string().size(), nameMax);
            EXPECT_EQ(ReadFile(copy), "napisy użytkownika");
            EXPECT_NE(ReadFile(base + ".txt").find("nowe"), std::string::npos);
            fs::remove(copy);
        }
    }

    // No numbered name fits at all (the extension leaves no room for one): nothing is saved and the
    // error says why.
    TNapisy napisy(25);
    Wczytaj(napisy, "[10][20]nowe\r\n");
    napisy.SetTypNapisowNew(tnMPL2);
    napisy.FileExtMPL2 = std::string(250, 'e');
    const fs::path folder = dir / "ciasno";
    fs::create_directory(folder);
    const std::string base = (folder / "F").string();
    WriteFile(base + "." + napisy.FileExtMPL2, "napisy użytkownika");
    for (bool original : {false, true}) {
        SCOPED_TRACE(original ? "unconverted" : "converted");
        try {
            original ? napisy.SaveToFileOrginal(base) : napisy.SaveToFile(base, false);
            ADD_FAILURE() << "saved";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("za długa"), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadFile(base + "." + napisy.FileExtMPL2), "napisy użytkownika");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1); // no copy, no temporary file
}

TEST_F(NapisyTest, AnOlderFileKeepsItsNameUntilTheNewOneIsComplete) {
    // The disk fills up while the new file is written (a size limit stands in for it, in a process of
    // its own): the older file is still under its name, and no numbered copy is left.
    TNapisy napisy(25);
    Wczytaj(napisy, "[10][20]" + std::string(20000, 'a') + "\r\n");
    napisy.SetTypNapisowNew(tnMPL2);
    const std::string base = (dir / "film").string();
    WriteFile(base + ".txt", "older subtitles");
    for (bool original : {false, true}) {
        SCOPED_TRACE(original ? "unconverted" : "converted");
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &small);
            try {
                original ? napisy.SaveToFileOrginal(base) : napisy.SaveToFile(base, false);
            } catch (const std::runtime_error&) {
                ::_exit(0);
            }
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(saver, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not fail";
        EXPECT_EQ(ReadFile(base + ".txt"), "older subtitles");
        EXPECT_FALSE(fs::exists(base + " (2).txt"));
    }
}

TEST_F(NapisyTest, SavingTheLoadedTextUnconverted) {
    TNapisy napisy(25);
    napisy.LoadFromFile(kSubtitleFixtures + "/sample.srt");
    napisy.SetTypNapisowNew(tnMDVD);
    const std::string base = (dir / "film").string();
    WriteFile(base + ".txt", "stary");
    EXPECT_EQ(napisy.SaveToFileOrginal(base), fs::path(base + ".txt"));
    EXPECT_EQ(ReadFile(base + " (2).txt"), "stary");
    EXPECT_EQ(ReadFile(base + ".txt"), FromUtf8(napisy.Orginal() + "\r\n", "windows-1250"));
    EXPECT_EQ(napisy.SubSavePath(), base);
}

} // namespace
} // namespace subvane
