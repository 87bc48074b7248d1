// Language, vulgarity and author.
#include "NapisyTestSupport.h"
#include "subtitles/svTekst.h"

#include <random>

namespace subvane {
namespace {

using test::kSubtitleFixtures;
using test::NapisyTest;
using test::Wczytaj;
using test::WriteFile;

// MPL2 units with the given texts, one second apart (the first one is the one the analysis skips).
std::string Jednostki(const std::vector<std::string>& texts) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i)
        out +=
            "[" + std::to_string(10 * i + 10) + "][" + std::to_string(10 * i + 15) + "]" + texts[i] + "\r\n";
    return out;
}

TEST_F(NapisyTest, LanguageThresholds) {
    struct Case {
        std::vector<std::string> texts;
        const char* jezyk;
    };
    const std::vector<std::string> neutral(9, "ok");
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> t = {"pierwsza"};
        t.insert(t.end(), extra.begin(), extra.end());
        while (t.size() < 10)
            t.push_back("ok");
        return t;
    };
    const Case cases[] = {
        {with({"you and they", "The end", "she is", "ok"}), "angielski"}, // 5 > 4
        {with({"you and they", "The end", "she"}), "nieznany"},           // 4 = T
        {with({"there theme yours", "Isn't", "you", "ok"}), "nieznany"},  // whole words only: isn, you
        {with({"ąćęłóż", "źśńą", "ę"}), "polski"},                        // 11 > 10
        {with({"ąćęłóż", "źśńą", "you"}), "nieznany"},                    // 10 and few English words
        {with({"ąćęłóż", "źśńąę", "you are the one, she is"}), "polski"}, // Polish wins
        {with({"ĄĆĘŁÓŻŹŚŃĄĆ"}), "polski"},                                // lowered first
        {{"you are the one, she is, they must", "x", "y"}, "nieznany"},   // the first unit does not count
    };
    for (const auto& c : cases) {
        TNapisy napisy(25);
        Wczytaj(napisy, Jednostki(c.texts));
        EXPECT_EQ(napisy.jezyk(), c.jezyk) << c.texts[1];
        EXPECT_EQ(napisy.jezykKrotki(), std::string(c.jezyk) == "polski"      ? "PL"
                                        : std::string(c.jezyk) == "angielski" ? "ENG"
                                                                              : "");
    }
    TNapisy pusty(25);
    EXPECT_EQ(pusty.jezyk(), "nieznany");
    EXPECT_EQ(pusty.wulgarnosc(), 0);
    EXPECT_EQ(pusty.autor(), "");
}

TEST_F(NapisyTest, FactsAreComputedOnceAndKeptOverALoad) {
    TNapisy napisy(25);
    Wczytaj(napisy, Jednostki({"a", "you are the best", "they", "she is", "x"}));
    EXPECT_EQ(napisy.jezyk(), "angielski");
    Wczytaj(napisy, Jednostki({"a", "ąćęłóżźśńąćęłóż"}));
    EXPECT_EQ(napisy.jezyk(), "angielski");
}

class WulgarnoscTest : public NapisyTest {
protected:
    int Wynik(const std::string& lista, const std::vector<std::string>& texts) {
        WriteFile(dir / "lista.txt", lista);
        TNapisy napisy(25);
        napisy.PlikWulgaryzmow = dir / "lista.txt";
        Wczytaj(napisy, Jednostki(texts));
        return napisy.wulgarnosc();
    }
};

TEST_F(WulgarnoscTest, ScoreAndItsFloors) {
    std::vector<std::string> tysiac(1000, "grzeczny tekst");
    tysiac[500] = "O Kurwa!";
    EXPECT_EQ(Wynik("kurw[a-ząćęłńóśźż]*\r\nchuj\r\n", tysiac), 5); // round(4) raised to 5
    tysiac[600] = "kurwa kurwa";
    EXPECT_EQ(Wynik("kurw[a-ząćęłńóśźż]*\n", tysiac), 15); // round(12) raised to 15
    tysiac[700] = "KURWA";
    EXPECT_EQ(Wynik("kurw[a-ząćęłńóśźż]*", tysiac), 16);
    std::vector<std::string> dziesiec(10, "ok");
    dziesiec[3] = "kurwa";
    EXPECT_EQ(Wynik("kurw[a-ząćęłńóśźż]*", dziesiec), 100); // 400 cut to 100
    EXPECT_EQ(Wynik("kurwy", dziesiec), 0);                 // whole words only
    EXPECT_EQ(Wynik("a\r\n\r\nb", dziesiec), 100);          // an empty line matches at every word boundary
    // The list's encoding: a mark decides, without one the ANSI code page.
    EXPECT_EQ(Wynik("\xEF\xBB\xBFgówno", {"a", "gówno"}), 100);
    EXPECT_EQ(Wynik("g\xF3wno", {"a", "gówno"}), 100);
}

TEST_F(WulgarnoscTest, WordsEndingInAPolishLetterCount) {
    const std::string lista = "\xEF\xBB\xBF" // UTF-8, said by its mark
                              "dup(?:a|y|ie|ę|ą|ek|ka|ki|sko)\r\nsra(?:ć|ł|ła|li|nie|j)\r\nściera\r\n";
    EXPECT_EQ(Wynik(lista, {"a", "Pocałuj mnie w dupę."}), 100);
    EXPECT_EQ(Wynik(lista, {"a", "Nie chcę się srać z nimi."}), 100);
    // Inside a longer word they are no words of their own, Polish letters around them or not.
    EXPECT_EQ(Wynik(lista, {"a", "dupęż srałość prześciera"}), 0);
}

TEST_F(WulgarnoscTest, MissingListIsAnErrorAndNothingIsCached) {
    TNapisy napisy(25);
    napisy.PlikWulgaryzmow = dir / "brak.txt";
    Wczytaj(napisy, Jednostki({"a", "kurwa"}));
    try {
        napisy.wulgarnosc();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("brak.txt"), std::string::npos) << e.what();
    }
    WriteFile(dir / "brak.txt", "kurwa");
    EXPECT_EQ(napisy.wulgarnosc(), 100);
    std::filesystem::remove(dir / "brak.txt");
    EXPECT_EQ(napisy.wulgarnosc(), 100); // computed once
}

TEST_F(NapisyTest, TheInstalledWordList) {
    TNapisy napisy(25);
    Wczytaj(napisy, Jednostki({"a", "Ty chuju!", "What the fuck", "zwykłe zdanie", "i jeszcze jedno"}));
    EXPECT_EQ(napisy.wulgarnosc(), 100);
    // The list: lower case, no empty line, each line a regular expression.
    std::ifstream in(std::filesystem::path(SUBVANE_SOURCE_DIR) / "resources" / "wulgaryzmy.txt",
                     std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(bytes.starts_with(kBomUtf8));
    auto lines = napisy_detail::SplitLines(std::string_view(bytes).substr(3));
    EXPECT_GE(lines.size(), 20u);
    for (auto line : lines) {
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(LowerCase(line), line);
        EXPECT_NO_THROW(TRegex("\\b(" + std::string(line) + ")\\b", 0));
    }
}

TEST_F(NapisyTest, AuthorIsTheFirstListedSignatureFromTheSecondUnitOn) {
    const auto& lista = ListaTlumaczy();
    ASSERT_GE(lista.size(), 20u);
    for (const auto& entry : lista) // each entry is a pattern in the form the list promises
        EXPECT_NO_THROW(TRegex("\\b(" + entry + ")\\b", preCaseLess | preMultiLine)) << entry;
    const std::string& pierwszy = lista[0]; // fioletowy\_jez
    const std::string& drugi = lista[1];    // cichy\_kret
    ASSERT_EQ(pierwszy, "fioletowy\\_jez");
    ASSERT_EQ(drugi, "cichy\\_kret");

    struct Case {
        std::vector<std::string> texts;
        std::string autor;
    };
    const Case cases[] = {
        {{"Napisy: fioletowy_jez", "a", "b"}, ""},                        // the first unit is skipped
        {{"a", "b", "Tłumaczył CICHY_KRET", "fioletowy_jez"}, drugi},     // the first unit that names one
        {{"a", "cichy_kret i fioletowy_jez"}, pierwszy},                  // in a unit, list order
        {{"a", "xcichy_kret"}, ""},                                       // whole words only
        {{"a", "b", "Synchro: Pan_Sekunda"}, "synchro\\: pan\\_sekunda"}, // escapes kept
        {{"a", "Przełożyła WĘDROWNA_JASKÓŁKA"}, "wędrowna\\_jaskółka"},   // lower-cased first
    };
    for (const auto& c : cases) {
        TNapisy napisy(25);
        Wczytaj(napisy, Jednostki(c.texts));
        EXPECT_EQ(napisy.autor(), c.autor) << c.texts[1];
    }
    TNapisy ustawiony(25);
    Wczytaj(ustawiony, Jednostki({"a", "cichy_kret"}));
    ustawiony.SetAutor("nieznany");
    EXPECT_EQ(ustawiony.autor(), "nieznany");
}

// The quick search over all units agrees with the plain unit-by-unit walk.
TEST_F(NapisyTest, AuthorSearchAgreesWithTheWalkOnRandomDocuments) {
    const auto& lista = ListaTlumaczy();
    std::mt19937 random(7);
    const std::vector<std::string> pieces = {
        "ala", " ",           "\r\n", "_",          "kret",         "cichy", "cichy_kret",
        "|",   "żółty_żuraw", "jez",  "fioletowy_", "ostatni_kadr", ".",     "x"};
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> texts;
        for (int u = 0; u < 6; ++u) {
            std::string t;
            for (int k = 0; k < 4; ++k)
                t += pieces[random() % pieces.size()];
            texts.push_back(t);
        }
        std::string walk;
        for (std::size_t u = 1; u < texts.size() && walk.empty(); ++u) {
            std::string lowered = LowerCase(texts[u]);
            for (const auto& entry : lista)
                if (TRegex("\\b(" + entry + ")\\b", preCaseLess | preMultiLine).Matches(lowered)) {
                    walk = entry;
                    break;
                }
        }
        TNapisy napisy(25);
        napisy.UNP().clear();
        for (std::size_t u = 0; u < texts.size(); ++u)
            napisy.UNP().emplace_back(static_cast<int>(u) * 1000, static_cast<int>(u) * 1000 + 500, texts[u]);
        EXPECT_EQ(napisy.autor(), walk) << round;
    }
}

TEST(LowerCase, UnicodeAndLocaleFree) {
    EXPECT_EQ(LowerCase("ZAŻÓŁĆ GĘŚLĄ JAŹŃ ÄÖÜ ΣΑΣ ДОМ"), "zażółć gęślą jaźń äöü σασ дом");
    EXPECT_EQ(LowerCase("a\xC3("), "a\xEF\xBF\xBD("); // ill-formed bytes become U+FFFD
}

} // namespace
} // namespace subvane
