#include "app/SingleInstance.h"

#include "settings/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

TEST_F(SingleInstanceTest, LaterStartForwardsItsCommandLineInTheAnsiCodePage) {
    TSingleInstance first;
    ASSERT_TRUE(first.IsFirst());
    TSingleInstance second;
    EXPECT_FALSE(second.IsFirst());
    const std::vector<std::string> argv = {"/usr/bin/napisy", "/filmy/Żółw.avi", "-pobierz"};
    // Not ready yet: the later start waits, then gives up.
    EXPECT_EQ(second.Forward(argv, std::chrono::milliseconds(100)), TSingleInstance::TForward::NotReady);

    std::mutex mutex;
    std::string received;
    TMessageEndpoint mainWindow(
        [&](std::uint32_t dwData, TWindowHandle, std::string_view bytes) {
            std::lock_guard lock(mutex);
            received = bytes;
            return dwData == 0 ? 1 : 0;
        },
        kMainWindowClass);
    first.MarkReady();
    EXPECT_EQ(second.Forward(argv), TSingleInstance::TForward::Sent);
    std::lock_guard lock(mutex);
    EXPECT_EQ(received, "/usr/bin/napisy\r\n/filmy/\xAF\xF3\xB3w.avi\r\n-pobierz\r\n" + std::string(1, '\0'));
    EXPECT_EQ(ReceivedLines(received), argv);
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
