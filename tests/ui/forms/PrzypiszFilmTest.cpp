/*
 * Tests for assigning a movie to a video file and for reporting a wrong association, run against a
 * local development server with a test account. The search window waits modally, so each test
 * queues its actions with GdySzuka before the blocking call. The queued code waits for rows and
 * then clicks or closes. Message boxes are answered in advance with SetNextMessageAnswer and read
 * back with LastMessageText. Outcomes are checked in the server's state folder, in
 * associations.ini and the proposals files.
 */
#include "ui/forms/PrzypiszFilm.h"

#include "platform/Desktop.h"
#include "platform/MainThread.h"
#include "platform/ProfileFile.h"
#include "platform/forms/MessageBox.h"
#include "service/Konto.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/QtWait.h"
#include "ui/forms/ListaWynikow.h"
#include "ui/forms/ReportBadAssocationFrm.h"
#include "ui/forms/wyszukiwarkaFrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace subvane::forms {
namespace {

namespace fs = std::filesystem;

const std::string kNick = "tester";
// The password has a space and a non-ASCII letter, and SetUp stores it in the settings only in
// encoded form.
const std::string kPassword = "Tajne hasło ż1";

// Requests run at once on the calling thread: the flows' outcomes without the waiting.
TKonto Konto(bool zalogowany, int* wyslano = nullptr) {
    // The login check returns `zalogowany`. The sender counts each request in `*wyslano` when that
    // is given and passes the Execute result straight to `done`, so each flow finishes before the
    // call returns.
    return {[zalogowany] { return zalogowany; },
            [wyslano](QWidget*, std::shared_ptr<TApiSubvane> api, std::function<void(bool)> done) {
                if (wyslano)
                    ++*wyslano;
                done(api->Execute());
            }};
}

class PrzypiszFilmTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests take a zero result from AddAccount as success.
        EXPECT_EQ(server.AddAccount(kNick, kPassword), 0);
        OpenSettingsFiles(dir.path());
        // The address points at the local server, and the nick and encoded password match the
        // account just added.
        SetSetting(ustawienia::adres_api, server.Url(""));
        SetSetting(ustawienia::nick, kNick);
        SetSetting(ustawienia::pass, ZakodujHaslo(kPassword));
        // The file name carries the title the search is expected to fill in, "Cisza przed testem".
        fs::copy_file(fs::path(SUBVANE_FIXTURES) / "sample.avi", dir / "Cisza.przed.testem.2012.avi");
        // `wynik` stands for an earlier result: the copied video, currently associated with a
        // movie titled "Paski w ruchu".
        wynik.video_file = std::make_shared<TMediaInfo>((dir / "Cisza.przed.testem.2012.avi").string());
        wynik.film = std::make_shared<TsvMovie>();
        wynik.film->film_tytul = "Paski w ruchu";
    }

    TListaWynikow& Lista() { return *TwyszukiwarkaTestView(wyszukiwarka).Controls().ScrollBox1; }
    // While the search window waits modally: once it shows rows (with the first row's cover when
    // `zOkladka`), `act` runs; the window is closed and the test fails when they do not come.
    template <typename Act> void GdySzuka(Act act, bool zOkladka = false) {
        QTimer::singleShot(0, &wyszukiwarka, [this, act, zOkladka] {
            // WaitFor also checks that the window is visible, so the wait holds until the search
            // window has opened and shows rows.
            if (test::WaitFor([&] {
                    return wyszukiwarka.isVisible() && Lista().Ile() > 0 &&
                           (!zOkladka || Lista().MaOkladke(0));
                })) {
                act();
            } else {
                ADD_FAILURE() << "the search showed no rows";
                // Rejecting closes the modal window, so the blocked test call returns instead of
                // waiting forever.
                wyszukiwarka.done(QDialog::Rejected);
            }
        });
    }
    void KlikWPierwszy() {
        // The point 300 by 60 past the row's top-left corner falls inside the first row. It is
        // mapped to viewport coordinates because the click is sent to the viewport.
        const QPoint at =
            Lista().viewport()->mapFrom(&Lista(), Lista().MiejsceWiersza(0).topLeft() + QPoint(300, 60));
        QTest::mouseClick(Lista().viewport(), Qt::LeftButton, {}, at);
    }
    // Picks the first row once its cover is in, confirming, and answers the box that follows with OK.
    void WybierzPierwszy() {
        GdySzuka(
            [this] {
                // Yes answers the confirmation the click raises. Ok is then queued for the box
                // shown after the choice.
                SetNextMessageAnswer(TMessageAnswer::Yes);
                KlikWPierwszy();
                SetNextMessageAnswer(TMessageAnswer::Ok);
            },
            true);
    }

    test::TDevServerProcess server;
    test::TempDir dir;
    TCache_okladek cache;
    TDesktop desktop;
    TwyszukiwarkaFrm wyszukiwarka{cache, desktop};
    TWynikPoszukiwan wynik;
};

TEST_F(PrzypiszFilmTest, TheChosenMovieReachesTheServiceAndItsCoverTheBalloon) {
    QPixmap pokazana;
    // Answers the information box shown before the search. The answers WybierzPierwszy queues run
    // later, inside the search.
    SetNextMessageAnswer(TMessageAnswer::Ok); // the information before the search
    WybierzPierwszy();
    PrzypiszFilm(nullptr, wynik, wyszukiwarka, Konto(true), [&](const QPixmap& p) { pokazana = p; });
    EXPECT_EQ(LastMessageText(),
              "Twoja propozycja powiązania została przesłana, zostanie zweryfikowana przez "
              "moderatora.\r\n\r\nDo Twojego konta został dodany 1 punkt.");
    EXPECT_EQ(TwyszukiwarkaTestView(wyszukiwarka).Controls().LabeledEdit1->text(),
              QStringLiteral("Cisza przed testem"));
    // 75 by 100 is the size of the cover the search loaded, not the smaller row thumbnail.
    EXPECT_EQ(pokazana.size(), QSize(75, 100)); // the cover as the search had it, not the row's thumbnail
    TProfileFile associations(server.StateFolder() / "associations.ini");
    // m1003 is the movie id the first search row carries on the development server.
    EXPECT_EQ(associations.ReadString(wynik.video_file->HashSubvane(), "movie", ""), "m1003");
    EXPECT_EQ(associations.ReadString(wynik.video_file->HashSubvane(), "nick", ""), kNick);
}

TEST_F(PrzypiszFilmTest, NothingIsSentWithoutLoginConsentOrAMovie) {
    int wyslano = 0;
    // No login: nothing is shown.
    SetNextMessageAnswer(TMessageAnswer::Ok);
    // A known message is shown first, so an unchanged LastMessageText proves that PrzypiszFilm
    // showed nothing without a login.
    ShowMessage(TMessageKind::Information, "przedtem", TMessageButtons::Ok);
    PrzypiszFilm(nullptr, wynik, wyszukiwarka, Konto(false, &wyslano), {});
    EXPECT_EQ(LastMessageText(), "przedtem");
    // The information cancelled: no search.
    SetNextMessageAnswer(TMessageAnswer::Cancel);
    // Cancel on the information box ends the flow before the search window opens.
    PrzypiszFilm(nullptr, wynik, wyszukiwarka, Konto(true, &wyslano), {});
    EXPECT_FALSE(wyszukiwarka.isVisible());
    // The search closed with "back to moderation": its marker is no movie.
    SetNextMessageAnswer(TMessageAnswer::Ok);
    GdySzuka([this] {
        // No answers the box that rejecting raises. The window is then expected to report
        // "wroc_do_moderacji", which PrzypiszFilm must treat as no movie.
        SetNextMessageAnswer(TMessageAnswer::No);
        wyszukiwarka.reject();
    });
    PrzypiszFilm(nullptr, wynik, wyszukiwarka, Konto(true, &wyslano), {});
    EXPECT_EQ(wyszukiwarka.WybranyFilm(), "wroc_do_moderacji");
    // None of the three cases sent a request, and the server never wrote an associations file.
    EXPECT_EQ(wyslano, 0);
    EXPECT_FALSE(fs::exists(server.StateFolder() / "associations.ini"));
}

TEST_F(PrzypiszFilmTest, TheWrongAssociationReportProposesTheMovieChosenInTheSearch) {
    int wyslano = 0;
    // The report uses the same search window and a logged-in, counting account.
    TReportBadAssocationFrm raport(wyszukiwarka, Konto(true, &wyslano));
    raport.Wypelnij(wynik);
    EXPECT_EQ(raport.Raport().FileHash, wynik.video_file->HashSubvane());
    EXPECT_EQ(raport.Raport().VideoFileName, "Cisza.przed.testem.2012.avi");
    EXPECT_TRUE(raport.Opis->text().startsWith(QStringLiteral(
        "Obecnie plik \"Cisza.przed.testem.2012.avi\" jest skojarzony z filmem \"Paski w ruchu\". ")));
    // 150 by 200 is the size of the current movie's cover.
    EXPECT_EQ(raport.Image1->pixmap().size(), QSize(150, 200));
    raport.show();

    // Without a movie: a warning, nothing sent, the window stays.
    SetNextMessageAnswer(TMessageAnswer::Ok);
    raport.Button2Click();
    EXPECT_EQ(LastMessageText(),
              "Proszę wybrać odpowiedni film opisujący plik:\r\n\r\n\"Cisza.przed.testem.2012.avi\"");
    EXPECT_EQ(wyslano, 0);
    EXPECT_TRUE(raport.isVisible());

    // The placeholder's cache key, kept to check later that the chosen movie's cover replaced it.
    const qint64 pytajnik = raport.Image2->pixmap().cacheKey();
    GdySzuka([this] {
        SetNextMessageAnswer(TMessageAnswer::Yes);
        KlikWPierwszy();
    });
    // Opens the search, and the queued click picks the first row.
    raport.Image2Click();
    EXPECT_EQ(raport.Raport().MovieID, "m1003");
    EXPECT_NE(raport.Image2->pixmap().cacheKey(), pytajnik);

    SetNextMessageAnswer(TMessageAnswer::Ok);
    raport.Button2Click();
    EXPECT_EQ(LastMessageText(), "Twoja propozycja nowego skojarzenia została przesłana do moderatora.");
    EXPECT_FALSE(raport.isVisible());
    // The first proposal is stored as proposals/1.json, and its fields are checked one by one as
    // substrings.
    const std::string proposal = test::ReadFile(server.StateFolder() / "proposals/1.json");
    for (const char* field : {"\"RFA_MovieId\":\"m1003\"",
                              "\"RFA_VideoFileName\":\"Cisza.przed.testem.2012.avi\"", "\"nick\":\"tester\""})
        EXPECT_NE(proposal.find(field), std::string::npos) << field << " in " << proposal;

    // A service that cannot be reached: the error, and the window stays for another try.
    SetSetting(ustawienia::adres_api, "http://127.0.0.1:1");
    raport.Wypelnij(wynik);
    raport.show();
    GdySzuka([this] {
        SetNextMessageAnswer(TMessageAnswer::Yes);
        KlikWPierwszy();
    });
    // The search itself needs the working server, so the good address is restored only for
    // Image2Click and broken again before sending.
    SetSetting(ustawienia::adres_api, server.Url(""));
    raport.Image2Click();
    SetSetting(ustawienia::adres_api, "http://127.0.0.1:1");
    SetNextMessageAnswer(TMessageAnswer::Ok);
    raport.Button2Click();
    EXPECT_EQ(LastMessageText(), "Wystąpił błąd podczas przesyłania raportu.");
    EXPECT_TRUE(raport.isVisible());
    raport.hide();
}

} // namespace
} // namespace subvane::forms
