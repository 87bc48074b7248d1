// Entry point of the window tests: one application object for all of them.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Windows are tested without a screen, also when test discovery runs the program.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
