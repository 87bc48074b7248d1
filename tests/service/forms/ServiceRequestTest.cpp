// Requests that windows start: off the main thread, the window waiting meanwhile, the outcome on the
// main thread, cancelled with the window.
#include "service/forms/ServiceRequest.h"

#include "FormsTestSupport.h"
#include "platform/BackgroundWork.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace subvane::forms {
namespace {

// A window with one control of each kind. ok and box must be disabled while a request waits. off
// starts disabled so that Restored can prove restoring does not enable it. edit shows that line
// edits are left alone.
struct Window : QWidget {
    Window() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit = new QLineEdit(this));
        layout->addWidget(ok = new QPushButton(QStringLiteral("OK"), this));
        layout->addWidget(box = new QCheckBox(QStringLiteral("x"), this));
        layout->addWidget(off = new QPushButton(QStringLiteral("off"), this));
        off->setEnabled(false);
    }
    // Waiting means both enabled controls are turned off and the cursor is busy; Restored needs
    // the arrow cursor back.
    bool Waits() const { return !ok->isEnabled() && !box->isEnabled() && cursor().shape() == Qt::BusyCursor; }
    bool Restored() const {
        return ok->isEnabled() && box->isEnabled() && !off->isEnabled() &&
               cursor().shape() == Qt::ArrowCursor;
    }
    QLineEdit* edit;
    QPushButton *ok, *off;
    QCheckBox* box;
};

// A request in update-info mode, shared so the test can read the information it parsed after the
// outcome arrives.
std::shared_ptr<TApiSubvane> UpdateRequest() {
    auto api = std::make_shared<TApiSubvane>();
    api->SetmodeGetUpdateInfo(true);
    return api;
}

class ServiceRequestTest : public ::testing::Test {
protected:
    void SetUp() override { OpenSettingsFiles(settings.path()); }
    test::TempDir settings;
    test::QtMainThread mainThread;
};

TEST_F(ServiceRequestTest, TheWindowWaitsAndTheOutcomeArrivesOnTheMainThread) {
    // A 300 ms delay keeps the request pending while the waiting state is checked right after the
    // call.
    test::TDevServerProcess server({"--delay-ms", "300"});
    SetSetting(ustawienia::adres_api, server.Url(""));
    Window window;
    window.show();
    auto api = UpdateRequest();
    std::optional<TRequestOutcome> outcome;
    bool restoredFirst = false, onMain = false;
    // The callback records the window's state and the thread at the moment of delivery, which
    // proves the window is restored before the outcome is handed over.
    RunServiceRequest(&window, api, [&](const TRequestOutcome& o) {
        restoredFirst = window.Restored();
        onMain = MainThread::IsMainThread();
        outcome = o;
    });
    EXPECT_TRUE(window.Waits());
    EXPECT_TRUE(window.edit->isEnabled()); // only buttons wait
    ASSERT_TRUE(test::WaitFor([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->answered);
    EXPECT_TRUE(outcome->error.empty());
    EXPECT_TRUE(api->updateInfo);
    EXPECT_TRUE(restoredFirst);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(window.Restored()); // the button disabled before stays disabled
}

TEST_F(ServiceRequestTest, NoAnswerAndAnUnreadableAnswerAreOutcomesToo) {
    SetSetting(ustawienia::adres_api, std::string("http://127.0.0.1:1"));
    std::optional<TRequestOutcome> outcome;
    // A null window is accepted. Port 1 gives no answer, which shows up as answered being false.
    RunServiceRequest(nullptr, UpdateRequest(), [&](const TRequestOutcome& o) { outcome = o; });
    ASSERT_TRUE(test::WaitFor([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->answered);

    // An answer whose update information cannot be read: delivered, with that part noted as broken.
    test::TDevServerProcess server({"--newest-version", "nie.jest.wersja"});
    SetSetting(ustawienia::adres_api, server.Url(""));
    outcome.reset();
    auto api = UpdateRequest();
    RunServiceRequest(nullptr, api, [&](const TRequestOutcome& o) { outcome = o; });
    ASSERT_TRUE(test::WaitFor([&] { return outcome.has_value(); }));
    // The request itself succeeded, so error stays empty; only the update part is marked broken.
    EXPECT_TRUE(outcome->error.empty());
    EXPECT_TRUE(api->BrokenPart(kModeGetUpdateInfo));
}

TEST_F(ServiceRequestTest, ClosingTheWindowCancelsTheRequest) {
    // The service would keep the request for a minute; closing the window ends it within a moment.
    test::TDevServerProcess server({"--delay-ms", "60000"});
    SetSetting(ustawienia::adres_api, server.Url(""));
    Window window;
    window.show();
    bool delivered = false;
    RunServiceRequest(&window, UpdateRequest(), [&](const TRequestOutcome&) { delivered = true; });
    // Waiting until the server has logged the request makes the close land while the request is
    // held, not before it is sent.
    ASSERT_TRUE(test::WaitFor([&] { return !server.LogLines().empty(); })); // the service has it
    window.close();
    EXPECT_TRUE(window.Restored());
    // Once background work has finished, the event loop and the main-thread queue are drained, so
    // any late delivery would have run before the check.
    ASSERT_TRUE(test::WaitFor([] { return BackgroundWorkRunning() == 0; }));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    MainThread::CheckSynchronize(0);
    EXPECT_FALSE(delivered);

    // A destroyed window cancels too.
    auto gone = std::make_unique<Window>();
    gone->show();
    RunServiceRequest(gone.get(), UpdateRequest(), [&](const TRequestOutcome&) { delivered = true; });
    gone.reset();
    ASSERT_TRUE(test::WaitFor([] { return BackgroundWorkRunning() == 0; }));
    MainThread::CheckSynchronize(0);
    EXPECT_FALSE(delivered);
}

} // namespace
} // namespace subvane::forms
