#include "platform/DesktopApplications.h"

#include "support/FakeDesktop.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

using test::TFakeDesktop;

std::string Entry(const std::string& mimeTypes, const std::string& exec = "player %U") {
    return "[Desktop Entry]\nType=Application\nName=x\nExec=" + exec + "\nMimeType=" + mimeTypes + "\n";
}

class DesktopApplicationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TFakeDesktop::Write(desktop.systemData / "mime/subclasses", "video/x-ogm+ogg video/ogg\n");
        TFakeDesktop::Write(desktop.systemData / "mime/aliases", "video/x-avi video/x-msvideo\n");
        const auto apps = desktop.systemData / "applications";
        TFakeDesktop::Write(apps / "player.desktop",
                            Entry("video/mp4;video/x-avi;video/ogg;", "\"/opt/My Player/player\" %U"));
        TFakeDesktop::Write(apps / "other.desktop", Entry("video/mp4;video/x-matroska;", "other %U"));
        TFakeDesktop::Write(apps / "kde/dragon.desktop", Entry("video/webm;", "dragon %U"));
        TFakeDesktop::Write(apps / "gone.desktop", Entry("video/webm;", "gone %U"));
        TFakeDesktop::Write(apps / "napisy.desktop", Entry("video/mp4;video/x-matroska;", "napisy %f"));
        // The user hides one system entry with a copy of the same id.
        TFakeDesktop::Write(desktop.userData / "applications/gone.desktop", "[Desktop Entry]\nHidden=true\n");
    }
    std::string DefaultId(const TDesktopApplications& apps, const std::string& type) {
        const TDesktopEntry* entry = apps.DefaultApplication(type);
        return entry ? entry->id : "(none)";
    }
    TFakeDesktop desktop;
};

TEST_F(DesktopApplicationsTest, FindsInstalledEntriesByDesktopId) {
    TXdgDirs dirs = desktop.Dirs();
    TMimeDatabase mime(dirs.DataFolders());
    TDesktopApplications apps(dirs, mime);
    ASSERT_TRUE(apps.Entry("kde-dragon.desktop")); // applications/kde/dragon.desktop
    EXPECT_EQ(apps.Entry("player.desktop")->exec, "\"/opt/My Player/player\" %U");
    EXPECT_EQ(apps.Entry("player.desktop")->mimeTypes,
              (std::vector<std::string>{"video/mp4", "video/x-msvideo", "video/ogg"}));
    EXPECT_FALSE(apps.Entry("gone.desktop")); // hidden by the user
    EXPECT_FALSE(apps.Entry("dragon.desktop"));
    EXPECT_FALSE(apps.Entry("missing.desktop"));
}

TEST_F(DesktopApplicationsTest, DefaultsFollowTheLookupOrderOfTheMimeappsLists) {
    // The system says player, the user says other; on the "Test" desktop its own list says dragon.
    TFakeDesktop::Write(desktop.systemConfig / "mimeapps.list",
                        "[Default Applications]\nvideo/mp4=player.desktop\nvideo/x-matroska=player.desktop\n"
                        "video/webm=gone.desktop;kde-dragon.desktop\n");
    TFakeDesktop::Write(desktop.userConfig / "mimeapps.list",
                        "[Default Applications]\nvideo/mp4=missing.desktop;other.desktop\n");
    TFakeDesktop::Write(desktop.userConfig / "test-mimeapps.list",
                        "[Default Applications]\nvideo/x-matroska=kde-dragon.desktop\n");
    TFakeDesktop::Write(desktop.systemData / "applications/mimeapps.list",
                        "[Default Applications]\nvideo/x-avi=player.desktop\n");

    for (const char* desktops : {"", "Other:TEST"}) {
        TXdgDirs dirs = desktop.Dirs(desktops);
        TMimeDatabase mime(dirs.DataFolders());
        TDesktopApplications apps(dirs, mime);
        bool test = *desktops != '\0';
        EXPECT_EQ(DefaultId(apps, "video/mp4"), "other.desktop"); // not installed ids are passed over
        EXPECT_EQ(DefaultId(apps, "video/x-matroska"), test ? "kde-dragon.desktop" : "player.desktop");
        EXPECT_EQ(DefaultId(apps, "video/webm"), "kde-dragon.desktop");  // gone.desktop is hidden
        EXPECT_EQ(DefaultId(apps, "video/x-msvideo"), "player.desktop"); // a list of the data folders
    }
}

TEST_F(DesktopApplicationsTest, WithoutADefaultTheAssociatedApplicationsDecide) {
    TFakeDesktop::Write(desktop.userConfig / "mimeapps.list",
                        "[Added Associations]\nvideo/webm=other.desktop;\n"
                        "[Removed Associations]\nvideo/mp4=napisy.desktop;other.desktop\n");
    TFakeDesktop::Write(desktop.systemConfig / "mimeapps.list",
                        "[Removed Associations]\nvideo/webm=other.desktop;kde-dragon.desktop;\n"
                        "video/x-matroska=other.desktop\n");
    TXdgDirs dirs = desktop.Dirs();
    TMimeDatabase mime(dirs.DataFolders());
    TDesktopApplications apps(dirs, mime);

    EXPECT_EQ(DefaultId(apps, "video/mp4"), "player.desktop");
    EXPECT_EQ(DefaultId(apps, "video/webm"), "other.desktop"); // added by the user over the system's removal
    EXPECT_EQ(DefaultId(apps, "video/x-matroska"), "napisy.desktop");
    EXPECT_EQ(DefaultId(apps, "video/x-ogm+ogg"), "player.desktop"); // through its parent video/ogg
    EXPECT_EQ(DefaultId(apps, "video/3gpp"), "(none)");

    EXPECT_FALSE(apps.IsAssociated("napisy.desktop", "video/mp4"));
    EXPECT_TRUE(apps.IsAssociated("napisy.desktop", "video/x-matroska"));
    EXPECT_TRUE(apps.IsAssociated("player.desktop", "video/x-avi")); // by alias
    EXPECT_FALSE(apps.IsAssociated("kde-dragon.desktop", "video/webm"));
    EXPECT_FALSE(apps.IsAssociated("gone.desktop", "video/webm"));
}

} // namespace
} // namespace subvane
