#include "ui/forms/BaloonFrm.h"

#include "platform/ByteSpool.h"
#include "platform/Paths.h"
#include "platform/forms/MessageBox.h"
#include "service/ServicePicture.h"
#include "settings/Settings.h"
#include "support/PlainText.h"
#include "support/QtWait.h"
#include "support/RecordingDesktop.h"
#include "support/TempDir.h"
#include "ui/BaloonLayout.h"
#include "ui/SkinKeys.h"
#include "ui/SkinRegion.h"
#include "ui/forms/Reklama2Form.h"
#include "ui/forms/SkinImage.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace subvane::forms {
namespace {
namespace fs = std::filesystem;

struct FakeHost : TBaloonHost {
    std::vector<std::string> opisy, pobrane, przypisz, zglosSkojarzenie, zglosNapisy;
    int zakoncz = 0;
    QMenu menu;
    void PokazOpisPoHashu(const std::string& path, const std::string& hash) override {
        opisy.push_back(path + "|" + hash);
    }
    void PobierzNapisyUpuszczone(const std::string& path) override { pobrane.push_back(path); }
    QMenu* MenuZasobnika() override { return &menu; }
    void ZakonczProgram() override { ++zakoncz; }
    void PrzypiszFilm(TWynikPoszukiwan& w) override { przypisz.push_back(w.video_file->FileName()); }
    void ZglosBledneSkojarzenie(TWynikPoszukiwan& w) override {
        zglosSkojarzenie.push_back(w.video_file->FileName());
    }
    void ZglosZleNapisy(TWynikPoszukiwan& w) override { zglosNapisy.push_back(w.video_file->FileName()); }
};

std::string ReadAll(const fs::path& path) {
    return test::ReadFile(path);
}

// The clicks a user's mouse delivers: a click is a press and a release; a double click is a click,
// then the double-click event and its release.
void Click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
}
void DoubleClick(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::mouseDClick(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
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
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        TNapisy::KeepTextIn(nullptr);
    }

    const TBaloonControls& C() const { return TBaloonTestView(*baloon).Controls(); }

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
    static std::shared_ptr<TsvBanner> Banner(const std::string& target) {
        auto banner = std::make_shared<TsvBanner>();
        banner->TypBannera = tbImage;
        banner->image.LoadFromBytes(ReadAll(fs::path(SUBVANE_SAMPLE_CATALOGUE) / "advert.jpg"));
        banner->ImageTargetLink = target;
        return banner;
    }
    // The window's outline over one of its parts (the balloon proper or the strip), in that part's
    // own coordinates, as the skin's region is.
    QRegion Outline(const QWidget& part) const {
        return (baloon->mask() & QRegion(part.geometry())).translated(-part.pos());
    }
    QWidget& Panel() const { return TBaloonTestView(*baloon).Panel(); }
    bool Shows(TSkinImage* image, int picture) const {
        return image->Picture().cacheKey() == baloon->Skorka().Picture(picture).cacheKey();
    }
    // A skin of the user's own: "primary"'s settings with some keys of section "znalazl" changed.
    fs::path Skorka(const std::string& name, const std::map<std::string, std::string>& settings = {}) {
        const fs::path skin = dir / "data/subvane/skins" / name;
        fs::create_directories(skin);
        fs::copy_file(ProgramDataFolder() / "skins/primary/skin_settings.ini", skin / "skin_settings.ini");
        TProfileFile ini(skin / "skin_settings.ini");
        for (const auto& [key, value] : settings)
            ini.WriteString("znalazl", key, value);
        return skin;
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
    const TBaloonControls& b = C();
    EXPECT_TRUE(baloon->isVisible());
    EXPECT_EQ(Panel().size(), QSize(480, 240));              // the skin's size
    EXPECT_EQ(baloon->size(), QSize(480, 240 + 72));         // one window with the strip
    EXPECT_EQ(baloon->minimumSize(), baloon->maximumSize()); // of a fixed size, so tiling desktops float it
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
    EXPECT_EQ(Outline(Panel()), *baloon->Skorka().region1());
    EXPECT_FALSE(baloon->mask().contains(Panel().pos())); // rounded corner cut away

    // the rating: 20 / 3 = 6.67 on the skin's bar, left to right
    const int ratingWidth = baloon->Skorka()[skorka::ocena_filmu_width];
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
    const TBaloonControls& b = C();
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
    EXPECT_EQ(Outline(Panel()), *baloon->Skorka().region2());

    Click(b.PowiadomienieImage);
    Click(b.WyszukiwanieImage);
    const std::string video = baloon->WynikiPoszukiwan().back()->video_file->FileName();
    const std::string hash = baloon->WynikiPoszukiwan().back()->video_file->HashSubvane();
    EXPECT_EQ(desktop.urls, (std::vector<std::string>{
                                "https://www.subvane.example/index.php?dz=16&film=Inny.avi&id=" + hash,
                                "https://www.subvane.example/index.php?dz=20&search=Inny.avi&id=" + hash}));
    Click(b.OkladkaImage); // no movie: the program is asked to assign one
    EXPECT_EQ(host.przypisz, std::vector<std::string>{video});
}

TEST_F(BaloonFrmTest, PagingWrapsAroundAndTheCounterFollows) {
    baloon->DodajWynik(Wynik(true, "a.avi"), nullptr);
    baloon->DodajWynik(Wynik(false, "b.avi"), nullptr);
    baloon->DodajWynik(Wynik(true, "c.avi", "PL", "sample.srt"), nullptr);
    const TBaloonControls& b = C();
    EXPECT_EQ(b.IloscPlikowLabel->text(), QStringLiteral("3/3"));
    EXPECT_TRUE(b.IloscPlikowLabel->isVisible());
    EXPECT_TRUE(Shows(b.PrzewinDalejImage, skorka::arrow_right));
    EXPECT_FALSE(b.PrzewinDalejFPSImage->isVisible()); // SubRip: the frame rate does not matter
    EXPECT_TRUE(b.FPSNLabel->isVisible());
    baloon->przewin_dalej();
    EXPECT_EQ(b.IloscPlikowLabel->text(), QStringLiteral("1/3"));
    EXPECT_EQ(b.NazwaPlikuLabel->text(), QStringLiteral("a"));
    baloon->przewin_wstecz();
    baloon->przewin_wstecz();
    EXPECT_EQ(b.IloscPlikowLabel->text(), QStringLiteral("2/3"));
    EXPECT_TRUE(b.WyszukiwanieImage->isVisible());
    // the wheel: down is next
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(baloon.get(), &down);
    EXPECT_EQ(b.IloscPlikowLabel->text(), QStringLiteral("3/3"));
    // the arrows page and show their hover picture again
    Click(b.przewinWsteczImage);
    EXPECT_EQ(b.IloscPlikowLabel->text(), QStringLiteral("2/3"));
    EXPECT_TRUE(Shows(b.przewinWsteczImage, skorka::arrow_left_over));
    // the name sits beside the group
    EXPECT_GT(b.NazwaPlikuLabel->x(), b.PrzewinDalejImage->x() + b.PrzewinDalejImage->width());
}

TEST_F(BaloonFrmTest, ADoubleClickStepsTwiceOnAnArrowAndOpensAPageOnce) {
    auto w = Wynik(true, "a.avi");
    Film(*w);
    baloon->DodajWynik(w, nullptr);
    baloon->DodajWynik(Wynik(false, "b.avi"), nullptr);
    baloon->DodajWynik(Wynik(true, "c.avi"), nullptr);
    const TBaloonControls& b = C();
    DoubleClick(b.PrzewinDalejImage); // 3 → 1 → 2
    EXPECT_EQ(b.IloscPlikowLabel->text(), QStringLiteral("2/3"));
    DoubleClick(b.PowiadomienieImage);
    EXPECT_EQ(desktop.urls.size(), 1u);
    DoubleClick(b.przewinWsteczImage); // 2 → 1 → 3
    EXPECT_EQ(b.IloscPlikowLabel->text(), QStringLiteral("3/3"));

    DoubleClick(b.PrzewinDalejFormatImage); // MicroDVD → MPL2 → SubRip
    EXPECT_EQ(b.FormatNLabel->text(), QStringLiteral("SRT"));

    baloon->przewin_dalej(); // the movie with a cover and links
    DoubleClick(b.Ikonki[int(TSkinSite::IMDB)]);
    DoubleClick(b.OkladkaImage);
    DoubleClick(b.TlumaczLabel);
    EXPECT_EQ(desktop.urls.size(), 3u); // the notification, the site, the author: once each
    EXPECT_EQ(host.opisy.size(), 1u);   // the cover of a known movie: its description
}

TEST_F(BaloonFrmTest, ASingleResultsCounterIsShownOnlyWhenTheSkinAsksWithDisabledArrows) {
    Skorka("zawsze", {{"ilosc_plikow_wyswietlaj_zawsze", "1"}});
    ASSERT_TRUE(baloon->ZmienSkorke("zawsze"));
    baloon->DodajWynik(Wynik(true), nullptr);
    const TBaloonControls& b = C();
    EXPECT_TRUE(b.IloscPlikowLabel->isVisible());
    EXPECT_EQ(b.IloscPlikowLabel->text(), QStringLiteral("1/1"));
    EXPECT_TRUE(Shows(b.przewinWsteczImage, skorka::arrow_left_disabled));
    EXPECT_EQ(b.przewinWsteczImage->cursor().shape(), Qt::ArrowCursor);
    emit b.przewinWsteczImage->Entered();
    EXPECT_TRUE(Shows(b.przewinWsteczImage, skorka::arrow_left_disabled)); // hovering changes nothing
}

TEST_F(BaloonFrmTest, SkinsSwitchAndAFolderMissingPicturesKeepsThePreviousOnes) {
    baloon->DodajWynik(Wynik(true), nullptr);
    const TBaloonControls& b = C();
    const QPixmap primaryClose = baloon->Skorka().Picture(skorka::close);

    ASSERT_TRUE(baloon->ZmienSkorke("ciemny"));
    EXPECT_EQ(Panel().size(), QSize(480, 200));
    EXPECT_EQ(baloon->size(), QSize(480, 200 + 70));
    EXPECT_NE(baloon->Skorka().Picture(skorka::close).cacheKey(), primaryClose.cacheKey());
    EXPECT_TRUE(Shows(b.XImage, skorka::close));

    ASSERT_TRUE(baloon->ZmienSkorke("primary"));
    const qint64 primaryAgain = baloon->Skorka().Picture(skorka::close).cacheKey();
    fs::create_directories(dir / "data/subvane/skins/tylko-ini");
    test::WriteFile(dir / "data/subvane/skins/tylko-ini/skin_settings.ini",
                    "[znalazl]\nokno_glowne_szerokosc=400\nprzezroczystosc=0\n");
    ASSERT_TRUE(baloon->ZmienSkorke("tylko-ini"));
    EXPECT_EQ(Panel().width(), 400);
    EXPECT_EQ(baloon->width(), 480); // the strip is wider
    EXPECT_EQ(baloon->Skorka().Picture(skorka::close).cacheKey(), primaryAgain);
    EXPECT_FALSE(baloon->Skorka().region1()); // no transparency: rectangular
    EXPECT_EQ(Outline(Panel()), QRegion(Panel().rect()));
    // and its background, kept from primary, is shown whole
    EXPECT_EQ(baloon->Skorka().Picture(kSkinBitmap).toImage().pixelColor(0, 0).alpha(), 255);
}

// Where a compositor draws, the corners are the backgrounds' clear pixels: exactly those the outline
// cuts, and no pixel of the transparent colour is left to be seen.
TEST_F(BaloonFrmTest, TheTransparentColourIsClearExactlyWhereTheOutlineCuts) {
    const TSkin& s = baloon->Skorka();
    const QColor key = Kolor(s[skorka::przezroczystosc_kolor]);
    for (const auto& [picture, region] :
         {std::pair{kSkinBitmap, s.region1()}, std::pair{kSkin2Bitmap, s.region2()},
          std::pair{kTopBitmap, s.region_reklama()}}) {
        const QImage image = s.Picture(picture).toImage();
        ASSERT_TRUE(image.hasAlphaChannel());
        ASSERT_TRUE(region);
        int clear = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                EXPECT_EQ(c.alpha() == 0, !region->contains(QPoint(x, y))) << picture << " " << x << "," << y;
                EXPECT_FALSE(c.alpha() != 0 && c.rgb() == key.rgb()) << picture << " " << x << "," << y;
                clear += c.alpha() == 0;
            }
        EXPECT_GT(clear, 0) << picture; // the rounded corners
    }
}

// Skins that cannot be worn: each is said in an error box and changes nothing, and the setting goes
// back to the skin in use. Hostile ones are refused by their bounds before they cost much.
TEST_F(BaloonFrmTest, ASkinThatDoesNotLoadIsSaidAndTheBalloonKeepsItsSkin) {
    baloon->DodajWynik(Wynik(true), nullptr);
    ASSERT_TRUE(baloon->ZmienSkorke("ciemny"));
    SetSetting(ustawienia::skorkaV2, std::string("ciemny"));
    const TSkin& s = baloon->Skorka();

    const fs::path zepsuta = Skorka("zepsuta");
    fs::copy_file(ProgramDataFolder() / "skins/primary/arrow_left.png", zepsuta / "arrow_left.png");
    test::WriteFile(zepsuta / "close.png", "to nie jest obrazek");
    Skorka("kolor", {{"przezroczystosc_kolor", "#GG0000"}});
    ASSERT_EQ(::mkfifo((Skorka("fifo") / "help.png").c_str(), 0600), 0);
    QImage szachownica(600, 240, QImage::Format_RGB32); // every other pixel transparent
    for (int y = 0; y < szachownica.height(); ++y)
        for (int x = 0; x < szachownica.width(); ++x)
            szachownica.setPixel(x, y, (x + y) % 2 ? qRgb(0xFF, 0xAE, 0xC9) : qRgb(10, 20, 30));
    ASSERT_TRUE(
        szachownica.save(QString::fromStdString((Skorka("szachownica") / "skin.bmp").string()), "BMP"));
    const fs::path duze = Skorka("duze");
    QImage duzy(2048, 2048, QImage::Format_RGB32);
    duzy.fill(Qt::gray);
    for (int i : {skorka::arrow_left, skorka::arrow_right, skorka::close, skorka::help, skorka::search})
        ASSERT_TRUE(duzy.save(QString::fromStdString((duze / SkinPictureFile(i)).string()), "PNG"));

    const struct {
        const char* name;
        std::string error; // a part of the box's text
    } cases[] = {
        {"zepsuta", (zepsuta / "close.png").string()},
        {"kolor", "'#GG0000' nie jest prawidłowym kolorem"},
        {"nie-ma-takiej", "Skórka \"nie-ma-takiej\" nie istnieje!"},
        {"fifo", "To nie jest zwykły plik"},
        {"szachownica", "obrys jest zbyt złożony"},
        {"duze", "obrazki skórki są razem za duże"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<qint64, kSkinPictureCount> before;
        for (int i = 0; i < kSkinPictureCount; ++i)
            before[i] = s.Picture(i).cacheKey();
        const QRegion outline = *s.region1();
        SetSetting(ustawienia::skorkaV2, std::string(c.name)); // as the options store a choice
        SetNextMessageAnswer(TMessageAnswer::Ok);
        EXPECT_FALSE(baloon->ZmienSkorke(c.name));
        EXPECT_NE(LastMessageText().find(c.error), std::string::npos) << LastMessageText();
        EXPECT_EQ(s.Folder().skinName(), "ciemny");
        EXPECT_EQ(Setting(ustawienia::skorkaV2), "ciemny");
        for (int i = 0; i < kSkinPictureCount; ++i)
            EXPECT_EQ(s.Picture(i).cacheKey(), before[i]) << SkinPictureFile(i);
        EXPECT_EQ(*s.region1(), outline);
        EXPECT_EQ(Panel().size(), QSize(480, 200));
    }
}

TEST_F(BaloonFrmTest, ASkinChosenWhileTheBalloonIsHiddenIsWornByTheNextOne) {
    ASSERT_FALSE(baloon->isVisible());
    ASSERT_TRUE(baloon->ZmienSkorke("ciemny"));
    baloon->DodajWynik(Wynik(true), nullptr);
    EXPECT_EQ(baloon->Skorka().Folder().skinName(), "ciemny");
    EXPECT_EQ(Panel().size(), QSize(480, 200));
    EXPECT_TRUE(Shows(C().Image1, kSkinBitmap));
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
    EXPECT_EQ(C().OkladkaImage->Picture().size(), QSize(300, 400));
    EXPECT_EQ(TBaloonTestView(*baloon).BannerImage()->Picture().size(), QSize(936, 120));
}

TEST_F(BaloonFrmTest, StripKeepsTheFirstBannerWithAPictureAndOpensOnlyWebTargets) {
    auto none = std::make_shared<TsvBanner>(); // an answer without an advertisement
    auto empty = std::make_shared<TsvBanner>();
    empty->TypBannera = tbImage; // whose picture did not decode
    auto second = Banner("file:///etc/passwd");
    baloon->DodajWynik(Wynik(true), none);
    baloon->DodajWynik(Wynik(false, "b.avi"), empty);
    baloon->DodajWynik(Wynik(false, "c.avi"), Banner("https://reklama.example/?a=1"));
    baloon->DodajWynik(Wynik(false, "d.avi"), second);
    TBaloonTestView view(*baloon);
    TReklama2Form& strip = view.Reklama();
    ASSERT_TRUE(strip.isVisible());
    EXPECT_TRUE(view.BannerImage()->isVisible());
    // above the balloon in its window, as wide as it, shaped by the skin
    EXPECT_EQ(strip.parentWidget(), baloon.get());
    EXPECT_EQ(strip.geometry().bottom() + 1, Panel().geometry().top());
    EXPECT_EQ(Outline(strip), *baloon->Skorka().region_reklama());
    const QImage shown = strip.grab().toImage();
    EXPECT_EQ(shown.pixelColor(2, strip.height() / 2),
              baloon->Skorka().Picture(kTopBitmap).toImage().pixelColor(2, strip.height() / 2));
    Click(view.BannerImage());
    EXPECT_EQ(desktop.urls, std::vector<std::string>{"https://reklama.example/?a=1"});

    baloon->close();
    EXPECT_FALSE(strip.isVisible()); // closing the balloon closes the strip
    EXPECT_EQ(baloon->WynikiPoszukiwan().size(), 4u);
    baloon->PrzelaczWidocznosc();
    EXPECT_TRUE(baloon->isVisible());
    EXPECT_TRUE(strip.isVisible());
}

TEST_F(BaloonFrmTest, LinksOpenTheSitesOrAskForAMissingOne) {
    auto w = Wynik(true);
    Film(*w);
    baloon->DodajWynik(w, nullptr);
    const TBaloonControls& b = C();
    const std::string opis = w->video_file->FileName() + "|" + w->video_file->HashSubvane();

    Click(b.Ikonki[int(TSkinSite::IMDB)]);
    EXPECT_EQ(desktop.urls, std::vector<std::string>{"https://imdb.example/title/1"});
    Click(b.Ikonki[int(TSkinSite::WP)]); // not a web address: not opened
    EXPECT_EQ(desktop.urls.size(), 1u);

    SetNextMessageAnswer(TMessageAnswer::No);
    Click(b.Ikonki[int(TSkinSite::Filmweb)]);
    EXPECT_EQ(LastMessageText().rfind("Żaden z użytkowników Subvane nie dodał jeszcze linku", 0), 0u);
    EXPECT_TRUE(host.opisy.empty());
    SetNextMessageAnswer(TMessageAnswer::Yes);
    Click(b.Ikonki[int(TSkinSite::FDB)]); // yes: as the service's icon
    Click(b.Ikonki[int(TSkinSite::SV)]);
    Click(b.OkladkaImage); // a known movie: its description
    EXPECT_EQ(host.opisy, (std::vector<std::string>{opis, opis, opis}));

    emit b.Ikonki[int(TSkinSite::Filmweb)]->Entered();
    EXPECT_TRUE(
        Shows(b.Ikonki[int(TSkinSite::Filmweb)], SiteIcon(TSkinSite::Filmweb, TIconState::Gray_Over)));
    QTest::mousePress(b.Ikonki[int(TSkinSite::IMDB)], Qt::LeftButton);
    EXPECT_TRUE(Shows(b.Ikonki[int(TSkinSite::IMDB)], SiteIcon(TSkinSite::IMDB, TIconState::Color_Pressed)));
    QTest::mouseRelease(b.Ikonki[int(TSkinSite::IMDB)], Qt::LeftButton, {}, QPoint(-5, -5)); // let go outside

    Click(b.TlumaczLabel);
    const std::string hash = w->video_file->HashSubvane();
    EXPECT_EQ(desktop.urls.back(),
              "https://www.subvane.example/index.php?dz=30&nick=Kasia%20Nowak&id=" + hash);
    w->napisy->SetAutor("nieznany");
    Click(b.TlumaczLabel);
    EXPECT_EQ(desktop.urls.size(), 2u);

    auto bez = Wynik(false, "bez.avi"); // no subtitles, but the movie has a title: the search opens its page
    Film(*bez);
    baloon->DodajWynik(bez, nullptr);
    Click(b.WyszukiwanieImage);
    EXPECT_EQ(desktop.urls.back(),
              "https://www.subvane.example/index.php?dz=26&film=" + bez->video_file->HashSubvane());
}

TEST_F(BaloonFrmTest, TheReportButtonsReportTheResultShown) {
    auto w = Wynik(true);
    Film(*w);
    baloon->DodajWynik(w, nullptr);
    Click(C().ReportCoverImage);
    Click(C().ReportSubsImage);
    EXPECT_EQ(host.zglosSkojarzenie, std::vector<std::string>{w->video_file->FileName()});
    EXPECT_EQ(host.zglosNapisy, std::vector<std::string>{w->video_file->FileName()});
    EXPECT_EQ(C().ReportSubsImage->toolTipDuration(), TBaloonFrm::kDlugiHintMs);
}

TEST_F(BaloonFrmTest, FileNameClicksAreToldApartByTheTimer) {
    baloon->DodajWynik(Wynik(true), nullptr);
    const TBaloonControls& b = C();
    const std::string video = baloon->WynikiPoszukiwan().back()->video_file->FileName();
    EXPECT_EQ(b.PodwKlikTimer->interval(), TBaloonFrm::kPodwKlikMs);

    Click(b.NazwaPlikuLabel);           // one click: the file selected in the file manager
    EXPECT_TRUE(desktop.shown.empty()); // only when the timer fires
    ASSERT_TRUE(test::WaitFor([&] { return !desktop.shown.empty(); }));
    EXPECT_EQ(desktop.shown, std::vector<std::string>{video});

    DoubleClick(b.NazwaPlikuLabel); // a double click: the double-click action, playing it
    ASSERT_TRUE(test::WaitFor([&] { return !desktop.paths.empty(); }));
    EXPECT_EQ(desktop.paths, std::vector<std::string>{video});
    DoubleClick(b.NazwaPlikuLabel); // three clicks are a double click too
    Click(b.NazwaPlikuLabel);
    ASSERT_TRUE(test::WaitFor([&] { return desktop.paths.size() == 2; }));
    EXPECT_EQ(desktop.shown.size(), 1u);
}

TEST_F(BaloonFrmTest, CloseCanPlayTheVideoAndEndTheProgram) {
    baloon->DodajWynik(Wynik(true), nullptr);
    const TBaloonControls& b = C();
    Click(b.XImage);
    EXPECT_FALSE(baloon->isVisible());
    EXPECT_TRUE(desktop.paths.empty());
    EXPECT_EQ(host.zakoncz, 0);

    baloon->PrzelaczWidocznosc();
    SetSetting(ustawienia::wlacz_film, true);
    SetSetting(ustawienia::wylacz_program, true);
    Click(b.XImage);
    EXPECT_EQ(desktop.paths,
              std::vector<std::string>{baloon->WynikiPoszukiwan().back()->video_file->FileName()});
    EXPECT_EQ(host.zakoncz, 1);
}

TEST_F(BaloonFrmTest, OnlyTheResultOnDisplayKeepsItsSubtitlesReadIn) {
    TNapisy::KeepTextIn(TByteSpool::Create(dir.path()));
    auto a = Wynik(true, "a.avi", "PL", "sample.srt");
    auto c = Wynik(true, "c.avi");
    const TBaloonControls& b = C();
    baloon->DodajWynik(a, nullptr);
    const QString czas = b.CzasNLabel->text();
    baloon->DodajWynik(Wynik(false, "b.avi"), nullptr);
    baloon->DodajWynik(c, nullptr);
    EXPECT_TRUE(a->napisy->IsPutAside());
    EXPECT_FALSE(c->napisy->IsPutAside());

    baloon->przewin_dalej(); // 1/3: read again, and the one shown before goes aside
    EXPECT_FALSE(a->napisy->IsPutAside());
    EXPECT_TRUE(c->napisy->IsPutAside());
    EXPECT_EQ(b.CzasNLabel->text(), czas);
    EXPECT_NE(czas, QStringLiteral("00:00:00"));

    // The format arrows write the whole subtitles of the result paged to, and the format chosen stays.
    Click(b.PrzewinDalejFormatImage); // SRT → TMPlayer
    EXPECT_EQ(b.FormatNLabel->text(), QStringLiteral("TMPlayer"));
    TNapisy never(23.976);
    never.LoadFromFile(fs::path(SUBVANE_FIXTURES) / "subtitles" / "sample.srt");
    never.KodowanieNapisow = a->napisy->KodowanieNapisow;
    EXPECT_EQ(ReadAll(a->plik_napisow), never.Zakoduj(tnTMPLAYER));
    baloon->przewin_wstecz();
    baloon->przewin_dalej();
    EXPECT_EQ(b.FormatNLabel->text(), QStringLiteral("TMPlayer"));
    EXPECT_EQ(b.CzasNLabel->text(), czas);
}

TEST_F(BaloonFrmTest, TheHistoryDropsItsOldestResultsBeyondItsBound) {
    auto first = Wynik(false, "pierwszy.avi");
    baloon->DodajWynik(first, nullptr);
    auto w = Wynik(false, "b.avi");
    for (std::size_t i = 1; i <= TBaloonFrm::kMaksWynikow; ++i)
        baloon->DodajWynik(w, nullptr);
    EXPECT_EQ(baloon->WynikiPoszukiwan().size(), TBaloonFrm::kMaksWynikow);
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_EQ(C().IloscPlikowLabel->text(), QStringLiteral("1000/1000"));
}

TEST_F(BaloonFrmTest, FormatAndFrameRateArrows) {
    auto w = Wynik(true, "f.avi");
    baloon->DodajWynik(w, nullptr);
    const TBaloonControls& b = C();
    const std::string first = w->plik_napisow;
    Click(b.PrzewinDalejFormatImage); // MicroDVD → MPL2
    EXPECT_EQ(b.FormatNLabel->text(), QStringLiteral("MPL2"));
    EXPECT_EQ(w->plik_napisow, first); // same extension: written over its own file
    EXPECT_EQ(ReadAll(first).front(), '[');
    EXPECT_FALSE(b.PrzewinDalejFPSImage->isVisible());
    Click(b.PrzewinWsteczFormatImage);
    EXPECT_EQ(b.FormatNLabel->text(), QStringLiteral("MicroDVD"));
    EXPECT_TRUE(b.PrzewinDalejFPSImage->isVisible());

    const char sep = DecimalSeparator();
    b.FPSNLabel->setText(QString::fromStdString(std::string("23") + sep + "976"));
    Click(b.PrzewinDalejFPSImage);
    EXPECT_EQ(b.FPSNLabel->text().toStdString(), std::string("24") + sep + "000");
    DoubleClick(b.PrzewinWsteczFPSImage);
    EXPECT_EQ(b.FPSNLabel->text().toStdString(), std::string("23") + sep + "000");

    SetNextMessageAnswer(TMessageAnswer::Ok);
    Click(b.przewinDalejCzasImage);
    EXPECT_EQ(LastMessageText(), "Opcja jeszcze niedostępna");
    SetNextMessageAnswer(TMessageAnswer::Ok);
    Click(b.FormatNLabel);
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
