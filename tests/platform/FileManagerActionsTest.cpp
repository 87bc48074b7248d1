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
        // The user's own: a script for GNOME Files (and a note beside it, which is no script) and
        // Thunar's custom actions.
        const auto scripts = desktop.userData / "nautilus/scripts";
        TFakeDesktop::Write(scripts / "Napisy/Pobierz",
                            "#!/bin/sh\nfor f; do napisy \"$f\" -pobierz & done\n");
        std::filesystem::permissions(scripts / "Napisy/Pobierz", std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        TFakeDesktop::Write(scripts / "notes.txt", "napisy\n");
        TFakeDesktop::Write(desktop.userConfig / "Thunar/uca.xml",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n"
                            "<action><name>Terminal</name><command>exo-open %f</command>"
                            "<patterns>*</patterns><directories/></action>\n"
                            "<action><name>Napisy</name><command>napisy %f -pobierz</command>"
                            "<patterns>*.avi;*.ts</patterns><video-files/><text-files/></action>\n"
                            "</actions>\n");
        // Thunar reads the system's file only when the user has none.
        TFakeDesktop::Write(desktop.systemConfig / "Thunar/uca.xml",
                            "<actions><action><command>system %f</command></action></actions>");
    }
    TFakeDesktop desktop;
};

TEST_F(FileManagerActionsTest, ReadsEveryKindOfActionFile) {
    auto actions = FileManagerActions(desktop.Dirs());
    std::vector<std::string> found;
    for (const auto& a : actions) {
        found.push_back(a.file.filename().string() + " " + a.name);
        for (const auto& program : a.programs)
            found.back() += " " + program;
    }
    EXPECT_EQ(found,
              (std::vector<std::string>{"napisy.desktop Polskie napisy", "napisy.desktop Angielskie napisy",
                                        "wide.desktop  other", "napisy.nemo_action Napisy napisy",
                                        "script.nemo_action  napisy.sh", "napisy.desktop Znajdź napisy",
                                        "napisy.desktop Znajdź napisy", "Pobierz Pobierz napisy",
                                        "uca.xml Terminal exo-open", "uca.xml Napisy napisy"}));
}

TEST_F(FileManagerActionsTest, AThunarFileThatCannotBeReadIsNamed) {
    TFakeDesktop::Write(desktop.userConfig / "Thunar/uca.xml", "<actions><action>");
    TSkippedFiles skipped;
    auto actions = FileManagerActions(desktop.Dirs(), &skipped);
    EXPECT_EQ(actions.size(), 8u); // the others
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_NE(skipped[0].find((desktop.userConfig / "Thunar/uca.xml").string()), std::string::npos)
        << skipped[0];
}

TEST_F(FileManagerActionsTest, OffersActionsByTypeExtensionAndName) {
    TMimeDatabase mime(desktop.Dirs().DataFolders());
    auto actions = FileManagerActions(desktop.Dirs());
    ASSERT_EQ(actions.size(), 10u);
    const auto& dolphin = actions[0];
    const auto& wide = actions[2];
    const auto& nemo = actions[3];
    const auto& script = actions[4];
    const auto& film = actions[5];
    const auto& everything = actions[6];
    const auto& nautilus = actions[7];
    const auto& thunar = actions[9];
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
        {nautilus, "anything", "text/plain", true}, // a script is offered for every file
        {thunar, "film.avi", "video/x-msvideo", true},
        {thunar, "film.ts", "text/vnd.trolltech.linguist", true},
        {thunar, "FILM.AVI", "video/x-msvideo", false}, // Thunar's patterns keep letter case
        {thunar, "film.mkv", "video/x-matroska", false},
        {thunar, "song.avi", "audio/x-wav", false}, // a kind of file it is not for
    };
    for (const auto& c : cases)
        EXPECT_EQ(OffersAction(c.action, c.name, c.type, mime), c.offered) << c.action.file << " " << c.name;
}

TEST(ScriptPrograms, NameThePrograms) {
    struct Case {
        const char* script;
        std::vector<std::string> programs;
    } cases[] = {
        {"#!/bin/sh\nnapisy \"$1\" -pobierz\n", {"napisy"}},
        {"for film in \"$@\"; do\n    /usr/bin/napisy \"$film\" & done", {"napisy"}},
        {"# napisy only in a comment\necho napisy; test -f x && notify-send 'done'",
         {"echo", "test", "notify-send"}},
        {"case $f in *.avi) exec env LANG=C napisy \"$f\";; esac", {"napisy"}},
        {"if true; then 'napisy' x; fi\n$PROGRAM x\n", {"true", "napisy"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptPrograms(c.script), c.programs) << c.script;
}

} // namespace
} // namespace subvane
