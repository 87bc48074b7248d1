// The bad-subtitles report window against subvane-devserver.
#include "service/forms/ReportBadSubsFrm.h"

#include "FormsTestSupport.h"
#include "service/Konto.h"
#include "service/RaportZlychNapisow.h"
#include "support/LoggedFields.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

namespace subvane::forms {
namespace {

// A download's result as the balloon shows it: the sample video, its subtitles, the movie.
struct TWynik {
    // The sample video from the fixtures, and a subtitle set that ShowFor fills before each
    // showing.
    TMediaInfo video{SUBVANE_FIXTURES "/sample.avi"};
    TNapisy napisy{23.976};
    std::string lang;
    TsvMovie film;
};

// Builds a fresh result on each call, loading the named file from the fixtures' subtitles folder.
// The language is passed through as given, so a test can pass "pl" and find "PL" in the report.
// Returns the window's own answer, which is false when the login window was cancelled.
bool ShowFor(TReportBadSubsFrm& window, const std::string& lang, const std::string& subtitles,
             const std::string& title) {
    TWynik wynik;
    wynik.lang = lang;
    wynik.napisy.LoadFromFile(std::string(SUBVANE_FIXTURES "/subtitles/") + subtitles);
    wynik.film.film_tytul = title;
    return window.ShowFor(wynik.video, &wynik.napisy, wynik.lang, &wynik.film);
}

// Label texts joined by newlines; tests only search this with contains, so the order of the labels
// does not matter.
QString Shown(const QWidget& window) {
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    return texts.join(u'\n');
}

// A question label counts as highlighted when its WindowText colour is exactly Qt::red.
bool Red(const QLabel* label) {
    return label->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

class ReportBadSubsFrmTest : public ServiceFormsTest {
protected:
    // Index -1 clears a combo box, which is how the cases leave a question unanswered.
    void Choose(TReportBadSubsFrm& window, int kind, int part, int player) {
        window.Wybory[0]->setCurrentIndex(kind);
        window.Wybory[1]->setCurrentIndex(part);
        window.Wybory[2]->setCurrentIndex(player);
    }
    // Clicks "Wyślij raport" and waits for the service's answer (or its absence).
    void Send(TReportBadSubsFrm& window) {
        bool finished = false;
        // Connected before the click so that an answer arriving during Button2Click is not missed,
        // and disconnected before returning because the lambda holds this local by reference.
        auto c = QObject::connect(&window, &TReportBadSubsFrm::ReportFinished, [&] { finished = true; });
        SetNextMessageAnswer(TMessageAnswer::Ok);
        window.Button2Click();
        ASSERT_TRUE(test::WaitFor([&] { return finished; }));
        QObject::disconnect(c);
    }
};

TEST_F(ReportBadSubsFrmTest, NothingOpensWithoutALogin) {
    TReportBadSubsFrm window;
    // No login is stored, so showing opens the login window modally; this timer runs inside that
    // window's loop and closes it, as a cancel would.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); }); // the login window: cancelled
    EXPECT_FALSE(ShowFor(window, "PL", "sample.srt", "Film"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(server.LogLines().empty());
}

TEST_F(ReportBadSubsFrmTest, EveryShowingDescribesTheResultItIsGiven) {
    ZapamietajLogin("jan", ZakodujHaslo(kHaslo));
    TReportBadSubsFrm window;
    ASSERT_TRUE(ShowFor(window, "pl", "sample.srt", "Żółta łódź"));
    QString shown = Shown(window);
    for (const char* line :
         {"Raport: Żółta łódź", "Plik video: sample.avi",
          "Format napisów (baza): SRT   Format napisów (pobrany): SRT", "Oczekiwany język napisów: polski"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(line))) << line << "\n" << shown.toStdString();
    EXPECT_EQ(window.Raport().Lang, "PL");
    // The durations are read back from the report rather than written out, so the check is only
    // that both appear in this layout.
    EXPECT_TRUE(shown.contains(QString::fromStdString("Czas filmu: " + window.Raport().MovieDuration +
                                                      "   Czas napisów: " + window.Raport().SubDuration)));
    Choose(window, 1, 1, 1);
    window.Memo1->setPlainText(QStringLiteral("uwaga"));
    window.hide();

    // The second showing resets all three choices and the comment left from the first, and takes
    // the format and language from the new file.
    ASSERT_TRUE(ShowFor(window, "ENG", "sample-mdvd.txt", "Inny"));
    shown = Shown(window);
    EXPECT_TRUE(shown.contains(QStringLiteral("Oczekiwany język napisów: angielski")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Format napisów (baza): MicroDVD")));
    for (QComboBox* choice : window.Wybory)
        EXPECT_EQ(choice->currentIndex(), -1);
    EXPECT_EQ(window.Memo1->toPlainText().toStdString(), "");
    EXPECT_EQ(window.Wybory[2]->count(), 32);
}

TEST_F(ReportBadSubsFrmTest, MissingAnswersAreNamedInOrderAndNothingIsSent) {
    ZapamietajLogin("jan", ZakodujHaslo(kHaslo));
    TReportBadSubsFrm window;
    ASSERT_TRUE(ShowFor(window, "PL", "sample.srt", "Film"));
    // Each case leaves the first question, in order, unanswered, and red names the only label that
    // must be highlighted. For {1, 2, -1} the player is missing, so label 2 is red and the player
    // warning is shown.
    const struct {
        int kind, part, player;
        std::size_t red;
        const char* warning;
    } cases[] = {
        {-1, 2, 2, 0, "Proszę wskazać na czym polega problem."},
        {1, -1, -1, 1, "Proszę wskazać, której części napisów dotyczy problem."},
        {1, 2, -1, 2, "Proszę wskazać, w jakim odtwarzaczu napisy stwarzają problem."},
    };
    for (const auto& c : cases) {
        Choose(window, c.kind, c.part, c.player);
        SetNextMessageAnswer(TMessageAnswer::Ok);
        window.Button2Click();
        EXPECT_EQ(LastMessageText(), c.warning);
        for (std::size_t i = 0; i < window.Pytania.size(); ++i)
            EXPECT_EQ(Red(window.Pytania[i]), i == c.red) << c.warning << " " << i;
        EXPECT_TRUE(window.isVisible());
    }
    // An empty log shows that none of the three clicks sent anything.
    EXPECT_TRUE(server.LogLines().empty());
}

TEST_F(ReportBadSubsFrmTest, TheServiceAcceptsRefusesOrCannotBeReached) {
    ZapamietajLogin("jan", ZakodujHaslo(kHaslo));
    TReportBadSubsFrm window;

    // No service: the window stays with what the user entered.
    SetSetting(ustawienia::adres_api, std::string("http://127.0.0.1:1"));
    ASSERT_TRUE(ShowFor(window, "pl", "sample.srt", "Film"));
    // Player index 20 is "mpv". These choices must survive the failed send, because the next Send
    // makes no new Choose.
    Choose(window, 0, 10, 20);
    Send(window);
    EXPECT_EQ(LastMessageText(), "Wystąpił błąd podczas przesyłania raportu.");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Wybory[2]->currentText().toStdString(), "mpv");

    SetSetting(ustawienia::adres_api, server.Url(""));
    Send(window);
    EXPECT_EQ(LastMessageText(), kRaportPrzeslany);
    EXPECT_FALSE(window.isVisible());
    // The last log line is this report: kind 0 and percent 10 map to those table entries, the
    // untouched memo gives an empty comment, and "pl" went out as "PL".
    auto fields = test::LoggedFields(server.LogLines().back());
    EXPECT_EQ(fields["RBS_ProblemKind"], kProblemKinds[0]);
    EXPECT_EQ(fields["RBS_ProblemPercent"], kProblemPercents[10]);
    EXPECT_EQ(fields["RBS_ProblemPlayer"], "mpv");
    EXPECT_EQ(fields["RBS_ProblemComment"], "");
    EXPECT_EQ(fields["RBS_Lang"], "PL");
    EXPECT_EQ(fields["user_nick"], "jan");

    // A login the service does not accept: the report is refused with its reason, and the window closes.
    ZapamietajLogin("jan", ZakodujHaslo("inne"));
    // A stored login opens the window without the service checking it; only the send is refused.
    ASSERT_TRUE(ShowFor(window, "pl", "sample.srt", "Film"));
    Choose(window, 2, 0, 0);
    Send(window);
    EXPECT_EQ(LastMessageText(),
              "Twoje zgłoszenie zostało odrzucone:\r\n\r\nMusisz być zalogowany, aby wykonać tę operację");
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace subvane::forms
