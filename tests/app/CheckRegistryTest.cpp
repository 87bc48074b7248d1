#include "app/CheckRegistry.h"

#include "subtitles/VideoExtensions.h"
#include "support/FakeDesktop.h"

#include <gtest/gtest.h>

#include <map>

namespace subvane {
namespace {

using test::TFakeDesktop;

std::string App(const std::string& exec, const std::string& mimeTypes) {
    return "[Desktop Entry]\nType=Application\nName=x\nExec=" + exec + "\nMimeType=" + mimeTypes + "\n";
}

// One desktop with a case for each finding the check can make.
class CheckRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& system = desktop.systemData;
        TFakeDesktop::Write(system / "mime/globs2", "50:video/x-msvideo:*.avi\n"
                                                    "50:video/x-matroska:*.mkv\n"
                                                    "50:video/mp4:*.mp4\n"
                                                    "50:video/quicktime:*.mov\n"
                                                    "50:video/webm:*.webm\n"
                                                    "50:video/x-ogm+ogg:*.ogm\n"
                                                    "50:video/3gpp:*.3gp\n"
                                                    "50:video/x-flv:*.flv\n"
                                                    "50:text/vnd.trolltech.linguist:*.ts\n"
                                                    "50:video/mp2t:*.ts\n"
                                                    "50:video/mp2t:*.m2ts\n");
        TFakeDesktop::Write(system / "mime/subclasses", "video/x-ogm+ogg video/ogg\n");
        const auto apps = system / "applications";
        TFakeDesktop::Write(apps / "napisy.desktop",
                            App("napisy %f",
                                "video/x-msvideo;video/x-matroska;video/mp4;video/ogg;video/x-flv;"
                                "video/mp2t;"));
        TFakeDesktop::Write(apps / "player.desktop",
                            App("\"/opt/My Player/player\" %U",
                                "video/x-msvideo;video/x-matroska;video/mp4;video/quicktime;video/webm;"
                                "video/ogg;video/mp2t;"));
        TFakeDesktop::Write(apps / "vendor/other.desktop", App("env LANG=C other %U", "video/mp4;"));
        TFakeDesktop::Write(apps / "viewer.desktop", App("%f", "video/x-flv;")); // names no program
        TFakeDesktop::Write(apps / "editor.desktop", App("editor %F", "text/vnd.trolltech.linguist;"));
        TFakeDesktop::Write(apps / "hidden.desktop", App("hidden %U", "video/x-msvideo;"));
        TFakeDesktop::Write(desktop.userData / "applications/hidden.desktop",
                            "[Desktop Entry]\nHidden=true\n");
        // The user chose another program for MP4 and took napisy off the Matroska type; on the "Test"
        // desktop a hidden entry is the first choice for AVI.
        TFakeDesktop::Write(
            desktop.userConfig / "mimeapps.list",
            "[Default Applications]\nvideo/mp4=vendor-other.desktop\nvideo/x-flv=viewer.desktop\n"
            "[Removed Associations]\nvideo/x-matroska=napisy.desktop\n");
        TFakeDesktop::Write(desktop.userConfig / "test-mimeapps.list",
                            "[Default Applications]\nvideo/x-msvideo=hidden.desktop;player.desktop\n");
        // A Nemo action of the program that names the QuickTime extension.
        TFakeDesktop::Write(system / "nemo/actions/napisy.nemo_action",
                            "[Nemo Action]\nExec=napisy %F -pobierz\nExtensions=mov;\n");
    }
    TFakeDesktop desktop;
};

TEST_F(CheckRegistryTest, TellsForEachExtensionWhetherTheEntryIsOffered) {
    std::vector<TListRow> rows{{"stale", "", ""}};
    EXPECT_FALSE(IsMenuOK(rows, desktop.Dirs("Test")));

    std::map<std::string, std::pair<std::string_view, std::string>> expected = {
        {"avi", {kMenuWyswietlane, "player"}}, // the hidden first choice is passed over
        {"mkv", {kBrakPozycji, "player"}},     // napisy was taken off the type
        {"mp4", {kMenuWyswietlane, "other"}},  // another default, napisy still offered
        {"mov", {kMenuWyswietlane, "player"}}, // through the Nemo action
        {"webm", {kBrakPozycji, "player"}},
        {"ogm", {kMenuWyswietlane, "napisy"}}, // by its parent type; of the two, napisy comes first
        {"3gp", {kBrakDomyslnegoProgramu, ""}},
        {"flv", {kNieZarejestrowane, ""}}, // the default's Exec names no program
        {"ts", {kBrakPozycji, "editor"}},  // the file name's type is the translation file's
        {"m2ts", {kMenuWyswietlane, "napisy"}},
    };
    ASSERT_EQ(rows.size(), kVideoExtensions.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TListRow& row = rows[i];
        EXPECT_EQ(row.Ext, kVideoExtensions[i]);
        auto want = expected.find(row.Ext);
        if (want == expected.end()) { // no type at all
            EXPECT_EQ(row.status, kNieZarejestrowane) << row.Ext;
            EXPECT_EQ(row.association, "") << row.Ext;
        } else {
            EXPECT_EQ(row.status, want->second.first) << row.Ext;
            EXPECT_EQ(row.association, want->second.second) << row.Ext;
        }
    }
}

TEST_F(CheckRegistryTest, OnlyAMissingEntryFailsTheCheck) {
    // Without the desktop-specific list, the hidden entry is no concern; the user gives napisy back
    // to Matroska, WebM and the translation type.
    TFakeDesktop::Write(desktop.userConfig / "mimeapps.list",
                        "[Added Associations]\nvideo/webm=napisy.desktop\n"
                        "text/vnd.trolltech.linguist=napisy.desktop\n");
    std::vector<TListRow> rows;
    EXPECT_TRUE(IsMenuOK(rows, desktop.Dirs()));
    for (const auto& row : rows)
        EXPECT_NE(row.status, kBrakPozycji) << row.Ext;
}

} // namespace
} // namespace subvane
