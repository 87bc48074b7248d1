#pragma once

#include <stop_token>
#include <string>
#include <string_view>

namespace subvane {

// The account on the service. There is no session: every request that needs the account carries the
// stored nick and password form ("user"/"nick" and "user"/"pass"). Logged in means both are set
// (UstawionyLogin_i_Haslo).

// The scrambled form of a typed password, which the service expects in "user_password" and which is
// all the program keeps of it: every UTF-16 unit XOR the mask (the low byte of setting maska_hasla),
// the result in the ANSI code page, then Base64 with CR LF after every 76 characters, also when they
// end the text. The same password gives the same form on one system.
std::string ZakodujHaslo(std::string_view haslo);

// An INI value cannot hold line breaks, and a password of 55 bytes or more scrambles to a form that
// has them: the form is stored without them and every request puts them back, so that it carries
// exactly the scrambled form.
std::string HasloDoZapisu(std::string_view zakodowane); // drops CR and LF
std::string HasloDoWyslania(std::string_view zapisane); // CR LF after every 76 characters

// Whether a login is stored: both the nick and the password form are set.
bool UstawionyLogin_i_Haslo();
// Stores a login the service accepted: "user"/"nick" and the stored form of the scrambled password.
void ZapamietajLogin(const std::string& nick, const std::string& zakodowaneHaslo);
// Logs out: empties "user"/"nick" and "user"/"pass".
void Wyloguj();

enum class TSprawdzenieLoginu {
    BrakOdpowiedzi, // no answer, or one the program cannot use: nothing can be said
    Odrzucony,      // the service answered and did not accept the login: "Błędny login lub hasło"
    Przyjety,       // the service answered "success"
};

// Asks the service whether the nick and scrambled password make a valid login (the account part of a
// request alone). Blocks for up to the client's time-outs and attempts: meant for a background thread
// or a terminal; `cancel` ends it early (BrakOdpowiedzi). Stores nothing.
TSprawdzenieLoginu SprawdzLogin(const std::string& nick, const std::string& zakodowaneHaslo,
                                std::stop_token cancel = {});

} // namespace subvane
