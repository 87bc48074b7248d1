// `subvane answer` on the hand-made answers, whose subtitles are a 7z archive made by the 7z command.
#include "platform/SevenZip.h"
#include "platform/XmlDocument.h"
#include "settings/Settings.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace subvane {
namespace {

using test::RunProgram;

// Directory of the hand-made answers; it ends with a slash so that a file name can be appended to
// it directly.
const std::string kAnswers = SUBVANE_FIXTURES "/answers/";

// The test checks only that the output begins with this text, so any lines printed after it do not
// affect the result.
const std::string kExpected =
    "wczytano: true\n"
    "id: 1234\n"
    "film_tytul: Człowiek z żelaza\n"
    "rok: 1981\n"
    "film_ocena_srednia: 7.50\n"
    "ls_filmweb: https://www.filmweb.pl/film/Cz%C5%82owiek+z+%C5%BCelaza-1981-1170\n"
    "ls_imdb: https://www.imdb.com/title/tt0082222/\n"
    "ls_fdb: https://fdb.pl/film/1234-czlowiek-z-zelaza\n"
    "ls_stopklatka: https://www.stopklatka.pl/film/czlowiek-z-zelaza\n"
    "ls_wp: https://film.wp.pl/czlowiek-z-zelaza\n"
    "ls_onet: https://film.onet.pl/czlowiek-z-zelaza\n"
    "TypBannera: tbImage\n"
    "ImageTargetLink: https://www.subvane.example/reklama?id=7\n"
    "newest_version_nr: 1.2.3 (build 4)\n"
    "is_update_available: true\n"
    "wczytano_dane: true\n"
    "nick: Łukasz_Żółw\n"
    "punkty: 3456\n";

TEST(AnswerCommand, PrintsWhatTheProgramReadsInUtf8WhateverTheAnswersEncoding) {
    // The same answer is stored in two encodings, and both must give these exact UTF-8 bytes;
    // SCOPED_TRACE tags any failure with the file name.
    for (const char* name : {"full-utf8.xml", "full-cp1250.xml"}) {
        SCOPED_TRACE(name);
        auto r = RunProgram({SUBVANE_CLI, "answer", kAnswers + name});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Success means exit code 0 and nothing at all on stderr.
        EXPECT_EQ(r.err, "");
        // The subtitle lines follow the user's once the subtitle document is there.
        EXPECT_TRUE(r.out.starts_with(kExpected)) << r.out;
    }
}

TEST(AnswerCommand, PrintsOnlyThePartsTheAnswerHas) {
    test::TempDir dir;
    test::WriteFile(dir / "a.xml",
                    "<result><adverstiment><type>flash</type><flash_location_url>http://x/b.swf"
                    "</flash_location_url></adverstiment><movie><status>failed</status>"
                    "<title>T</title><rating>3</rating></movie></result>");
    // The answer has only an advertisement part and a movie part, so only their lines are printed;
    // a status of failed prints wczytano: false, and absent fields still print their name with
    // nothing after the colon.
    auto r = RunProgram({SUBVANE_CLI, "answer", (dir / "a.xml").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "wczytano: false\nid:\nfilm_tytul: T\nrok:\nfilm_ocena_srednia: 0.00\nls_filmweb:\nls_imdb:\n"
              "ls_fdb:\nls_stopklatka:\nls_wp:\nls_onet:\nTypBannera: tbFlash\n"
              "FlashLocationURL: http://x/b.swf\n");
}

TEST(AnswerCommand, TheServicesTextCannotForgeLines) {
    test::TempDir dir;
    // The title holds a raw newline, a carriage return and a tab written as XML character
    // references, a backslash, and the C1 control U+009B; each must come out escaped on the title
    // line.
    test::WriteFile(dir / "a.xml", "<result><movie><title>T\nwczytano: true&#13;\t\\&#x9B;31m</title>"
                                   "</movie></result>");
    auto r = RunProgram({SUBVANE_CLI, "answer", (dir / "a.xml").string()});
    EXPECT_NE(r.out.find("\nfilm_tytul: T\\nwczytano: true\\r\\t\\\\\\u009B31m\n"), std::string::npos)
        << r.out;
    // Eleven newlines are the eleven movie lines, wczytano through ls_onet, so the embedded
    // newline did not start a line of its own.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 11) << r.out; // one line per name
    // Errors quote the service's text the same way.
    test::WriteFile(dir / "b.xml", "<result><movie><votes>x\nid: 1</votes></movie></result>");
    r = RunProgram({SUBVANE_CLI, "answer", (dir / "b.xml").string()});
    // The votes text appears in quotes with its newline escaped, and stderr holds exactly one
    // line.
    EXPECT_NE(r.err.find("\"x\\nid: 1\""), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(AnswerCommand, BadAnswersAreClearErrors) {
    test::TempDir dir;
    // Three bad answers: an unclosed element, a wrong top-level element, and a votes value that is
    // not an integer sitting beside a valid user part.
    test::WriteFile(dir / "broken.xml", "<result><movie></result>");
    test::WriteFile(dir / "other.xml", "<answer/>");
    test::WriteFile(dir / "bad-number.xml", "<result><movie><title>T</title><votes>x</votes></movie>"
                                            "<user_info><status>success</status><konto><nick>N</nick></konto>"
                                            "</user_info></result>");
    auto broken = RunProgram({SUBVANE_CLI, "answer", (dir / "broken.xml").string()});
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_NE(broken.err.find("niepoprawny dokument XML"), std::string::npos) << broken.err;
    auto other = RunProgram({SUBVANE_CLI, "answer", (dir / "other.xml").string()});
    EXPECT_EQ(other.exitCode, 2);
    // The error for the wrong top-level element names the expected "result".
    EXPECT_NE(other.err.find("\"result\""), std::string::npos) << other.err;
    // One bad part is reported; the others are still printed.
    auto badNumber = RunProgram({SUBVANE_CLI, "answer", (dir / "bad-number.xml").string()});
    EXPECT_EQ(badNumber.exitCode, 2);
    EXPECT_NE(
        badNumber.err.find("film: \"x\" nie jest poprawną liczbą całkowitą (element result/movie/votes)"),
        std::string::npos)
        << badNumber.err;
    // Only the movie part is dropped; the user part still prints even though the run exits with 2.
    EXPECT_EQ(badNumber.out, "wczytano_dane: true\nnick: N\npunkty: 0\n");

    // missing.xml is never written, and the error must name the file.
    auto missing = RunProgram({SUBVANE_CLI, "answer", (dir / "missing.xml").string()});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("missing.xml"), std::string::npos);
    // Usage errors also exit with 2: no file, --save without its BASE, and two files.
    EXPECT_EQ(RunProgram({SUBVANE_CLI, "answer"}).exitCode, 2);
    EXPECT_EQ(RunProgram({SUBVANE_CLI, "answer", (dir / "other.xml").string(), "--save"}).exitCode, 2);
    EXPECT_EQ(RunProgram({SUBVANE_CLI, "answer", "a.xml", "b.xml"}).exitCode, 2);
    auto help = RunProgram({SUBVANE_CLI, "--help"});
    // The help text must show the answer command with its optional --save BASE.
    EXPECT_NE(help.out.find("answer FILE.xml [--save BASE]"), std::string::npos);
}

// The hand-made answers carry napisy.txt in a 7z archive made by the 7z command with the download
// password of the settings (its default) and encrypted headers.
TEST(AnswerFixtures, CarryA7zArchiveOfTheSubtitlesThatTheBindingOpens) {
    // Settings are opened in an empty temporary directory, so the download password read next is
    // the default one.
    test::TempDir settings;
    OpenSettingsFiles(settings.path());
    const std::string password = Setting(ustawienia::haslo_pobierania);
    const std::string subtitles = test::ReadFile(kAnswers + "napisy.txt");
    for (const char* name : {"full-utf8.xml", "full-cp1250.xml"}) {
        SCOPED_TRACE(name);
        TXmlDocument doc(test::ReadFile(kAnswers + name));
        // ASSERT ends the test if result/subtitles/content is absent, because every later step
        // reads its text.
        TXmlElement content = doc.TopLevel("result").Child("subtitles").Child("content");
        ASSERT_TRUE(content);
        EXPECT_NE(content.Text().find('\n'), std::string::npos); // Base64 broken into lines
        const std::string archive = DecodeBase64(content.Text());
        // The decoded bytes must equal napisy.7z byte for byte, so both answers embed the same
        // archive.
        EXPECT_EQ(archive, test::ReadFile(kAnswers + "napisy.7z"));
        // The default password must extract item 0 as exactly napisy.txt, and a password with one
        // extra character must throw ESevenZipError.
        EXPECT_EQ(TSevenZip().ExtractItem0(archive, password), subtitles);
        EXPECT_THROW(TSevenZip().ExtractItem0(archive, password + "x"), ESevenZipError);
    }
}

} // namespace
} // namespace subvane
