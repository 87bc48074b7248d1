// Runs with a broken copy of the media library first on the library search path.
#include "app/forms/SubvaneFrm.h"
#include "platform/forms/MessageBox.h"
#include "settings/Settings.h"
#include "subtitles/MediaInfo.h"
#include "support/RecordingDesktop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane::forms {
namespace {

using test::RecordingDesktop;

TEST(MediaLibraryMissing, StartSaysSoAndOffersTheDownloadPage) {
    ASSERT_FALSE(TMediaInfo::LibraryAvailable());
    test::TempDir settings;
    OpenSettingsFiles(settings.path());
    const std::string message = "Błąd podczas ładowania biblioteki libmediainfo.so.0 (pakiet "
                                "libmediainfo0v5)\r\n\r\nJeśli problem się powtarza konieczna jest ponowna "
                                "instalacja programu.\r\n\r\nCzy chcesz pobrać najnowszą wersję Subvane?";
    RecordingDesktop desktop;
    SetNextMessageAnswer(TMessageAnswer::No);
    EXPECT_FALSE(SprawdzBibliotekeMediaInfo(desktop));
    EXPECT_EQ(LastMessageText(), message);
    EXPECT_TRUE(desktop.urls.empty());

    SetNextMessageAnswer(TMessageAnswer::Yes);
    EXPECT_FALSE(SprawdzBibliotekeMediaInfo(desktop));
    ASSERT_EQ(desktop.urls.size(), 1u);
    EXPECT_NE(desktop.urls[0].find("/index.php?dz=2"), std::string::npos) << desktop.urls[0];
}

} // namespace
} // namespace subvane::forms
