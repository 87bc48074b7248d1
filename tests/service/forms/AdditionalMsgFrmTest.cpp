// The service's message window against subvane-devserver's message pages.
#include "service/forms/AdditionalMsgFrm.h"

#include "FormsTestSupport.h"
#include "platform/forms/LinkLabel.h"
#include "service/ShownMessages.h"

#include <QCheckBox>

namespace subvane::forms {
namespace {

class AdditionalMsgFrmTest : public ServiceFormsTest {
protected:
    // Waits for the page under way.
    void Loaded(TAdditionalMsgFrm& window, const std::function<void()>& start) {
        std::optional<bool> ok;
        auto c = QObject::connect(&window, &TAdditionalMsgFrm::PageLoaded, [&](bool loaded) { ok = loaded; });
        start();
        ASSERT_TRUE(test::WaitFor([&] { return ok.has_value(); }));
        QObject::disconnect(c);
        EXPECT_TRUE(*ok);
    }
};

TEST_F(AdditionalMsgFrmTest, ShowsThePageAndItsSeenMark) {
    const std::string first = server.Url("/index.php?dz=30&wiadomosc=1");
    TAdditionalMsgFrm window(desktop);
    Loaded(window, [&] { window.Pokaz(first); });
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.CurrentUrl(), first);
    EXPECT_TRUE(window.MsgViewer->toPlainText().contains(QStringLiteral("Wiadomość od Subvane")));
    // Each click writes the mark at once. Unticking records the address as not shown, so MsgShown
    // returns false even with a default of true. Ticking again records it as shown.
    EXPECT_TRUE(window.CheckBox1->isChecked()); // not yet marked: the window's default is "seen"

    window.CheckBox1->click(); // unticked: the message may come back
    EXPECT_FALSE(MsgShown(first, true));
    window.CheckBox1->click();
    EXPECT_TRUE(MsgShown(first, false));

    // The label shows the service's host and port, and clicking it hands the service's root
    // address to the desktop.
    window.Label1Click();
    EXPECT_EQ(desktop.urls, std::vector<std::string>{server.Url("")});
    EXPECT_EQ(window.Label1->text().toStdString(), "127.0.0.1:" + std::to_string(server.Port()));
}

TEST_F(AdditionalMsgFrmTest, LinksStayOnTheServiceOrOpenInTheBrowserAndCloseTheWindow) {
    TAdditionalMsgFrm window(desktop);
    Loaded(window, [&] { window.Pokaz(server.Url("/index.php?dz=30&wiadomosc=1")); });

    // Same host: followed here.
    Loaded(window, [&] { window.LinkClicked(QUrl(QStringLiteral("/index.php?dz=30&wiadomosc=2"))); });
    EXPECT_EQ(window.CurrentUrl(), server.Url("/index.php?dz=30&wiadomosc=2"));
    EXPECT_TRUE(window.MsgViewer->toPlainText().contains(QStringLiteral("numer 2")));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(desktop.urls.empty());

    // Nothing but web pages is opened or followed.
    for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "mailto:a@b.pl"})
        window.LinkClicked(QUrl(QString::fromUtf8(link)));
    window.Navigate("file:///etc/passwd");
    EXPECT_EQ(window.CurrentUrl(), server.Url("/index.php?dz=30&wiadomosc=2"));
    EXPECT_TRUE(desktop.urls.empty());
    EXPECT_TRUE(window.isVisible());

    // The page asks for a new window: the browser, and this window closes.
    window.LinkClicked(QUrl(QStringLiteral("/index.php?dz=1")));
    // The link reaches the browser already resolved against the service's address.
    EXPECT_EQ(desktop.urls, std::vector<std::string>{server.Url("/index.php?dz=1")});
    EXPECT_FALSE(window.isVisible());

    // Another host: the same.
    Loaded(window, [&] { window.Pokaz(server.Url("/index.php?dz=30&wiadomosc=1")); });
    window.LinkClicked(QUrl(QStringLiteral("https://www.example.org/")));
    EXPECT_EQ(desktop.urls.back(), "https://www.example.org/");
    EXPECT_FALSE(window.isVisible());
}

// A page the server does not have reports false through PageLoaded, and the failure text takes the
// place of the message.
TEST_F(AdditionalMsgFrmTest, APageThatCannotBeFetchedSaysSo) {
    TAdditionalMsgFrm window(desktop);
    std::optional<bool> ok;
    QObject::connect(&window, &TAdditionalMsgFrm::PageLoaded, [&](bool loaded) { ok = loaded; });
    window.Pokaz(server.Url("/nie-ma-takiej"));
    ASSERT_TRUE(test::WaitFor([&] { return ok.has_value(); }));
    EXPECT_FALSE(*ok);
    EXPECT_TRUE(window.MsgViewer->toPlainText().startsWith(QStringLiteral("Nie można wczytać wiadomości")));
    // The view fetches nothing itself.
    EXPECT_FALSE(window.MsgViewer
                     ->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/passwd")))
                     .isValid());
}

} // namespace
} // namespace subvane::forms
