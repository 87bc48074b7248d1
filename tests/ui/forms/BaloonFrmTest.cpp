#include "ui/forms/BaloonFrm.h"

#include "platform/Paths.h"
#include "platform/forms/MessageBox.h"
#include "service/ServicePicture.h"
#include "settings/Settings.h"
#include "support/PlainText.h"
#include "support/RecordingDesktop.h"
#include "support/TempDir.h"
#include "ui/BaloonLayout.h"
#include "ui/SkinKeys.h"
#include "ui/forms/Reklama2Form.h"
#include "ui/forms/SkinImage.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <chrono>

namespace subvane::forms {
namespace {
namespace fs = std::filesystem;

struct FakeHost : TBaloonHost {
    std::vector<std::string> opisy, pobrane;
    int zakoncz = 0;
    QMenu menu;
    void PokazOpisPoHashu(const std::string& path, const std::string& hash) override {
        opisy.push_back(path + "|" + hash);
    }
    void PobierzNapisyUpuszczone(const std::string& path) override { pobrane.push_back(path); }
    QMenu* MenuZasobnika() override { return &menu; }
    void ZakonczProgram() override { ++zakoncz; }
};

std::string ReadAll(const fs::path& path) {
    return test::ReadFile(path);
}

class BaloonFrmTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        OpenSettingsFiles(dir / "settings");
        fs::create_directories(dir / "settings");
        fs::create_directories(dir / "videos");
        SetSetting(ustawienia::adres_www, std::string("https://www.subvane.example"));
        baloon = std::make_unique<TBaloonFrm>(host, desktop);
    }
    void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }

    // A result for a copy of the sample video named `name`; with subtitles in `format` when found.
    std::shared_ptr<TWynikPoszukiwan> Wynik(bool found, const std::string& name = "Film & syn.avi",
                                            const std::string& lang = "PL",
                                            const char* subtitles = "sample-mdvd.txt") {
        const fs::path video = dir / "videos" / name;
        if (!fs::exists(video))
            fs::copy_file(fs::path(SUBVANE_FIXTURES) / "sample.avi", video);
        auto w = std::make_shared<TWynikPoszukiwan>();
        w->pobrano_napisy = found;
        w->Lang = lang;
        w->video_file = std::make_shared<TMediaInfo>(video.string());
        w->film = std::make_shared<TsvMovie>();
        if (found) {
            w->napisy = std::make_shared<TNapisy>(23.976);
            w->napisy->LoadFromFile(fs::path(SUBVANE_FIXTURES) / "subtitles" / subtitles);
            w->napisy->SetAutor("Kasia Nowak");
            w->plik_napisow =
                w->napisy->SaveToFile((dir / "videos" / fs::path(name).stem()).string(), false).string();
        }
        return w;
    }
    // A movie the service knows, with links to two sites and three votes summing 20.
    static void Film(TWynikPoszukiwan& w) {
        w.film->wczytano = true;
        w.film->film_tytul = "Przykładowy film";
        w.film->film_ocena = 20;
        w.film->film_glosy = 3;
        w.film->Linki[ls_imdb] = "https://imdb.example/title/1";
        w.film->Linki[ls_wp] = "javascript:alert(1)";
        w.film->Okladka.LoadFromBytes(
            ReadAll(fs::path(SUBVANE_SAMPLE_CATALOGUE) / "movies" / "m1001" / "cover.jpg"));
    }
    bool Shows(TSkinImage* image, int picture) const {
        return image->Picture().cacheKey() == baloon->Skorka().Picture(picture).cacheKey();
    }

    test::TempDir dir;
    test::RecordingDesktop desktop;
    FakeHost host;
    std::unique_ptr<TBaloonFrm> baloon;
};

TEST_F(BaloonFrmTest, FoundResultShowsTheComparisonAndNotTheSearch) {
    auto w = Wynik(true, "Film & syn.avi", "pl");
    Film(*w);
    baloon->DodajWynik(w, nullptr);
    TBaloonFrm& b = *baloon;
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(b.size(), QSize(480, 240)); // the skin's size
    EXPECT_EQ(b.NazwaPlikuLabel->text(), QStringLiteral("Film & syn"));
    EXPECT_EQ(test::HintText(*b.NazwaPlikuLabel), QStringLiteral("Film & syn.avi"));
    EXPECT_EQ(test::HintText(*b.FlagaImage), QStringLiteral("Wyszukiwanie w języku polskim"));
    EXPECT_TRUE(Shows(b.FlagaImage, skorka::flag_pl));
    EXPECT_EQ(b.TlumaczLabel->text(), QStringLiteral("Kasia Nowak"));
    EXPECT_EQ(b.FormatNLabel->text(), QStringLiteral("MicroDVD"));
    for (QWidget* control : std::initializer_list<QWidget*>{
             b.TlumaczLabel, b.RozmiarNLabel, b.RozmiarFLabel, b.RozdzNLabel, b.RozdzFLabel, b.CzasNLabel,
             b.CzasFLabel, b.FPSNLabel, b.FPSFLabel, b.FormatNLabel, b.FormatFLabel, b.PrzewinWsteczFPSImage,
             b.PrzewinDalejFPSImage, b.PasekPustyImage, b.PasekPelnyImage, b.ReportSubsImage,
             b.ReportCoverImage, b.RatingFullImage})
        EXPECT_TRUE(control->isVisible()) << control->metaObject()->className();
    EXPECT_FALSE(b.WyszukiwanieImage->isVisible());
    EXPECT_FALSE(b.PowiadomienieImage->isVisible());
    EXPECT_FALSE(b.IloscPlikowLabel->isVisible()); // one result: no counter
    EXPECT_TRUE(Shows(b.Image1, kSkinBitmap));
    EXPECT_EQ(b.mask(), *b.Skorka().region1());
    EXPECT_FALSE(b.mask().contains(QPoint(0, 0))); // rounded corner cut away

    // the rating: 20 / 3 = 6.67 on the skin's bar, left to right
    const int ratingWidth = b.Skorka()[skorka::ocena_filmu_width];
    EXPECT_EQ(b.RatingFullImage->width(), static_cast<int>(std::lround(6.67 / 10 * ratingWidth)));
    EXPECT_NE(
        test::HintText(*b.RatingEmptyImage).indexOf(QStringLiteral(" z 10 (3 głosów) - kliknij aby ocenić.")),
        -1);
    EXPECT_EQ(test::HintText(*b.OkladkaImage), QStringLiteral("Przykładowy film"));
    // vulgarity bar
    const int wulgarnosc = w->napisy->wulgarnosc();
    EXPECT_EQ(b.PasekPelnyImage->width(), SzerokoscWulgarnosci(wulgarnosc, b.PasekPustyImage->width()));
    EXPECT_TRUE(Shows(b.PasekPustyImage, BarEmpty(PoziomWulgarnosci(wulgarnosc))));
    // link icons: colour where the movie has a link
    EXPECT_TRUE(Shows(b.Ikonki[int(TSkinSite::IMDB)], SiteIcon(TSkinSite::IMDB, TIconState::Color)));
    EXPECT_TRUE(Shows(b.Ikonki[int(TSkinSite::Filmweb)], SiteIcon(TSkinSite::Filmweb, TIconState::Gray)));
    EXPECT_TRUE(Shows(b.Ikonki[int(TSkinSite::SV)], SiteIcon(TSkinSite::SV, TIconState::Color)));
}

TEST_F(BaloonFrmTest, NotFoundResultOffersSearchAndNotification) {
    baloon->DodajWynik(Wynik(false, "Inny.avi", "ENG"), nullptr);
    TBaloonFrm& b = *baloon;
    for (QWidget* w : std::initializer_list<QWidget*>{b.TlumaczLabel,
                                                      b.RozmiarNLabel,
                                                      b.RozmiarFLabel,
                                                      b.RozdzNLabel,
                                                      b.RozdzFLabel,
                                                      b.CzasNLabel,
                                                      b.CzasFLabel,
                                                      b.FPSNLabel,
                                                      b.FPSFLabel,
                                                      b.FormatNLabel,
                                                      b.FormatFLabel,
                                                      b.przewinWsteczCzasImage,
                                                      b.przewinDalejCzasImage,
                                                      b.PrzewinWsteczFPSImage,
                                                      b.PrzewinDalejFPSImage,
                                                      b.PrzewinWsteczFormatImage,
                                                      b.PrzewinDalejFormatImage,
                                                      b.PasekPustyImage,
                                                      b.PasekPelnyImage,
                                                      b.ReportSubsImage,
                                                      b.ReportCoverImage,
                                                      b.RatingFullImage})
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
    EXPECT_TRUE(b.WyszukiwanieImage->isVisible());
    EXPECT_TRUE(b.PowiadomienieImage->isVisible());
    EXPECT_EQ(test::HintText(*b.FlagaImage), QStringLiteral("Wyszukiwanie w języku angielskim"));
    EXPECT_TRUE(Shows(b.FlagaImage, skorka::flag_eng2));
    EXPECT_TRUE(Shows(b.Image1, kSkin2Bitmap));
    EXPECT_TRUE(Shows(b.OkladkaImage, skorka::cover_set)); // no movie yet: the invitation to assign one
    EXPECT_TRUE(Shows(b.RatingEmptyImage, skorka::rating_no_votes));
    EXPECT_EQ(b.mask(), *b.Skorka().region2());

    emit b.PowiadomienieImage->Clicked();
    emit b.WyszukiwanieImage->Clicked();
    const std::string hash = b.WynikiPoszukiwan().back()->video_file->HashSubvane();
    EXPECT_EQ(desktop.urls, (std::vector<std::string>{
                                "https://www.subvane.example/index.php?dz=16&film=Inny.avi&id=" + hash,
                                "https://www.subvane.example/index.php?dz=20&search=Inny.avi&id=" + hash}));
    SetNextMessageAnswer(TMessageAnswer::Ok);
    emit b.OkladkaImage->Clicked(); // assigning a movie comes with the movie search
    EXPECT_EQ(LastMessageText(), "Opcja jeszcze niedostępna");
}

TEST_F(BaloonFrmTest, PagingWrapsAroundAndTheCounterFollows) {
    baloon->DodajWynik(Wynik(true, "a.avi"), nullptr);
    baloon->DodajWynik(Wynik(false, "b.avi"), nullptr);
    baloon->DodajWynik(Wynik(true, "c.avi", "PL", "sample.srt"), nullptr);
    TBaloonFrm& b = *baloon;
    EXPECT_EQ(b.IloscPlikowLabel->text(), QStringLiteral("3/3"));
    EXPECT_TRUE(b.IloscPlikowLabel->isVisible());
    EXPECT_TRUE(Shows(b.PrzewinDalejImage, skorka::arrow_right));
    EXPECT_FALSE(b.PrzewinDalejFPSImage->isVisible()); // SubRip: the frame rate does not matter
    EXPECT_TRUE(b.FPSNLabel->isVisible());
    b.przewin_dalej();
    EXPECT_EQ(b.IloscPlikowLabel->text(), QStringLiteral("1/3"));
    EXPECT_EQ(b.NazwaPlikuLabel->text(), QStringLiteral("a"));
    b.przewin_wstecz();
    b.przewin_wstecz();
    EXPECT_EQ(b.IloscPlikowLabel->text(), QStringLiteral("2/3"));
    EXPECT_TRUE(b.WyszukiwanieImage->isVisible());
    // the wheel: down is next
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(&b, &down);
    EXPECT_EQ(b.IloscPlikowLabel->text(), QStringLiteral("3/3"));
    // the arrows page and show their hover picture again
    emit b.przewinWsteczImage->Clicked();
    EXPECT_EQ(b.IloscPlikowLabel->text(), QStringLiteral("2/3"));
    EXPECT_TRUE(Shows(b.przewinWsteczImage, skorka::arrow_left_over));
    // the name sits beside the group
    EXPECT_GT(b.NazwaPlikuLabel->x(), b.PrzewinDalejImage->x() + b.PrzewinDalejImage->width());
}

TEST_F(BaloonFrmTest, ASingleResultsCounterIsShownOnlyWhenTheSkinAsksWithDisabledArrows) {
    const fs::path skin = dir / "data/subvane/skins/zawsze";
    fs::create_directories(skin);
    fs::copy_file(ProgramDataFolder() / "skins/primary/skin_settings.ini", skin / "skin_settings.ini");
    TProfileFile(skin / "skin_settings.ini").WriteString("znalazl", "ilosc_plikow_wyswietlaj_zawsze", "1");
    baloon->ZmienSkorke("zawsze");
    baloon->DodajWynik(Wynik(true), nullptr);
    TBaloonFrm& b = *baloon;
    EXPECT_TRUE(b.IloscPlikowLabel->isVisible());
    EXPECT_EQ(b.IloscPlikowLabel->text(), QStringLiteral("1/1"));
    EXPECT_TRUE(Shows(b.przewinWsteczImage, skorka::arrow_left_disabled));
    EXPECT_EQ(b.przewinWsteczImage->cursor().shape(), Qt::ArrowCursor);
    emit b.przewinWsteczImage->Entered();
    EXPECT_TRUE(Shows(b.przewinWsteczImage, skorka::arrow_left_disabled)); // hovering changes nothing
}

TEST_F(BaloonFrmTest, SkinsSwitchAndAFolderMissingPicturesKeepsThePreviousOnes) {
    baloon->DodajWynik(Wynik(true), nullptr);
    TBaloonFrm& b = *baloon;
    const QPixmap primaryClose = b.Skorka().Picture(skorka::close);

    baloon->ZmienSkorke("ciemny");
    EXPECT_EQ(b.size(), QSize(480, 200));
    EXPECT_NE(b.Skorka().Picture(skorka::close).cacheKey(), primaryClose.cacheKey());
    EXPECT_TRUE(Shows(b.XImage, skorka::close));

    baloon->ZmienSkorke("primary");
    const qint64 primaryAgain = b.Skorka().Picture(skorka::close).cacheKey();
    fs::create_directories(dir / "data/subvane/skins/tylko-ini");
    test::WriteFile(dir / "data/subvane/skins/tylko-ini/skin_settings.ini",
                    "[znalazl]\nokno_glowne_szerokosc=400\nprzezroczystosc=0\n");
    baloon->ZmienSkorke("tylko-ini");
    EXPECT_EQ(b.width(), 400);
    EXPECT_EQ(b.Skorka().Picture(skorka::close).cacheKey(), primaryAgain);
    EXPECT_FALSE(b.Skorka().region1()); // no transparency: rectangular
    EXPECT_TRUE(b.mask().isEmpty());

    EXPECT_THROW(baloon->ZmienSkorke("nie-ma-takiej"), ESkinError);
    EXPECT_TRUE(b.Skorka().Has(skorka::close));
}

TEST_F(BaloonFrmTest, AnUnreadablePictureFailsNamingItsFileAndKeepsTheRest) {
    const fs::path skin = dir / "data/subvane/skins/zepsuta";
    fs::create_directories(skin);
    fs::copy_file(ProgramDataFolder() / "skins/ciemny/arrow_left.png", skin / "arrow_left.png");
    test::WriteFile(skin / "close.png", "to nie jest obrazek");
    TSkin& s = baloon->Skorka();
    const qint64 primaryClose = s.Picture(skorka::close).cacheKey();
    const qint64 primaryArrow = s.Picture(skorka::arrow_left).cacheKey();
    try {
        baloon->ZmienSkorke("zepsuta");
        FAIL() << "no error for a broken picture";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((skin / "close.png").string()), std::string::npos) << e.what();
    }
    EXPECT_NE(s.Picture(skorka::arrow_left).cacheKey(), primaryArrow); // loaded before the broken one
    EXPECT_EQ(s.Picture(skorka::close).cacheKey(), primaryClose);
}

TEST_F(BaloonFrmTest, ServicePicturesAreShownAsTheCoreDecodedThem) {
    // Eight times the shown size: the core decodes them at an eighth; the windows must not decode the
    // bytes again at full size.
    auto w = Wynik(true);
    Film(*w);
    w->film->Okladka.LoadFromBytes(EncodeJpeg(TRgbImage(2400, 3200, TRgb{90, 20, 20})), kOkladkaLimits);
    auto banner = std::make_shared<TsvBanner>();
    banner->TypBannera = tbImage;
    banner->image.LoadFromBytes(EncodeJpeg(TRgbImage(3744, 480, TRgb{20, 20, 90})), kBanerLimits);
    baloon->DodajWynik(w, banner);
    EXPECT_EQ(baloon->OkladkaImage->Picture().size(), QSize(300, 400));
    EXPECT_EQ(baloon->Reklama().BannerImage->Picture().size(), QSize(936, 120));
}

TEST_F(BaloonFrmTest, StripKeepsTheFirstBannerAndOpensOnlyWebTargets) {
    auto banner = std::make_shared<TsvBanner>();
    banner->TypBannera = tbImage;
    banner->image.LoadFromBytes(ReadAll(fs::path(SUBVANE_SAMPLE_CATALOGUE) / "advert.jpg"));
    banner->ImageTargetLink = "https://reklama.example/?a=1";
    auto second = std::make_shared<TsvBanner>(*banner);
    second->ImageTargetLink = "file:///etc/passwd";
    baloon->DodajWynik(Wynik(true), banner);
    baloon->DodajWynik(Wynik(false, "b.avi"), second);
    TReklama2Form& strip = baloon->Reklama();
    ASSERT_TRUE(strip.isVisible());
    EXPECT_TRUE(strip.BannerImage->isVisible());
    // above the balloon, as wide as it, shaped by the skin
    EXPECT_EQ(strip.geometry().bottom() + 1, baloon->geometry().top());
    EXPECT_EQ(strip.mask(), *baloon->Skorka().region_reklama());
    const QImage shown = strip.grab().toImage();
    EXPECT_EQ(shown.pixelColor(2, strip.height() / 2),
              baloon->Skorka().Picture(kTopBitmap).toImage().pixelColor(2, strip.height() / 2));
    emit strip.BannerImage->Clicked();
    EXPECT_EQ(desktop.urls, std::vector<std::string>{"https://reklama.example/?a=1"});

    baloon->close();
    EXPECT_FALSE(strip.isVisible()); // closing the balloon closes the strip
    EXPECT_EQ(baloon->WynikiPoszukiwan().size(), 2u);
    baloon->PrzelaczWidocznosc();
    EXPECT_TRUE(baloon->isVisible());
    EXPECT_TRUE(strip.isVisible());
}

TEST_F(BaloonFrmTest, LinksOpenTheSitesOrAskForAMissingOne) {
    auto w = Wynik(true);
    Film(*w);
    baloon->DodajWynik(w, nullptr);
    TBaloonFrm& b = *baloon;
    const std::string opis = w->video_file->FileName() + "|" + w->video_file->HashSubvane();

    emit b.Ikonki[int(TSkinSite::IMDB)]->Clicked();
    EXPECT_EQ(desktop.urls, std::vector<std::string>{"https://imdb.example/title/1"});
    emit b.Ikonki[int(TSkinSite::WP)]->Clicked(); // not a web address: not opened
    EXPECT_EQ(desktop.urls.size(), 1u);

    SetNextMessageAnswer(TMessageAnswer::No);
    emit b.Ikonki[int(TSkinSite::Filmweb)]->Clicked();
    EXPECT_EQ(LastMessageText().rfind("Żaden z użytkowników Subvane nie dodał jeszcze linku", 0), 0u);
    EXPECT_TRUE(host.opisy.empty());
    SetNextMessageAnswer(TMessageAnswer::Yes);
    emit b.Ikonki[int(TSkinSite::FDB)]->Clicked(); // yes: as the service's icon
    emit b.Ikonki[int(TSkinSite::SV)]->Clicked();
    emit b.OkladkaImage->Clicked(); // a known movie: its description
    EXPECT_EQ(host.opisy, (std::vector<std::string>{opis, opis, opis}));

    emit b.Ikonki[int(TSkinSite::Filmweb)]->Entered();
    EXPECT_TRUE(
        Shows(b.Ikonki[int(TSkinSite::Filmweb)], SiteIcon(TSkinSite::Filmweb, TIconState::Gray_Over)));
    emit b.Ikonki[int(TSkinSite::IMDB)]->Pressed();
    EXPECT_TRUE(Shows(b.Ikonki[int(TSkinSite::IMDB)], SiteIcon(TSkinSite::IMDB, TIconState::Color_Pressed)));

    emit b.WyszukiwanieImage->Clicked(); // the movie has a title: its page on the service
    emit b.TlumaczLabel->Clicked();
    const std::string hash = w->video_file->HashSubvane();
    EXPECT_EQ(desktop.urls[1], "https://www.subvane.example/index.php?dz=26&film=" + hash);
    EXPECT_EQ(desktop.urls[2], "https://www.subvane.example/index.php?dz=30&nick=Kasia%20Nowak&id=" + hash);
    w->napisy->SetAutor("nieznany");
    emit b.TlumaczLabel->Clicked();
    EXPECT_EQ(desktop.urls.size(), 3u);
}

// Runs the event loop until `done` or a deadline that fails the test.
void WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out";
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

TEST_F(BaloonFrmTest, FileNameClicksAreToldApartByTheTimer) {
    baloon->DodajWynik(Wynik(true), nullptr);
    TBaloonFrm& b = *baloon;
    const std::string video = b.WynikiPoszukiwan().back()->video_file->FileName();
    EXPECT_EQ(b.PodwKlikTimer->interval(), 500);

    emit b.NazwaPlikuLabel->Clicked();  // one click: the file selected in the file manager
    EXPECT_TRUE(desktop.shown.empty()); // only when the timer fires
    WaitFor([&] { return !desktop.shown.empty(); });
    EXPECT_EQ(desktop.shown, std::vector<std::string>{video});

    emit b.NazwaPlikuLabel->Clicked(); // two or three: the double-click action, playing it
    emit b.NazwaPlikuLabel->DoubleClicked();
    emit b.NazwaPlikuLabel->Clicked();
    WaitFor([&] { return !desktop.paths.empty(); });
    EXPECT_EQ(desktop.paths, std::vector<std::string>{video});
    EXPECT_EQ(desktop.shown.size(), 1u);
}

TEST_F(BaloonFrmTest, CloseCanPlayTheVideoAndEndTheProgram) {
    baloon->DodajWynik(Wynik(true), nullptr);
    TBaloonFrm& b = *baloon;
    emit b.XImage->Clicked();
    EXPECT_FALSE(b.isVisible());
    EXPECT_TRUE(desktop.paths.empty());
    EXPECT_EQ(host.zakoncz, 0);

    b.PrzelaczWidocznosc();
    SetSetting(ustawienia::wlacz_film, true);
    SetSetting(ustawienia::wylacz_program, true);
    emit b.XImage->Clicked();
    EXPECT_EQ(desktop.paths, std::vector<std::string>{b.WynikiPoszukiwan().back()->video_file->FileName()});
    EXPECT_EQ(host.zakoncz, 1);
}

TEST_F(BaloonFrmTest, FormatAndFrameRateArrows) {
    auto w = Wynik(true, "f.avi");
    baloon->DodajWynik(w, nullptr);
    TBaloonFrm& b = *baloon;
    const std::string first = w->plik_napisow;
    emit b.PrzewinDalejFormatImage->Clicked(); // MicroDVD → MPL2
    EXPECT_EQ(b.FormatNLabel->text(), QStringLiteral("MPL2"));
    EXPECT_EQ(w->plik_napisow, first); // same extension: written over its own file
    EXPECT_EQ(ReadAll(first).front(), '[');
    EXPECT_FALSE(b.PrzewinDalejFPSImage->isVisible());
    emit b.PrzewinWsteczFormatImage->Clicked();
    EXPECT_EQ(b.FormatNLabel->text(), QStringLiteral("MicroDVD"));
    EXPECT_TRUE(b.PrzewinDalejFPSImage->isVisible());

    const char sep = DecimalSeparator();
    b.FPSNLabel->setText(QString::fromStdString(std::string("23") + sep + "976"));
    emit b.PrzewinDalejFPSImage->Clicked();
    EXPECT_EQ(b.FPSNLabel->text().toStdString(), std::string("24") + sep + "000");
    emit b.PrzewinWsteczFPSImage->Clicked();
    emit b.PrzewinWsteczFPSImage->Clicked();
    EXPECT_EQ(b.FPSNLabel->text().toStdString(), std::string("23") + sep + "000");

    SetNextMessageAnswer(TMessageAnswer::Ok);
    emit b.przewinDalejCzasImage->Clicked();
    EXPECT_EQ(LastMessageText(), "Opcja jeszcze niedostępna");
    SetNextMessageAnswer(TMessageAnswer::Ok);
    emit b.FormatNLabel->Clicked();
    EXPECT_EQ(LastMessageText(), "Opcja niedostępna");
}

TEST_F(BaloonFrmTest, DroppedFilesStartOneDownload) {
    baloon->DodajWynik(Wynik(true), nullptr);
    const auto drop = [&](const QList<QUrl>& urls) { baloon->Upuszczono(urls); };
    const QString video = QString::fromStdString((dir / "videos" / "Film & syn.avi").string());
    SetNextMessageAnswer(TMessageAnswer::Ok);
    drop({QUrl::fromLocalFile(video), QUrl::fromLocalFile(video)});
    EXPECT_EQ(LastMessageText(), "Można otworzyć tylko jeden plik!");
    EXPECT_TRUE(host.pobrane.empty());
    drop({QUrl::fromLocalFile(QString::fromStdString((dir / "notatki.txt").string()))});
    EXPECT_TRUE(host.pobrane.empty());
    drop({QUrl::fromLocalFile(video)});
    drop({QUrl::fromLocalFile(QString::fromStdString((dir / "videos").string()))});
    EXPECT_EQ(host.pobrane, (std::vector<std::string>{video.toStdString(), (dir / "videos").string()}));
}

TEST_F(BaloonFrmTest, HelpMenuOpensTheAdvicePages) {
    const QList<QAction*> items = baloon->HelpPopupMenu->actions();
    ASSERT_EQ(items.size(), 12);
    EXPECT_EQ(baloon->HelpPopupMenu->title(), QStringLiteral("Pomoc"));
    EXPECT_FALSE(items[0]->isEnabled());
    items[2]->trigger(); // "Pobieranie napisów"
    items[8]->trigger(); // "Zmiana skórki"
    EXPECT_EQ(desktop.urls,
              (std::vector<std::string>{"https://www.subvane.example/porady/?advice=4&username=",
                                        "https://www.subvane.example/porady/?advice=7&username="}));
}

TEST_F(BaloonFrmTest, FileNamesTitlesAndAuthorsAreShownAsTheyStand) {
    auto w = Wynik(true, test::kMarkupName.toStdString() + ".avi");
    Film(*w);
    w->film->film_tytul = test::kMarkup.toStdString();
    w->napisy->SetAutor(test::kMarkup.toStdString());
    baloon->DodajWynik(w, nullptr);
    // The file name: its label, its hint and the two report pictures' hints; the title is the cover's
    // hint, the author a label.
    EXPECT_EQ(test::PlainShowings(*baloon, test::kMarkupName), 4);
    EXPECT_EQ(test::PlainShowings(*baloon, test::kMarkup), 2);
}

} // namespace
} // namespace subvane::forms
