// The login window and the login gate against subvane-devserver.
#include "service/forms/ZalogujFrm.h"

#include "FormsTestSupport.h"
#include "platform/BackgroundWork.h"
#include "service/Konto.h"
#include "support/SilentPort.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace subvane::forms {
namespace {

class ZalogujFrmTest : public ServiceFormsTest {
protected:
    // Types the login, clicks "Zaloguj" and waits for the service's verdict.
    void Login(TZalogujFrm& window, const QString& nick, const QString& password) {
        window.Edit1->setText(nick);
        window.Edit2->setText(password);
        bool checked = false;
        auto connection = QObject::connect(&window, &TZalogujFrm::LoginChecked, [&] { checked = true; });
        SetNextMessageAnswer(TMessageAnswer::Ok);
        window.Button2Click();
        ASSERT_TRUE(test::WaitFor([&] { return checked || !window.isVisible(); }));
        QObject::disconnect(connection);
    }
};

TEST_F(ZalogujFrmTest, FocusGoesToWhatIsMissing) {
    TZalogujFrm window(desktop);
    window.show();
    EXPECT_EQ(window.Edit1->text().toStdString(), "");
    EXPECT_EQ(window.focusWidget(), window.Edit1);
    window.Edit2->setText(QStringLiteral("stare"));
    window.hide();

    SetSetting(ustawienia::nick, std::string("jan"));
    window.show();
    EXPECT_EQ(window.Edit1->text().toStdString(), "jan");
    EXPECT_EQ(window.Edit2->text().toStdString(), ""); // never kept between showings
    EXPECT_EQ(window.focusWidget(), window.Edit2);

    window.Label4Click();
    ASSERT_EQ(desktop.urls.size(), 1u);
    EXPECT_EQ(desktop.urls[0], server.Url("/index.php?dz=13"));
}

TEST_F(ZalogujFrmTest, OnlyALoginTheServiceAcceptsIsStored) {
    TZalogujFrm window(desktop);
    window.show();
    NoMessageYet();
    Login(window, QStringLiteral("jan"), QStringLiteral("Hasło z z"));
    EXPECT_EQ(LastMessageText(), "Błędny login lub hasło");
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(UstawionyLogin_i_Haslo());

    // No service: nothing is said and what was typed stays.
    SetSetting(ustawienia::adres_api, std::string("http://127.0.0.1:1"));
    NoMessageYet();
    Login(window, QStringLiteral("jan"), QString::fromUtf8(kHaslo));
    EXPECT_EQ(LastMessageText(), "-");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Edit2->text(), QString::fromUtf8(kHaslo));
    EXPECT_FALSE(UstawionyLogin_i_Haslo());

    SetSetting(ustawienia::adres_api, server.Url(""));
    Login(window, QStringLiteral("jan"), QString::fromUtf8(kHaslo));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(Setting(ustawienia::nick), "jan");
    EXPECT_EQ(Setting(ustawienia::pass), HasloDoZapisu(ZakodujHaslo(kHaslo)));
}

QPushButton* Button(const QWidget& window, const QString& text) {
    for (auto* b : window.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// While the service takes its time, "Anuluj" is the one button the user needs: it stays usable, and
// it closes the window and stops the check.
TEST_F(ZalogujFrmTest, CancelStaysUsableWhileTheLoginIsCheckedAndStopsTheCheck) {
    test::TSilentPort silent;
    SetSetting(ustawienia::adres_api, silent.Url());
    TZalogujFrm window(desktop);
    window.show();
    window.Edit1->setText(QStringLiteral("jan"));
    window.Edit2->setText(QStringLiteral("x"));
    QPushButton* zaloguj = Button(window, QStringLiteral("Zaloguj"));
    QPushButton* anuluj = Button(window, QStringLiteral("Anuluj"));
    QTest::mouseClick(zaloguj, Qt::LeftButton);
    ASSERT_TRUE(test::WaitFor([&] { return silent.Accepted() > 0; }));
    EXPECT_FALSE(zaloguj->isEnabled());
    ASSERT_TRUE(anuluj->isEnabled());
    QTest::mouseClick(anuluj, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(test::WaitFor([] { return BackgroundWorkRunning() == 0; }));
    EXPECT_FALSE(UstawionyLogin_i_Haslo());
}

TEST_F(ZalogujFrmTest, TheGateLetsAStoredLoginThroughAndAsksOtherwise) {
    // The gate's window is modal: the test acts on it from the event loop it runs.
    auto whenShown = [](std::function<void(TZalogujFrm&)> act) {
        QTimer::singleShot(0, [act] {
            auto* window = qobject_cast<TZalogujFrm*>(QApplication::activeModalWidget());
            ASSERT_TRUE(window);
            act(*window);
        });
    };
    whenShown([](TZalogujFrm& window) { window.reject(); });
    EXPECT_FALSE(LoginGate());
    EXPECT_FALSE(UstawionyLogin_i_Haslo());

    whenShown([](TZalogujFrm& window) {
        window.Edit1->setText(QStringLiteral("jan"));
        window.Edit2->setText(QString::fromUtf8(kHaslo));
        window.Button2Click();
    });
    EXPECT_TRUE(LoginGate());
    EXPECT_EQ(Setting(ustawienia::nick), "jan");

    EXPECT_TRUE(LoginGate()); // stored: nothing is shown (a shown window would never close here)

    // The tray's entry logs out at once when logged in.
    ZalogujLubWyloguj();
    EXPECT_FALSE(UstawionyLogin_i_Haslo());
    whenShown([](TZalogujFrm& window) {
        EXPECT_EQ(window.Edit1->text().toStdString(), ""); // the logout emptied the nick as well
        window.reject();
    });
    ZalogujLubWyloguj();
}

} // namespace
} // namespace subvane::forms
