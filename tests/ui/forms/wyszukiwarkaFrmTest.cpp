#include "ui/forms/wyszukiwarkaFrm.h"

#include "platform/Desktop.h"
#include "platform/forms/MessageBox.h"
#include "settings/Settings.h"
#include "support/PlainText.h"
#include "support/TempDir.h"
#include "ui/FakeHttp.h"
#include "ui/forms/Row_result_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>

namespace subvane::forms {
namespace {

struct RecordingDesktop : TDesktop {
    std::vector<std::string> urls;
    void OpenUrl(const std::string& url) override { urls.push_back(url); }
};

std::string Film(const std::string& id, const std::string& extra) {
    return "<movie><description><id>" + id + "</id>" + extra +
           "</description><covers><cover_thumb_link>http://c/" + id +
           ".jpg</cover_thumb_link></covers></movie>";
}

const std::string kTrzyFilmy =
    "<result><status>success</status>" +
    Film("m1", "<titles><polish>Paski w ruchu</polish><original>Stripes</original></titles><year>2009</year>"
               "<genre><pl>Dramat</pl></genre><country><pl>Polska</pl></country>"
               "<user_rating><average_rating>7.5</average_rating></user_rating>"
               "<direct_links><wp_pl>http://wp.example/1</wp_pl><imdb_com>http://imdb.example/1</imdb_com>"
               "<filmweb_pl>http://filmweb.example/1</filmweb_pl></direct_links>") +
    Film("m2", "<titles><polish>Kwadrat</polish></titles><tv_series>1</tv_series>") +
    Film("m3", "<titles><polish>Cisza</polish></titles>") + "</result>";

class WyszukiwarkaFrmTest : public ::testing::Test {
protected:
    void SetUp() override { OpenSettingsFiles(dir.path()); }

    // Runs the event loop and what threads hand to the main thread until `done` holds (at most 10 s).
    template <typename Done> void Until(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out waiting";
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            MainThread::CheckSynchronize(10);
        }
    }
    // Types into the title field, waits for the request and answers it.
    void Szukaj(const QString& tytul, const std::string& odpowiedz) {
        const std::size_t before = http.Urls().size();
        window.LabeledEdit1->setText(tytul);
        Until([&] { return http.Urls().size() > before; });
        http.Answer(http.Urls()[before], 200, odpowiedz);
        Until([&] { return !window.TrwaWyszukiwanie_panel->isVisibleTo(&window); });
    }

    test::TempDir dir;
    test::TFakeHttp http, okladki;
    TCache_okladek cache{okladki.Get()};
    RecordingDesktop desktop;
    TwyszukiwarkaFrm window{cache, desktop, http.Get()};
};

TEST_F(WyszukiwarkaFrmTest, AFileNameFillsTheFieldsAndTheTrayOpensItEmpty) {
    window.UstawPlik("The.Messenger.2009.LIMITED.DVDRip.XviD.avi");
    EXPECT_EQ(window.Label7->text(), QStringLiteral("The.Messenger.2009.LIMITED.DVDRip.XviD.avi"));
    EXPECT_EQ(window.LabeledEdit1->text(), QStringLiteral("Messenger LIMITED"));
    EXPECT_EQ(window.LabeledEdit2->text(), QStringLiteral("2009"));
    EXPECT_EQ(window.ComboBox1->currentIndex(), 0);
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_EQ(window.Timer1->interval(), 500);

    window.UstawPlik("Lost.S02E05.720p.HDTV.x264.mkv");
    EXPECT_EQ(window.ComboBox1->currentIndex(), 1);
    EXPECT_EQ(window.LabeledEdit1->text(), QStringLiteral("Lost 5"));
    EXPECT_EQ(window.LabeledEdit2->text(), QString());

    window.PokazKatalog();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.LabeledEdit1->text(), QString());
    EXPECT_EQ(window.Label7->text(), QString());
    EXPECT_EQ(window.size(), QSize(771, 620));
    window.hide();
}

TEST_F(WyszukiwarkaFrmTest, MatchesBecomeRowsWithTheirTextsStarsLinksAndCovers) {
    window.show();
    Szukaj(QStringLiteral("paski"), kTrzyFilmy);
    EXPECT_EQ(window.ProgressBar1->value(), 16);
    EXPECT_TRUE(window.ScrollBox1->isVisible());
    EXPECT_FALSE(window.Nieznaleziono_panel->isVisible());
    const auto& rows = window.Wiersze();
    ASSERT_EQ(rows.size(), 3u);
    const int tops[] = {1, 77, 153};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->geometry().top(), tops[i]);
        EXPECT_EQ(rows[i]->height(), 76);
        EXPECT_EQ(rows[i]->width(), window.ScrollBox1->viewport()->width());
    }
    const TRow_result_frame& paski = *rows[0];
    EXPECT_EQ(paski.RodzajFilmu_Label(), QStringLiteral("Film:"));
    EXPECT_EQ(paski.Tytul_Label(), QStringLiteral("Paski w ruchu (Stripes) - 2009r."));
    EXPECT_EQ(paski.Gatunek_Label(), QStringLiteral("Dramat"));
    EXPECT_EQ(paski.kraj_Label(), QStringLiteral("Polska"));
    EXPECT_TRUE(paski.GwiazdkiWidoczne());
    EXPECT_EQ(paski.GwiazdkiPuste_image().width(), 94);
    EXPECT_EQ(paski.GwiazdkiPelneSzerokosc(), 70);
    // the service's icon, then Filmweb, IMDb, WP in the row's order, 21 pixels apart
    ASSERT_EQ(paski.Ikony().size(), 4u);
    EXPECT_FALSE(paski.Ikony()[0].serwis);
    const TLinkSerwis order[] = {ls_filmweb, ls_imdb, ls_wp};
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(paski.Ikony()[i].serwis, order[i - 1]);
        EXPECT_EQ(paski.Ikony()[i].rect.left() - paski.Ikony()[0].rect.left(), 21 * i);
    }
    EXPECT_EQ(rows[1]->RodzajFilmu_Label(), QStringLiteral("Serial:"));
    EXPECT_EQ(rows[1]->Gatunek_Label(), QStringLiteral("brak danych"));
    EXPECT_FALSE(rows[1]->GwiazdkiWidoczne());
    EXPECT_EQ(rows[1]->Ikony().size(), 1u);

    // Clicking the link icons opens their pages; the service's by the movie's id.
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, paski.Ikony()[0].rect.center());
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, paski.Ikony()[2].rect.center());
    EXPECT_EQ(desktop.urls, (std::vector<std::string>{"http://127.0.0.1:8731/index.php?dz=22&id=m1",
                                                      "http://imdb.example/1"}));

    // Covers come in while the window polls; then polling stops.
    EXPECT_TRUE(window.Wczytaj_okladki_Timer->isActive());
    Until([&] { return okladki.Urls().size() == 3; });
    for (const char* id : {"m1", "m2", "m3"})
        okladki.Answer(std::string("http://c/") + id + ".jpg", 200,
                       EncodeJpeg(TRgbImage(30, 40, {250, 0, 0})));
    Until([&] { return !window.Wczytaj_okladki_Timer->isActive(); });
    EXPECT_EQ(rows[2]->Okladka().size(), QSize(54, 65));
    EXPECT_EQ(rows[2]->Okladka().toImage().pixelColor(20, 20).red(), 250);

    // An answer without matches shows the not-found panel.
    Szukaj(QStringLiteral("nic"), "<result><status>success</status></result>");
    EXPECT_TRUE(window.Wiersze().empty());
    EXPECT_TRUE(window.Nieznaleziono_panel->isVisible());
    EXPECT_FALSE(window.ScrollBox1->isVisible());
    window.hide();
}

TEST_F(WyszukiwarkaFrmTest, PickingAsksAndReturnsTheMovieWithItsCover) {
    window.UstawPlik("Paski.w.ruchu.avi");
    window.show();
    Until([&] { return !http.Urls().empty(); });
    http.Answer(http.Urls()[0], 200, kTrzyFilmy);
    Until([&] { return window.Wiersze().size() == 3; });

    SetNextMessageAnswer(TMessageAnswer::No);
    QTest::mouseClick(window.Wiersze()[0], Qt::LeftButton, {}, QPoint(30, 30)); // the cover
    EXPECT_EQ(LastMessageText(), "Czy potwierdzasz wybór filmu:\r\n\r\n\"Paski w ruchu (Stripes) - 2009r.\"");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.WybranyFilm(), "");

    SetNextMessageAnswer(TMessageAnswer::Yes);
    QTest::mouseClick(window.Wiersze()[1], Qt::LeftButton, {}, QPoint(300, 60));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.WybranyFilm(), "m2");
    EXPECT_EQ(window.wybrana_okladka.size(), QSize(54, 65));
}

TEST_F(WyszukiwarkaFrmTest, ClosingWithoutAMovieAsksWhereToGo) {
    const struct {
        TMessageAnswer answer;
        bool open;
        std::string id;
    } cases[] = {{TMessageAnswer::Cancel, true, ""},
                 {TMessageAnswer::Yes, false, ""},
                 {TMessageAnswer::No, false, "wroc_do_moderacji"}};
    for (const auto& c : cases) {
        window.UstawPlik("Film.avi");
        window.show();
        SetNextMessageAnswer(c.answer);
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_EQ(window.isVisible(), c.open);
        EXPECT_EQ(window.WybranyFilm(), c.id);
        if (!c.open) {
            EXPECT_EQ(window.result(), QDialog::Accepted);
        }
        window.hide();
    }
    EXPECT_EQ(LastMessageText(),
              "Czy na pewno nie jesteś w stanie przypisać pliku \"Film.avi\" do konkretnego filmu?\r\n\r\n"
              "WYBIERZ TAK: aby zamknąć wyszukiwarkę i przejść do moderacji następnych napisów.\r\n\r\n"
              "WYBIERZ NIE: aby powrócić do okienka moderacji obecnych napisów (Film.avi).\r\n\r\n"
              "WYBIERZ ANULUJ: aby nie zamykać wyszukiwarki.");
}

TEST_F(WyszukiwarkaFrmTest, TheHiddenLogShowsOnADoubleClickAndTheHeaderLinkAddsAMovie) {
    window.UstawPlik("Kot & pies.avi");
    window.show();
    EXPECT_FALSE(window.Memo1->isVisible());
    QTest::mouseDClick(window.Label9, Qt::LeftButton);
    EXPECT_TRUE(window.Memo1->isVisible());
    Until([&] { return !http.Urls().empty(); });
    Until([&] { return window.Memo1->toPlainText().contains(QStringLiteral("watek uruchomiony")); });
    QTest::mouseDClick(window.Label9, Qt::LeftButton);
    EXPECT_FALSE(window.Memo1->isVisible());

    emit window.Label8->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(desktop.urls,
              std::vector<std::string>{"http://127.0.0.1:8731/index.php?dz=24&film=Kot%20%26%20pies.avi"});
    window.hide();
}

TEST_F(WyszukiwarkaFrmTest, ATitleTooLongForItsRowIsItsHintAsItStands) {
    window.show();
    QString escaped = test::kMarkup;
    escaped.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    Szukaj(QStringLiteral("dlugi"), "<result><status>success</status>" +
                                        Film("m1", "<titles><polish>" + escaped.toStdString() +
                                                       std::string(300, 'x') + "</polish></titles>") +
                                        "</result>");
    ASSERT_EQ(window.Wiersze().size(), 1u);
    EXPECT_EQ(test::PlainShowings(*window.Wiersze()[0], test::kMarkup), 1);
    window.hide();
}

} // namespace
} // namespace subvane::forms
