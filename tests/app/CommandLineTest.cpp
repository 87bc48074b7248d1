#include "app/CommandLine.h"

#include "subtitles/VideoExtensions.h"
#include "subtitles/md5.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace subvane {
namespace {

using Lines = std::vector<std::string>;

struct Expect {
    bool pobierz = false, pobierz_ang = false, hash = false, kolejka = false, opis = false;
    std::optional<TWindowHandle> handle;
    bool wybierz = false, opcje = false;
};

void Check(const TCommandLine& got, const Expect& want, const std::string& what) {
    EXPECT_EQ(got.pobierz, want.pobierz) << what;
    EXPECT_EQ(got.pobierz_ang, want.pobierz_ang) << what;
    EXPECT_EQ(got.hash, want.hash) << what;
    EXPECT_EQ(got.kolejka, want.kolejka) << what;
    EXPECT_EQ(got.opis, want.opis) << what;
    EXPECT_EQ(got.handle, want.handle) << what;
    EXPECT_EQ(got.wybierz, want.wybierz) << what;
    EXPECT_EQ(got.opcje, want.opcje) << what;
}

TEST(CommandLine, OwnArgumentsMatchInAnyCase) {
    test::TempDir dir;
    const std::string video = (dir / "film.avi").string();
    test::WriteFile(video, "x");
    const struct {
        Lines args;
        Expect want;
    } cases[] = {
        {{video, "-pobierz"}, {.pobierz = true}},
        {{"-pobierz", video}, {.pobierz = true}}, // the switch first: the video is still the target
        {{video, "-POBIERZ"}, {.pobierz = true}},
        {{video, "-Pobierz_Ang", "-pobierz"}, {.pobierz = true, .pobierz_ang = true}},
        {{video, "-pobierz", "-HANDLE=123"}, {.pobierz = true, .handle = 123}},
        {{video, "-pobierz", "-handle=abc"}, {.pobierz = true, .handle = 0}},
        {{video, "-pobierz", "-handle=7", "-handle=8"}, {.pobierz = true, .handle = 7}}, // the first one
        {{video, "-pobierz", "x=-handle"}, {.pobierz = true}},
        {{video}, {.pobierz = true}},               // a lone existing file
        {{dir.path().string()}, {.pobierz = true}}, // a lone existing folder
        {{(dir / "missing.avi").string()}, {}},     // a lone missing one does nothing
        {{video, "ignored"}, {}},                   // a second plain argument is ignored
        {{"-kolejka"}, {.kolejka = true}},
        {{"pl-abcdefghij0123456789abcdef0123456789abcdef", "-hash"}, {.hash = true}},
        {{video, "-opis", "-kolejka"}, {.kolejka = true, .opis = true}},
        {{"-Opcje"}, {.opcje = true}},
        {{"-wybierz"}, {.wybierz = true}},
    };
    for (const auto& c : cases)
        Check(ParseOwnCommandLine(c.args), c.want, c.args.back());
    EXPECT_EQ(ParseOwnCommandLine({video, "-pobierz"}).target, video);
    EXPECT_EQ(ParseOwnCommandLine({"-Pobierz", "-handle=5", video}).target, video);
    EXPECT_EQ(ParseOwnCommandLine({"-kolejka"}).target, "");
    EXPECT_EQ(ParseForwardedCommandLine({"/usr/bin/napisy", "-pobierz", video}).target, video);
    EXPECT_EQ(ParseForwardedCommandLine({"/usr/bin/napisy", "-POBIERZ", video}).target, "-POBIERZ");
}

TEST(CommandLine, ForwardedLinesMatchExactly) {
    test::TempDir dir;
    const std::string video = (dir / "film.avi").string();
    test::WriteFile(video, "x");
    const struct {
        Lines lines;
        Expect want;
    } cases[] = {
        {{"/usr/bin/napisy", video, "-pobierz"}, {.pobierz = true}},
        {{"/usr/bin/napisy", video, "-POBIERZ"}, {}}, // capital letters are not recognised here
        {{"/usr/bin/napisy", video, "-pobierz", "-handle=5", "-handle=9"}, {.pobierz = true, .handle = 9}},
        {{"/usr/bin/napisy", video, "-pobierz", "-HANDLE=5"}, {.pobierz = true}},
        {{"/usr/bin/napisy", video}, {.pobierz = true}}, // lone argument: exactly two lines
        {{"/usr/bin/napisy", video, "extra"}, {}},
        {{"-kolejka"}, {.kolejka = true}}, // line 0 is examined too
        {{"/usr/bin/napisy", "-opcje"}, {.opcje = true}},
        {{"/usr/bin/napisy", "-wybierz"}, {.wybierz = true}},
    };
    for (const auto& c : cases)
        Check(ParseForwardedCommandLine(c.lines), c.want, c.lines.back());
}

// A name with a line break once became two arguments on the way: "film.avi⏎-handle=777" reported to
// endpoint 777, "..⏎x.avi" made the parent folder the target. Any byte string but a zero byte (which no
// argument holds) arrives as it was sent.
TEST(CommandLine, ForwardedArgumentsArriveWhateverTheyHold) {
    const Lines argv = {"/usr/bin/napisy",
                        "/filmy/film.avi\n-handle=777",
                        "/filmy/..\r\nx.avi",
                        "\r\n",
                        "",
                        "\xFF\xFE niepoprawne UTF-8 \x1B[2J",
                        "-pobierz"};
    const std::string bytes = ForwardedText(argv);
    EXPECT_EQ(bytes.substr(0, 17), std::string("/usr/bin/napisy\0/", 17));
    EXPECT_TRUE(bytes.ends_with(std::string("-pobierz\0", 9)));
    EXPECT_EQ(SplitForwardedText(bytes), argv);
    EXPECT_TRUE(SplitForwardedText("").empty());
    EXPECT_EQ(SplitForwardedText(std::string("a\0\0b", 4)), (Lines{"a", "", "b"})); // no final zero

    const TCommandLine line = ParseForwardedCommandLine(
        SplitForwardedText(ForwardedText({"/usr/bin/napisy", argv[1], "-pobierz"})));
    EXPECT_EQ(line.target, argv[1]);
    EXPECT_TRUE(line.pobierz);
    EXPECT_FALSE(line.handle.has_value());
    EXPECT_EQ(
        ParseForwardedCommandLine(SplitForwardedText(ForwardedText({"napisy", "/filmy/..\nx.avi"}))).target,
        "/filmy/..\nx.avi");
}

TEST(CommandLine, OtherProgramsTextsSplitAtLineEnds) {
    EXPECT_EQ(SplitTextLines("/usr/bin/napisy\r\n/filmy/a b.avi\r\n-pobierz\r\n"),
              (Lines{"/usr/bin/napisy", "/filmy/a b.avi", "-pobierz"}));
    EXPECT_EQ(SplitTextLines("a\rb\nc\r\n\r\nd"), (Lines{"a", "b", "c", "", "d"}));
    EXPECT_TRUE(SplitTextLines("").empty());
}

TEST(CommandLine, ALaterStartSendsItsPathsAbsolute) {
    const std::filesystem::path here = std::filesystem::current_path();
    const struct {
        Lines argv, forwarded;
    } cases[] = {
        {{"napisy", "film.avi"}, {"napisy", (here / "film.avi").string()}},
        {{"napisy", "-POBIERZ", "../x/./film.avi", "-Handle=5"},
         {"napisy", "-POBIERZ", (here.parent_path() / "x/film.avi").string(), "-Handle=5"}},
        {{"napisy", "/filmy/a.avi", "-kolejka"}, {"napisy", "/filmy/a.avi", "-kolejka"}},
        {{"napisy", "subvane-hash0123", "-hash"}, {"napisy", "subvane-hash0123", "-hash"}}, // no path there
        {{"napisy", ""}, {"napisy", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithAbsolutePaths(c.argv), c.forwarded) << c.argv[1];
}

TEST(CommandLine, HashSlicing) {
    EXPECT_EQ(HashFromTarget("subvane-hash0123456789abcdef0123456789abcdefTAIL"),
              "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(HashFromTarget("subvane-hash0123"), "0123"); // shorter than 44: the shorter rest
    EXPECT_EQ(HashFromTarget("short"), "");
}

TEST(CommandLine, CommentsHashTakesTheLastExistingVideo) {
    test::TempDir dir;
    test::WriteFile(dir / "film.mkv", "matroska");
    test::WriteFile(dir / "film.avi", "avi");
    test::WriteFile(dir / "film.txt", "subtitles");
    EXPECT_EQ(KomentarzHash((dir / "film.txt").string()), MD5DigestToHex(MD5OfBytes("avi")));
    EXPECT_EQ(KomentarzHash((dir / "other.txt").string()), "");
}

TEST(VideoExtensions, RecognisedExtensions) {
    for (const char* ext : {"avi", ".AVI", "Mkv", "ts", "3ivx"})
        EXPECT_TRUE(RozszerzenieObslugiwane(ext)) << ext;
    for (const char* ext : {"", ".", "..avi", "txt", "avi ", "mp3"})
        EXPECT_FALSE(RozszerzenieObslugiwane(ext)) << ext;
    EXPECT_TRUE(OpenDialogFilter().starts_with("Filmy|*.asf;*.avi;*.mpg;"));
    EXPECT_TRUE(OpenDialogFilter().ends_with(";*.flv;*.ts"));
}

} // namespace
} // namespace subvane
