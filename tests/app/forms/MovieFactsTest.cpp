// "Pokaż opis filmu" and "Pokaż parametry filmu": the video is read off the main thread.
#include "app/forms/MovieFacts.h"

#include "app/forms/FilmInfoFrm.h"
#include "platform/BackgroundWork.h"
#include "platform/MainThread.h"
#include "platform/forms/MessageBox.h"
#include "settings/Settings.h"
#include "subtitles/md5.h"
#include "support/QtWait.h"
#include "support/RecordingDesktop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane::forms {
namespace {

class MovieFactsTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSettingsFiles(settings.path());
        SetSetting(ustawienia::adres_www, std::string("http://www.subvane.example"));
    }
    const std::string video = SUBVANE_FIXTURES "/sample.avi";
    const std::string hash = MD5DigestToHex(MD5OfFileHead(video));
    test::TempDir settings;
    test::RecordingDesktop desktop;
    TFilmInfofrm filmInfo;
    TMovieFacts facts{desktop, filmInfo};
    test::QtMainThread mainThread;
};

TEST_F(MovieFactsTest, TheDescriptionPageOpensOnceTheHashIsReadOffTheMainThread) {
    facts.PokazOpis({video});
    EXPECT_TRUE(desktop.urls.empty()); // the call returned before the video was read
    ASSERT_TRUE(test::WaitFor([&] { return !desktop.urls.empty(); }));
    EXPECT_EQ(desktop.urls, std::vector<std::string>{"http://www.subvane.example/index.php?dz=22&id=" + hash +
                                                     "&film=sample.avi"});
}

TEST_F(MovieFactsTest, TheParametersOfEachVideoFollowInOrderAndAnUnreadableOneIsSaid) {
    facts.PokazParametryTech({video, "/no/such/film.avi", video});
    EXPECT_TRUE(filmInfo.Text().isEmpty());
    SetNextMessageAnswer(TMessageAnswer::Ok);
    ASSERT_TRUE(test::WaitFor(
        [&] { return BackgroundWorkRunning() == 0 && filmInfo.Text().count(u"ID filmu") == 2; }));
    EXPECT_TRUE(filmInfo.isVisible());
    EXPECT_TRUE(filmInfo.Text().contains(QString::fromStdString("ID filmu: " + hash)));
    EXPECT_NE(LastMessageText().find("/no/such/film.avi"), std::string::npos) << LastMessageText();
}

TEST_F(MovieFactsTest, WorkStillRunningWhenTheProgramGoesIsDropped) {
    {
        TMovieFacts gone(desktop, filmInfo);
        gone.PokazOpis({video});
    }
    EXPECT_TRUE(
        test::WaitFor([] { return BackgroundWorkRunning() == 0 && MainThread::PendingCount() == 0; }));
    EXPECT_TRUE(desktop.urls.empty());
}

} // namespace
} // namespace subvane::forms
