/*
 * Builds the movie search dialog and acts as the view of the TWyszukiwarka member it owns. Every
 * change to the title, year or kind field is passed to that searcher. The searcher in turn drives
 * what the stacked results area shows: a blank page, the searching panel with its progress bar,
 * the result list, or a message. Timer1 is started and stopped by the searcher and calls back into
 * it. The covers timer polls the searcher for downloaded covers after results are shown, and stops
 * once it reports them all loaded. The dialog runs modally for a file through
 * wybierz_film_dla_pliku, or non-modally from PokazKatalog.
 */
#include "ui/forms/wyszukiwarkaFrm.h"

#include "app/ServicePages.h"
#include "platform/Desktop.h"
#include "platform/forms/ElidedLabel.h"
#include "platform/forms/LinkLabel.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Pixmap.h"
#include "platform/forms/WindowLook.h"
#include "ui/TytulZNazwyPliku.h"
#include "ui/forms/ListaWynikow.h"
#include "ui/forms/WyszukiwarkaObrazki.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace subvane::forms {

namespace {

constexpr int kLogLinie = 8; // the diagnostic log's height in lines

QString Tekst(const std::string& text) {
    return QString::fromStdString(text);
}

// The header, its background the "TloGora" tile stretched to whatever height the texts need.
class TNaglowek : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // At the tile's own 70 px height the tile is drawn as is. Any other height rescales it on
    // every paint, keeping its 8 px width, and tiles it across.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QPixmap& tlo = TloGora();
        p.drawTiledPixmap(rect(), height() == tlo.height() ? tlo : tlo.scaled(tlo.width(), height()));
    }
};

// A panel with a centred text (as wide as the panel, so that a long one wraps) and, under it, a
// widget of its own width.
QWidget* Panel(QLabel* text, QWidget* below = nullptr) {
    // The stretches above and below centre the text and the optional widget vertically.
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->addStretch();
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    if (below)
        layout->addWidget(below, 0, Qt::AlignHCenter);
    layout->addStretch();
    return panel;
}

} // namespace

// Members are built in declaration order, so szukaj_ receives *this as its view before any control
// exists. The controls are created only in the body below.
TwyszukiwarkaFrm::TwyszukiwarkaFrm(TCache_okladek& cache, TDesktop& desktop, THttpGet get)
    : QDialog(nullptr,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      desktop_(desktop), szukaj_(*this, cache, std::move(get)) {
    setWindowTitle(QStringLiteral("Katalog"));
    WhiteBackground(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateNaglowek());
    layout->addWidget(CreateWyniki(), 1);
    ui_.Memo1 = new QPlainTextEdit;
    ui_.Memo1->setReadOnly(true);
    ui_.Memo1->setFixedHeight(ui_.Memo1->fontMetrics().lineSpacing() * kLogLinie);
    ui_.Memo1->hide();
    layout->addWidget(ui_.Memo1);
    // The window keeps kRozmiar unless its contents need more. For example, a minimum size hint
    // 900 wide gives a 900×620 window.
    resize(kRozmiar.expandedTo(minimumSizeHint()));

    // No interval is set here: UruchomTimer gives one on each start. The timer keeps repeating
    // until ZatrzymajTimer stops it.
    ui_.Timer1 = new QTimer(this);
    connect(ui_.Timer1, &QTimer::timeout, this, [this] { szukaj_.TimerSzukania(); });
    ui_.Wczytaj_okladki_Timer = new QTimer(this);
    // This timer repeats at kZwlokaMs. PokazWyniki restarts it, and WczytajOkladki stops it.
    ui_.Wczytaj_okladki_Timer->setInterval(TWyszukiwarka::kZwlokaMs);
    connect(ui_.Wczytaj_okladki_Timer, &QTimer::timeout, this, &TwyszukiwarkaFrm::WczytajOkladki);
}

TwyszukiwarkaFrm::~TwyszukiwarkaFrm() = default;

// What to look for, the file it is for, and where to add a movie the catalogue lacks.
QWidget* TwyszukiwarkaFrm::CreateNaglowek() {
    auto* naglowek = new TNaglowek;
    ui_.Label7 = new TElidedLabel;
    Bold(*ui_.Label7);
    ui_.Label9 = new QLabel;
    // The label has no text or picture, so it is invisible. The dialog's eventFilter watches it
    // for the double click that toggles the log.
    ui_.Label9->setFixedSize(12, 12);
    ui_.Label9->installEventFilter(this);
    auto* plik = new QHBoxLayout;
    plik->addWidget(new QLabel(QStringLiteral("Korzystając z wyszukiwarki wskaż film opisujący plik:")));
    plik->addWidget(ui_.Label7, 1);
    plik->addWidget(ui_.Label9, 0, Qt::AlignTop);

    ui_.Label8 = new TLinkLabel(QStringLiteral("dodaj nowa pozycję"));
    ui_.Label8->SetColor(LinkColor());
    connect(ui_.Label8, &TLinkLabel::clicked, this, [this] {
        // plik_ is read when the link is clicked, not when it is connected, so the current file
        // name goes with the page request. From the tray that name is empty.
        desktop_.OpenUrl(ServicePageUrl("index.php", {{"dz", "24"}, {"film", plik_}}));
    });
    auto* dodaj = new QHBoxLayout;
    dodaj->addWidget(new QLabel(QStringLiteral("W przypadku braku odpowiedniego filmu w bazie")));
    dodaj->addWidget(ui_.Label8);
    dodaj->addStretch();

    auto* layout = new QVBoxLayout(naglowek);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(4);
    layout->addLayout(plik);
    layout->addLayout(dodaj);
    layout->addWidget(CreatePola());
    return naglowek;
}

// Title, year and kind: each change may start a search.
QWidget* TwyszukiwarkaFrm::CreatePola() {
    auto* pola = new QWidget;
    ui_.LabeledEdit1 = new QLineEdit;
    ui_.LabeledEdit1->setMinimumWidth(ui_.LabeledEdit1->fontMetrics().averageCharWidth() * 20);
    ui_.LabeledEdit2 = new QLineEdit;
    ui_.LabeledEdit2->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), ui_.LabeledEdit2));
    ui_.LabeledEdit2->setFixedWidth(
        ui_.LabeledEdit2->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    ui_.ComboBox1 = new QComboBox;
    // The combo index goes to ZmianaRodzaju unchanged, and UstawPlik sets it from rfSerial and
    // rfWszystko. The order of these items is therefore tied to those constants.
    ui_.ComboBox1->addItems(
        {QStringLiteral("Film & Serial"), QStringLiteral("Serial"), QStringLiteral("Film")});
    const auto label = [](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text));
        l->setBuddy(buddy);
        return l;
    };
    auto* layout = new QHBoxLayout(pola);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(label("Tytul:", ui_.LabeledEdit1));
    layout->addWidget(ui_.LabeledEdit1, 1);
    layout->addSpacing(16);
    layout->addWidget(label("Rok:", ui_.LabeledEdit2));
    layout->addWidget(ui_.LabeledEdit2);
    layout->addSpacing(16);
    layout->addWidget(label("Rodzaj:", ui_.ComboBox1));
    layout->addWidget(ui_.ComboBox1);
    // textChanged also fires for setText, so the fields filled in UstawPlik reach the searcher as
    // well.
    connect(ui_.LabeledEdit1, &QLineEdit::textChanged, this,
            [this](const QString& text) { szukaj_.ZmianaTytulu(text.toStdString()); });
    connect(ui_.LabeledEdit2, &QLineEdit::textChanged, this,
            [this](const QString& text) { szukaj_.ZmianaRoku(text.toStdString()); });
    connect(ui_.ComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int index) { szukaj_.ZmianaRodzaju(index); });
    return pola;
}

// The place of the results: nothing before a search, then the searching panel, the matches, or the
// message that none were found (or why the search gave up).
QWidget* TwyszukiwarkaFrm::CreateWyniki() {
    auto* trwa = new QLabel(QStringLiteral("Trwa wyszukiwanie, proszę czekać"));
    ui_.ProgressBar1 = new QProgressBar;
    ui_.ProgressBar1->setRange(0, TWyszukiwarka::kMaxPostep);
    ui_.ProgressBar1->setTextVisible(false);
    // The bar is half again as wide as the "searching" text above it.
    ui_.ProgressBar1->setMinimumWidth(trwa->sizeHint().width() * 3 / 2);
    ui_.TrwaWyszukiwanie_panel = Panel(trwa, ui_.ProgressBar1);

    ui_.Komunikat = new QLabel;
    // Plain text shows error texts from the searcher literally, never as markup.
    ui_.Komunikat->setTextFormat(Qt::PlainText);
    ui_.Nieznaleziono_panel = Panel(ui_.Komunikat);

    ui_.ScrollBox1 = new TListaWynikow;
    connect(ui_.ScrollBox1, &TListaWynikow::Wybrano, this, &TwyszukiwarkaFrm::Wybierz);
    connect(ui_.ScrollBox1, &TListaWynikow::Link, this, &TwyszukiwarkaFrm::OtworzLink);

    ui_.Wyniki = new QStackedWidget;
    // The blank page is added first and so is shown until the first search.
    for (QWidget* page : {new QWidget, ui_.TrwaWyszukiwanie_panel, ui_.Nieznaleziono_panel,
                          static_cast<QWidget*>(ui_.ScrollBox1)})
        ui_.Wyniki->addWidget(page);
    return ui_.Wyniki;
}

// A new file drops the previous pick and cover. For a series name the searcher gets the kind first
// without searching, so the combo change that follows finds it already set. Year and kind are
// filled before the title, so the title's change reaches a searcher that already holds both.
void TwyszukiwarkaFrm::UstawPlik(const std::string& fileName) {
    wybranyFilm_.clear();
    wybrana_okladka = QPixmap();
    plik_ = fileName;
    if (NazwaSerialu(fileName)) {
        szukaj_.UstawRodzajBezSzukania(rfSerial);
        ui_.ComboBox1->setCurrentIndex(rfSerial);
    } else {
        ui_.ComboBox1->setCurrentIndex(rfWszystko);
    }
    ui_.LabeledEdit2->setText(Tekst(RokZNazwyPliku(fileName)));
    ui_.Label7->SetFullText(Tekst(fileName));
    ui_.LabeledEdit1->setText(Tekst(tytul_z_nazwy_pliku(fileName)));
}

std::string TwyszukiwarkaFrm::wybierz_film_dla_pliku(const std::string& fileName) {
    // If a modal run is already open for another file, the call returns empty at once and leaves
    // that run untouched.
    if (isModal() && isVisible())
        return {};
    hide(); // shown from the tray: now it is asked for a file, and waits for the answer
    UstawPlik(fileName);
    // Only an accepted dialog returns wybranyFilm_. It is empty after a "Yes" in reject, and
    // kWrocDoModeracji after a "No".
    return exec() == QDialog::Accepted ? wybranyFilm_ : std::string();
}

void TwyszukiwarkaFrm::PokazKatalog() {
    // The fields are cleared only when the window is hidden. An open window, modal or not, is just
    // brought to front with its contents kept.
    if (!isVisible()) {
        UstawPlik({});
        show();
    }
    raise();
    activateWindow();
}

void TwyszukiwarkaFrm::showEvent(QShowEvent* event) {
    // The window is centred again on every show.
    CenterOnScreen(*this);
    QDialog::showEvent(event);
}

void TwyszukiwarkaFrm::reject() {
    // The question is asked only while a file is set and nothing has been chosen. From the tray,
    // plik_ is empty and the window closes plainly.
    if (wybranyFilm_.empty() && !plik_.empty()) {
        const std::string pytanie =
            "Czy na pewno nie jesteś w stanie przypisać pliku \"" + plik_ + "\" do konkretnego filmu?" +
            "\r\n\r\n" + "WYBIERZ TAK: aby zamknąć wyszukiwarkę i przejść do moderacji następnych napisów." +
            "\r\n\r\n" + "WYBIERZ NIE: aby powrócić do okienka moderacji obecnych napisów (" + plik_ + ")." +
            "\r\n\r\n" + "WYBIERZ ANULUJ: aby nie zamykać wyszukiwarki.";
        switch (ShowMessage(TMessageKind::Confirmation, pytanie, TMessageButtons::YesNoCancel, this)) {
        case TMessageAnswer::Yes:
            accept();
            return;
        case TMessageAnswer::No:
            wybranyFilm_ = kWrocDoModeracji;
            accept();
            return;
        // Cancel, or any other answer, keeps the window open.
        default:
            return;
        }
    }
    QDialog::reject();
}

bool TwyszukiwarkaFrm::eventFilter(QObject* watched, QEvent* event) {
    // The double click on the invisible label is consumed after toggling the log's visibility.
    if (watched == ui_.Label9 && event->type() == QEvent::MouseButtonDblClick) {
        ui_.Memo1->setVisible(!ui_.Memo1->isVisible());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TwyszukiwarkaFrm::PokazSzukanie() {
    // A 0..0 range makes the bar an indeterminate busy indicator. UstawPostep and PokazBlad
    // restore the real range.
    ui_.ProgressBar1->setRange(0, 0); // busy until an attempt runs
    ui_.Wyniki->setCurrentWidget(ui_.TrwaWyszukiwanie_panel);
}

void TwyszukiwarkaFrm::UstawPostep(int pozycja) {
    ui_.ProgressBar1->setRange(0, TWyszukiwarka::kMaxPostep);
    ui_.ProgressBar1->setValue(pozycja);
}

void TwyszukiwarkaFrm::UruchomTimer(int ms) {
    ui_.Timer1->start(ms);
}

void TwyszukiwarkaFrm::ZatrzymajTimer() {
    ui_.Timer1->stop();
}

// The list is refilled first. Each row then asks the cache synchronously, and rows without a
// cached cover wait for the covers timer. That timer is started whether or not anything was found.
void TwyszukiwarkaFrm::PokazWyniki() {
    const std::vector<TFilmItem>& wyniki = szukaj_.Wyniki();
    ui_.ScrollBox1->Ustaw(wyniki);
    for (std::size_t i = 0; i < wyniki.size(); ++i) {
        Loguj("odpytuje cache o okladke");
        if (const TRgbImage* okladka = szukaj_.Cache().zwroc_okladke(wyniki[i].OkladkaURL)) {
            ui_.ScrollBox1->UstawOkladke(i, Obrazek(*okladka, TRow_result_frame::kRozmiarOkladki));
            Loguj("koniec pracy cache - okladka byla w cache");
        } else {
            Loguj("koniec pracy cache - brak okladki");
        }
    }
    if (wyniki.empty()) {
        ui_.Komunikat->setText(
            QStringLiteral("Nie znaleziono filmów spełniających\npodane przez Ciebie kryteria..."));
        ui_.Wyniki->setCurrentWidget(ui_.Nieznaleziono_panel);
    } else {
        ui_.Wyniki->setCurrentWidget(ui_.ScrollBox1);
    }
    ui_.Wczytaj_okladki_Timer->start();
}

void TwyszukiwarkaFrm::PokazBlad(const std::string& tekst) {
    // After a failure the bar is reset to an empty, determinate state, and the reason replaces the
    // "nothing found" text.
    ui_.ProgressBar1->setRange(0, TWyszukiwarka::kMaxPostep);
    ui_.ProgressBar1->setValue(0);
    ui_.Komunikat->setText(Tekst(tekst));
    ui_.Wyniki->setCurrentWidget(ui_.Nieznaleziono_panel);
}

// The newest entry goes on top. For "watek uruchomiony" a blank line is inserted first, then the
// entry above it. A log of "A" becomes "12:00:01 watek uruchomiony", a blank line, then "A", which
// separates each run from the older lines.
void TwyszukiwarkaFrm::Loguj(const std::string& tekst) {
    QTextCursor top(ui_.Memo1->document());
    top.movePosition(QTextCursor::Start);
    if (tekst == "watek uruchomiony")
        top.insertText(QStringLiteral("\n"));
    top.movePosition(QTextCursor::Start);
    top.insertText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') +
                   Tekst(tekst) + QLatin1Char('\n'));
}

void TwyszukiwarkaFrm::WczytajOkladki() {
    Loguj("odswiezam liste okladek");
    const bool wszystkie = szukaj_.WczytajOkladki([this](std::size_t i, const TRgbImage& okladka) {
        // A cover for an index beyond the current list, or for a row that already shows one, is
        // dropped. Covers set in PokazWyniki are therefore not made again.
        if (i < ui_.ScrollBox1->Ile() && !ui_.ScrollBox1->MaOkladke(i))
            ui_.ScrollBox1->UstawOkladke(i, Obrazek(okladka, TRow_result_frame::kRozmiarOkladki));
    });
    if (wszystkie) {
        ui_.Wczytaj_okladki_Timer->stop();
        Loguj("wczytano wszystkie okladki");
    }
}

void TwyszukiwarkaFrm::Wybierz(int tag) {
    const auto index = static_cast<std::size_t>(tag);
    // The tag comes from the list. A negative tag turns into a huge size_t, so -1 also fails this
    // check and is ignored.
    if (index >= szukaj_.Wyniki().size())
        return;
    const TFilmItem& film = szukaj_.Wyniki()[index];
    const std::string pytanie = "Czy potwierdzasz wybór filmu:\r\n\r\n\"" + OpisTytulu(film) + "\"";
    if (ShowMessage(TMessageKind::Confirmation, pytanie, TMessageButtons::YesNo, this) != TMessageAnswer::Yes)
        return;
    wybranyFilm_ = film.Id;
    const TRgbImage* okladka = szukaj_.Cache().zwroc_okladke(film.OkladkaURL);
    // The cover comes from the cache when it is there; otherwise the dialog keeps whatever the row
    // is showing.
    wybrana_okladka = okladka ? PixmapOf(*okladka) : ui_.ScrollBox1->Okladka(index);
    accept();
}

void TwyszukiwarkaFrm::OtworzLink(int tag, std::optional<TLinkSerwis> serwis) {
    const auto index = static_cast<std::size_t>(tag);
    if (index >= szukaj_.Wyniki().size())
        return;
    const TFilmItem& film = szukaj_.Wyniki()[index];
    // With a site, that site's link for the movie opens. Without one, the service's own page for
    // the movie's id opens (dz = 22).
    desktop_.OpenUrl(serwis ? film.Linki[*serwis]
                            : ServicePageUrl("index.php", {{"dz", "22"}, {"id", film.Id}}));
}

} // namespace subvane::forms
