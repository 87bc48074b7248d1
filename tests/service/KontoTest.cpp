// The account: the password's scrambled form, the stored login, and the login check against
// subvane-devserver.
#include "service/Konto.h"

#include "ApiTestServer.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

using test::ApiTest;

TEST_F(ApiTest, PasswordsScrambleCharacterByCharacterThenBase64InLinesOf76) {
    const std::string a54(54, 'a'),
        b76 = "Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7";
    const struct {
        std::string haslo;
        std::string zakodowane;
    } cases[] = {
        {"", ""},
        {"abc", "Ozg5"},
        // "Z" XOR the mask is a zero byte; Polish letters land on other letters of the code page.
        {"Zażółć gęślą jaźń", "ADs/qco/ej3RPza6ejA7Pz8="},
        // What the code page cannot hold becomes "?", a surrogate pair one character.
        {"x€y", "Ij8j"},
        {"\xF0\x9F\x98\x80", "Pw=="},
        // Up to 54 single-byte characters fit one line; from 55 a line of 76 ends with CR LF.
        {a54, b76.substr(0, 72)},
        {a54 + "a", b76.substr(0, 72) + "Ow==\r\n"},
        {a54 + "aaa", b76 + "Ozs7\r\n"},
        {a54 + "aaaa", b76 + "Ozs7\r\nOw=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.haslo);
        EXPECT_EQ(ZakodujHaslo(c.haslo), c.zakodowane);
        EXPECT_EQ(HasloDoWyslania(HasloDoZapisu(c.zakodowane)), c.zakodowane);
        EXPECT_EQ(HasloDoZapisu(c.zakodowane).find_first_of("\r\n"), std::string::npos);
    }
    // The mask and the code page are settings.
    SetSetting(ustawienia::maska_hasla, 0);
    EXPECT_EQ(ZakodujHaslo("abc"), "YWJj");
    SetSetting(ustawienia::maska_hasla, 90);
    SetSetting(ustawienia::strona_kodowa, std::string("UTF-8"));
    EXPECT_EQ(ZakodujHaslo("ą"), "xZ8=");
}

TEST_F(ApiTest, ALongPasswordIsStoredOnOneLineAndSentExactlyAsScrambled) {
    test::ApiTestServer server(test::Answer("<result><update_info><version_number>1.0.0.0</version_number>"
                                            "</update_info></result>"));
    UseServer(server);
    const std::string zakodowane = ZakodujHaslo(std::string(60, 'x'));
    ASSERT_NE(zakodowane.find("\r\n"), std::string::npos);

    ZapamietajLogin("jan", zakodowane);
    EXPECT_TRUE(UstawionyLogin_i_Haslo());
    EXPECT_EQ(Setting(ustawienia::pass), HasloDoZapisu(zakodowane));
    EXPECT_EQ(Setting(ustawienia::nick), "jan"); // the file still reads back: no line was cut

    TApiSubvane api;
    api.user_nick = Setting(ustawienia::nick);
    api.user_password = Setting(ustawienia::pass);
    api.SetmodeGetUpdateInfo(true);
    ASSERT_TRUE(api.Execute());
    EXPECT_EQ(server.Requests().at(0).Value("user_password"), zakodowane);

    Wyloguj();
    EXPECT_FALSE(UstawionyLogin_i_Haslo());
    EXPECT_EQ(Setting(ustawienia::nick), "");
}

TEST_F(ApiTest, ALoginNeedsBothNickAndPasswordAndLoggingOutLeavesEmptyKeys) {
    SetSetting(ustawienia::nick, std::string("ala"));
    EXPECT_FALSE(UstawionyLogin_i_Haslo());
    SetSetting(ustawienia::pass, std::string("x1"));
    EXPECT_TRUE(UstawionyLogin_i_Haslo());
    Wyloguj();
    EXPECT_FALSE(UstawionyLogin_i_Haslo());
    EXPECT_EQ(SettingsInifile().ReadSection("user"), (std::vector<std::string>{"nick", "pass"}));
}

TEST_F(ApiTest, AnAnswerWithoutTheAccountSaysNothingAboutTheLogin) {
    test::ApiTestServer server(test::Answer("<result><response_time>0</response_time></result>"));
    UseServer(server);
    EXPECT_EQ(SprawdzLogin("jan", ZakodujHaslo("x")), TSprawdzenieLoginu::BrakOdpowiedzi);
    TApiSubvane api;
    api.SetmodeGetUserInfo(true);
    ASSERT_TRUE(api.Execute());
    EXPECT_FALSE(api.UserInfo);
}

TEST_F(ApiTest, TheServiceDecidesAboutALogin) {
    test::TDevServerProcess server;
    const std::string longPassword = "Długie hasło z polskimi literami, dłuższe niż pięćdziesiąt pięć bajtów";
    for (const auto& [nick, password] :
         {std::pair{"jan", "Hasło z ż"}, std::pair{"ola", longPassword.c_str()}})
        ASSERT_EQ(server.AddAccount(nick, password), 0);
    SetSetting(ustawienia::adres_api, server.Url(""));
    const struct {
        const char* nick;
        std::string haslo;
        TSprawdzenieLoginu wynik;
    } cases[] = {
        {"jan", "Hasło z ż", TSprawdzenieLoginu::Przyjety},
        {"ola", longPassword, TSprawdzenieLoginu::Przyjety},
        {"jan", "Hasło z z", TSprawdzenieLoginu::Odrzucony},
        {"nikt", "Hasło z ż", TSprawdzenieLoginu::Odrzucony},
        {"", "", TSprawdzenieLoginu::Odrzucony},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.nick) + " / " + c.haslo);
        EXPECT_EQ(SprawdzLogin(c.nick, ZakodujHaslo(c.haslo)), c.wynik);
    }
    // The stored form of the long password logs in as well.
    ZapamietajLogin("ola", ZakodujHaslo(longPassword));
    EXPECT_EQ(SprawdzLogin(Setting(ustawienia::nick), Setting(ustawienia::pass)),
              TSprawdzenieLoginu::Przyjety);

    // No service: nothing can be said; a cancelled check says nothing either.
    SetSetting(ustawienia::adres_api, std::string("http://127.0.0.1:1"));
    EXPECT_EQ(SprawdzLogin("jan", ZakodujHaslo("Hasło z ż")), TSprawdzenieLoginu::BrakOdpowiedzi);
    SetSetting(ustawienia::adres_api, server.Url(""));
    std::stop_source cancelled;
    cancelled.request_stop();
    EXPECT_EQ(SprawdzLogin("jan", ZakodujHaslo("Hasło z ż"), cancelled.get_token()),
              TSprawdzenieLoginu::BrakOdpowiedzi);
}

} // namespace
} // namespace subvane
