#include "app/forms/PoprawkiFrm.h"

#include "platform/forms/MessageBox.h"
#include "service/Konto.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/QtWait.h"
#include "support/TempDir.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace subvane::forms {
namespace {

class PoprawkiFrmTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSettingsFiles(settings.path());
        test::WriteFile(dir / "film.avi", std::string(4096, 'v'));
        test::WriteFile(dir / "film.txt", test::ReadFile(SUBVANE_FIXTURES "/subtitles/sample-mdvd.txt"));
        window.show();
    }
    std::string Film() const { return (dir / "film.avi").string(); }
    std::string Text(QLineEdit* edit) const { return edit->text().toStdString(); }
    // The devserver's account "jan" as the stored login.
    void LogIn(const test::TDevServerProcess& server) {
        ASSERT_EQ(server.AddAccount("jan", "tajne"), 0);
        SetSetting(ustawienia::adres_api, server.Url(""));
        SetSetting(ustawienia::nick, std::string("jan"));
        SetSetting(ustawienia::pass, ZakodujHaslo("tajne"));
    }

    test::TempDir settings, dir;
    test::QtMainThread mainThread;
    std::string chosenFilm;
    TPoprawkiFrm window{[this](QWidget*) { return chosenFilm; }};
};

TEST_F(PoprawkiFrmTest, ChoosingAVideoFindsItsSubtitlesBesideIt) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Dodawanie poprawionych/lepszych napisów..."));
    EXPECT_EQ(window.Edit1->placeholderText(), QStringLiteral("Kliknij tutaj aby wybrać film..."));
    chosenFilm = Film();
    window.Edit1Click();
    EXPECT_EQ(Text(window.Edit1), Film());
    EXPECT_EQ(Text(window.Edit2), (dir / "film.txt").string());

    window.SetWyborNapisow([](QWidget*) { return std::string("/inne/napisy.srt"); });
    window.Edit2Click();
    EXPECT_EQ(Text(window.Edit2), "/inne/napisy.srt");
    chosenFilm.clear(); // cancelled: the previous video counts
    window.Edit1Click();
    EXPECT_EQ(Text(window.Edit1), Film());
    EXPECT_EQ(Text(window.Edit2), (dir / "film.txt").string());
}

TEST_F(PoprawkiFrmTest, NothingIsSentBeforeEveryCheckPasses) {
    chosenFilm = Film();
    window.Edit1Click();
    SetNextMessageAnswer(TMessageAnswer::Ok);
    window.Button1Click();
    EXPECT_EQ(LastMessageText(), "Koniecznie opisz rodzaj wprowadzonych poprawek.");
    EXPECT_TRUE(window.Button1->isEnabled());

    window.Memo1->setPlainText(QStringLiteral("Poprawione czasy"));
    SetNextMessageAnswer(TMessageAnswer::No);
    window.Button1Click();
    EXPECT_EQ(LastMessageText().rfind("Twoja poprawka:\r\n\r\nFilm: " + Film(), 0), 0u);
    EXPECT_TRUE(window.Button1->isEnabled());
    EXPECT_FALSE(window.Wysylanie());

    window.SetWyborNapisow([](QWidget*) { return std::string(SUBVANE_FIXTURES "/subtitles/unknown.txt"); });
    window.Edit2Click();
    SetNextMessageAnswer(TMessageAnswer::Yes); // the question
    SetNextMessageAnswer(TMessageAnswer::Ok);  // the refusal that follows
    window.Button1Click();
    EXPECT_EQ(LastMessageText(), "Format napisów nierozpoznany!");
    EXPECT_FALSE(window.Wysylanie());
    EXPECT_FALSE(window.Button1->isEnabled()); // until the window is shown again
    window.hide();
    window.show();
    EXPECT_TRUE(window.Button1->isEnabled());
    EXPECT_TRUE(window.Edit1->text().isEmpty());
}

TEST_F(PoprawkiFrmTest, ACorrectionReachesTheService) {
    test::TDevServerProcess server;
    ASSERT_NO_FATAL_FAILURE(LogIn(server));
    chosenFilm = Film();
    window.Edit1Click();
    window.Memo1->setPlainText(QStringLiteral("Poprawione czasy"));
    bool sent = false;
    QObject::connect(&window, &TPoprawkiFrm::Wyslano, [&] { sent = true; });
    SetNextMessageAnswer(TMessageAnswer::Yes);
    window.Button1Click();
    EXPECT_FALSE(window.Button1->isEnabled()); // while the request runs
    SetNextMessageAnswer(TMessageAnswer::Ok);
    ASSERT_TRUE(test::WaitFor([&] { return sent; }));
    EXPECT_EQ(LastMessageText(), "Poprawka została wysłana - oczekuje na moderację.");
    EXPECT_TRUE(window.Edit1->text().isEmpty());
    EXPECT_TRUE(window.Button1->isEnabled());
    EXPECT_EQ(test::ReadFile(server.StateFolder() / "uploads/1/subtitles.txt"),
              test::ReadFile(dir / "film.txt"));
}

TEST_F(PoprawkiFrmTest, HidingTheWindowCancelsTheSendingAndShowingItAllowsAnother) {
    test::TDevServerProcess server;
    ASSERT_NO_FATAL_FAILURE(LogIn(server));
    chosenFilm = Film();
    window.Memo1->setPlainText(QStringLiteral("Poprawione czasy"));
    int reported = 0;
    QObject::connect(&window, &TPoprawkiFrm::Wyslano, [&] { ++reported; });
    window.Edit1Click();
    SetNextMessageAnswer(TMessageAnswer::Yes);
    window.Button1Click();
    ASSERT_TRUE(window.Wysylanie());
    window.hide();
    window.show();
    EXPECT_FALSE(window.Wysylanie());
    EXPECT_TRUE(window.Button1->isEnabled());

    window.Edit1Click();
    SetNextMessageAnswer(TMessageAnswer::Yes);
    window.Button1Click();
    SetNextMessageAnswer(TMessageAnswer::Ok);
    ASSERT_TRUE(test::WaitFor([&] { return !window.Wysylanie(); }));
    EXPECT_EQ(reported, 1); // the cancelled one is never reported
    EXPECT_EQ(LastMessageText(), "Poprawka została wysłana - oczekuje na moderację.");
}

} // namespace
} // namespace subvane::forms
