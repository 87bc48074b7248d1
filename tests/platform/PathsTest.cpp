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

// Without a session runtime folder another local user could make "/tmp/subvane-<uid>" first and so
// keep the program from starting: a folder of the user's own cache serves then, and the user is told.
TEST(RuntimeFolder, AFolderSquattedInTheSharedTemporaryFolderIsPassedOver) {
    test::TempDir tmp, home;
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv tmpdir("TMPDIR", tmp.path().c_str());
    ScopedEnv cache("XDG_CACHE_HOME", (home / "cache").c_str());
    const fs::path shared = tmp / ("subvane-" + std::to_string(::getuid()));
    EXPECT_EQ(RuntimeFolder(), shared); // free: taken as before
    fs::remove(shared);

    const auto squat = [&](int how) {
        fs::remove_all(shared);
        if (how == 0) { // another user's, or one everybody may enter
            fs::create_directory(shared);
            ::chmod(shared.c_str(), 0777);
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
            }
        } else if (how == 1) {
            fs::create_directory_symlink(tmp.path(), shared);
        } else {
            test::WriteFile(shared, "");
        }
    };
    for (int how : {0, 1, 2}) {
        squat(how);
        testing::internal::CaptureStderr();
        EXPECT_EQ(RuntimeFolder(), home / "cache/Subvane/runtime") << how;
        const std::string said = testing::internal::GetCapturedStderr();
        struct stat st {};
        ASSERT_EQ(::lstat((home / "cache/Subvane/runtime").c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        if (how == 0)
            EXPECT_EQ(said, "Katalog " + shared.string() +
                                " nie jest prywatnym katalogiem użytkownika; zamiast niego program używa " +
                                (home / "cache/Subvane/runtime").string() + "\n");
        else
            EXPECT_EQ(said, ""); // once per process
    }
    EXPECT_TRUE(fs::is_regular_file(shared)); // nothing of the other user's is touched
}

} // namespace
} // namespace subvane
