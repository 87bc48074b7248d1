// The options window's "Konto" page: the account's statistics, fetched in the background.
#include "app/ServicePages.h"
#include "app/VideoAdvice.h"
#include "app/forms/Opcjefrm.h"
#include "platform/forms/LinkLabel.h"
#include "platform/forms/WindowLook.h"
#include "service/Konto.h"
#include "service/forms/ZalogujFrm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace subvane::forms {
namespace {

// Two arrows chasing each other round a circle.
QIcon RefreshIcon() {
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue = LinkColor();
    p.setPen(QPen(blue, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(4, 4, 16, 16);
    p.drawArc(ring, 30 * 16, 130 * 16);
    p.drawArc(ring, 210 * 16, 130 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawPolygon(QPolygonF({{3.0, 7.0}, {9.0, 7.5}, {4.5, 12.5}}));
    p.drawPolygon(QPolygonF({{21.0, 17.0}, {15.0, 16.5}, {19.5, 11.5}}));
    return QIcon(picture);
}

} // namespace

QWidget* TOpcjefrm::StronaKonto() {
    auto* page = new QWidget(this);
    auto* heading = new QLabel(QStringLiteral("Twoje konto w Subvane"), page);
    Bold(*heading, 1.15);
    Label3 = new QLabel(page);
    ZalogujLabel = new TLinkLabel(QStringLiteral("Zaloguj"), page);
    WylogujLabel = new TLinkLabel(QStringLiteral("Wyloguj"), page);
    RefreshImage = new QToolButton(page);
    RefreshImage->setIcon(RefreshIcon());
    RefreshImage->setIconSize(QSize(20, 20));
    RefreshImage->setAutoRaise(true);
    RefreshImage->setCursor(Qt::PointingHandCursor);
    RefreshImage->setToolTip(QStringLiteral("Odśwież statystyki"));
    connect(ZalogujLabel, &TLinkLabel::clicked, this, [this] { OdswiezStatystyki(true); });
    connect(WylogujLabel, &TLinkLabel::clicked, this, &TOpcjefrm::KontoWylogowane);
    connect(RefreshImage, &QToolButton::clicked, this, [this] { OdswiezStatystyki(true); });
    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addWidget(Label3);
    top->addStretch();
    top->addWidget(ZalogujLabel);
    top->addWidget(WylogujLabel);
    top->addWidget(RefreshImage);

    // A group of statistics: caption and value per row.
    const auto group = [page](const QString& title,
                              std::initializer_list<std::pair<QString, QLabel**>> rows) {
        auto* box = new QGroupBox(title, page);
        auto* grid = new QGridLayout(box);
        grid->setColumnStretch(1, 1);
        int row = 0;
        for (const auto& [caption, value] : rows) {
            *value = new QLabel(QStringLiteral("-"), box);
            grid->addWidget(new QLabel(caption, box), row, 0);
            grid->addWidget(*value, row++, 1);
        }
        grid->setRowStretch(row, 1); // rows stay at the top when the box beside is taller
        return box;
    };
    QGroupBox* ranking =
        group(QStringLiteral("Ranking"), {{QStringLiteral("Punktów:"), &PunktyLabel},
                                          {QStringLiteral("Miejsce w rankingu:"), &MiejsceLabel},
                                          {QStringLiteral("Konto VIP:"), &vipLabel}});
    QGroupBox* napisy =
        group(QStringLiteral("Napisy"), {{QStringLiteral("Pobrane:"), &NapisyPobraneLabel},
                                         {QStringLiteral("Dodane:"), &NapisyDodaneLabel},
                                         {QStringLiteral("Pobrań Twoich napisów: "), &NapisyPobranLabel}});
    QGroupBox* poprawki =
        group(QStringLiteral("Poprawki"), {{QStringLiteral("Przyjęte:"), &PoprawkiPrzyjeteLabel},
                                           {QStringLiteral("Odrzucone:"), &PoprawkiOdrzuconeLabel}});
    QGroupBox* filmy =
        group(QStringLiteral("Filmy"), {{QStringLiteral("Dodane nowe pozycje:"), &FilmyNoweLabel},
                                        {QStringLiteral("Dodane linki: "), &filmyLinkiLabel},
                                        {QStringLiteral("Przypisane pliki: "), &FilmyPrzypisaneLabel}});
    auto* grid = new QGridLayout;
    grid->addWidget(ranking, 0, 0);
    grid->addWidget(napisy, 0, 1);
    grid->addWidget(poprawki, 1, 0);
    grid->addWidget(filmy, 1, 1);

    Label10 = new TLinkLabel(QStringLiteral("Zobacz video informację odnośnie rankingu Subvane"), page);
    Label11 = new TLinkLabel(QStringLiteral("Zobacz TOP 600"), page);
    connect(Label10, &TLinkLabel::clicked, this, [this] { ShowVideoAdvice(desktop_, AdviceRank); });
    connect(Label11, &TLinkLabel::clicked, this, [this] { desktop_.OpenUrl(StronaRankingu()); });
    auto* links = new QHBoxLayout;
    links->addWidget(Label10);
    links->addStretch();
    links->addWidget(Label11);

    auto* column = new QVBoxLayout(page);
    column->addLayout(top);
    column->addLayout(grid);
    column->addStretch();
    column->addLayout(links);
    KontoBezOdpowiedzi();
    return page;
}

void TOpcjefrm::OdswiezStatystyki(bool zaloguj) {
    if (!UstawionyLogin_i_Haslo()) {
        if (!zaloguj) {
            KontoWylogowane();
            return;
        }
        if (!LoginGate())
            return;
    }
    auto api = std::make_shared<TApiSubvane>();
    api->user_nick = Setting(ustawienia::nick);
    api->user_password = Setting(ustawienia::pass);
    api->SetmodeGetUserInfo(true);
    // No window waits for it: the controls stay usable, and refreshes may overlap, each showing its
    // answer as it comes.
    RunServiceRequest(nullptr, api,
                      [window = QPointer<TOpcjefrm>(this), api](const TRequestOutcome& outcome) {
                          if (window)
                              window->OdswiezStatystykiTerminate(outcome, *api);
                      });
}

void TOpcjefrm::OdswiezStatystykiTerminate(const TRequestOutcome& outcome, const TApiSubvane& api) {
    switch (WidokKonta(outcome.answered, api.UserInfo.get(), api.user_nick, api.user_password)) {
    case TWidokKonta::Zalogowany:
        ZalogujLabel->hide();
        WylogujLabel->show();
        Label3->setText(QStringLiteral("(%1)").arg(QString::fromStdString(api.user_nick)));
        Label3->show();
        PokazStatystyki(api.UserInfo.get());
        break;
    case TWidokKonta::Wylogowany:
        KontoWylogowane();
        break;
    case TWidokKonta::BezOdpowiedzi:
        KontoBezOdpowiedzi();
        break;
    case TWidokKonta::Nieaktualny:
        break;
    }
}

void TOpcjefrm::KontoWylogowane() {
    SetSetting(ustawienia::nick, std::string());
    SetSetting(ustawienia::pass, std::string());
    PokazStatystyki(nullptr);
    WylogujLabel->hide();
    Label3->hide();
    ZalogujLabel->show();
}

void TOpcjefrm::KontoBezOdpowiedzi() {
    PokazStatystyki(nullptr);
    const bool zalogowany = UstawionyLogin_i_Haslo();
    Label3->setText(QStringLiteral("(%1)").arg(QString::fromStdString(Setting(ustawienia::nick))));
    Label3->setVisible(zalogowany);
    WylogujLabel->setVisible(zalogowany);
    ZalogujLabel->setVisible(!zalogowany);
}

void TOpcjefrm::PokazStatystyki(const TApiUserInfo* info) {
    const auto number = [info](std::int32_t TApiUserInfo::*field) {
        return info ? QString::number(info->*field) : QStringLiteral("-");
    };
    PunktyLabel->setText(number(&TApiUserInfo::punkty));
    MiejsceLabel->setText(number(&TApiUserInfo::miejsce));
    NapisyPobraneLabel->setText(number(&TApiUserInfo::napisow_pobranych));
    NapisyDodaneLabel->setText(number(&TApiUserInfo::napisow_dodanych));
    NapisyPobranLabel->setText(number(&TApiUserInfo::pobran_napisow));
    PoprawkiPrzyjeteLabel->setText(number(&TApiUserInfo::poprawki_zakceptowane));
    PoprawkiOdrzuconeLabel->setText(number(&TApiUserInfo::poprawki_odrzucone));
    FilmyNoweLabel->setText(number(&TApiUserInfo::filmy_dodane));
    filmyLinkiLabel->setText(number(&TApiUserInfo::filmy_linki));
    FilmyPrzypisaneLabel->setText(number(&TApiUserInfo::filmy_powiazania));
    vipLabel->setText(!info       ? QStringLiteral("-")
                      : info->vip ? QStringLiteral("tak")
                                  : QStringLiteral("nie"));
}

} // namespace subvane::forms
