#include "platform/FileManagerActions.h"

#include "support/FakeDesktop.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

using test::TFakeDesktop;

class FileManagerActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& system = desktop.systemData;
        TFakeDesktop::Write(system / "mime/subclasses", "video/x-ogm+ogg video/ogg\n");
        TFakeDesktop::Write(system / "kio/servicemenus/napisy.desktop",
                            "[Desktop Entry]\nType=Service\nMimeType=video/ogg;video/mp4;\n"
                            "Actions=pl;eng;missing;\n"
                            "[Desktop Action pl]\nName=Polskie\nExec=napisy %f -pobierz\n"
                            "[Desktop Action eng]\nName=Angielskie\nExec=/usr/bin/napisy %f -pobierz_ang\n");
        TFakeDesktop::Write(
            system / "kservices5/ServiceMenus/wide.desktop",
            "[Desktop Entry]\nMimeType=video/*;\nActions=a\n[Desktop Action a]\nExec=other %F\n");
        TFakeDesktop::Write(system / "nemo/actions/napisy.nemo_action",
                            "[Nemo Action]\nName=Napisy\nExec=napisy %F -pobierz\nExtensions=avi;MKV;\n");
        TFakeDesktop::Write(system / "nemo/actions/script.nemo_action",
                            "[Nemo Action]\nExec=<napisy.sh %F>\nMimetypes=video/webm;\n");
        TFakeDesktop::Write(system / "nemo/actions/off.nemo_action",
                            "[Nemo Action]\nExec=napisy %F\nExtensions=any;\n");
        TFakeDesktop::Write(system / "file-manager/actions/napisy.desktop",
                            "[Desktop Entry]\nType=Action\nName=Znajdź\nProfiles=film;other;\n"
                            "[X-Action-Profile film]\nExec=napisy %f -pobierz\nBasenames=*.avi;*.ts;!skip*\n"
                            "Matchcase=false\nMimeTypes=all/allfiles;!audio/*\n"
                            "[X-Action-Profile other]\nExec=napisy %f\n");
        TFakeDesktop::Write(system / "file-manager/actions/menu.desktop",
                            "[Desktop Entry]\nType=Menu\nItemsList=napisy\n");
        TFakeDesktop::Write(system / "file-manager/actions/disabled.desktop",
                            "[Desktop Entry]\nEnabled=false\nProfiles=p\n[X-Action-Profile p]\nExec=x\n");
        // The user switches one system action off with a copy of the same name.
        TFakeDesktop::Write(desktop.userData / "nemo/actions/off.nemo_action",
                            "[Nemo Action]\nActive=false\n");
    }
    TFakeDesktop desktop;
};

TEST_F(FileManagerActionsTest, ReadsEveryKindOfActionFile) {
    auto actions = FileManagerActions(desktop.Dirs().DataFolders());
    std::vector<std::string> found;
    for (const auto& a : actions)
        found.push_back(a.file.filename().string() + " " + a.name + " " + a.program);
    EXPECT_EQ(found,
              (std::vector<std::string>{"napisy.desktop Polskie napisy", "napisy.desktop Angielskie napisy",
                                        "wide.desktop  other", "napisy.nemo_action Napisy napisy",
                                        "script.nemo_action  napisy.sh", "napisy.desktop Znajdź napisy",
                                        "napisy.desktop Znajdź napisy"}));
}

TEST_F(FileManagerActionsTest, OffersActionsByTypeExtensionAndName) {
    TMimeDatabase mime(desktop.Dirs().DataFolders());
    auto actions = FileManagerActions(desktop.Dirs().DataFolders());
    ASSERT_EQ(actions.size(), 7u);
    const auto& dolphin = actions[0];
    const auto& wide = actions[2];
    const auto& nemo = actions[3];
    const auto& script = actions[4];
    const auto& film = actions[5];
    const auto& everything = actions[6];
    struct Case {
        const TFileManagerAction& action;
        const char* name;
        const char* type;
        bool offered;
    } cases[] = {
        {dolphin, "film.mp4", "video/mp4", true},
        {dolphin, "film.ogm", "video/x-ogm+ogg", true}, // a parent is listed
        {dolphin, "film.mkv", "video/x-matroska", false},
        {wide, "film.mkv", "video/x-matroska", true},
        {wide, "song.ogg", "audio/ogg", false},
        {nemo, "film.avi", "video/x-msvideo", true},
        {nemo, "FILM.AVI", "", true},
        {nemo, "film.mkv", "application/octet-stream", true},
        {nemo, "filmavi", "video/x-msvideo", false},
        {nemo, "film.mp4", "video/mp4", false},
        {script, "film.webm", "video/webm", true},
        {film, "Film.AVI", "video/x-msvideo", true},
        {film, "film.ts", "text/vnd.trolltech.linguist", true},
        {film, "skip.avi", "video/x-msvideo", false},
        {film, "film.avi", "audio/x-wav", false},
        {film, "film.mkv", "video/x-matroska", false},
        {everything, "anything", "text/plain", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OffersAction(c.action, c.name, c.type, mime), c.offered) << c.action.file << " " << c.name;
}

} // namespace
} // namespace subvane
