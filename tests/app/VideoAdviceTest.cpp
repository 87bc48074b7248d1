#include "app/VideoAdvice.h"

#include "app/AppSettings.h"
#include "settings/Settings.h"
#include "support/RecordingDesktop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

TEST(VideoAdvice, OpensThePageForTheUserAndMarksItOpened) {
    test::TempDir dir;
    OpenSettingsFiles(dir.path());
    SetSetting(ustawienia::adres_www, std::string("https://www.subvane.example"));
    test::RecordingDesktop desktop;

    ShowVideoAdvice(desktop, AdviceSkins);
    SetSetting(ustawienia::nick, std::string("Ala & Ola"));
    ShowVideoAdvice(desktop, AdviceDlSubs);

    EXPECT_EQ(desktop.urls, (std::vector<std::string>{
                                "https://www.subvane.example/porady/?advice=7&username=",
                                "https://www.subvane.example/porady/?advice=4&username=Ala%20%26%20Ola"}));
    EXPECT_TRUE(PoradaOtwarta(AdviceSkins));
    EXPECT_TRUE(PoradaOtwarta(AdviceDlSubs));
    EXPECT_FALSE(PoradaOtwarta(AdviceRank));
}

TEST(VideoAdvice, IsOfferedThreeTimesAcrossStartsAndNeverOnceOpened) {
    test::TempDir dir;
    OpenSettingsFiles(dir.path());
    for (int start = 0; start < 3; ++start) {
        OpenSettingsFiles(dir.path()); // a new start reads the counts from the file
        const auto offer = OfferVideoAdvice(AdviceNotFound);
        ASSERT_TRUE(offer) << "offer " << start;
        EXPECT_EQ(offer->title, "Porada (video) - program nie znalazł napisów? Nic straconego!");
        EXPECT_EQ(offer->text, "Kliknij w chmurkę, aby otworzyć poradę.");
        EXPECT_EQ(offer->timeoutMs, 10000);
    }
    OpenSettingsFiles(dir.path());
    EXPECT_FALSE(OfferVideoAdvice(AdviceNotFound));
    EXPECT_EQ(PoradaWyswietlen(AdviceNotFound), 3); // a refused offer is not counted

    ASSERT_TRUE(OfferVideoAdvice(AdviceRank));
    test::RecordingDesktop desktop;
    ShowVideoAdvice(desktop, AdviceRank);
    EXPECT_FALSE(OfferVideoAdvice(AdviceRank));
    EXPECT_EQ(PoradaWyswietlen(AdviceRank), 1);
    EXPECT_EQ(TytulPorady(AdviceDlSubs), "Porada (video) - pobieranie napisów");
}

} // namespace
} // namespace subvane
