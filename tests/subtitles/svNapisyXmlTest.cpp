// TNapisy::LoadFromXML: the subtitle package of a service answer, with archives made by the 7z command.
#include "NapisyTestSupport.h"
#include "platform/SevenZip.h"
#include "platform/XmlDocument.h"
#include "subtitles/md5.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

using test::NapisyTest;
using test::Wczytaj;

// Tests how TNapisy::LoadFromXML reads a service answer. It takes base64 "content" holding a 7z
// archive, opens it with the download password from the settings, and parses the subtitle text
// inside. It also copies the facts next to it: author, dates, hashes, moderator counters, frame
// rate, uploader and video file. The helpers below build each answer: SevenZipOf runs the real 7z
// command, Content encodes the archive, and Answer wraps it in result/subtitles. Each test then
// checks the loaded fields, the boolean result, or the exception kind thrown for broken packages
// and bad XML.
const std::string kAnswers = SUBVANE_FIXTURES "/answers/";
// Two MicroDVD lines with frame numbers in braces and CRLF endings; its MD5 is the hash expected
// once it is unpacked from an archive.
const std::string kMdvd = "{100}{200}Pierwsza linia|druga\r\n{250}{320}Koniec.\r\n";

// A 7z archive of `bytes` (item "napisy.txt") made by the 7z command.
std::string SevenZipOf(const std::string& bytes, const std::string& password, bool encryptHeaders = true) {
    test::TempDir dir;
    test::WriteFile(dir / "napisy.txt", bytes);
    // With -mhe=on even the item list needs the password, so a wrong password fails before any
    // item is read; -p glues the password to the switch as 7z expects.
    auto r = test::RunProgram({"/usr/bin/7z", "a", "-t7z", "-bd", "-y", "-m0=LZMA2",
                               encryptHeaders ? "-mhe=on" : "-mhe=off", "-p" + password,
                               (dir / "a.7z").string(), (dir / "napisy.txt").string()});
    // A failed run is only recorded, so the caller still gets whatever file is there and its own
    // checks fail next.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return test::ReadFile(dir / "a.7z");
}

// An answer "result" with `inside` in it, and "subtitles" with `subtitles` in it.
std::string Answer(const std::string& subtitles, const std::string& inside = "") {
    // `inside` lands before "subtitles" as its sibling under "result", which is where file_info
    // and user_info are read from.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result>" + inside + "<subtitles>" + subtitles +
           "</subtitles></result>";
}

std::string Content(const std::string& archive) {
    return "<content>" + EncodeBase64(archive) + "</content>";
}

class LoadFromXML : public NapisyTest {
protected:
    // Archives built with this value open without setting anything, because LoadFromXML takes its
    // password from the same setting.
    std::string Password() { return Setting(ustawienia::haslo_pobierania); }
};

// The two fixtures differ only in their declared encoding, so identical expectations show that the
// text, including Polish letters, is decoded from either.
TEST_F(LoadFromXML, ReadsTheHandMadeAnswersInBothEncodings) {
    const std::string text = test::ReadFile(kAnswers + "napisy.txt");
    for (const char* name : {"full-utf8.xml", "full-cp1250.xml"}) {
        SCOPED_TRACE(name);
        TNapisy napisy(25);
        ASSERT_TRUE(napisy.LoadFromXML(test::ReadFile(kAnswers + name)));
        EXPECT_EQ(napisy.TypNapisow(), tnMDVD);
        EXPECT_EQ(napisy.UNP().size(), 2u);
        EXPECT_EQ(napisy.UNP()[0].Napis, "Zażółć gęślą jaźń|Druga linia");
        // The hash is the MD5 of the unpacked item's bytes, which match the plain fixture
        // napisy.txt.
        EXPECT_EQ(napisy.hash, MD5DigestToHex(MD5OfBytes(text)));
        EXPECT_EQ(napisy.autor(), "Kasia");
        EXPECT_EQ(napisy.upload_date, "2009-03-01 12:00:00");
        EXPECT_EQ(napisy.subs_hash, "0123456789abcdef0123456789abcdef");
        EXPECT_EQ(napisy.ModInfo_pobran, 123);
        EXPECT_EQ(napisy.ModInfo_usuniec, 2);
        EXPECT_EQ(napisy.ModInfo_sms, 3);
        EXPECT_EQ(napisy.ModInfo_zgloszen, 9);
        EXPECT_EQ(napisy.ModInfo_ModeracjiDlaPlikuFilmowego, 1);
        EXPECT_EQ(napisy.ModInfo_ModeracjiDlaNapisow, 0);
        // The frame rate of the file record ("23,976") replaces the one the document was made with.
        EXPECT_DOUBLE_EQ(napisy.FPS(), 23.976);
        EXPECT_DOUBLE_EQ(napisy.FPS_new(), 23.976);
        EXPECT_EQ(napisy.uploader.nick, "Łukasz_Żółw");
        EXPECT_TRUE(napisy.uploader.wczytano_dane);
        EXPECT_EQ(napisy.VideoFile.nazwa_pliku, "Człowiek z żelaza (1981).avi");
        EXPECT_EQ(napisy.DodatkowaStopka, ""); // the stamp is the client's to hand over
    }
}

// Only an absent element or exactly "brak" becomes "nieznany"; the match is case-sensitive ("Brak"
// stays), and an empty author stays empty.
TEST_F(LoadFromXML, AuthorNoneAndAbsentAreUnknown) {
    const struct {
        const char* author; // nullptr: no "author" element
        const char* expected;
    } cases[] = {
        {nullptr, "nieznany"},
        {"brak", "nieznany"},
        {"Brak", "Brak"},
        {"", ""},
        {"Kasia & Basia", "Kasia & Basia"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.author ? c.author : "(none)");
        std::string author;
        if (c.author) {
            author = c.author;
            // A bare ampersand would make the XML fail to parse, so it is escaped here and must
            // come back unescaped.
            if (author == "Kasia & Basia")
                author = "Kasia &amp; Basia";
            author = "<author>" + author + "</author>";
        }
        // A text with a signature of the built-in list: the answer's author wins, the text is not searched.
        TNapisy napisy(25);
        Wczytaj(napisy, "{100}{200}a\r\n{250}{320}Tłumaczył cichy_kret\r\n");
        // The answer has no "content", so the result is false, yet the author from the answer
        // still replaces the one the text would give.
        EXPECT_FALSE(napisy.LoadFromXML(Answer(author)));
        EXPECT_EQ(napisy.autor(), c.expected);
    }
}

TEST_F(LoadFromXML, WithoutContentTheFactsAreSetAndTheResultIsFalse) {
    TNapisy napisy(25);
    // The facts are stored even though nothing is unpacked; a counter that is absent (removes)
    // stays 0.
    EXPECT_FALSE(napisy.LoadFromXML(Answer(
        "<upload_date>2010-01-02</upload_date><subs_hash>abc</subs_hash>"
        "<moderator_info><downloads>7</downloads><moderate_reports>4</moderate_reports></moderator_info>",
        "<file_info><video_info><fps>0</fps></video_info></file_info>")));
    EXPECT_EQ(napisy.upload_date, "2010-01-02");
    EXPECT_EQ(napisy.subs_hash, "abc");
    EXPECT_EQ(napisy.ModInfo_pobran, 7);
    EXPECT_EQ(napisy.ModInfo_zgloszen, 4);
    EXPECT_EQ(napisy.ModInfo_usuniec, 0);
    EXPECT_EQ(napisy.TypNapisow(), tnUnknown);
    EXPECT_TRUE(napisy.UNP().empty());
    EXPECT_EQ(napisy.Orginal(), "");
    EXPECT_DOUBLE_EQ(napisy.FPS(), 25); // a frame rate of 0 keeps the document's
    TNapisy pusty(25);                  // a "content" with nothing in it is no content
    // Only CRLF whitespace inside, which counts as no content, so false.
    EXPECT_FALSE(pusty.LoadFromXML(Answer("<content>\r\n</content>")));

    // With "result" but no "subtitles", user_info is still read; with another root element nothing
    // is read, not even the author.
    TNapisy bezSubtitles(25), bezResult(25);
    EXPECT_FALSE(
        bezSubtitles.LoadFromXML("<result><user_info><status>success</status></user_info></result>"));
    EXPECT_TRUE(bezSubtitles.uploader.wczytano_dane);
    EXPECT_EQ(bezSubtitles.autor(), ""); // nothing said about the author: left to the text
    EXPECT_FALSE(bezResult.LoadFromXML("<answer><subtitles><author>A</author></subtitles></answer>"));
    EXPECT_EQ(bezResult.autor(), "");
}

TEST_F(LoadFromXML, Base64BrokenIntoLinesDecodesTheSame) {
    const std::string archive = SevenZipOf(kMdvd, Password());
    const std::string oneLine = EncodeBase64(archive);
    std::string broken;
    // Lines of 60 characters alternate separators: i = 0 gives i % 120 == 0 and "\n  ", i = 60
    // gives "\r\n", i = 120 gives "\n  " again, so the decoder must skip spaces, LF and CRLF
    // alike.
    for (std::size_t i = 0; i < oneLine.size(); i += 60)
        broken += oneLine.substr(i, 60) + (i % 120 ? "\r\n" : "\n  ");
    TNapisy a(25), b(25);
    ASSERT_TRUE(a.LoadFromXML(Answer("<content>" + oneLine + "</content>")));
    ASSERT_TRUE(b.LoadFromXML(Answer("<content>\n" + broken + "</content>")));
    EXPECT_EQ(a.hash, MD5DigestToHex(MD5OfBytes(kMdvd)));
    EXPECT_EQ(b.hash, a.hash);
    EXPECT_EQ(b.Orginal(), a.Orginal());
}

TEST_F(LoadFromXML, ThePasswordComesFromTheSettings) {
    // The archive has unencrypted headers and a different password, so only a password read from
    // the changed setting can open its item.
    SetSetting(ustawienia::haslo_pobierania, std::string("Inne16znakowHaslo"));
    const std::string answer = Answer(Content(SevenZipOf(kMdvd, "Inne16znakowHaslo", false)));
    TNapisy napisy(25);
    EXPECT_TRUE(napisy.LoadFromXML(answer));
    EXPECT_EQ(napisy.UNP().size(), 2u);
}

TEST_F(LoadFromXML, AnItemThatIsNoSubtitlesLoadsAsUnknown) {
    TNapisy napisy(25);
    // True means the content was unpacked, not that a subtitle format was recognised; the type
    // stays tnUnknown.
    EXPECT_TRUE(napisy.LoadFromXML(Answer(Content(SevenZipOf("to nie są napisy\r\n", Password())))));
    EXPECT_EQ(napisy.TypNapisow(), tnUnknown);
}

TEST_F(LoadFromXML, BadPackagesAreClearErrors) {
    const std::string archive = SevenZipOf(kMdvd, Password(), false);
    const std::string wrong = SevenZipOf(kMdvd, "NieToHaslo12345x", false);
    // The same text with a wrong password, once with plain headers and once with encrypted ones,
    // so both paths must report WrongPassword.
    const std::string headersWrong = SevenZipOf(kMdvd, "NieToHaslo12345x", true);

    const struct {
        const char* what;
        std::string answer;
        ESevenZipError::Kind kind;
    } archives[] = {
        {"wrong password", Answer(Content(wrong)), ESevenZipError::Kind::WrongPassword},
        {"wrong password, encrypted headers", Answer(Content(headersWrong)),
         ESevenZipError::Kind::WrongPassword},
        {"cut short", Answer(Content(archive.substr(0, archive.size() / 2))), ESevenZipError::Kind::Damaged},
        {"not an archive", Answer("<content>bm90IGFuIGFyY2hpdmU=</content>"), ESevenZipError::Kind::Damaged},
    };
    for (const auto& c : archives) {
        SCOPED_TRACE(c.what);
        TNapisy napisy(25);
        // Package errors are thrown, not returned as false, and the subtitle type stays tnUnknown
        // afterwards.
        try {
            napisy.LoadFromXML(c.answer);
            ADD_FAILURE() << "no error";
        } catch (const ESevenZipError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
        }
        EXPECT_EQ(napisy.TypNapisow(), tnUnknown);
    }

    TNapisy napisy(25);
    // An unclosed element is a parse error, thrown before any field is set.
    EXPECT_THROW(napisy.LoadFromXML("<result><subtitles>"), EXmlParseError);
    // A counter that is no number stops the reading; what was read before it stays.
    try {
        // Reading stops at "removes": subs_hash and downloads before it are kept, waiting_sms
        // after it stays 0, and the content is never unpacked.
        napisy.LoadFromXML(Answer("<subs_hash>h</subs_hash><moderator_info><downloads>5</downloads>"
                                  "<removes>abc</removes><waiting_sms>1</waiting_sms></moderator_info>" +
                                  Content(archive)));
        ADD_FAILURE() << "no error";
    } catch (const ETextConvertError& e) {
        // The error message names the full element path, so the bad field can be found in the
        // answer.
        EXPECT_NE(std::string(e.what()).find("result/subtitles/moderator_info/removes"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(napisy.subs_hash, "h");
    EXPECT_EQ(napisy.ModInfo_pobran, 5);
    EXPECT_EQ(napisy.ModInfo_sms, 0);
    EXPECT_TRUE(napisy.UNP().empty());
}

TEST_F(LoadFromXML, AnExternalEntityIsNeverRead) {
    test::TempDir secret;
    test::WriteFile(secret / "sekret.txt", "SEKRET");
    // The DTD points an entity at a local file holding a marker word; expanding it would put the
    // file's text into the author.
    const std::string answer = "<?xml version=\"1.0\"?><!DOCTYPE result [<!ENTITY e SYSTEM \"file://" +
                               (secret / "sekret.txt").string() +
                               "\">]><result><subtitles><author>&e;</author></subtitles></result>";
    TNapisy napisy(25);
    try {
        // Rejecting the DOCTYPE with a parse error is allowed; either way the marker must not
        // reach the author.
        napisy.LoadFromXML(answer);
    } catch (const EXmlParseError&) {
    }
    EXPECT_EQ(napisy.autor().find("SEKRET"), std::string::npos);
}

} // namespace
} // namespace subvane
