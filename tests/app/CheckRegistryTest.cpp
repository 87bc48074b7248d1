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
        // The program's entry names no file types; only file-manager actions give the entry.
        TFakeDesktop::Write(apps / "napisy.desktop",
                            "[Desktop Entry]\nType=Application\nName=x\nExec=napisy %f\n");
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
        // The user chose another program for MP4; on the "Test" desktop a hidden entry is the first
        // choice for AVI.
        TFakeDesktop::Write(
            desktop.userConfig / "mimeapps.list",
            "[Default Applications]\nvideo/mp4=vendor-other.desktop\nvideo/x-flv=viewer.desktop\n");
        TFakeDesktop::Write(desktop.userConfig / "test-mimeapps.list",
                            "[Default Applications]\nvideo/x-msvideo=hidden.desktop;player.desktop\n");
        // Dolphin's menu of the program by type, Nemo's by extension, and one of another program.
        TFakeDesktop::Write(system / "kio/servicemenus/napisy.desktop",
                            "[Desktop Entry]\nMimeType=video/x-msvideo;video/mp4;video/ogg;video/mp2t;\n"
                            "Actions=pl\n[Desktop Action pl]\nExec=napisy %f -pobierz\n");
        TFakeDesktop::Write(system / "nemo/actions/napisy.nemo_action",
                            "[Nemo Action]\nExec=napisy %F -pobierz\nExtensions=mov;\n");
        TFakeDesktop::Write(system / "nemo/actions/other.nemo_action",
                            "[Nemo Action]\nExec=other %F\nExtensions=any;\n");
    }
    TFakeDesktop desktop;
};

TEST_F(CheckRegistryTest, TellsForEachExtensionWhetherTheEntryIsOffered) {
    std::vector<TListRow> rows{{"stale", "", ""}};
    EXPECT_FALSE(IsMenuOK(rows, desktop.Dirs("Test")));

    std::map<std::string, std::pair<std::string_view, std::string>> expected = {
        {"avi", {kMenuWyswietlane, "player"}}, // the hidden first choice is passed over
        {"mkv", {kBrakPozycji, "player"}},
        {"mp4", {kMenuWyswietlane, "other"}},  // another default, the entry still offered
        {"mov", {kMenuWyswietlane, "player"}}, // through the Nemo action
        {"webm", {kBrakPozycji, "player"}},
        {"ogm", {kMenuWyswietlane, "player"}}, // by its parent type
        {"3gp", {kBrakDomyslnegoProgramu, ""}},
        {"flv", {kNieZarejestrowane, ""}}, // the default's Exec names no program
        {"ts", {kBrakPozycji, "editor"}},  // the file name's type is the translation file's
        {"m2ts", {kMenuWyswietlane, "player"}},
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

TEST_F(CheckRegistryTest, TheUsersOwnScriptsAndThunarActionsGiveTheEntry) {
    // Thunar's actions name the three extensions the system's actions leave out.
    TFakeDesktop::Write(
        desktop.userConfig / "Thunar/uca.xml",
        "<actions><action><command>napisy %f -pobierz</command>"
        "<patterns>*.mkv;*.webm;*.ts</patterns><video-files/><text-files/></action></actions>");
    std::vector<TListRow> rows;
    EXPECT_TRUE(IsMenuOK(rows, desktop.Dirs()));
    for (const auto& row : rows)
        EXPECT_NE(row.status, kBrakPozycji) << row.Ext;

    // A script for GNOME Files is offered for every file.
    std::filesystem::remove(desktop.userConfig / "Thunar/uca.xml");
    EXPECT_FALSE(IsMenuOK(rows, desktop.Dirs()));
    const auto script = desktop.userData / "nautilus/scripts/Znajdź i dopasuj napisy";
    TFakeDesktop::Write(script, "#!/bin/sh\nnapisy \"$1\" -pobierz\n");
    EXPECT_FALSE(IsMenuOK(rows, desktop.Dirs())); // not yet a program
    std::filesystem::permissions(script, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    EXPECT_TRUE(IsMenuOK(rows, desktop.Dirs()));
}

TEST_F(CheckRegistryTest, AHugeFileIsPassedOverAndNamed) {
    std::string huge = App("napisy %f", "video/webm;");
    huge.resize(std::size_t{1} << 20, '#');
    TFakeDesktop::Write(desktop.userData / "applications/huge.desktop", huge);
    TSkippedFiles skipped;
    std::vector<TListRow> rows;
    EXPECT_FALSE(IsMenuOK(rows, desktop.Dirs(), &skipped));
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_NE(skipped[0].find("huge.desktop"), std::string::npos) << skipped[0];
    EXPECT_EQ(rows[1].association, "player"); // the rest is read as before
}

} // namespace
} // namespace subvane
