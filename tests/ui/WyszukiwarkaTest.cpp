#include "ui/Wyszukiwarka.h"

#include "settings/Settings.h"
#include "support/TempDir.h"
#include "ui/FakeHttp.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

// Records what the search asks of its window.
class TWidok : public TWyszukiwarkaWidok {
public:
    void PokazSzukanie() override { zdarzenia.push_back("szukanie"); }
    void UstawPostep(int pozycja) override { postep.push_back(pozycja); }
    void UruchomTimer(int ms) override { zdarzenia.push_back("timer " + std::to_string(ms)); }
    void ZatrzymajTimer() override { zdarzenia.push_back("stop"); }
    void PokazWyniki() override { zdarzenia.push_back("wyniki"), ++pokazano; }
    void PokazBlad(const std::string& tekst) override { zdarzenia.push_back("blad: " + tekst); }
    void Loguj(const std::string& tekst) override { log.push_back(tekst); }

    std::vector<std::string> zdarzenia, log;
    std::vector<int> postep;
    int pokazano = 0;
};

std::string Odpowiedz(const std::vector<std::string>& ids) {
    std::string xml = "<result><status>success</status>";
    for (const auto& id : ids)
        xml += "<movie><description><id>" + id + "</id></description><covers><cover_thumb_link>http://c/" +
               id + ".jpg</cover_thumb_link></covers></movie>";
    return xml + "</result>";
}

class Wyszukiwarka : public ::testing::Test {
protected:
    void SetUp() override { OpenSettingsFiles(dir.path()); }
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const auto& f : szukaj.Wyniki())
            ids.push_back(f.Id);
        return ids;
    }
    // Changes only: what each field change asked for, then forgets it.
    std::vector<std::string> Zdarzenia() { return std::exchange(widok.zdarzenia, {}); }

    test::TempDir dir;
    test::TFakeHttp http, okladki;
    TCache_okladek cache{okladki.Get()};
    TWidok widok;
    TWyszukiwarka szukaj{widok, cache, http.Get()};
};

const std::vector<std::string> kNowe = {"szukanie", "timer 500"};

TEST_F(Wyszukiwarka, OnlyChangesThatMatterStartASearch) {
    szukaj.ZmianaRoku("2009"); // nothing to look for without a title
    EXPECT_EQ(Zdarzenia(), std::vector<std::string>{});
    szukaj.ZmianaTytulu("abc");
    EXPECT_EQ(Zdarzenia(), kNowe);
    EXPECT_TRUE(szukaj.Oczekuje());
    const struct {
        const char* pole;
        std::string tekst;
        bool szuka;
    } cases[] = {
        {"tytul", "abc ", false},                        // the trimmed text is the same
        {"tytul", "  ", false},                          // an emptied field does not search
        {"tytul", "abcd", true},  {"rok", "200", false}, // three digits
        {"rok", "2009", false},                          // already searched with 2009 (see above)
        {"rok", "2010", true},    {"rok", "", true},      {"rok", "", false},
        {"rodzaj", "1", true},    {"rodzaj", "1", false}, {"rodzaj", "0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pole) + " \"" + c.tekst + "\"");
        if (std::string(c.pole) == "tytul")
            szukaj.ZmianaTytulu(c.tekst);
        else if (std::string(c.pole) == "rok")
            szukaj.ZmianaRoku(c.tekst);
        else
            szukaj.ZmianaRodzaju(std::stoi(c.tekst));
        EXPECT_EQ(Zdarzenia(), c.szuka ? kNowe : std::vector<std::string>{});
    }
    // A preselected kind is remembered without a search.
    szukaj.UstawRodzajBezSzukania(1);
    szukaj.ZmianaRodzaju(1);
    EXPECT_EQ(Zdarzenia(), std::vector<std::string>{});
}

TEST_F(Wyszukiwarka, ThreeMatchesMoveTheProgressFromOneToFourThenToTheEnd) {
    szukaj.ZmianaTytulu("Żółw & co");
    szukaj.ZmianaRoku("2010");
    Zdarzenia();
    szukaj.TimerSzukania();
    EXPECT_EQ(Zdarzenia(), std::vector<std::string>{"timer 10000"});
    EXPECT_TRUE(szukaj.WatekPracuje());
    http.WaitForRequests(1);
    const std::string url = http.Urls()[0];
    EXPECT_NE(url.find("search=%C5%BB%C3%B3%C5%82w%20%26%20co&search_year=2010&search_kind=0"),
              std::string::npos)
        << url;
    http.Answer(url, 200, Odpowiedz({"a", "b", "c"}));
    test::DrainUntil([&] { return widok.pokazano == 1; });
    EXPECT_EQ(widok.postep, (std::vector<int>{1, 2, 3, 4, 16}));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(szukaj.WatekPracuje());
    EXPECT_FALSE(szukaj.Oczekuje());
    EXPECT_EQ(widok.log, (std::vector<std::string>{"watek uruchomiony", "watek zakonczyl sie"}));
    // The timer, firing once more, finds nothing pending and stops.
    Zdarzenia();
    szukaj.TimerSzukania();
    EXPECT_EQ(Zdarzenia(), std::vector<std::string>{"stop"});

    // The covers were asked for with the answer; polling goes on until they are in.
    okladki.WaitForRequests(3);
    std::vector<std::size_t> ustawione;
    auto ustaw = [&](std::size_t i, const TRgbImage&) { ustawione.push_back(i); };
    EXPECT_FALSE(szukaj.WczytajOkladki(ustaw));
    okladki.Answer("http://c/a.jpg", 200, EncodeJpeg(TRgbImage(2, 2)));
    okladki.Answer("http://c/b.jpg", 404, "");
    okladki.Answer("http://c/c.jpg", 200, EncodeJpeg(TRgbImage(2, 2)));
    test::DrainUntil([&] { return !cache.Pobiera("http://c/c.jpg") && !cache.Pobiera("http://c/a.jpg"); });
    test::DrainUntil([&] { return !cache.Pobiera("http://c/b.jpg"); });
    ustawione.clear();
    EXPECT_TRUE(szukaj.WczytajOkladki(ustaw));
    EXPECT_EQ(ustawione, (std::vector<std::size_t>{0, 2}));
}

TEST_F(Wyszukiwarka, AnAnswerOfAReplacedSearchNeverReplacesTheNewerOne) {
    szukaj.ZmianaTytulu("stary");
    szukaj.TimerSzukania();
    http.WaitForRequests(1);
    const std::string stary = http.Urls()[0];
    // The old search gets its answer and ends, but its end has not reached the window yet.
    http.Answer(stary, 200, Odpowiedz({"stary"}));
    ASSERT_TRUE(test::WaitUntil([] { return MainThread::PendingCount() >= 2; })); // its one step and its end
    szukaj.ZmianaTytulu("nowy");
    szukaj.TimerSzukania();
    http.WaitForRequests(2);
    MainThread::CheckSynchronize(0); // the old end arrives: dropped
    EXPECT_EQ(widok.pokazano, 0);
    EXPECT_TRUE(szukaj.Oczekuje());
    EXPECT_TRUE(szukaj.WatekPracuje());
    EXPECT_EQ(widok.postep, (std::vector<int>{1, 1})); // the old step moved nothing

    http.Answer(http.Urls()[1], 200, Odpowiedz({"nowy1", "nowy2"}));
    test::DrainUntil([&] { return widok.pokazano == 1; });
    EXPECT_EQ(Ids(), (std::vector<std::string>{"nowy1", "nowy2"}));
}

TEST_F(Wyszukiwarka, ASlowServiceGetsToAnswerTheTimerDoesNotCancelItsAttempt) {
    szukaj.ZmianaTytulu("abc");
    szukaj.TimerSzukania();
    http.WaitForRequests(1);
    // 10 s without an answer: the timer fires again while the attempt is still under way.
    Zdarzenia();
    szukaj.TimerSzukania();
    szukaj.TimerSzukania();
    EXPECT_EQ(Zdarzenia(), (std::vector<std::string>{"timer 10000", "timer 10000"}));
    EXPECT_TRUE(szukaj.WatekPracuje());
    http.Answer(http.Urls()[0], 200, Odpowiedz({"x"}));
    test::DrainUntil([&] { return widok.pokazano == 1; });
    EXPECT_EQ(Ids(), std::vector<std::string>{"x"});
    EXPECT_EQ(http.Urls().size(), 1u); // one attempt, answered
}

TEST_F(Wyszukiwarka, AfterThreeAttemptsWithoutAnAnswerTheSearchSaysWhy) {
    const std::string blad = AdresWyszukiwania("blad", "", 0);
    http.Answer(blad, 500, "");
    szukaj.ZmianaTytulu("blad");
    for (std::size_t proba = 1; proba <= TWyszukiwarka::kMaxProb; ++proba) {
        SCOPED_TRACE(proba);
        EXPECT_TRUE(szukaj.Oczekuje());
        szukaj.TimerSzukania(); // the first after 500 ms, the others 10 s apart
        test::DrainUntil([&] { return !szukaj.WatekPracuje(); });
        EXPECT_EQ(http.Urls().size(), proba);
    }
    const std::string tekst =
        "Nie udało się wyszukać filmów: Wyszukiwarka filmów odpowiedziała błędem HTTP 500";
    EXPECT_FALSE(szukaj.Oczekuje());
    const auto zdarzenia = Zdarzenia();
    EXPECT_EQ(zdarzenia.back(), "blad: " + tekst);
    EXPECT_EQ(zdarzenia[zdarzenia.size() - 2], "stop");
    EXPECT_EQ(widok.log.back(), tekst);
    EXPECT_EQ(widok.pokazano, 0);

    // A new search starts counting again and can succeed.
    szukaj.ZmianaTytulu("dobry");
    const std::string dobry = AdresWyszukiwania("dobry", "", 0);
    http.Answer(dobry, 500, "");
    szukaj.TimerSzukania();
    test::DrainUntil([&] { return !szukaj.WatekPracuje(); });
    http.Answer(dobry, 200, Odpowiedz({"d"}));
    szukaj.TimerSzukania();
    test::DrainUntil([&] { return widok.pokazano == 1; });
    EXPECT_EQ(Ids(), std::vector<std::string>{"d"});
}

} // namespace
} // namespace subvane
