#include "ui/forms/wyszukiwarkaFrm.h"

#include "app/ServicePages.h"
#include "platform/Desktop.h"
#include "platform/forms/MessageBox.h"
#include "ui/TytulZNazwyPliku.h"
#include "ui/forms/Row_result_frame.h"
#include "ui/forms/WyszukiwarkaObrazki.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace subvane::forms {

namespace {

constexpr int kSzerokosc = 771, kWysokosc = 620, kNaglowek = 70, kLog = 150;

QString Tekst(const std::string& text) {
    return QString::fromStdString(text);
}

QLabel* Etykieta(const QString& text, QWidget* parent, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// A panel in the middle of the results' area.
QWidget* Panel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setGeometry(0, kNaglowek + 150, kSzerokosc, 120);
    auto* layout = new QVBoxLayout(panel);
    layout->setAlignment(Qt::AlignCenter);
    return panel;
}

} // namespace

TwyszukiwarkaFrm::TwyszukiwarkaFrm(TCache_okladek& cache, TDesktop& desktop, THttpGet get)
    : QDialog(nullptr,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      desktop_(desktop), szukaj_(*this, cache, std::move(get)) {
    setWindowTitle(QStringLiteral("Katalog"));
    setFixedSize(kSzerokosc, kWysokosc);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    // header
    auto* naglowek = new QWidget(this);
    naglowek->setGeometry(0, 0, kSzerokosc, kNaglowek);
    QPalette tlo = naglowek->palette();
    tlo.setBrush(QPalette::Window, QBrush(TloGora()));
    naglowek->setPalette(tlo);
    naglowek->setAutoFillBackground(true);
    QLabel* wskaz =
        Etykieta(QStringLiteral("Korzystając z wyszukiwarki wskaż film opisujący plik:"), naglowek, 10, 6);
    Label7 = Etykieta(QString(), naglowek, wskaz->geometry().right() + 6, 6);
    QFont bold = Label7->font();
    bold.setBold(true);
    Label7->setFont(bold);
    Label7->setTextFormat(Qt::PlainText);
    QLabel* brak =
        Etykieta(QStringLiteral("W przypadku braku odpowiedniego filmu w bazie"), naglowek, 10, 24);
    Label8 = Etykieta(QStringLiteral("<a href=\"#\">dodaj nowa pozycję</a>"), naglowek,
                      brak->geometry().right() + 5, 24);
    Label8->setCursor(Qt::PointingHandCursor);
    connect(Label8, &QLabel::linkActivated, this, [this] {
        desktop_.OpenUrl(ServicePageUrl("index.php", {{"dz", "24"}, {"film", Label7->text().toStdString()}}));
    });
    Label9 = new QLabel(naglowek);
    Label9->setGeometry(kSzerokosc - 14, 2, 12, 12);
    Label9->installEventFilter(this);

    const int poleY = 43;
    QLabel* tytul = Etykieta(QStringLiteral("Tytul:"), naglowek, 10, poleY + 3);
    LabeledEdit1 = new QLineEdit(naglowek);
    LabeledEdit1->setGeometry(tytul->geometry().right() + 6, poleY, 330, 22);
    QLabel* rok =
        Etykieta(QStringLiteral("Rok:"), naglowek, LabeledEdit1->geometry().right() + 16, poleY + 3);
    LabeledEdit2 = new QLineEdit(naglowek);
    LabeledEdit2->setGeometry(rok->geometry().right() + 6, poleY, 52, 22);
    LabeledEdit2->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), this));
    QLabel* rodzaj =
        Etykieta(QStringLiteral("Rodzaj:"), naglowek, LabeledEdit2->geometry().right() + 16, poleY + 3);
    ComboBox1 = new QComboBox(naglowek);
    ComboBox1->addItems({QStringLiteral("Film & Serial"), QStringLiteral("Serial"), QStringLiteral("Film")});
    ComboBox1->setGeometry(rodzaj->geometry().right() + 6, poleY - 1, 130, 24);
    connect(LabeledEdit1, &QLineEdit::textChanged, this,
            [this](const QString& text) { szukaj_.ZmianaTytulu(text.toStdString()); });
    connect(LabeledEdit2, &QLineEdit::textChanged, this,
            [this](const QString& text) { szukaj_.ZmianaRoku(text.toStdString()); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int index) { szukaj_.ZmianaRodzaju(index); });

    // results
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setGeometry(0, kNaglowek, kSzerokosc, kWysokosc - kNaglowek);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->verticalScrollBar()->setSingleStep(TRow_result_frame::kWysokosc / 2);
    lista_ = new QWidget;
    lista_->setAutoFillBackground(true);
    lista_->setPalette(white);
    lista_->installEventFilter(this);
    ScrollBox1->setWidget(lista_);
    ScrollBox1->hide();

    TrwaWyszukiwanie_panel = Panel(this);
    auto* trwa = new QLabel(QStringLiteral("Trwa wyszukiwanie, proszę czekać"), TrwaWyszukiwanie_panel);
    trwa->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(TrwaWyszukiwanie_panel);
    ProgressBar1->setRange(0, TWyszukiwarka::kMaxPostep);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedWidth(300);
    TrwaWyszukiwanie_panel->layout()->addWidget(trwa);
    TrwaWyszukiwanie_panel->layout()->addWidget(ProgressBar1);
    TrwaWyszukiwanie_panel->hide();

    Nieznaleziono_panel = Panel(this);
    auto* brakFilmow =
        new QLabel(QStringLiteral("Nie znaleziono filmów spełniających\npodane przez Ciebie kryteria..."),
                   Nieznaleziono_panel);
    brakFilmow->setAlignment(Qt::AlignCenter);
    Nieznaleziono_panel->layout()->addWidget(brakFilmow);
    Nieznaleziono_panel->hide();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setGeometry(0, kWysokosc - kLog, kSzerokosc, kLog);
    Memo1->hide();

    AnulujButton = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujButton->setGeometry(-200, -200, 75, 25);
    AnulujButton->setAutoDefault(false);
    connect(AnulujButton, &QPushButton::clicked, this, &TwyszukiwarkaFrm::reject);

    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, [this] { szukaj_.TimerSzukania(); });
    Wczytaj_okladki_Timer = new QTimer(this);
    Wczytaj_okladki_Timer->setInterval(500);
    connect(Wczytaj_okladki_Timer, &QTimer::timeout, this, &TwyszukiwarkaFrm::WczytajOkladki);
}

TwyszukiwarkaFrm::~TwyszukiwarkaFrm() = default;

void TwyszukiwarkaFrm::UstawPlik(const std::string& fileName) {
    wybranyFilm_.clear();
    wybrana_okladka = QPixmap();
    plik_ = fileName;
    if (NazwaSerialu(fileName)) {
        szukaj_.UstawRodzajBezSzukania(rfSerial);
        ComboBox1->setCurrentIndex(rfSerial);
    } else {
        ComboBox1->setCurrentIndex(rfWszystko);
    }
    LabeledEdit2->setText(Tekst(RokZNazwyPliku(fileName)));
    Label7->setText(Tekst(fileName));
    Label7->adjustSize();
    LabeledEdit1->setText(Tekst(tytul_z_nazwy_pliku(fileName)));
}

std::string TwyszukiwarkaFrm::wybierz_film_dla_pliku(const std::string& fileName) {
    if (isModal() && isVisible())
        return {};
    hide(); // shown from the tray: now it is asked for a file, and waits for the answer
    UstawPlik(fileName);
    return exec() == QDialog::Accepted ? wybranyFilm_ : std::string();
}

void TwyszukiwarkaFrm::PokazKatalog() {
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    UstawPlik({});
    show();
    raise();
    activateWindow();
}

void TwyszukiwarkaFrm::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TwyszukiwarkaFrm::reject() {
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
        default:
            return;
        }
    }
    QDialog::reject();
}

bool TwyszukiwarkaFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label9 && event->type() == QEvent::MouseButtonDblClick) {
        Memo1->setVisible(!Memo1->isVisible());
        if (Memo1->isVisible())
            Memo1->raise();
        return true;
    }
    if (watched == lista_ && event->type() == QEvent::Resize)
        UlozWiersze();
    return QDialog::eventFilter(watched, event);
}

void TwyszukiwarkaFrm::PokazSzukanie() {
    ScrollBox1->hide();
    Nieznaleziono_panel->hide();
    ProgressBar1->setRange(0, 0); // busy until a thread runs
    TrwaWyszukiwanie_panel->show();
}

void TwyszukiwarkaFrm::UstawPostep(int pozycja) {
    ProgressBar1->setRange(0, TWyszukiwarka::kMaxPostep);
    ProgressBar1->setValue(pozycja);
}

void TwyszukiwarkaFrm::UruchomTimer(int ms) {
    Timer1->start(ms);
}

void TwyszukiwarkaFrm::ZatrzymajTimer() {
    Timer1->stop();
}

void TwyszukiwarkaFrm::PokazWyniki() {
    BudujWiersze();
}

void TwyszukiwarkaFrm::Loguj(const std::string& tekst) {
    QTextCursor top(Memo1->document());
    top.movePosition(QTextCursor::Start);
    if (tekst == "watek uruchomiony")
        top.insertText(QStringLiteral("\n"));
    top.movePosition(QTextCursor::Start);
    top.insertText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') +
                   Tekst(tekst) + QLatin1Char('\n'));
}

void TwyszukiwarkaFrm::BudujWiersze() {
    Nieznaleziono_panel->hide();
    for (TRow_result_frame* wiersz : wiersze_)
        delete wiersz;
    wiersze_.clear();
    const std::vector<TFilmItem>& wyniki = szukaj_.Wyniki();
    for (std::size_t i = 0; i < wyniki.size(); ++i) {
        auto* wiersz = new TRow_result_frame(wyniki[i], static_cast<int>(i), lista_);
        connect(wiersz, &TRow_result_frame::Wybrano, this, &TwyszukiwarkaFrm::Wybierz);
        connect(wiersz, &TRow_result_frame::Link, this, &TwyszukiwarkaFrm::OtworzLink);
        Loguj("odpytuje cache o okladke");
        if (const TJpegImage* okladka = szukaj_.Cache().zwroc_okladke(wyniki[i].OkladkaURL)) {
            wiersz->UstawOkladke(Obrazek(okladka->Bitmap(), TRow_result_frame::kRozmiarOkladki));
            Loguj("koniec pracy cache - okladka byla w cache");
        } else {
            Loguj("koniec pracy cache - brak okladki");
        }
        wiersze_.push_back(wiersz);
    }
    lista_->setMinimumHeight(static_cast<int>(wiersze_.size()) * TRow_result_frame::kWysokosc + 1);
    UlozWiersze();
    for (TRow_result_frame* wiersz : wiersze_)
        wiersz->show();
    ScrollBox1->verticalScrollBar()->setValue(0);
    TrwaWyszukiwanie_panel->hide();
    ScrollBox1->setVisible(!wiersze_.empty());
    Nieznaleziono_panel->setVisible(wiersze_.empty());
    Wczytaj_okladki_Timer->start();
}

// Rows as wide as the list, one under the other from the top + 1.
void TwyszukiwarkaFrm::UlozWiersze() {
    for (std::size_t i = 0; i < wiersze_.size(); ++i)
        wiersze_[i]->setGeometry(0, TRow_result_frame::kWysokosc * static_cast<int>(i) + 1, lista_->width(),
                                 TRow_result_frame::kWysokosc);
}

void TwyszukiwarkaFrm::WczytajOkladki() {
    Loguj("odswiezam liste okladek");
    const QPixmap& domyslna = DomyslnaOkladka();
    const bool wszystkie = szukaj_.WczytajOkladki([&](std::size_t i, const TJpegImage& okladka) {
        if (i < wiersze_.size() && wiersze_[i]->Okladka().cacheKey() == domyslna.cacheKey())
            wiersze_[i]->UstawOkladke(Obrazek(okladka.Bitmap(), TRow_result_frame::kRozmiarOkladki));
    });
    if (wszystkie) {
        Wczytaj_okladki_Timer->stop();
        Loguj("wczytano wszystkie okladki");
    }
}

void TwyszukiwarkaFrm::Wybierz(int tag) {
    const auto index = static_cast<std::size_t>(tag);
    if (index >= wiersze_.size() || index >= szukaj_.Wyniki().size())
        return;
    const std::string pytanie =
        "Czy potwierdzasz wybór filmu:\r\n\r\n\"" + wiersze_[index]->Tytul_Label().toStdString() + "\"";
    if (ShowMessage(TMessageKind::Confirmation, pytanie, TMessageButtons::YesNo, this) != TMessageAnswer::Yes)
        return;
    wybranyFilm_ = szukaj_.Wyniki()[index].Id;
    wybrana_okladka = wiersze_[index]->Okladka();
    accept();
}

void TwyszukiwarkaFrm::OtworzLink(int tag, std::optional<TLinkSerwis> serwis) {
    const auto index = static_cast<std::size_t>(tag);
    if (index >= szukaj_.Wyniki().size())
        return;
    const TFilmItem& film = szukaj_.Wyniki()[index];
    desktop_.OpenUrl(serwis ? film.Linki[*serwis]
                            : ServicePageUrl("index.php", {{"dz", "22"}, {"id", film.Id}}));
}

} // namespace subvane::forms
