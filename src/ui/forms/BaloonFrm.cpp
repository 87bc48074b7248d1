#include "ui/forms/BaloonFrm.h"

#include "app/VideoAdvice.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/NotificationWindow.h"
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

// Where the balloon goes when there is no screen at all: the work area of a common one.
constexpr QRect kObszarBezEkranu(0, 0, 1024, 768);

} // namespace

TBaloonFrm::TBaloonFrm(TBaloonHost& host, TDesktop& desktop)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), host_(host),
      desktop_(desktop), panel_(new QWidget(this)), reklama_(new TReklama2Form(skorka_, desktop, this)) {
    setWindowTitle(QStringLiteral("Subvane"));
    setAcceptDrops(true);
    // The corners are the skin's clear pixels where a compositor draws.
    setAttribute(Qt::WA_TranslucentBackground);
    // Shown after a download, it must not take the keyboard from the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    panel_->resize(kRozmiar);
    setFixedSize(kRozmiar);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    CreateControls();
    TrayMenuOnRightClick();
    HelpPopupMenu = CreateHelpMenu();
    ConnectActions();
    try {
        skorka_.LoadSkin(Setting(ustawienia::skorkaV2));
    } catch (const std::exception& e) {
        ShowMessage(TMessageKind::Error, e.what(), TMessageButtons::Ok);
    }
}

TBaloonFrm::~TBaloonFrm() = default;

// Created bottom to top, the background first; each where the skin's defaults put it until a skin
// renders a result. Only the background shows before that.
void TBaloonFrm::CreateControls() {
    const auto image = [this](TSkinImage::TFit fit = TSkinImage::TFit::AutoSize) {
        auto* i = new TSkinImage(panel_, fit);
        i->setToolTipDuration(kHintMs);
        return i;
    };
    const auto label = [this] {
        auto* l = new TSkinLabel(panel_);
        l->setTextFormat(Qt::PlainText); // file names and authors are shown as they are, never as markup
        l->setToolTipDuration(kHintMs);
        return l;
    };
    TBaloonControls& c = ui_;
    c.Image1 = image(TSkinImage::TFit::Crop);
    c.Image1->setGeometry(QRect(QPoint(0, 0), kRozmiar));
    c.OkladkaImage = image(TSkinImage::TFit::Stretch);
    c.OkladkaImage->setGeometry(skorka::okladka_left.def, skorka::okladka_top.def, skorka::okladka_width.def,
                                skorka::okladka_height.def);
    c.ReportCoverImage = image();
    c.RatingEmptyImage = image(TSkinImage::TFit::Stretch);
    c.RatingFullImage = image(TSkinImage::TFit::Crop);
    c.FlagaImage = image();
    c.NazwaPlikuLabel = label();
    c.IloscPlikowLabel = label();
    c.przewinWsteczImage = image();
    c.PrzewinDalejImage = image();
    for (auto& icon : c.Ikonki)
        icon = image();
    c.TlumaczLabel = label();
    for (TSkinLabel** l : {&c.RozmiarNLabel, &c.RozmiarFLabel, &c.RozdzNLabel, &c.RozdzFLabel, &c.CzasNLabel,
                           &c.CzasFLabel, &c.FPSNLabel, &c.FPSFLabel, &c.FormatNLabel, &c.FormatFLabel})
        *l = label();
    for (TSkinImage** i : {&c.przewinWsteczCzasImage, &c.przewinDalejCzasImage, &c.PrzewinWsteczFPSImage,
                           &c.PrzewinDalejFPSImage, &c.PrzewinWsteczFormatImage, &c.PrzewinDalejFormatImage})
        *i = image();
    c.PasekPustyImage = image(TSkinImage::TFit::Stretch);
    c.PasekPelnyImage = image(TSkinImage::TFit::Crop);
    c.ReportSubsImage = image();
    c.WyszukiwanieImage = image();
    c.PowiadomienieImage = image();
    c.XImage = image(TSkinImage::TFit::Stretch);
    c.XImage->resize(skorka::x_width.def, skorka::x_height.def);
    c.HelpImage = image();
    // What can be clicked shows the hand; the paging arrows only when there is something to page to.
    std::vector<QWidget*> clickable = {c.OkladkaImage,
                                       c.RatingEmptyImage,
                                       c.RatingFullImage,
                                       c.ReportCoverImage,
                                       c.ReportSubsImage,
                                       c.WyszukiwanieImage,
                                       c.PowiadomienieImage,
                                       c.XImage,
                                       c.HelpImage,
                                       c.NazwaPlikuLabel,
                                       c.TlumaczLabel,
                                       c.przewinWsteczCzasImage,
                                       c.przewinDalejCzasImage,
                                       c.PrzewinWsteczFPSImage,
                                       c.PrzewinDalejFPSImage,
                                       c.PrzewinWsteczFormatImage,
                                       c.PrzewinDalejFormatImage};
    clickable.insert(clickable.end(), c.Ikonki.begin(), c.Ikonki.end());
    for (QWidget* w : clickable)
        w->setCursor(Qt::PointingHandCursor);
    for (TSkinImage* report : {c.ReportCoverImage, c.ReportSubsImage})
        report->setToolTipDuration(kDlugiHintMs);
    for (QWidget* child : panel_->findChildren<QWidget*>())
        child->setVisible(child == c.Image1);

    c.PodwKlikTimer = new QTimer(this);
    c.PodwKlikTimer->setInterval(kPodwKlikMs);
    c.PodwKlikTimer->setSingleShot(true);
}

// The right-click menu of the background and the texts is the tray menu.
void TBaloonFrm::TrayMenuOnRightClick() {
    for (QWidget* w : panel_->findChildren<QWidget*>()) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& at) {
            if (QMenu* menu = host_.MenuZasobnika())
                menu->popup(w->mapToGlobal(at));
        });
    }
}

QMenu* TBaloonFrm::CreateHelpMenu() {
    auto* menu = new QMenu(QStringLiteral("Pomoc"), this);
    menu->addAction(QStringLiteral("VIDEO PORADY:"))->setEnabled(false);
    menu->addSeparator();
    const auto item = [&](const char* caption, TVideoAdvice porada) {
        menu->addAction(QString::fromUtf8(caption), this,
                        [this, porada] { ShowVideoAdvice(desktop_, porada); });
    };
    item("Pobieranie napisów", AdviceDlSubs);
    item("Program nie znalazł napisów", AdviceNotFound);
    item("Program pobrał złe napisy", AdviceBadSubs);
    item("Dodawanie napisów", AdviceUpldSubs);
    menu->addSeparator();
    item("Interfejs", AdviceInterface);
    item("Zmiana skórki", AdviceSkins);
    menu->addSeparator();
    item("Przypisywanie plików", AdviceAssociateFile);
    item("Ranking Subvane", AdviceRank);
    return menu;
}

void TBaloonFrm::DodajWynik(std::shared_ptr<TWynikPoszukiwan> wynik, std::shared_ptr<TsvBanner> banner,
                            bool pokaz) {
    wyniki_.push_back(std::move(wynik));
    if (wyniki_.size() > kMaksWynikow)
        wyniki_.erase(wyniki_.begin());
    if (reklama_->UstawBaner(std::move(banner)))
        reklama_->OdswiezBaner();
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
    WczytajNapisy(r->napisy);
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

// The history keeps every result for the whole run, so only the result on display keeps its subtitles
// read in: the others wait in the byte spool (when the program keeps one) and are read again when shown.
void TBaloonFrm::WczytajNapisy(const std::shared_ptr<TNapisy>& napisy) {
    if (napisy == wczytane_)
        return;
    if (wczytane_)
        wczytane_->PutAside();
    wczytane_ = napisy;
    if (!napisy)
        return;
    try {
        napisy->BringBack();
    } catch (const std::runtime_error& e) {
        // Said once: the result shows without its subtitles' duration until it is paged to again.
        ShowMessage(TMessageKind::Error, e.what(), TMessageButtons::Ok, this);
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

bool TBaloonFrm::ZmienSkorke(const std::string& name) {
    try {
        skorka_.LoadSkin(name);
    } catch (const std::exception& e) {
        ShowMessage(TMessageKind::Error, e.what(), TMessageButtons::Ok, this);
        const std::string& inUse = skorka_.Folder().skinName();
        SetSetting(ustawienia::skorkaV2, inUse.empty() ? std::string(ustawienia::skorkaV2.def) : inUse);
        return false;
    }
    Odswiez();
    UstawWymiaryOkienka();
    reklama_->FormShow();
    return true;
}

void TBaloonFrm::UstawWymiaryOkienka() {
    const TSkin& s = skorka_;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : kObszarBezEkranu;
    const TPlacement p = subvane::UstawWymiaryOkienka(
        {area.x(), area.y(), area.width(), area.height()}, s[skorka::okno_glowne_szerokosc],
        s[skorka::okno_glowne_wysokosc], s[skorka::reklama_szerokosc], s[skorka::reklama_wysokosc],
        s[skorka::reklama_na_gorze]);
    // One window of a fixed size: compositors keep its parts together and tiling ones float it. Where
    // a window cannot place itself (Wayland) the compositor places it, and the move does nothing.
    setFixedSize(p.window.width, p.window.height);
    move(p.window.left, p.window.top);
    const QPoint origin(p.window.left, p.window.top);
    panel_->setGeometry(
        QRect(QPoint(p.balloon.left, p.balloon.top) - origin, QSize(p.balloon.width, p.balloon.height)));
    ui_.Image1->resize(p.balloon.width, p.balloon.height);
    reklama_->setGeometry(
        QRect(QPoint(p.strip.left, p.strip.top) - origin, QSize(p.strip.width, p.strip.height)));
    reklama_->UmiescBaner(s[skorka::banner_left], s[skorka::banner_top]);
    UstawObrys();
}

// The window's outline: the balloon's and the strip's, each where it lies in the window. It is where
// clicks go, and without a compositor also what is drawn.
void TBaloonFrm::UstawObrys() {
    const TSkin& s = skorka_;
    const bool found = Biezacy() && Biezacy()->pobrano_napisy && Biezacy()->napisy;
    const auto& balloon = found ? s.region1() : s.region2();
    QRegion outline = (balloon ? *balloon : QRegion(panel_->rect())).translated(panel_->pos());
    if (reklama_->isVisibleTo(this)) {
        const bool cut = s[skorka::przezroczystosc] && s.region_reklama();
        outline += (cut ? *s.region_reklama() : QRegion(reklama_->rect())).translated(reklama_->pos());
    }
    setMask(outline);
}

void TBaloonFrm::Send2Top() {
    if (isVisible())
        raise();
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

void TBaloonFrm::PokazOkladke(const QPixmap& okladka) {
    ui_.OkladkaImage->SetPicture(okladka);
}

void TBaloonFrm::showEvent(QShowEvent*) {
    MarkAsNotification(*this);
    reklama_->show();
    UstawWymiaryOkienka();
    WyswietlWynik();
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

QWidget& TBaloonTestView::Panel() const {
    return *baloon_.panel_;
}

TSkinImage* TBaloonTestView::BannerImage() const {
    return baloon_.reklama_->BannerImage;
}

} // namespace subvane::forms
