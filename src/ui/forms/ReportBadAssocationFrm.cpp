#include "ui/forms/ReportBadAssocationFrm.h"

#include "platform/ImageResources.h"
#include "platform/forms/BusyWindow.h"
#include "platform/forms/WindowLook.h"
#include "ui/forms/WyszukiwarkaObrazki.h"
#include "ui/forms/wyszukiwarkaFrm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace subvane::forms {

namespace {

constexpr QSize kOkladka(150, 200);

} // namespace

TReportBadAssocationFrm::TReportBadAssocationFrm(TwyszukiwarkaFrm& wyszukiwarka, TKonto konto)
    : QDialog(nullptr,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      wyszukiwarka_(wyszukiwarka), konto_(std::move(konto)) {
    setWindowTitle(QStringLiteral("Raportowanie błędnej okładki"));
    Opis = new QLabel(this);
    Opis->setWordWrap(true);
    Opis->setTextFormat(Qt::PlainText);
    Opis->setFixedWidth(2 * kOkladka.width() + 60);

    Image1 = new QLabel(this);
    Image1->setFixedSize(kOkladka);
    Image2 = new QLabel(this);
    Image2->setFixedSize(kOkladka);
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->setToolTip(QStringLiteral("Kliknij, aby wyszukać prawidłowy film"));
    Image2->installEventFilter(this);
    auto* strzalka = new QLabel(QStringLiteral("→"), this);
    QFont duza = strzalka->font();
    duza.setPixelSize(28);
    strzalka->setFont(duza);
    strzalka->setAlignment(Qt::AlignCenter);

    Button1 = new QPushButton(QStringLiteral("Anuluj"), this);
    Button2 = new QPushButton(QStringLiteral("Wyślij propozycję"), this);
    Button2->setDefault(true);
    SetCancelButton(*Button1);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, &TReportBadAssocationFrm::Button2Click);

    auto* obrazki = new QHBoxLayout;
    obrazki->addWidget(Image1);
    obrazki->addWidget(strzalka, 1);
    obrazki->addWidget(Image2);
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(Button1);
    przyciski->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);
    layout->addWidget(Opis);
    layout->addLayout(obrazki);
    layout->addLayout(przyciski);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TReportBadAssocationFrm::Wypelnij(const TWynikPoszukiwan& wynik) {
    raport_.FileHash = wynik.video_file->HashSubvane();
    raport_.VideoFileName = std::filesystem::path(wynik.video_file->FileName()).filename().string();
    raport_.MovieID.clear();
    Opis->setText(QString::fromStdString(OpisSkojarzenia(raport_, wynik.film ? wynik.film->film_tytul : "")));
    const bool okladka = wynik.film && !wynik.film->Okladka.Empty();
    Image1->setPixmap(okladka ? Obrazek(wynik.film->Okladka.Bitmap(), kOkladka)
                              : Obrazek(DecodeJpeg(BrakOkladkiJpeg()), kOkladka));
    Image2->setPixmap(Pytajnik());
}

bool TReportBadAssocationFrm::ShowFor(const TWynikPoszukiwan& wynik) {
    if (!wynik.video_file)
        return false;
    Wypelnij(wynik);
    adjustSize();
    CenterOnScreen(*this);
    exec();
    return true;
}

bool TReportBadAssocationFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image2 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Image2Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TReportBadAssocationFrm::Image2Click() {
    const std::string id = wyszukiwarka_.wybierz_film_dla_pliku(raport_.VideoFileName);
    if (!WybranoFilm(id))
        return;
    raport_.MovieID = id;
    Image2->setPixmap(
        wyszukiwarka_.wybrana_okladka.scaled(kOkladka, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void TReportBadAssocationFrm::Button2Click() {
    if (raport_.MovieID.empty()) {
        ShowMessage(TMessageKind::Warning, BrakProponowanegoFilmu(raport_), TMessageButtons::Ok, this);
        return;
    }
    auto api = std::make_shared<TApiSubvane>();
    PrzygotujZgloszenie(*api, raport_);
    konto_.Wyslij(this, api, [this, api](bool odpowiedz) {
        const TKomunikat komunikat = WynikZgloszenia(odpowiedz, *api);
        ShowMessage(RodzajKomunikatu(komunikat.rodzaj), komunikat.tekst, TMessageButtons::Ok, this);
        if (odpowiedz)
            accept();
    });
}

} // namespace subvane::forms
