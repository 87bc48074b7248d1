#include "service/forms/ReportBadSubsFrm.h"

#include "platform/ImageResources.h"
#include "platform/forms/BusyWindow.h"
#include "platform/forms/LinkLabel.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/PlainText.h"
#include "platform/forms/WindowLook.h"
#include "service/RaportZlychNapisow.h"
#include "service/forms/ServiceRequest.h"
#include "service/forms/ZalogujFrm.h"
#include "settings/Settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace subvane::forms {
namespace {

constexpr int kOkladkaSzerokosc = 150;
constexpr int kOkladkaWysokosc = 200;

// A report and the request that carries it, alive together for the length of the request.
struct TWysylka {
    tReportBadSubs raport;
    TApiSubvane api;
};

void Pomaluj(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

template <std::size_t N> QComboBox* ChoiceList(const std::array<const char*, N>& choices, QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (const char* choice : choices)
        box->addItem(QString::fromUtf8(choice));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(40);
    return box;
}

QPixmap Cover(const TsvMovie* film) {
    QImage image;
    if (film && !film->Okladka.Empty()) {
        const std::string jpeg = film->Okladka.Data();
        image.loadFromData(reinterpret_cast<const uchar*>(jpeg.data()), static_cast<int>(jpeg.size()));
    }
    if (image.isNull()) {
        const std::string& none = BrakOkladkiJpeg();
        image.loadFromData(reinterpret_cast<const uchar*>(none.data()), static_cast<int>(none.size()));
    }
    return QPixmap::fromImage(
        image.scaled(kOkladkaSzerokosc, kOkladkaWysokosc, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

TReportBadSubsFrm::TReportBadSubsFrm(QWidget* parent) : QDialog(parent, Qt::Dialog) {
    setWindowTitle(QStringLiteral("Raportowanie złych napisów"));
    setModal(true);

    okladka_ = new QLabel(this);
    okladka_->setFixedSize(kOkladkaSzerokosc, kOkladkaWysokosc);
    okladka_->setFrameShape(QFrame::Box);
    okladka_->setLineWidth(0);
    tytul_ = PlainLabel(this);
    tytul_->setWordWrap(true); // a long title does not widen the window
    Bold(*tytul_, 1.15);
    plikVideo_ = PlainLabel(this);
    formaty_ = PlainLabel(this);
    czasy_ = PlainLabel(this);
    jezyk_ = PlainLabel(this);
    for (QLabel* fact : {plikVideo_, formaty_, czasy_, jezyk_})
        fact->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* Label2 = new TLinkLabel(QStringLiteral("Porada (video) - błędne napisy"), this);
    connect(Label2, &TLinkLabel::clicked, this, &TReportBadSubsFrm::AdviceOpened);

    const char* pytania[] = {kPytanieProblem, kPytanieCzesc, kPytanieOdtwarzacz};
    for (std::size_t i = 0; i < Pytania.size(); ++i) {
        Pytania[i] = PlainLabel(this);
        Pytania[i]->setText(QString::fromUtf8(pytania[i]));
        Bold(*Pytania[i]);
    }
    Wybory = {ChoiceList(kProblemKinds, this), ChoiceList(kProblemPercents, this),
              ChoiceList(kProblemPlayers, this)};
    auto* komentarz = new QLabel(QStringLiteral("Dodatkowe informacje:"), this);
    Bold(*komentarz);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setTabChangesFocus(true);
    Memo1->setFixedHeight(70);

    Button1 = new QPushButton(QStringLiteral("Anuluj"), this);
    Button2 = new QPushButton(QStringLiteral("Wyślij raport"), this);
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    SetCancelButton(*Button1);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, &TReportBadSubsFrm::Button2Click);

    auto* facts = new QVBoxLayout;
    facts->setSpacing(4);
    facts->addWidget(tytul_);
    facts->addSpacing(4);
    for (QLabel* fact : {plikVideo_, formaty_, czasy_, jezyk_})
        facts->addWidget(fact);
    facts->addStretch();
    facts->addWidget(Label2);
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(okladka_, 0, Qt::AlignTop);
    top->addLayout(facts, 1);

    auto* form = new QVBoxLayout;
    form->setSpacing(4);
    for (std::size_t i = 0; i < Pytania.size(); ++i) {
        form->addWidget(Pytania[i]);
        form->addWidget(Wybory[i]);
        form->addSpacing(6);
    }
    form->addWidget(komentarz);
    form->addWidget(Memo1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TReportBadSubsFrm::ShowFor(TMediaInfo& video, const TNapisy* napisy, const std::string& lang,
                                const TsvMovie* film) {
    if (!LoginGate())
        return false;
    try {
        Wypelnij(video, napisy, lang, film);
    } catch (const std::exception& e) { // the video's facts cannot be read (the file is gone)
        ShowMessage(TMessageKind::Error, e.what(), TMessageButtons::Ok);
        return false;
    }
    const bool opening = !isVisible();
    show();
    if (opening)
        CenterOnScreen(*this);
    raise();
    activateWindow();
    emit AdviceOffered();
    return true;
}

void TReportBadSubsFrm::Wypelnij(TMediaInfo& video, const TNapisy* napisy, const std::string& lang,
                                 const TsvMovie* film) {
    raport_ = RaportDlaWyniku(video, napisy, lang);
    Memo1->clear();
    for (std::size_t i = 0; i < Pytania.size(); ++i) {
        Wybory[i]->setCurrentIndex(-1);
        Pomaluj(Pytania[i], Qt::black);
    }
    okladka_->setPixmap(Cover(film));
    const std::string tytul = film ? film->film_tytul : std::string();
    tytul_->setText(QStringLiteral("Raport: ") + QString::fromStdString(tytul));
    plikVideo_->setText(QStringLiteral("Plik video: ") + QString::fromStdString(raport_.VideoFile));
    formaty_->setText(
        QStringLiteral("Format napisów (baza): ") + QString::fromStdString(raport_.SubFormatDB) +
        QStringLiteral("   Format napisów (pobrany): ") + QString::fromStdString(raport_.SubFormatUser));
    czasy_->setText(QStringLiteral("Czas filmu: ") + QString::fromStdString(raport_.MovieDuration) +
                    QStringLiteral("   Czas napisów: ") + QString::fromStdString(raport_.SubDuration));
    jezyk_->setText(raport_.Lang == "PL" ? QStringLiteral("Oczekiwany język napisów: polski")
                                         : QStringLiteral("Oczekiwany język napisów: angielski"));
}

void TReportBadSubsFrm::Button2Click() {
    for (QLabel* pytanie : Pytania)
        Pomaluj(pytanie, Qt::black);
    raport_.ProblemKind = Wybory[0]->currentText().toStdString();
    raport_.ProblemPercent = Wybory[1]->currentText().toStdString();
    raport_.ProblemPlayer = Wybory[2]->currentText().toStdString();
    raport_.ProblemComment = Memo1->toPlainText().toStdString();
    if (auto brak = SprawdzRaport(raport_)) {
        Pomaluj(Pytania[static_cast<std::size_t>(brak->pytanie)], Qt::red);
        ShowMessage(TMessageKind::Warning, brak->ostrzezenie, TMessageButtons::Ok, this);
        return;
    }
    auto wysylka = std::make_shared<TWysylka>();
    wysylka->raport = raport_;
    wysylka->api.user_nick = Setting(ustawienia::nick);
    wysylka->api.user_password = Setting(ustawienia::pass);
    wysylka->api.SendReportBadSubs(&wysylka->raport);
    RunServiceRequest(
        this, std::shared_ptr<TApiSubvane>(wysylka, &wysylka->api),
        [this, wysylka](const TRequestOutcome& outcome) {
            const TApiSubvane& api = wysylka->api;
            if (!outcome.answered) {
                ShowMessage(TMessageKind::Error, kBladPrzesylaniaRaportu, TMessageButtons::Ok, this);
            } else {
                if (api.StatusReportBadSubs)
                    ShowMessage(TMessageKind::Information, kRaportPrzeslany, TMessageButtons::Ok, this);
                else
                    ShowMessage(TMessageKind::Error, kRaportOdrzucony + api.ErrorReportBadSubs,
                                TMessageButtons::Ok, this);
                accept();
            }
            emit ReportFinished(outcome.answered);
        });
}

} // namespace subvane::forms
