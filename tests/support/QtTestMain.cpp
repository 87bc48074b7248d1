// Entry point of the window tests: one application object for all of them, with the program's
// boundary around the event loop, and message boxes that never wait for a click.
#include "platform/forms/Application.h"
#include "platform/forms/MessageBox.h"

#include <gtest/gtest.h>

namespace {

// Each test starts without answers left by the one before; a message nobody expected fails the
// running test at once instead of waiting for a click that never comes.
class TMessageSeam : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        subvane::forms::ResetMessageAnswers();
        subvane::forms::SetUnexpectedMessageHandler(
            [](const std::string& text) { ADD_FAILURE() << "unexpected message box: " << text; });
    }
};

} // namespace

int main(int argc, char** argv) {
    // Windows are tested without a screen, also when test discovery runs the program.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    subvane::forms::TApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TMessageSeam);
    return RUN_ALL_TESTS();
}
