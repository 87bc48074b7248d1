/*
 * Tests TXmlDocument, which loads bytes in their declared encoding into a tree whose TXmlElement
 * handles answer in UTF-8. It also tests the free text converters and the Base64 helpers. Lookups
 * on a null handle yield another null handle or empty text, so chains need no checks. A load
 * either succeeds or throws EXmlParseError and leaves the document empty, and conversions throw
 * ETextConvertError naming the element's path. The tests also require that no outside file, URL or
 * entity expansion reaches the text.
 */
#include "platform/XmlDocument.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>

namespace subvane {
namespace {

// Returns the error message prefixed by which of the two error types was thrown, or an empty
// string if the call returned. Any other exception escapes to the test.
std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const EXmlParseError& e) {
        return std::string("parse: ") + e.what();
    } catch (const ETextConvertError& e) {
        return std::string("convert: ") + e.what();
    }
    return "";
}

TEST(XmlDocument, FindsChildrenByExactNameFirstMatchAndWalksSiblings) {
    // The document puts a wrong-case Title before the wanted title and a comment between elements.
    // It also holds an empty element and mixed content with CDATA, an entity and a character
    // reference.
    TXmlDocument doc(R"(<?xml version="1.0" encoding="UTF-8"?>
<result>
  <movie><Title>wrong case</Title><title>First</title><title>Second</title></movie>
  <!-- a comment -->
  <empty/>
  <mixed>a<b>b</b><![CDATA[<c>]]>&amp;&#x105;</mixed>
</result>)");
    TXmlElement result = doc.TopLevel("result");
    ASSERT_TRUE(result);
    EXPECT_EQ(result.Name(), "result");
    // TopLevel matches only the document element's name, so a nested movie is not found this way.
    EXPECT_FALSE(doc.TopLevel("movie"));
    // Child takes the first exact match: Title is skipped for its case, and the second title is
    // never reached.
    EXPECT_EQ(result.Child("movie").Child("title").Text(), "First");
    EXPECT_EQ(result.Child("movie").Child("title").Path(), "result/movie/title");
    EXPECT_FALSE(result.Child("Movie"));
    EXPECT_FALSE(result.Child("nothing").Child("deeper")); // null handles chain
    EXPECT_EQ(result.Child("nothing").Text(), "");
    EXPECT_EQ(result.Child("empty").Text(), "");
    EXPECT_TRUE(result.Child("empty"));
    // Text joins all descendant text in order: 'a', then 'b' from the child, the CDATA '<c>' taken
    // literally, then the decoded '&' and the character reference.
    EXPECT_EQ(result.Child("mixed").Text(), "ab<c>&ą");

    std::vector<std::string> names;
    // Walking siblings visits elements only, so the comment is skipped and three names come out.
    for (TXmlElement e = result.FirstChild(); e; e = e.NextSibling())
        names.push_back(e.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"movie", "empty", "mixed"}));

    std::string field = "kept";
    // When the child is missing, ReadText returns false and leaves the field as it was.
    EXPECT_FALSE(result.ReadText("absent", field));
    EXPECT_EQ(field, "kept");
    EXPECT_TRUE(result.Child("movie").ReadText("title", field));
    EXPECT_EQ(field, "First");
}

TEST(XmlDocument, LoadsWindows1250AndIso88592AnswersAsUtf8) {
    const std::string polish1250 = "Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1";
    const std::string polish88592 = "Za\xbf\xf3\xb3\xe6 g\xea\xb6l\xb1 ja\xbc\xf1";
    const std::string utf8 = "Zażółć gęślą jaźń";
    // The same words in two single-byte encodings and in UTF-8 must all come back as the same
    // UTF-8 text.
    for (const auto& [encoding, bytes] : {std::pair<std::string, std::string>{"windows-1250", polish1250},
                                          {"ISO-8859-2", polish88592},
                                          {"UTF-8", utf8}}) {
        SCOPED_TRACE(encoding);
        TXmlDocument doc("<?xml version=\"1.0\" encoding=\"" + encoding + "\"?><result><t>" + bytes +
                         "</t></result>");
        EXPECT_EQ(doc.TopLevel("result").Child("t").Text(), utf8);
        // Serialised as UTF-8, saying so; loading that again gives the same texts.
        std::string xml = doc.Xml();
        // Xml() writes UTF-8 and declares it, whatever the input declared, so a reload does not
        // reinterpret the bytes.
        EXPECT_NE(xml.find("encoding=\"UTF-8\""), std::string::npos) << xml;
        EXPECT_NE(xml.find(utf8), std::string::npos);
        EXPECT_EQ(TXmlDocument(xml).TopLevel("result").Child("t").Text(), utf8);
    }
    // No declaration: UTF-8.
    EXPECT_EQ(TXmlDocument("<result>" + utf8 + "</result>").DocumentElement().Text(), utf8);
}

// Each text is malformed in a different way: blank, unclosed, mismatched case, two top elements,
// plain words, a misnested tag, an unknown encoding and an undefined entity. Each must fail with
// the same message prefix and leave no document element and no serialised text.
TEST(XmlDocument, DocumentsThatAreNotWellFormedAreParseErrors) {
    for (const std::string text :
         {"", "   ", "<result>", "<result></Result>", "<a/><b/>", "not xml", "<result>\n<a>x</b></result>",
          "<?xml version=\"1.0\" encoding=\"no-such\"?><r/>", "<result>&undefined;</result>"}) {
        SCOPED_TRACE(text);
        TXmlDocument doc;
        std::string error = ErrorOf([&] { doc.LoadFromBytes(text); });
        EXPECT_TRUE(error.starts_with("parse: niepoprawny dokument XML")) << error;
        EXPECT_TRUE(doc.Empty());
        EXPECT_FALSE(doc.DocumentElement());
        EXPECT_EQ(doc.Xml(), "");
    }
    // The misnested tag is on the second line, so the message must carry that line number.
    EXPECT_NE(ErrorOf([] { TXmlDocument("<result>\n<a>x</b></result>"); }).find("wiersz 2"),
              std::string::npos);
    // A failed load empties a loaded document.
    TXmlDocument doc("<result/>");
    // A document that held content is emptied when a later load fails, rather than keeping the old
    // tree.
    EXPECT_FALSE(ErrorOf([&] { doc.LoadFromBytes("<broken"); }).empty());
    EXPECT_TRUE(doc.Empty());
}

TEST(XmlDocument, InputOverTheBoundIsRefusedUnparsed) {
    // The filler alone is kMaxBytes long, so with its tags the input is 17 bytes over the bound.
    std::string big = "<result>" + std::string(TXmlDocument::kMaxBytes, 'a') + "</result>";
    EXPECT_NE(ErrorOf([&] { TXmlDocument doc(big); }).find("za duży"), std::string::npos);
    // Just under the bound is fine, in several text nodes (libxml2 keeps its own 10 MB text-node limit).
    std::string ok = "<result>";
    // Each chunk adds 1,000,007 bytes. Adding only while the size plus 1,000,020 stays under the
    // bound leaves at least 13 bytes, enough for the 9-byte closing tag.
    while (ok.size() + 1'000'020 < TXmlDocument::kMaxBytes)
        ok += "<a>" + std::string(1'000'000, 'b') + "</a>";
    ok += "</result>";
    EXPECT_EQ(TXmlDocument(ok).DocumentElement().Child("a").Text().size(), 1'000'000u);
}

TEST(XmlDocument, ExternalEntitiesAreNeverFetchedOrExpanded) {
    test::TempDir dir;
    const std::string secret = "SECRET-CONTENT-42";
    test::WriteFile(dir / "secret.txt", secret);
    test::WriteFile(dir / "evil.dtd", "<!ENTITY e SYSTEM \"file://" + (dir / "secret.txt").string() + "\">");
    const std::string file = "file://" + (dir / "secret.txt").string();
    const std::string dtd = "file://" + (dir / "evil.dtd").string();
    // Five routes to outside or hidden text: a SYSTEM entity naming a local file, one naming a
    // local HTTP port, a parameter entity pulling in a DTD that defines e, an external DTD subset
    // defining e, and an internal entity whose value is the secret itself.
    for (const std::string& text : std::vector<std::string>{
             "<!DOCTYPE result [<!ENTITY e SYSTEM \"" + file + "\">]><result><a>&e;</a></result>",
             "<!DOCTYPE result [<!ENTITY e SYSTEM \"http://127.0.0.1:9/x\">]><result><a>&e;</a></result>",
             "<!DOCTYPE result [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]><result><a>&e;</a></result>",
             "<!DOCTYPE result SYSTEM \"" + dtd + "\"><result><a>x&e;y</a></result>",
             "<!DOCTYPE result [<!ENTITY e \"" + secret + "\">]><result><a>&e;</a></result>",
         }) {
        SCOPED_TRACE(text);
        // Either the load fails with a message free of the secret, or it succeeds with each
        // reference dropped, leaving '' or 'xy'.
        try {
            TXmlDocument doc(text);
            std::string a = doc.TopLevel("result").Child("a").Text();
            EXPECT_EQ(a.find(secret), std::string::npos) << a;
            EXPECT_TRUE(a == "" || a == "xy") << a;
        } catch (const EXmlParseError& e) {
            EXPECT_EQ(std::string(e.what()).find(secret), std::string::npos) << e.what();
        }
    }
}

TEST(XmlDocument, EntityExpansionBombsAreNotExpanded) {
    // Entity a holds ten characters, and each of b to k holds ten references to the one before, so
    // each level multiplies the expanded length by ten.
    std::string bomb = "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'k'; ++c) {
        bomb += std::string("<!ENTITY ") + c + " \"";
        for (int i = 0; i < 10; ++i)
            bomb += std::string("&") + static_cast<char>(c - 1) + ";";
        bomb += "\">";
    }
    bomb += "]><r>&k;</r>";
    // Refusing the document passes as well as loading it unexpanded; only a long expanded text
    // fails.
    try {
        TXmlDocument doc(bomb);
        EXPECT_LT(doc.DocumentElement().Text().size(), 100u); // 10^10 characters when expanded
    } catch (const EXmlParseError&) {
    }
}

TEST(XmlDocument, ElementConversionsNameTheElement) {
    // Spaces around a number are trimmed, and a comma counts as the decimal point. 4294967296 is
    // one past the 32-bit unsigned range, so only ToInt64 accepts it.
    TXmlDocument doc("<result><n>42</n><neg> -7 </neg><bad>abc</bad><big>4294967296</big><f>23,976</f>"
                     "<g>23.976</g><t>TRUE</t><z>0</z><one>1</one><empty></empty></result>");
    TXmlElement r = doc.DocumentElement();
    EXPECT_EQ(r.Child("n").ToInt32(), 42);
    EXPECT_EQ(r.Child("neg").ToInt32(), -7);
    EXPECT_EQ(r.Child("big").ToInt64(), 4294967296);
    std::string error = ErrorOf([&] { r.Child("bad").ToInt32(); });
    // The message quotes the text and gives the element's path from the document element down.
    EXPECT_EQ(error, "convert: \"abc\" nie jest poprawną liczbą całkowitą (element result/bad)");
    EXPECT_NE(ErrorOf([&] { r.Child("big").ToInt32(); }).find("result/big"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { r.Child("empty").ToInt32(); }).find("result/empty"), std::string::npos);
    EXPECT_DOUBLE_EQ(r.Child("f").ToFloat(), 23.976);
    EXPECT_EQ(r.Child("f").ToFloat(), r.Child("g").ToFloat());
    EXPECT_TRUE(r.Child("t").ToBool());
    EXPECT_FALSE(r.Child("z").ToBool());
    EXPECT_TRUE(r.Child("one").ToBool());
    EXPECT_NE(ErrorOf([&] { r.Child("bad").ToBool(); }).find("result/bad"), std::string::npos);

    std::int32_t field = 5;
    EXPECT_FALSE(r.ReadInt32("absent", field));
    EXPECT_EQ(field, 5);
    EXPECT_TRUE(r.ReadInt32("n", field));
    EXPECT_EQ(field, 42);
    // A failed conversion throws and leaves the field at its last good value.
    EXPECT_FALSE(ErrorOf([&] { r.ReadInt32("bad", field); }).empty());
    EXPECT_EQ(field, 42);
}

TEST(TextConversions, IntegersAreDecimalWithinRange) {
    EXPECT_EQ(TextToInt32("2147483647", "x"), 2147483647);
    // The minimum is written as a subtraction so that the expression stays within int.
    EXPECT_EQ(TextToInt32("-2147483648", "x"), -2147483647 - 1);
    EXPECT_EQ(TextToInt32("+12", "x"), 12);
    EXPECT_EQ(TextToInt32("\r\n 12\t", "x"), 12);
    EXPECT_EQ(TextToInt64("-9223372036854775808", "x"), INT64_MIN);
    // Only decimal digits with an optional sign and surrounding whitespace pass. Overflow,
    // fractions, exponents, hex, currency, doubled or detached signs and inner spaces all throw.
    for (const char* bad :
         {"", " ", "2147483648", "1.5", "1e3", "0x10", "$10", "+-1", "++1", "- 1", "1 2", "abc"})
        EXPECT_THROW(TextToInt32(bad, "x"), ETextConvertError) << bad;
}

TEST(TextConversions, FloatsTakeDotOrCommaInAnyLocale) {
    // The locale name is copied before any change, since later setlocale calls may overwrite the
    // returned text, and it is restored at the end.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    for (const char* locale : {"C", "pl_PL.UTF-8", "de_DE.UTF-8"}) {
        // A locale not installed on the machine is skipped, not failed.
        if (!std::setlocale(LC_NUMERIC, locale))
            continue;
        EXPECT_DOUBLE_EQ(TextToFloat("23,976", "fps"), 23.976);
        EXPECT_DOUBLE_EQ(TextToFloat("23.976", "fps"), 23.976);
        EXPECT_DOUBLE_EQ(TextToFloat("25", "fps"), 25);
        EXPECT_DOUBLE_EQ(TextToFloat("-0,5", "fps"), -0.5);
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    for (const char* bad : {"", "abc", "1,2,3", "inf", "nan", "1.5x", "+-1"})
        EXPECT_THROW(TextToFloat(bad, "fps"), ETextConvertError) << bad;
}

TEST(TextConversions, Booleans) {
    // Any nonzero number is true, including negative and fractional ones, and the words are
    // matched in any case.
    for (const char* t : {"true", "True", "TRUE", "1", "-1", "2", "0.5"})
        EXPECT_TRUE(TextToBool(t, "vip")) << t;
    for (const char* f : {"false", "False", "0", "0.0"})
        EXPECT_FALSE(TextToBool(f, "vip")) << f;
    for (const char* bad : {"", "yes", "tak", "truex"})
        EXPECT_THROW(TextToBool(bad, "vip"), ETextConvertError) << bad;
}

TEST(Base64, DecodesSkippingLineBreaksAndEncodesBack) {
    std::string bytes;
    // The products wrap when cast to char, giving a spread of byte values.
    for (int i = 0; i < 1000; ++i)
        bytes.push_back(static_cast<char>(i * 37));
    // Lengths 0 to 5 cover every remainder modulo 3, and so every padding case.
    for (std::size_t n : {0, 1, 2, 3, 4, 5, 999, 1000}) {
        std::string part = bytes.substr(0, n);
        std::string encoded = EncodeBase64(part);
        EXPECT_EQ(encoded.size() % 4, 0u);
        EXPECT_EQ(DecodeBase64(encoded), part);
        std::string broken;
        for (std::size_t i = 0; i < encoded.size(); ++i)
            broken += (i % 76 == 75 ? "\r\n" : "") + std::string(1, encoded[i]);
        EXPECT_EQ(DecodeBase64(" \n" + broken + "\n"), part);
    }
    EXPECT_EQ(EncodeBase64("Man"), "TWFu");
    EXPECT_EQ(EncodeBase64("Ma"), "TWE=");
    EXPECT_EQ(EncodeBase64("M"), "TQ==");
    EXPECT_EQ(DecodeBase64("TWE"), "Ma");     // padding may be missing
    EXPECT_EQ(DecodeBase64("TQ==TWFu"), "M"); // decoding stops at padding
    // Text with no Base64 characters decodes to nothing rather than throwing.
    EXPECT_EQ(DecodeBase64("!!@@##"), "");
}

} // namespace
} // namespace subvane
