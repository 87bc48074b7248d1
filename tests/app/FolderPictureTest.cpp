#include "app/FolderPicture.h"

#include "platform/FileAttributes.h"
#include "settings/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace subvane {
namespace {

class FolderPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSettingsFiles(settings.path());
        movie.Okladka.LoadFromBytes(EncodeJpeg(TRgbImage(60, 80, {200, 30, 30})));
        movie.film_ocena_srednia = 7.5;
    }
    std::string Video() const { return (dir / "film.avi").string(); }
    std::filesystem::path Picture() const { return dir / "folder.jpg"; }

    test::TempDir dir, settings;
    TsvMovie movie;
};

TEST_F(FolderPictureTest, DefaultsWriteTheRatedCoverAsAHiddenJpeg) {
    ZapiszObrazekFolderu(Video(), movie);
    TRgbImage written = DecodeJpeg(test::ReadFile(Picture()));
    EXPECT_EQ(written.Width(), 150);
    EXPECT_EQ(written.Height(), 200);
    EXPECT_TRUE(IsFileHidden(Picture()));
}

TEST_F(FolderPictureTest, PlainCoverAndVisibleByTheSettings) {
    SetSetting(ustawienia::okladki_ocena, false);
    SetSetting(ustawienia::okladki_ukryj, false);
    ZapiszObrazekFolderu(Video(), movie);
    EXPECT_EQ(test::ReadFile(Picture()), movie.Okladka.Data());
    EXPECT_FALSE(IsFileHidden(Picture()));
}

TEST_F(FolderPictureTest, AnExistingPictureIsReplacedOnlyWhenAskedFor) {
    test::WriteFile(Picture(), "the user's own picture");
    ::chmod(Picture().c_str(), 0444);
    SetFileHidden(Picture());
    ZapiszObrazekFolderu(Video(), movie);
    EXPECT_EQ(test::ReadFile(Picture()), "the user's own picture");

    SetSetting(ustawienia::okladki_zastepuj, true);
    SetSetting(ustawienia::okladki_ocena, false);
    ZapiszObrazekFolderu(Video(), movie);
    EXPECT_EQ(test::ReadFile(Picture()), movie.Okladka.Data());
    EXPECT_TRUE(IsFileHidden(Picture()));
}

TEST_F(FolderPictureTest, NoCoverOrNoFolderChangesNothing) {
    ZapiszObrazekFolderu(Video(), TsvMovie());
    EXPECT_FALSE(std::filesystem::exists(Picture()));
    ZapiszObrazekFolderu((dir / "missing" / "film.avi").string(), movie); // silent
}

} // namespace
} // namespace subvane
