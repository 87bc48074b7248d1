/*
 * Tests the movie search window end to end by driving its real controls. The search service, the
 * cover server and the desktop are replaced by two fake HTTP servers and a recorder of opened
 * URLs. Each test reaches the window's widgets through `TwyszukiwarkaTestView`. It answers the
 * captured requests by hand and then checks fields, rows, dialogs and opened pages. A search runs
 * as follows: text typed into the title field fires a request, the test answers it, and the busy
 * panel hides once the rows are built; covers are fetched afterwards by a polling timer through
 * the cache.
 */
#include "ui/forms/wyszukiwarkaFrm.h"

#include "platform/Desktop.h"
#include "platform/forms/ElidedLabel.h"
#include "platform/forms/LinkLabel.h"
#include "platform/forms/MessageBox.h"
#include "settings/Settings.h"
#include "support/PlainText.h"
#include "support/QtWait.h"
#include "support/TempDir.h"
#include "ui/FakeHttp.h"
#include "ui/forms/ListaWynikow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

namespace subvane::forms {
namespace {

// Keeps every URL passed to `OpenUrl`, in call order, instead of opening it. The tests compare
// `urls` with the exact list that clicks should have produced.
struct RecordingDesktop : TDesktop {
    std::vector<std::string> urls;
    void OpenUrl(const std::string& url) override { urls.push_back(url); }
};

// Builds one movie element from an id and the caller's extra description XML. The cover thumbnail
// link is derived from the id, and the cover fake is later answered on that same link.
std::string Film(const std::string& id, const std::string& extra) {
    return "<movie><description><id>" + id + "</id>" + extra +
           "</description><covers><cover_thumb_link>http://c/" + id +
           ".jpg</cover_thumb_link></covers></movie>";
}

// Holds three movies in a fixed order that the tests index into. `m1` has every field, including a
// rating and three direct links. `m2` is a series with only a Polish title, and `m3` has a title
// alone.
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
    // Runs only after all members below are constructed, the window included. It points the
    // settings files at this test's temporary directory.
    void SetUp() override { OpenSettingsFiles(dir.path()); }

    // Builds a fresh view over whatever `window` holds at call time. After the font test replaces
    // the window, the controls therefore come from the new one.
    const TwyszukiwarkaControls& C() const { return TwyszukiwarkaTestView(*window).Controls(); }
    TListaWynikow& Lista() const { return *C().ScrollBox1; }
    // Types into the title field, waits for the request and answers it.
    void Szukaj(const QString& tytul, const std::string& odpowiedz) {
        // Counts the requests seen so far. The wait then detects a new request rather than an
        // earlier one, and the answer goes to the first URL issued after the text change.
        const std::size_t before = http.Urls().size();
        // Setting the text is what starts the search; no search method is called directly.
        C().LabeledEdit1->setText(tytul);
        ASSERT_TRUE(test::WaitFor([&] { return http.Urls().size() > before; }));
        http.Answer(http.Urls()[before], 200, odpowiedz);
        // Checks visibility relative to the window rather than the screen, so the busy panel's
        // state is read the same way whether or not the window is shown.
        ASSERT_TRUE(test::WaitFor([&] { return !C().TrwaWyszukiwanie_panel->isVisibleTo(window.get()); }));
    }
    // A click in row `i` at `pos` (row coordinates), as the mouse delivers it.
    void KlikWWiersz(std::size_t i, QPoint pos) {
        // `MiejsceWiersza` gives the row's rectangle in list coordinates. The offset is added to
        // its top left, and the point is mapped into the viewport, which is the widget that
        // receives mouse events.
        const QPoint at = Lista().viewport()->mapFrom(&Lista(), Lista().MiejsceWiersza(i).topLeft() + pos);
        QTest::mouseClick(Lista().viewport(), Qt::LeftButton, {}, at);
    }

    test::TempDir dir;
    test::TFakeHttp http, okladki;
    // The cover cache is fed by the second fake. Its declaration after `okladki` ensures that fake
    // is constructed first.
    TCache_okladek cache{okladki.Get()};
    RecordingDesktop desktop;
    // Declared last so that cache, desktop and `http` already exist when the window is constructed
    // with them.
    std::unique_ptr<TwyszukiwarkaFrm> window = std::make_unique<TwyszukiwarkaFrm>(cache, desktop, http.Get());
};

TEST_F(WyszukiwarkaFrmTest, AFileNameFillsTheFieldsAndTheTrayOpensItEmpty) {
    window->UstawPlik("The.Messenger.2009.LIMITED.DVDRip.XviD.avi");
    EXPECT_EQ(C().Label7->FullText(), QStringLiteral("The.Messenger.2009.LIMITED.DVDRip.XviD.avi"));
    EXPECT_EQ(C().LabeledEdit1->text(), QStringLiteral("Messenger LIMITED"));
    EXPECT_EQ(C().LabeledEdit2->text(), QStringLiteral("2009"));
    EXPECT_EQ(C().ComboBox1->currentIndex(), 0);
    // Opening a file name arms a 500 ms timer instead of searching at once.
    EXPECT_TRUE(C().Timer1->isActive());
    EXPECT_EQ(C().Timer1->interval(), 500);

    // A second file name replaces the fields. This one selects the combo's second entry and leaves
    // the year empty.
    window->UstawPlik("Lost.S02E05.720p.HDTV.x264.mkv");
    EXPECT_EQ(C().ComboBox1->currentIndex(), 1);
    EXPECT_EQ(C().LabeledEdit1->text(), QStringLiteral("Lost 5"));
    EXPECT_EQ(C().LabeledEdit2->text(), QString());

    // Opening the catalogue this way clears the title and the file label set by the earlier calls.
    window->PokazKatalog();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(C().LabeledEdit1->text(), QString());
    EXPECT_EQ(C().Label7->FullText(), QString());
    // The window opens at `kRozmiar`, grown where needed to at least its minimum size hint.
    EXPECT_EQ(window->size(), TwyszukiwarkaFrm::kRozmiar.expandedTo(window->minimumSizeHint()));
    EXPECT_TRUE(window->findChildren<QPushButton*>().isEmpty()); // Escape closes it: no hidden button
    window->hide();
}

TEST_F(WyszukiwarkaFrmTest, MatchesBecomeRowsWithTheirTextsStarsLinksAndCovers) {
    window->show();
    Szukaj(QStringLiteral("paski"), kTrzyFilmy);
    EXPECT_EQ(C().ProgressBar1->value(), 16);
    EXPECT_TRUE(Lista().isVisible());
    EXPECT_FALSE(C().Nieznaleziono_panel->isVisible());
    ASSERT_EQ(Lista().Ile(), 3u);
    // Rows are 76 pixels high and stacked from y = 1, so they start at 1, 1 + 76 = 77 and 77 + 76
    // = 153.
    const int tops[] = {1, 77, 153};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Lista().MiejsceWiersza(i).top(), tops[i]);
        EXPECT_EQ(Lista().MiejsceWiersza(i).height(), 76);
        EXPECT_EQ(Lista().MiejsceWiersza(i).width(), Lista().viewport()->width());
    }
    const TRow_result_frame paski = Lista().Wiersz(0);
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
    // After the first icon come Filmweb, IMDb and WP, placed at offsets of 21, 42 and 63 pixels
    // from it.
    const TLinkSerwis order[] = {ls_filmweb, ls_imdb, ls_wp};
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(paski.Ikony()[i].serwis, order[i - 1]);
        EXPECT_EQ(paski.Ikony()[i].rect.left() - paski.Ikony()[0].rect.left(), 21 * i);
    }
    const TRow_result_frame kwadrat = Lista().Wiersz(1);
    EXPECT_EQ(kwadrat.RodzajFilmu_Label(), QStringLiteral("Serial:"));
    EXPECT_EQ(kwadrat.Gatunek_Label(), QStringLiteral("brak danych"));
    EXPECT_FALSE(kwadrat.GwiazdkiWidoczne());
    EXPECT_EQ(kwadrat.Ikony().size(), 1u);

    // Clicking the link icons opens their pages; the service's by the movie's id.
    KlikWWiersz(0, paski.Ikony()[0].rect.center());
    KlikWWiersz(0, paski.Ikony()[2].rect.center());
    EXPECT_EQ(desktop.urls, (std::vector<std::string>{"http://127.0.0.1:8731/index.php?dz=22&id=m1",
                                                      "http://imdb.example/1"}));

    // Covers come in while the window polls; then polling stops.
    EXPECT_TRUE(C().Wczytaj_okladki_Timer->isActive());
    // Waits until all three cover links have been requested, then answers each with a 30×40 red
    // JPEG.
    okladki.WaitForRequests(3);
    for (const char* id : {"m1", "m2", "m3"})
        okladki.Answer(std::string("http://c/") + id + ".jpg", 200,
                       EncodeJpeg(TRgbImage(30, 40, {250, 0, 0})));
    ASSERT_TRUE(test::WaitFor([&] { return !C().Wczytaj_okladki_Timer->isActive(); }));
    // The thumbnail comes out 54×65 although the source is 30×40. The red channel is checked only
    // to show the answered image is the one drawn.
    EXPECT_EQ(Lista().Okladka(2).size(), QSize(54, 65));
    EXPECT_EQ(Lista().Okladka(2).toImage().pixelColor(20, 20).red(), 250);

    // An answer without matches shows the not-found panel.
    Szukaj(QStringLiteral("nic"), "<result><status>success</status></result>");
    EXPECT_EQ(Lista().Ile(), 0u);
    EXPECT_TRUE(C().Nieznaleziono_panel->isVisible());
    EXPECT_EQ(C().Komunikat->text(),
              QStringLiteral("Nie znaleziono filmów spełniających\npodane przez Ciebie kryteria..."));
    EXPECT_FALSE(Lista().isVisible());
    window->hide();
}

// Every text of the header and of a row fits, and nothing overlaps, at the usual font and a 12-point
// one, with a title and a file name far longer than the window.
TEST_F(WyszukiwarkaFrmTest, TextsFitWithoutOverlapAtALargerFontAndWithLongTitles) {
    // Restores the application font when the scope ends, even if an assertion leaves the loop
    // early.
    const struct FontKept {
        QFont font = QApplication::font();
        ~FontKept() { QApplication::setFont(font); }
    } kept;
    const QFont& usual = kept.font;
    // A value of 0 keeps the usual font; 12 sets a 12-point size on a copy of it.
    for (int points : {0, 12}) {
        SCOPED_TRACE(points);
        QFont font = usual;
        if (points)
            font.setPointSize(points);
        QApplication::setFont(font);
        // The window is rebuilt after the font change so it lays out with the new font. Resetting
        // the pointer destroys the previous window.
        window = std::make_unique<TwyszukiwarkaFrm>(cache, desktop, http.Get());
        // Uses 150 wide characters to make the file name, title, genre and country far wider than
        // the window.
        const std::string dlugi(150, 'W');
        window->UstawPlik(dlugi + ".avi");
        window->show();
        Szukaj(QStringLiteral("długi"),
               "<result><status>success</status>" +
                   Film("d1", "<titles><polish>" + dlugi + "</polish><original>" + dlugi +
                                  "</original></titles><genre><pl>" + dlugi + "</pl></genre><country><pl>" +
                                  dlugi +
                                  "</pl></country><user_rating><average_rating>5</average_rating>"
                                  "</user_rating>") +
                   "</result>");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

        // The header: every control inside the window, whole, apart from the others.
        std::vector<QWidget*> header;
        // Collects every visible label, line edit and combo box. `Komunikat` is excluded here, and
        // its own test checks it separately.
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisible() &&
                (qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) &&
                w != C().Komunikat && w != C().Label9) // the log's hidden switch has no text to fit
                header.push_back(w);
        ASSERT_GE(header.size(), 9u);
        for (QWidget* w : header) {
            const QRect r(w->mapTo(window.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(window->rect().contains(r)) << w->metaObject()->className();
            EXPECT_GE(r.width(), w->minimumSizeHint().width()) << w->metaObject()->className();
            EXPECT_GE(r.height(), w->sizeHint().height()) << w->metaObject()->className();
            for (QWidget* other : header) {
                // Skips pairs where one widget contains the other, because a child always lies
                // inside its parent's rectangle.
                if (other != w && !w->isAncestorOf(other) && !other->isAncestorOf(w)) {
                    EXPECT_FALSE(r.intersects(QRect(other->mapTo(window.get(), QPoint(0, 0)), other->size())))
                        << w->metaObject()->className() << " and " << other->metaObject()->className();
                }
            }
        }
        // The row: every text and picture inside it, apart from the others, each text whole or
        // shortened to the room it has.
        const TRow_result_frame row = Lista().Wiersz(0);
        // Places the row's rectangle at the origin because the rectangles in `Elementy` are in row
        // coordinates.
        const QRect rowRect(QPoint(0, 0), Lista().MiejsceWiersza(0).size());
        const auto elementy = row.Elementy();
        for (std::size_t i = 0; i < elementy.size(); ++i) {
            const auto& e = elementy[i];
            EXPECT_TRUE(rowRect.contains(e.rect)) << e.tekst.toStdString();
            // Measures with the element's own boldness. Its rectangle must be at least as wide as
            // the advance of `tekst` and as tall as one line.
            QFont f = Lista().font();
            f.setBold(e.pogrubiony);
            const QFontMetrics fm(f);
            if (!e.tekst.isEmpty()) {
                EXPECT_GE(e.rect.width(), fm.horizontalAdvance(e.tekst)) << e.tekst.toStdString();
                EXPECT_GE(e.rect.height(), fm.height()) << e.tekst.toStdString();
            }
            for (std::size_t j = i + 1; j < elementy.size(); ++j)
                EXPECT_FALSE(e.rect.intersects(elementy[j].rect))
                    << e.tekst.toStdString() << " and " << elementy[j].tekst.toStdString();
        }
        EXPECT_NE(row.Podpowiedz(row.Elementy()[2].rect.center()), QString()); // the shortened title's hint
        window->hide();
    }
}

TEST_F(WyszukiwarkaFrmTest, PickingAsksAndReturnsTheMovieWithItsCoverAsTheCacheKeepsIt) {
    window->UstawPlik("Paski.w.ruchu.avi");
    window->show();
    ASSERT_TRUE(test::WaitFor([&] { return !http.Urls().empty(); }));
    http.Answer(http.Urls()[0], 200, kTrzyFilmy);
    // Only the `m2` cover is answered, so only row 1 gets a cover before the picking clicks.
    ASSERT_TRUE(test::WaitFor([&] { return Lista().Ile() == 3; }));
    okladki.Answer("http://c/m2.jpg", 200, EncodeJpeg(TRgbImage(150, 200, {0, 0, 250})));
    ASSERT_TRUE(test::WaitFor([&] { return Lista().MaOkladke(1); }));

    // Answering No to the confirmation keeps the window open and leaves the chosen id empty.
    SetNextMessageAnswer(TMessageAnswer::No);
    KlikWWiersz(0, QPoint(30, 30)); // the cover
    EXPECT_EQ(LastMessageText(), "Czy potwierdzasz wybór filmu:\r\n\r\n\"Paski w ruchu (Stripes) - 2009r.\"");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->WybranyFilm(), "");

    SetNextMessageAnswer(TMessageAnswer::Yes);
    // Clicking row 1 and answering Yes closes the dialog as accepted with `m2`. The chosen cover
    // is the full 150×200 image the cache stored.
    KlikWWiersz(1, QPoint(300, 60));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(window->WybranyFilm(), "m2");
    EXPECT_EQ(window->wybrana_okladka.size(), QSize(150, 200)); // not the row's small thumbnail
}

TEST_F(WyszukiwarkaFrmTest, ClosingWithoutAMovieAsksWhereToGo) {
    // Cancel keeps the window open. Yes closes it with an empty id, and No closes it with the id
    // `wroc_do_moderacji`.
    const struct {
        TMessageAnswer answer;
        bool open;
        std::string id;
    } cases[] = {{TMessageAnswer::Cancel, true, ""},
                 {TMessageAnswer::Yes, false, ""},
                 {TMessageAnswer::No, false, "wroc_do_moderacji"}};
    for (const auto& c : cases) {
        window->UstawPlik("Film.avi");
        window->show();
        SetNextMessageAnswer(c.answer);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        EXPECT_EQ(window->isVisible(), c.open);
        EXPECT_EQ(window->WybranyFilm(), c.id);
        if (!c.open) {
            EXPECT_EQ(window->result(), QDialog::Accepted);
        }
        window->hide();
    }
    // Checked once after the loop. Every case shows the same question because the file name is the
    // same each time.
    EXPECT_EQ(LastMessageText(),
              "Czy na pewno nie jesteś w stanie przypisać pliku \"Film.avi\" do konkretnego filmu?\r\n\r\n"
              "WYBIERZ TAK: aby zamknąć wyszukiwarkę i przejść do moderacji następnych napisów.\r\n\r\n"
              "WYBIERZ NIE: aby powrócić do okienka moderacji obecnych napisów (Film.avi).\r\n\r\n"
              "WYBIERZ ANULUJ: aby nie zamykać wyszukiwarki.");
}

TEST_F(WyszukiwarkaFrmTest, ASearchThatGivesUpSaysWhyInTheResultsPanelAndTheLog) {
    // Registers the HTTP 500 answer for the exact search URL before any request is made, so every
    // retry receives it.
    http.Answer(AdresWyszukiwania("nic", "", 0), 500, "");
    window->show();
    C().LabeledEdit1->setText(QStringLiteral("nic"));
    // Calls the search timer's handler directly `kMaxProb` times. Before each next try, the test
    // waits for the worker thread to finish.
    for (int proba = 1; proba <= TWyszukiwarka::kMaxProb; ++proba) {
        window->Wyszukiwanie().TimerSzukania(); // the timer's firings, without their waits
        ASSERT_TRUE(test::WaitFor([&] { return !window->Wyszukiwanie().WatekPracuje(); }));
    }
    const QString tekst =
        QStringLiteral("Nie udało się wyszukać filmów: Wyszukiwarka filmów odpowiedziała błędem HTTP 500");
    EXPECT_TRUE(C().Nieznaleziono_panel->isVisible());
    EXPECT_EQ(C().Komunikat->text(), tekst);
    const QLabel& komunikat = *C().Komunikat; // wrapped whole inside the window
    // The message is at least as tall as its wrapped text needs at its current width.
    EXPECT_GE(komunikat.height(), komunikat.heightForWidth(komunikat.width()));
    EXPECT_TRUE(
        window->rect().contains(QRect(komunikat.mapTo(window.get(), QPoint(0, 0)), komunikat.size())));
    EXPECT_TRUE(C().Memo1->toPlainText().contains(tekst));
    // The progress bar's maximum returns to `kMaxPostep` once the search has given up.
    EXPECT_EQ(C().ProgressBar1->maximum(), TWyszukiwarka::kMaxPostep); // no longer busy
    EXPECT_FALSE(C().Timer1->isActive());
    window->hide();
}

TEST_F(WyszukiwarkaFrmTest, TheHiddenLogShowsOnADoubleClickAndTheHeaderLinkAddsAMovie) {
    window->UstawPlik("Kot & pies.avi");
    window->show();
    EXPECT_FALSE(C().Memo1->isVisible());
    // Double-clicking `Label9` toggles the hidden log; a second double-click hides it again.
    QTest::mouseDClick(C().Label9, Qt::LeftButton);
    EXPECT_TRUE(C().Memo1->isVisible());
    ASSERT_TRUE(test::WaitFor([&] { return !http.Urls().empty(); }));
    ASSERT_TRUE(test::WaitFor(
        [&] { return C().Memo1->toPlainText().contains(QStringLiteral("watek uruchomiony")); }));
    QTest::mouseDClick(C().Label9, Qt::LeftButton);
    EXPECT_FALSE(C().Memo1->isVisible());

    QTest::mouseClick(C().Label8, Qt::LeftButton);
    // The file name is percent-encoded in the add-movie link: the space becomes `%20` and the
    // ampersand `%26`.
    EXPECT_EQ(desktop.urls,
              std::vector<std::string>{"http://127.0.0.1:8731/index.php?dz=24&film=Kot%20%26%20pies.avi"});
    window->hide();
}

TEST_F(WyszukiwarkaFrmTest, ATitleTooLongForItsRowIsItsHintAsItStands) {
    window->show();
    QString escaped = test::kMarkup;
    // Escapes the markup so it survives inside the XML as text. The 300 extra characters make the
    // title too long for its row.
    escaped.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    Szukaj(QStringLiteral("dlugi"), "<result><status>success</status>" +
                                        Film("m1", "<titles><polish>" + escaped.toStdString() +
                                                       std::string(300, 'x') + "</polish></titles>") +
                                        "</result>");
    ASSERT_TRUE(test::WaitFor([&] { return Lista().model()->rowCount() == 1; }));
    const TRow_result_frame row = Lista().Wiersz(0);
    const QString hint = row.Podpowiedz(row.Elementy()[2].rect.center()); // the shortened title
    // The hint must not carry the markup raw. Rendering it as HTML must give the markup back as
    // plain text, which shows the hint escaped it.
    EXPECT_FALSE(hint.contains(test::kMarkup)) << "a hint that is taken for markup";
    QTextDocument rendered;
    rendered.setHtml(hint);
    EXPECT_TRUE(rendered.toPlainText().contains(test::kMarkup));
    window->hide();
}

} // namespace
} // namespace subvane::forms
