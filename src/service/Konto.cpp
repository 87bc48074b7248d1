/*
 * Keeps the account's login in the settings and turns a typed password into the scrambled form the
 * service expects. ZakodujHaslo builds the sendable form; HasloDoZapisu strips its line breaks for
 * storage and HasloDoWyslania restores them before a request. ZapamietajLogin and Wyloguj write
 * both settings together. SprawdzLogin asks the service, using a client of its own, and stores
 * nothing.
 */
#include "service/Konto.h"

#include "platform/CodePage.h"
#include "platform/WideText.h"
#include "platform/XmlDocument.h"
#include "service/ApiSubvane.h"
#include "settings/Settings.h"

namespace subvane {
namespace {

// Base64 lines of the scrambled form.
constexpr std::size_t kDlugoscWiersza = 76;

// The text as UTF-16 units, each XOR the mask, back to UTF-8. A one-byte mask keeps a surrogate a
// surrogate of the same kind, so pairs stay pairs.
std::string XorUtf16(std::string_view utf8, char16_t mask) {
    std::u16string units;
    for (char32_t cp : Utf8ToWide(utf8)) {
        // A code point above 0xFFFF becomes a surrogate pair: U+1F600 gives 0xF600 after the
        // subtraction, so 0xD83D (0xD800 + 0x3D) and 0xDE00 (0xDC00 + 0x200).
        if (cp > 0xFFFF) {
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i] ^ mask;
        // After the XOR, a high surrogate followed by another unit is joined with it back into one
        // code point before being written as UTF-8.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size()) {
            char32_t low = units[++i] ^ mask;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, unit);
    }
    return out;
}

} // namespace

std::string ZakodujHaslo(std::string_view haslo) {
    // Only the low byte of the setting is used, so a mask never reaches above 0xFF.
    const auto mask = static_cast<char16_t>(Setting(ustawienia::maska_hasla) & 0xFF);
    // The XOR comes first and the code-page conversion second, so the Base64 encodes the masked
    // text as bytes of the ANSI code page.
    return HasloDoWyslania(EncodeBase64(FromUtf8(XorUtf16(haslo, mask), AnsiCodePage())));
}

std::string HasloDoZapisu(std::string_view zakodowane) {
    std::string out;
    for (char c : zakodowane)
        if (c != '\r' && c != '\n')
            out.push_back(c);
    return out;
}

std::string HasloDoWyslania(std::string_view zapisane) {
    const std::string bezPodzialu = HasloDoZapisu(zapisane);
    std::string out;
    // Each full 76-character chunk ends in CR LF and a shorter last one does not: 152 characters
    // give two lines, both ending in CR LF, while 100 give 76 + CR LF + 24. Empty input gives
    // empty output.
    for (std::size_t i = 0; i < bezPodzialu.size(); i += kDlugoscWiersza)
        out.append(bezPodzialu, i, kDlugoscWiersza)
            .append(i + kDlugoscWiersza <= bezPodzialu.size() ? "\r\n" : "");
    return out;
}

bool UstawionyLogin_i_Haslo() {
    return !Setting(ustawienia::nick).empty() && !Setting(ustawienia::pass).empty();
}

void ZapamietajLogin(const std::string& nick, const std::string& zakodowaneHaslo) {
    SetSetting(ustawienia::nick, nick);
    SetSetting(ustawienia::pass, HasloDoZapisu(zakodowaneHaslo));
}

void Wyloguj() {
    SetSetting(ustawienia::nick, std::string());
    SetSetting(ustawienia::pass, std::string());
}

TSprawdzenieLoginu SprawdzLogin(const std::string& nick, const std::string& zakodowaneHaslo,
                                std::stop_token cancel) {
    TApiSubvane api;
    api.user_nick = nick;
    api.user_password = zakodowaneHaslo;
    api.SetmodeGetUserInfo(true);
    // The stop token is moved into the callback, so the client polls it for as long as the request
    // runs.
    api.CancelRequested = [cancel = std::move(cancel)] { return cancel.stop_requested(); };
    try {
        // Both a failed Execute and a thrown std::exception mean no usable answer.
        if (!api.Execute())
            return TSprawdzenieLoginu::BrakOdpowiedzi;
    } catch (const std::exception&) {
        return TSprawdzenieLoginu::BrakOdpowiedzi; // an answer the program cannot read
    }
    if (!api.UserInfo)
        return TSprawdzenieLoginu::BrakOdpowiedzi; // an answer that says nothing about the account
    // Once user info has been read, wczytano_dane alone decides between accepted and rejected.
    return api.UserInfo->wczytano_dane ? TSprawdzenieLoginu::Przyjety : TSprawdzenieLoginu::Odrzucony;
}

} // namespace subvane
