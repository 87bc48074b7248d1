#include "app/FileManagerMenu.h"

#include "app/CheckRegistry.h"
#include "platform/ThunarActions.h"
#include "support/FakeDesktop.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using test::TFakeDesktop;

// A desktop with GNOME Files and Thunar installed.
class FileManagerMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* id : {"org.gnome.Nautilus.desktop", "thunar.desktop"})
            TFakeDesktop::Write(desktop.systemData / "applications" / id,
                                "[Desktop Entry]\nType=Application\n");
    }
    std::vector<TMenuFile::TOutcome> Outcomes(const std::vector<TMenuFile>& files) {
        std::vector<TMenuFile::TOutcome> outcomes;
        for (const auto& file : files)
            outcomes.push_back(file.outcome);
        return outcomes;
    }
    TFakeDesktop desktop;
    const fs::path scripts = desktop.userData / "nautilus/scripts";
    const fs::path uca = desktop.userConfig / "Thunar/uca.xml";
};

TEST_F(FileManagerMenuTest, WritesTheEntriesOnceAndTheCheckSeesThem) {
    TFakeDesktop::Write(desktop.systemData / "mime/globs2", "50:video/x-msvideo:*.avi\n50:video/mp2t:*.ts\n");
    TFakeDesktop::Write(desktop.systemData / "applications/player.desktop",
                        "[Desktop Entry]\nExec=player %U\nMimeType=video/x-msvideo;video/mp2t;\n");
    std::vector<TListRow> rows;
    ASSERT_FALSE(IsMenuOK(rows, desktop.Dirs()));

    auto files = AddToFileManagerMenus(desktop.Dirs());
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].path, scripts / "Znajdź i dopasuj napisy");
    EXPECT_EQ(files[1].path, scripts / "Znajdź i dopasuj napisy angielskie");
    EXPECT_EQ(files[2].path, uca);
    EXPECT_EQ(Outcomes(files), (std::vector{TMenuFile::Written, TMenuFile::Written, TMenuFile::Written}));
    EXPECT_EQ(DescribeMenuFile(files[2], "X"), "zapisano: X");
    EXPECT_NE((fs::status(files[0].path).permissions() & fs::perms::owner_exec), fs::perms::none);
    EXPECT_NE(test::ReadFile(files[1].path).find("napisy \"$film\" -pobierz_ang &"), std::string::npos);
    auto actions = ReadThunarActions(test::ReadFile(uca));
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[1].command, "napisy %f -pobierz_ang");
    EXPECT_TRUE(IsMenuOK(rows, desktop.Dirs()));

    std::vector<std::string> before;
    for (const auto& file : files)
        before.push_back(test::ReadFile(file.path));
    files = AddToFileManagerMenus(desktop.Dirs());
    EXPECT_EQ(Outcomes(files),
              (std::vector{TMenuFile::Unchanged, TMenuFile::Unchanged, TMenuFile::Unchanged}));
    EXPECT_EQ(DescribeMenuFile(files[2], "X"), "bez zmian: X");
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(test::ReadFile(files[i].path), before[i]) << files[i].path;
}

TEST_F(FileManagerMenuTest, KeepsWhatThunarShowedBefore) {
    // Without a file of the user's own, Thunar shows the system's actions: they are kept.
    TFakeDesktop::Write(
        desktop.systemConfig / "Thunar/uca.xml",
        "<actions><action><name>Terminal</name><command>exo-open %f</command></action></actions>");
    AddToFileManagerMenus(desktop.Dirs());
    auto actions = ReadThunarActions(test::ReadFile(uca));
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].name, "Terminal");

    // The user's file is a link into a folder of dotfiles: the link stays, the file it names changes.
    test::TempDir dotfiles;
    fs::rename(uca, dotfiles / "uca.xml");
    test::WriteFile(dotfiles / "uca.xml", "<actions>\n<action><name>Mine</name></action>\n</actions>\n");
    fs::create_symlink(dotfiles / "uca.xml", uca);
    auto files = AddToFileManagerMenus(desktop.Dirs());
    EXPECT_EQ(files[2].outcome, TMenuFile::Written) << files[2].error;
    EXPECT_TRUE(fs::is_symlink(uca));
    const std::string mine = test::ReadFile(dotfiles / "uca.xml");
    EXPECT_TRUE(mine.starts_with("<actions>\n<action><name>Mine</name></action>\n")) << mine;
    EXPECT_EQ(ReadThunarActions(mine).size(), 3u);
}

TEST_F(FileManagerMenuTest, AFileItCannotUseStaysAsItWasAndSaysWhy) {
    const std::string broken = "<actions><action><name>Mine</name></action>"; // cut off
    TFakeDesktop::Write(uca, broken);
    TFakeDesktop::Write(scripts / "Znajdź i dopasuj napisy", "#!/bin/sh\nmy-own-program \"$@\"\n");
    auto files = AddToFileManagerMenus(desktop.Dirs());
    EXPECT_EQ(Outcomes(files), (std::vector{TMenuFile::Failed, TMenuFile::Written, TMenuFile::Failed}));
    EXPECT_EQ(test::ReadFile(uca), broken);
    EXPECT_EQ(test::ReadFile(files[0].path), "#!/bin/sh\nmy-own-program \"$@\"\n");
    EXPECT_NE(files[2].error.find("nie jest poprawnym plikiem akcji programu Thunar"), std::string::npos)
        << files[2].error;
    EXPECT_EQ(DescribeMenuFile(files[0], "X"), "nie zmieniono: X: " + files[0].error);
    // Nothing was left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(uca.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(FileManagerMenuTest, WithoutThoseFileManagersNothingIsWritten) {
    for (const char* id : {"org.gnome.Nautilus.desktop", "thunar.desktop"})
        fs::remove(desktop.systemData / "applications" / id);
    EXPECT_TRUE(AddToFileManagerMenus(desktop.Dirs()).empty());
    EXPECT_FALSE(fs::exists(desktop.userData));
    EXPECT_FALSE(fs::exists(desktop.userConfig));
}

} // namespace
} // namespace subvane
