#include "ui/forms/BaloonFrm.h"

#include "platform/forms/MessageBox.h"
#include "settings/Settings.h"
#include "subtitles/VideoExtensions.h"
#include "ui/BaloonLayout.h"
#include "ui/SkinKeys.h"
#include "ui/forms/Reklama2Form.h"
#include "ui/forms/SkinImage.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

#include <filesystem>

namespace subvane::forms {
namespace {

void NotReady() {
    ShowMessage(TMessageKind::Information, "Opcja jeszcze niedostępna", TMessageButtons::Ok);
}

} // namespace

void TBaloonHost::PrzypiszFilm(TWynikPoszukiwan&) {
    NotReady();
}
void TBaloonHost::ZglosBledneSkojarzenie(TWynikPoszukiwan&) {
    NotReady();
}
void TBaloonHost::ZglosZleNapisy(TWynikPoszukiwan&) {
    NotReady();
}

TBaloonFrm::TBaloonFrm(TBaloonHost& host, TDesktop& desktop)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), host_(host),
      desktop_(desktop) {
    setWindowTitle(QStringLiteral("Subvane"));
    setAcceptDrops(true);
    resize(468, 240);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);

    const auto image = [this](TSkinImage::TFit fit = TSkinImage::TFit::AutoSize) {
        auto* i = new TSkinImage(this, fit);
        i->setToolTipDuration(2500);
        return i;
    };
    const auto label = [this] {
        auto* l = new TSkinLabel(this);
        l->setTextFormat(Qt::PlainText); // file names and authors are shown as they are, never as markup
        l->setToolTipDuration(2500);
        return l;
    };
    // Created bottom to top: the background first.
    Image1 = image(TSkinImage::TFit::Crop);
    Image1->setGeometry(0, 0, 468, 240);
    OkladkaImage = image(TSkinImage::TFit::Stretch);
    OkladkaImage->setGeometry(15, 15, 150, 200);
    ReportCoverImage = image();
    RatingEmptyImage = image(TSkinImage::TFit::Stretch);
    RatingFullImage = image(TSkinImage::TFit::Crop);
    FlagaImage = image();
    NazwaPlikuLabel = label();
    IloscPlikowLabel = label();
    przewinWsteczImage = image();
    PrzewinDalejImage = image();
    for (auto& icon : Ikonki) {
        icon = image();
        icon->setCursor(Qt::PointingHandCursor);
    }
    TlumaczLabel = label();
    for (TSkinLabel** l : {&RozmiarNLabel, &RozmiarFLabel, &RozdzNLabel, &RozdzFLabel, &CzasNLabel,
                           &CzasFLabel, &FPSNLabel, &FPSFLabel, &FormatNLabel, &FormatFLabel})
        *l = label();
    for (TSkinImage** i : {&przewinWsteczCzasImage, &przewinDalejCzasImage, &PrzewinWsteczFPSImage,
                           &PrzewinDalejFPSImage, &PrzewinWsteczFormatImage, &PrzewinDalejFormatImage}) {
        *i = image();
        (*i)->setCursor(Qt::PointingHandCursor);
    }
    PasekPustyImage = image(TSkinImage::TFit::Stretch);
    PasekPelnyImage = image(TSkinImage::TFit::Crop);
    ReportSubsImage = image();
    WyszukiwanieImage = image();
    PowiadomienieImage = image();
    XImage = image(TSkinImage::TFit::Stretch);
    XImage->resize(17, 17);
    HelpImage = image();
    for (QWidget* w : std::initializer_list<QWidget*>{
             OkladkaImage, RatingEmptyImage, RatingFullImage, ReportCoverImage, ReportSubsImage,
             WyszukiwanieImage, PowiadomienieImage, XImage, HelpImage, NazwaPlikuLabel, TlumaczLabel})
        w->setCursor(Qt::PointingHandCursor);
    ReportCoverImage->setToolTipDuration(10000); // these hints are long: they stay longer
    ReportSubsImage->setToolTipDuration(10000);
    for (QWidget* child : findChildren<QWidget*>())
        child->hide();
    Image1->show();

    PodwKlikTimer = new QTimer(this);
    PodwKlikTimer->setInterval(500);
    PodwKlikTimer->setSingleShot(true);

    // The right-click menu of the background and the texts is the tray menu.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& at) {
            if (QMenu* menu = host_.MenuZasobnika())
                menu->popup(w->mapToGlobal(at));
        });
    }

    reklama_ = new TReklama2Form(Skorka_, desktop_);
    HelpPopupMenu = CreateHelpMenu();
    ConnectActions();

    try {
        Skorka_.LoadSkin(Setting(ustawienia::skorkaV2));
    } catch (const std::exception& e) {
        ShowMessage(TMessageKind::Error, e.what(), TMessageButtons::Ok);
    }
}

TBaloonFrm::~TBaloonFrm() {
    delete reklama_;
    delete HelpPopupMenu;
}

void TBaloonFrm::DodajWynik(std::shared_ptr<TWynikPoszukiwan> wynik, std::shared_ptr<TsvBanner> banner,
                            bool pokaz) {
    wyniki_.push_back(std::move(wynik));
    if (!reklama_->MaBaner() && banner) {
        reklama_->UstawBaner(std::move(banner));
        reklama_->OdswiezBaner();
    }
    aktualna_zakladka_ = static_cast<int>(wyniki_.size());
    if (pokaz && !isVisible())
        show();
    Odswiez();
}

void TBaloonFrm::Odswiez() {
    reklama_->OdswiezBaner();
    WyswietlWynik();
}

void TBaloonFrm::WyswietlWynik() {
    TWynikPoszukiwan* r = Biezacy();
    if (!r)
        return;
    try {
        Render(*r);
        ostatniBlad_.clear();
    } catch (const std::exception& e) {
        // A skin value that cannot be used (a colour that is none): said once, not at every activation.
        if (ostatniBlad_ != e.what()) {
            ostatniBlad_ = e.what();
            ShowMessage(TMessageKind::Error, e.what(), TMessageButtons::Ok, this);
        }
    }
}

void TBaloonFrm::przewin_dalej() {
    if (wyniki_.empty())
        return;
    aktualna_zakladka_ = aktualna_zakladka_ % static_cast<int>(wyniki_.size()) + 1;
    WyswietlWynik();
}

void TBaloonFrm::przewin_wstecz() {
    if (wyniki_.empty())
        return;
    aktualna_zakladka_ = aktualna_zakladka_ <= 1 ? static_cast<int>(wyniki_.size()) : aktualna_zakladka_ - 1;
    WyswietlWynik();
}

void TBaloonFrm::ZmienSkorke(const std::string& name) {
    Skorka_.LoadSkin(name);
    Odswiez();
    UstawWymiaryOkienka();
    reklama_->FormShow();
}

void TBaloonFrm::UstawWymiaryOkienka() {
    const TSkin& s = Skorka_;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const TPlacement p = subvane::UstawWymiaryOkienka(
        {area.x(), area.y(), area.width(), area.height()}, s[skorka::okno_glowne_szerokosc],
        s[skorka::okno_glowne_wysokosc], s[skorka::reklama_szerokosc], s[skorka::reklama_wysokosc],
        s[skorka::reklama_na_gorze]);
    setGeometry(p.balloon.left, p.balloon.top, p.balloon.width, p.balloon.height);
    Image1->resize(p.balloon.width, p.balloon.height);
    reklama_->setGeometry(p.strip.left, p.strip.top, p.strip.width, p.strip.height);
    reklama_->UmiescBaner(s[skorka::banner_left], s[skorka::banner_top]);
}

void TBaloonFrm::Send2Top() {
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(reklama_)})
        if (w->isVisible())
            w->raise();
}

void TBaloonFrm::PrzelaczWidocznosc() {
    if (wyniki_.empty())
        return;
    if (isVisible()) {
        close();
        return;
    }
    show();
    Send2Top();
}

void TBaloonFrm::showEvent(QShowEvent*) {
    UstawWymiaryOkienka();
    reklama_->show();
    WyswietlWynik();
}

void TBaloonFrm::closeEvent(QCloseEvent*) {
    reklama_->close();
}

void TBaloonFrm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        WyswietlWynik();
    QWidget::changeEvent(event);
}

void TBaloonFrm::wheelEvent(QWheelEvent* event) {
    if (event->angleDelta().y() < 0)
        przewin_dalej();
    else if (event->angleDelta().y() > 0)
        przewin_wstecz();
}

void TBaloonFrm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TBaloonFrm::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    Upuszczono(event->mimeData()->urls());
}

void TBaloonFrm::Upuszczono(const QList<QUrl>& urls) {
    if (urls.size() > 1) {
        ShowMessage(TMessageKind::Information, "Można otworzyć tylko jeden plik!", TMessageButtons::Ok, this);
        return;
    }
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return;
    const std::string path = urls.front().toLocalFile().toStdString();
    std::error_code ec;
    if (RozszerzenieObslugiwane(std::filesystem::path(path).extension().string()) ||
        std::filesystem::is_directory(path, ec))
        host_.PobierzNapisyUpuszczone(path);
}

} // namespace subvane::forms
