#include "platform/DesktopExec.h"
#include "platform/FileManagerActions.h"
#include "platform/KeyFile.h"
#include "platform/MimeDatabase.h"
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
    TFakeDesktop::Write(desktop.systemData / "applications/napisy.desktop",
                        "[Desktop Entry]\nExec=napisy %f\nMimeType=video/mp4;\n");
    TFakeDesktop::Write(desktop.userConfig / "mimeapps.list",
                        "[Default Applications]\nvideo/mp4=player.desktop\n");
    desktop.Export();

    auto r = RunProgram({SUBVANE_CLI, "integration"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), kVideoExtensions.size());
    EXPECT_EQ(lines[0], "asf\trozszerzenie nie zarejestrowane w systemie\t");
    EXPECT_EQ(lines[1], "avi\tbrak pozycji \"Znajdź i dopasuj napisy\"\tplayer");
    EXPECT_EQ(lines[4], "mp4\tmenu wyświetlane prawidłowo\tplayer");

    TFakeDesktop::Write(desktop.userConfig / "mimeapps.list",
                        "[Added Associations]\nvideo/x-msvideo=napisy.desktop\n");
    r = RunProgram({SUBVANE_CLI, "integration"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.out)[1], "avi\tmenu wyświetlane prawidłowo\tnapisy"); // an added one comes first

    EXPECT_EQ(RunProgram({SUBVANE_CLI, "integration", "extra"}).exitCode, 2);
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
    test::TempDir prefix;
    std::filesystem::path share = prefix.path() / "share";
};

TEST_F(InstalledActions, StartNapisyWithTheFileAsAnArgument) {
    auto actions = FileManagerActions({share});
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
    auto entry = TKeyFile::Load(share / "applications/napisy.desktop");
    ASSERT_TRUE(entry);
    std::vector<std::string> entryTypes = entry->List("Desktop Entry", "MimeType");
    for (const auto& action : FileManagerActions({share})) {
        SCOPED_TRACE(action.file.string());
        if (action.kind == TFileManagerAction::DolphinServiceMenu) {
            EXPECT_EQ(action.mimeTypes, entryTypes); // Dolphin matches types only, as the entry does
            continue;
        }
        for (auto ext : kVideoExtensions) {
            std::string name = "Film." + std::string(ext);
            std::vector<std::string> types = mime.TypesForFileName(name);
            EXPECT_TRUE(
                OffersAction(action, name, types.empty() ? "application/octet-stream" : types[0], mime))
                << name;
        }
    }
    // Every extension that has a type has one the entry lists, but where the rules pick another
    // program's type for the name.
    for (auto ext : kVideoExtensions) {
        std::vector<std::string> types = mime.TypesForFileName("film." + std::string(ext));
        if (!types.empty() && ext != "ts") {
            EXPECT_NE(std::find(entryTypes.begin(), entryTypes.end(), types[0]), entryTypes.end()) << ext;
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
    for (const auto& line : lines)
        EXPECT_EQ(line.find("brak pozycji"), std::string::npos) << line;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "avi\tmenu wyświetlane prawidłowo\tnapisy"), lines.end());
}
#endif

} // namespace
} // namespace subvane
