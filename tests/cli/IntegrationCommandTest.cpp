#include "platform/DesktopExec.h"
#include "platform/FileManagerActions.h"
#include "platform/MimeDatabase.h"
#include "platform/ThunarActions.h"
#include "subtitles/VideoExtensions.h"
#include "support/FakeDesktop.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace subvane {
namespace {

using test::Lines;
using test::RunProgram;
using test::TFakeDesktop;

TEST(IntegrationCommand, PrintsOneLinePerExtensionAndFailsWhenTheEntryIsMissing) {
    TFakeDesktop desktop;
    TFakeDesktop::Write(desktop.systemData / "mime/globs2", "50:video/x-msvideo:*.avi\n50:video/mp4:*.mp4\n");
    TFakeDesktop::Write(
        desktop.systemData / "applications/player.desktop",
        "[Desktop Entry]\nExec=\"/opt/My Player/player\" %U\nMimeType=video/x-msvideo;video/mp4;\n");
    // An entry of the program that still names the types (an old install) gives no menu entry.
    TFakeDesktop::Write(desktop.systemData / "applications/napisy.desktop",
                        "[Desktop Entry]\nExec=napisy %f\nMimeType=video/x-msvideo;\n");
    TFakeDesktop::Write(desktop.systemData / "kio/servicemenus/napisy.desktop",
                        "[Desktop Entry]\nMimeType=video/mp4;\nActions=pl\n"
                        "[Desktop Action pl]\nExec=napisy %f -pobierz\n");
    TFakeDesktop::Write(desktop.userConfig / "mimeapps.list",
                        "[Default Applications]\nvideo/x-msvideo=player.desktop\nvideo/mp4=player.desktop\n");
    TFakeDesktop::Write(desktop.userData / "applications/huge.desktop", std::string(1 << 20, '#'));
    desktop.Export();

    auto r = RunProgram({SUBVANE_CLI, "integration"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), kVideoExtensions.size());
    EXPECT_EQ(lines[0], "asf\trozszerzenie nie zarejestrowane w systemie\t");
    EXPECT_EQ(lines[1], "avi\tbrak pozycji \"Znajdź i dopasuj napisy\"\tplayer");
    EXPECT_EQ(lines[4], "mp4\tmenu wyświetlane prawidłowo\tplayer");
    EXPECT_EQ(r.err, "Pominięto: Plik jest za duży (dopuszczalne 262144 bajtów): \"" +
                         (desktop.userData / "applications/huge.desktop").string() + "\"\n");

    TFakeDesktop::Write(desktop.userData / "nemo/actions/napisy.nemo_action",
                        "[Nemo Action]\nExec=napisy %F -pobierz\nExtensions=avi;\n");
    r = RunProgram({SUBVANE_CLI, "integration"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.out)[1], "avi\tmenu wyświetlane prawidłowo\tplayer");

    EXPECT_EQ(RunProgram({SUBVANE_CLI, "integration", "extra"}).exitCode, 2);
    EXPECT_EQ(RunProgram({SUBVANE_CLI, "integration", "--install", "extra"}).exitCode, 2);
}

TEST(IntegrationCommand, InstallAddsTheEntriesOnceAndKeepsTheUsersThunarActions) {
    TFakeDesktop desktop;
    for (const char* id : {"org.gnome.Nautilus.desktop", "thunar.desktop"})
        TFakeDesktop::Write(desktop.systemData / "applications" / id, "[Desktop Entry]\nType=Application\n");
    const std::string users = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n"
                              "\t<name>Otwórz terminal tutaj</name>\n\t<command>exo-open %f</command>\n"
                              "\t<patterns>*</patterns>\n\t<directories/>\n</action>\n</actions>\n";
    const auto uca = desktop.userConfig / "Thunar/uca.xml";
    TFakeDesktop::Write(uca, users);
    desktop.Export();
    const auto scripts = desktop.userData / "nautilus/scripts";
    const std::vector<std::string> written = {scripts / "Znajdź i dopasuj napisy",
                                              scripts / "Znajdź i dopasuj napisy angielskie", uca};

    auto r = RunProgram({SUBVANE_CLI, "integration", "--install"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> expected, contents;
    for (const auto& file : written) {
        expected.push_back("zapisano: " + file);
        contents.push_back(test::ReadFile(file));
    }
    EXPECT_EQ(Lines(r.out), expected);
    EXPECT_TRUE(contents[2].starts_with(users.substr(0, users.rfind("</actions>")))) << contents[2];
    EXPECT_EQ(ReadThunarActions(contents[2]).size(), 3u);

    r = RunProgram({SUBVANE_CLI, "integration", "--install"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    expected.clear();
    for (std::size_t i = 0; i < written.size(); ++i) {
        expected.push_back("bez zmian: " + written[i]);
        EXPECT_EQ(test::ReadFile(written[i]), contents[i]) << written[i];
    }
    EXPECT_EQ(Lines(r.out), expected);

    // A file that is no list of actions is left as it was; the command says so and fails.
    TFakeDesktop::Write(uca, "<actions>");
    r = RunProgram({SUBVANE_CLI, "integration", "--install"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(test::ReadFile(uca), "<actions>");
    EXPECT_TRUE(r.err.starts_with("nie zmieniono: " + uca.string() + ": ")) << r.err;
}

#ifdef SUBVANE_INSTALL_COMMAND
// The desktop entry and the file-manager actions as `cmake --install` puts them, on this machine's
// MIME database.
class InstalledActions : public ::testing::Test {
protected:
    void SetUp() override {
        auto r = RunProgram({SUBVANE_INSTALL_COMMAND, "--install", SUBVANE_BUILD_DIR, "--component",
                             "desktop", "--prefix", prefix.path().string()});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    }
    // The installed actions alone: no user's folders.
    std::vector<TFileManagerAction> Actions() const {
        TXdgDirs dirs;
        dirs.dataHome = dirs.configHome = prefix / "no-user";
        dirs.dataDirs = {share};
        return FileManagerActions(dirs);
    }
    test::TempDir prefix;
    std::filesystem::path share = prefix.path() / "share";
};

TEST_F(InstalledActions, StartNapisyWithTheFileAsAnArgument) {
    auto actions = Actions();
    ASSERT_EQ(actions.size(), 6u); // Dolphin's two, Nemo's two, the two for PCManFM-Qt and Caja
    for (const auto& action : actions) {
        SCOPED_TRACE(action.file.string() + " " + action.name);
        EXPECT_EQ(action.name.rfind("Znajdź i dopasuj napisy", 0), 0u);
        auto args = SplitExec(action.exec);
        ASSERT_TRUE(args);
        const char* language = action.name.ends_with("angielskie") ? "-pobierz_ang" : "-pobierz";
        EXPECT_EQ(*args, (std::vector<std::string>{"napisy", language}));
        // The file name is a field code of its own, which the file manager hands over as one argument.
        const char* field = action.kind == TFileManagerAction::NemoAction ? "napisy %F " : "napisy %f ";
        EXPECT_EQ(action.exec.rfind(field, 0), 0u);
    }
}

TEST_F(InstalledActions, AreOfferedOnEveryVideoFile) {
    TMimeDatabase mime({"/usr/share"});
    for (const auto& action : Actions()) {
        SCOPED_TRACE(action.file.string());
        for (auto ext : kVideoExtensions) {
            std::string name = "Film." + std::string(ext);
            std::vector<std::string> types = mime.TypesForFileName(name);
            // Dolphin matches types only: not where the rules give the name another program's type.
            if (action.kind == TFileManagerAction::DolphinServiceMenu && (types.empty() || ext == "ts"))
                continue;
            EXPECT_TRUE(
                OffersAction(action, name, types.empty() ? "application/octet-stream" : types[0], mime))
                << name;
        }
    }
}

TEST_F(InstalledActions, LetTheCheckPassOnThisMachine) {
    TFakeDesktop desktop; // the user's folders empty; the system's: the installed files and /usr/share
    desktop.Export();
    ::setenv("XDG_DATA_DIRS", (share.string() + ":/usr/share").c_str(), 1);
    auto r = RunProgram({SUBVANE_CLI, "integration"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    auto lines = Lines(r.out);
    EXPECT_EQ(lines.size(), kVideoExtensions.size());
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("brak pozycji"), std::string::npos) << line;
        EXPECT_FALSE(line.ends_with("\tnapisy")) << line; // the program opens no video by default
    }
}

// Which program a desktop opens a video with, asked the way the desktops ask, on a desktop where a
// player and Subvane are installed: GLib's lookup (GNOME Files, GTK programs, xdg-open on GNOME)
// and xdg-mime. The player's entry sorts after the program's.
TEST_F(InstalledActions, NeverMakeSubvaneTheProgramThatOpensAVideo) {
    TFakeDesktop desktop;
    const auto bin = prefix / "bin", system = desktop.systemData;
    for (const char* program : {"napisy", "vlc"}) { // GLib passes over an entry whose program is missing
        TFakeDesktop::Write(bin / program, "#!/bin/sh\n");
        std::filesystem::permissions(bin / program, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
    }
    TFakeDesktop::Write(system / "applications/vlc.desktop",
                        "[Desktop Entry]\nType=Application\nName=VLC\nExec=vlc --started-from-file %U\n"
                        "MimeType=video/x-msvideo;video/mp4;video/x-matroska;\n");
    std::filesystem::create_directory_symlink("/usr/share/mime", system / "mime");
    // What the packages' triggers do after an install: GLib reads the caches, not the entries.
    for (const auto& folder : {share / "applications", system / "applications"})
        ASSERT_EQ(RunProgram({"/usr/bin/update-desktop-database", folder.string()}).exitCode, 0) << folder;
    const std::vector<std::string> environment = {
        "/usr/bin/env",
        "-i",
        "PATH=" + bin.string() + ":/usr/bin:/bin",
        "HOME=" + prefix.path().string(),
        "LANG=C.UTF-8",
        "XDG_DATA_HOME=" + desktop.userData.string(),
        "XDG_DATA_DIRS=" + share.string() + ":" + system.string(),
        "XDG_CONFIG_HOME=" + desktop.userConfig.string(),
        "XDG_CONFIG_DIRS=" + desktop.systemConfig.string(),
    };
    auto run = [&](std::vector<std::string> command) {
        command.insert(command.begin(), environment.begin(), environment.end());
        return RunProgram(command);
    };
    for (const char* type : {"video/x-msvideo", "video/mp4", "video/x-matroska"}) {
        SCOPED_TRACE(type);
        auto gio = run({"gio", "mime", type});
        ASSERT_EQ(gio.exitCode, 0) << gio.err;
        ASSERT_FALSE(gio.out.empty());
        EXPECT_TRUE(Lines(gio.out)[0].ends_with(": vlc.desktop")) << gio.out;
        EXPECT_EQ(gio.out.find("napisy.desktop"), std::string::npos) << gio.out; // not even a candidate
        auto xdg = run({"xdg-mime", "query", "default", type});
        EXPECT_EQ(xdg.out, "vlc.desktop\n") << xdg.err;
    }
    auto check = run({SUBVANE_CLI, "integration"});
    EXPECT_EQ(Lines(check.out)[1], "avi\tmenu wyświetlane prawidłowo\tvlc") << check.out << check.err;
}
#endif

} // namespace
} // namespace subvane
