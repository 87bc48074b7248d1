#include "app/SingleInstance.h"

#include "settings/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

namespace subvane {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        OpenSettingsFiles(settings.path());
    }
    test::TempDir runtime, settings;
};

TEST_F(SingleInstanceTest, LaterStartForwardsItsCommandLineInUtf8WithAbsolutePaths) {
    TSingleInstance first;
    ASSERT_TRUE(first.IsFirst());
    TSingleInstance second;
    EXPECT_FALSE(second.IsFirst());
    // A name no ANSI code page holds, given relative to the later start's working folder, with a line
    // break that once let the name pass a switch of its own.
    const std::vector<std::string> argv = {"/usr/bin/napisy", "Señor 東京.mkv\n-handle=777", "-pobierz"};
    // Not ready yet: the later start waits, then gives up.
    EXPECT_EQ(second.Forward(argv, std::chrono::milliseconds(100)), TSingleInstance::TForward::NotReady);

    std::mutex mutex;
    std::uint32_t dwData = 0;
    std::string received;
    TMessageEndpoint mainWindow(
        [&](std::uint32_t d, TWindowHandle, std::string_view bytes) {
            std::lock_guard lock(mutex);
            dwData = d;
            received = bytes;
            return 1;
        },
        kMainWindowClass);
    first.MarkReady();
    EXPECT_EQ(second.Forward(argv), TSingleInstance::TForward::Sent);
    std::lock_guard lock(mutex);
    const std::string video = (std::filesystem::current_path() / "Señor 東京.mkv\n-handle=777").string();
    EXPECT_EQ(dwData, kTextUtf8);
    EXPECT_EQ(received, "/usr/bin/napisy" + std::string(1, '\0') + video + std::string(1, '\0') + "-pobierz" +
                            std::string(1, '\0'));
    EXPECT_EQ(ReceivedText(dwData, received),
              (std::vector<std::string>{"/usr/bin/napisy", video, "-pobierz"}));
}

TEST_F(SingleInstanceTest, OtherProgramsSendInTheAnsiCodePage) {
    const std::string ansi =
        "/usr/bin/napisy\r\n/filmy/\xAF\xF3\xB3w.avi\r\n-pobierz\r\n" + std::string(1, '\0');
    EXPECT_EQ(ReceivedText(0, ansi),
              (std::vector<std::string>{"/usr/bin/napisy", "/filmy/Żółw.avi", "-pobierz"}));
    EXPECT_EQ(ReceivedText(5, ansi), std::nullopt); // nothing else is a text for us
}

TEST_F(SingleInstanceTest, ReadyInstanceWithoutWindowGetsNothing) {
    TSingleInstance first;
    first.MarkReady();
    TSingleInstance second;
    EXPECT_EQ(second.Forward({"napisy"}), TSingleInstance::TForward::NoWindow);
}

TEST_F(SingleInstanceTest, OutcomeTextsForAnotherWindow) {
    std::mutex mutex;
    std::vector<std::string> lines;
    TMessageEndpoint caller([&](std::uint32_t, TWindowHandle, std::string_view bytes) {
        std::lock_guard lock(mutex);
        lines = ReceivedLines(bytes);
        return 1;
    });
    EXPECT_FALSE(WMSendDataString("Pobrano napisy", 0)); // handle 0: nothing is sent
    EXPECT_TRUE(WMSendDataString("Nie znaleziono napisów\r\n/filmy/a.avi", caller.Handle()));
    std::lock_guard lock(mutex);
    EXPECT_EQ(lines, (std::vector<std::string>{"Nie znaleziono napisów", "/filmy/a.avi"}));
}

} // namespace
} // namespace subvane
