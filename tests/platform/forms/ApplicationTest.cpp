#include "platform/forms/Application.h"

#include "platform/MainThread.h"
#include "platform/forms/MessageBox.h"
#include "support/QtWait.h"

#include <QPixmapCache>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace subvane::forms {
namespace {

// The program goes on after an error that reached the event loop: the user is told once, and what
// was queued behind it still runs.
class ApplicationTest : public ::testing::Test {
protected:
    // Runs the event loop until the marker queued now has run.
    static bool MarkerRuns() {
        bool ran = false;
        QTimer::singleShot(0, qApp, [&] { ran = true; });
        return test::WaitFor([&] { return ran; });
    }
    static bool Told(const std::string& what) {
        return test::WaitFor([&] {
            return LastMessageText() == "Wystąpił nieoczekiwany błąd: " + what + ". Program działa dalej.";
        });
    }
    test::QtMainThread mainThread;
};

TEST_F(ApplicationTest, AnErrorInAClickHandlerIsToldAndTheWindowGoesOn) {
    QPushButton button(QStringLiteral("Zapisz"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        if (++clicks == 1)
            throw std::runtime_error("Nie można zapisać pliku");
    });
    button.show();
    SetNextMessageAnswer(TMessageAnswer::Ok);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(Told("Nie można zapisać pliku"));
    EXPECT_TRUE(MarkerRuns());
    QTest::mouseClick(&button, Qt::LeftButton); // the button still works
    EXPECT_EQ(clicks, 2);
}

TEST_F(ApplicationTest, AnErrorInATimerIsTold) {
    SetNextMessageAnswer(TMessageAnswer::Ok);
    QTimer::singleShot(0, qApp, [] { throw std::invalid_argument("zła wartość"); });
    EXPECT_TRUE(Told("zła wartość"));
    EXPECT_TRUE(MarkerRuns());
}

TEST_F(ApplicationTest, AFailingClosureForTheMainThreadDoesNotHoldUpThoseBehindIt) {
    bool second = false;
    SetNextMessageAnswer(TMessageAnswer::Ok);
    MainThread::Queue([] { throw std::runtime_error("pierwsza"); });
    MainThread::Queue([&] { second = true; });
    EXPECT_TRUE(test::WaitFor([&] { return second; }));
    EXPECT_TRUE(Told("pierwsza"));
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    return -1;
}

TEST(Application, MemoryFreedWithAWindowGoesBackToTheSystemAfterItHides) {
    QWidget window;
    window.show();
    // 40 MB in small pieces, of which every 64th stays: the allocator keeps the freed memory between
    // them.
    std::vector<std::unique_ptr<char[]>> pieces, staying;
    for (int i = 0; i < 40'000; ++i) {
        pieces.emplace_back(new char[1000]);
        std::memset(pieces.back().get(), i, 1000);
        if (i % 64 == 0)
            staying.push_back(std::move(pieces.back()));
    }
    const long before = ResidentKiB();
    pieces.clear();
    ASSERT_GT(ResidentKiB(), before - 20'000);

    // Pictures Qt cached for drawing the window (icons, style pieces) go too.
    QPixmapCache::insert(QStringLiteral("ikona"), QPixmap(64, 64));

    window.hide();
    EXPECT_TRUE(test::WaitFor([&] { return ResidentKiB() < before - 30'000; }));
    QPixmap cached;
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("ikona"), &cached));
}

} // namespace
} // namespace subvane::forms
