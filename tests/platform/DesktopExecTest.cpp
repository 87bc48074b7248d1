#include "platform/DesktopExec.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

using Args = std::vector<std::string>;

TEST(DesktopExec, SplitsArgumentsByTheQuotingRules) {
    struct Case {
        const char* exec;
        Args args;
    } cases[] = {
        {"napisy %f -pobierz", {"napisy", "-pobierz"}},
        {"\"/opt/My Player/player\"   --fullscreen %U", {"/opt/My Player/player", "--fullscreen"}},
        {R"(prog "a \"q\" \$ \` \\ b" "")", {"prog", R"(a "q" $ ` \ b)", ""}},
        {"prog 100%% %i %c %k --file=%f", {"prog", "100%", "--file="}},
        {"", {}},
    };
    for (const auto& c : cases) {
        auto args = SplitExec(c.exec);
        ASSERT_TRUE(args) << c.exec;
        EXPECT_EQ(*args, c.args) << c.exec;
    }
    EXPECT_FALSE(SplitExec("prog \"not closed"));
}

TEST(DesktopExec, NamesTheProgramAnEntryStarts) {
    struct Case {
        const char* exec;
        const char* program;
    } cases[] = {
        {"\"/opt/My Player/player\" %U", "player"},
        {"vlc --started-from-file %U", "vlc"},
        {"env LANG=C GDK_BACKEND=x11 /usr/bin/mpv --player-operation-mode=pseudo-gui -- %U", "mpv"},
        {"/usr/bin/env -u HOME -i celluloid %U", "celluloid"},
        {"/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=vlc --file-forwarding "
         "org.videolan.VLC "
         "--started-from-file @@u %U @@",
         "org.videolan.VLC"},
        {"env FOO=1 flatpak run io.mpv.Mpv %U", "io.mpv.Mpv"},
        {"flatpak", "flatpak"},
        {"%U", ""},
        {"env FOO=1", ""},
        {"flatpak run --branch=stable", ""},
        {"\"/opt/broken", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExecProgramName(c.exec), c.program) << c.exec;
}

} // namespace
} // namespace subvane
