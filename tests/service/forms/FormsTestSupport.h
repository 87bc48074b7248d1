#pragma once

#include "platform/forms/MessageBox.h"
#include "service/Konto.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/QtWait.h"
#include "support/RecordingDesktop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace subvane::forms {

// Settings of the test's own, pointed at a devserver that knows the account "jan", and the event
// loop draining MainThread.
class ServiceFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSettingsFiles(settings.path());
        SetSetting(ustawienia::adres_api, server.Url(""));
        SetSetting(ustawienia::adres_www, server.Url(""));
        ASSERT_EQ(server.AddAccount("jan", kHaslo), 0);
    }
    // LastMessageText() keeps the last message's text; this one stands for "nothing shown since".
    static void NoMessageYet() {
        SetNextMessageAnswer(TMessageAnswer::Ok);
        ShowMessage(TMessageKind::Information, "-", TMessageButtons::Ok);
    }

    static constexpr const char* kHaslo = "Hasło z ż";
    test::TempDir settings;
    test::TDevServerProcess server;
    test::QtMainThread mainThread;
    test::RecordingDesktop desktop;
};

} // namespace subvane::forms
