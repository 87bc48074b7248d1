/*
 * Tests TGameSettings: parsing INI text where only the [serwer] section counts, where the settings
 * file lives under XDG_CONFIG_HOME, creating a missing file with private permissions and default
 * values, and refusing files that cannot be read. Mode gives the permission bits to compare
 * against 0700 and 0600.
 */
#include "gamedownloader/GameSettings.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace subvane::gamedownloader {
namespace {

namespace fs = std::filesystem;

// Returns only the permission bits; if stat fails, the zeroed struct gives 0.
mode_t Mode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(GameSettings, ReadsTheServerSection) {
    // The section header is matched ignoring case and spaces, keys ignore case, and values are
    // trimmed and unquoted; comment lines, a line without '=', and keys from other sections are
    // skipped.
    auto settings = TGameSettings::Parse("\xEF\xBB\xBF; komentarz\r\n"
                                         "[inne]\r\nadres_gier=http://zla.example\r\n"
                                         "[ Serwer ]\r\n"
                                         "  ADRES_GIER = https://gry.example:8443  \r\n"
                                         "sha256_1=\"ABC\"\r\n"
                                         "# sha256_2=zakomentowany\r\n"
                                         "sha256_1=drugi\r\n"
                                         "bez znaku rownosci\r\n");
    EXPECT_EQ(settings.adres_gier(), "https://gry.example:8443");
    EXPECT_EQ(settings.Value("sha256_1"), "ABC"); // the first of two counts
    EXPECT_EQ(settings.Value("sha256_2"), "");

    // Empty text, or an empty adres_gier, gives kDefaultAdresGier.
    EXPECT_EQ(TGameSettings::Parse("").adres_gier(), kDefaultAdresGier);
    EXPECT_EQ(TGameSettings::Parse("[serwer]\nadres_gier=\n").adres_gier(), kDefaultAdresGier);
}

TEST(GameSettings, LivesInTheUsersConfigFolder) {
    // The variable is saved first and afterwards restored or unset, so later tests see the
    // environment as it was.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/konfiguracja", 1);
    EXPECT_EQ(GameSettingsFile(), "/tmp/konfiguracja/Subvane/SubvaneGameDownloader.ini");
    old ? ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}

TEST(GameSettings, AMissingFileIsCreatedPrivateWithItsDefaults) {
    test::TempDir config;
    const fs::path file = config / "Subvane/SubvaneGameDownloader.ini";
    // Reading a missing file gives the defaults and creates nothing, since the create call after
    // it must still return true.
    EXPECT_EQ(TGameSettings::Read(file).adres_gier(), kDefaultAdresGier);

    ASSERT_TRUE(CreateGameSettingsFile(file));
    // The created folder is 0700 and the file 0600.
    EXPECT_EQ(Mode(file.parent_path()), 0700u);
    EXPECT_EQ(Mode(file), 0600u);
    auto created = TGameSettings::Read(file);
    EXPECT_EQ(created.adres_gier(), kDefaultAdresGier);
    EXPECT_EQ(created.Value("sha256_1"), "");
    // The written file lists sha256_2 with an empty value.
    EXPECT_NE(test::ReadFile(file).find("\nsha256_2=\n"), std::string::npos);

    // What the user wrote stays.
    test::WriteFile(file, "[serwer]\nadres_gier=http://moj.example\n");
    // An existing file is left as the user wrote it, and the call returns false.
    EXPECT_FALSE(CreateGameSettingsFile(file));
    EXPECT_EQ(TGameSettings::Read(file).adres_gier(), "http://moj.example");
}

TEST(GameSettings, AFileThatCannotBeReadIsAnError) {
    test::TempDir config;
    fs::create_directory(config / "katalog.ini");
    // This file is kMaxSettingsFileBytes semicolons plus the 9-byte section line, so it is 9 bytes
    // longer than that limit.
    test::WriteFile(config / "duzy.ini", "[serwer]\n" + std::string(kMaxSettingsFileBytes, ';'));
    // Both a folder and the oversized file must throw runtime_error whose message starts with the
    // fixed text followed by the full path.
    for (const char* name : {"katalog.ini", "duzy.ini"}) {
        try {
            TGameSettings::Read(config / name);
            ADD_FAILURE() << name << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("Nie można odczytać pliku ustawień " +
                                                          (config / name).string()))
                << e.what();
        }
    }
}

} // namespace
} // namespace subvane::gamedownloader
