#include "platform/Paths.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace subvane {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable (or removes it, for nullptr) for the length of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_.empty() ? ::unsetenv(name_) : ::setenv(name_, old_.c_str(), 1); }

private:
    const char* name_;
    std::string old_;
};

TEST(DataFolder, IsMadePrivateInTheConfigFolder) {
    test::TempDir config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().c_str());
    EXPECT_EQ(DataFolder(), config / "Subvane");
    struct stat st {};
    ASSERT_EQ(::stat((config / "Subvane").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::chmod((config / "Subvane").c_str(), 0755); // opened up by someone: closed again
    DataFolder();
    ASSERT_EQ(::stat((config / "Subvane").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(DataFolder, WithoutHomeTheUserDatabaseNamesTheHomeFolder) {
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    // Never a shared folder such as /tmp, where another user could have made it first.
    EXPECT_EQ(ConfigHome(), fs::path(entry->pw_dir) / ".config");
}

TEST(CacheFolder, IsMadeInTheCacheFolderOrTheHomeFolders) {
    test::TempDir home;
    ScopedEnv homeVariable("HOME", home.path().c_str());
    {
        ScopedEnv xdg("XDG_CACHE_HOME", nullptr);
        EXPECT_EQ(CacheFolder(), home / ".cache/Subvane");
    }
    ScopedEnv xdg("XDG_CACHE_HOME", (home / "cache").c_str());
    EXPECT_EQ(CacheFolder(), home / "cache/Subvane");
    EXPECT_TRUE(fs::is_directory(home / "cache/Subvane"));
}

TEST(DataFolder, AnotherUsersFolderIsRefused) {
    test::TempDir config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().c_str());
    if (::geteuid() == 0) {
        fs::create_directory(config / "Subvane");
        ASSERT_EQ(::chown((config / "Subvane").c_str(), 65534, 65534), 0);
    } else {
        fs::create_directory_symlink("/", config / "Subvane"); // root's
    }
    try {
        DataFolder();
        FAIL() << "another user's folder was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((config / "Subvane").string()), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace subvane
