/*
 * Stores accounts in a profile file. Add writes, under the nick in the accounts section, a salted
 * PBKDF2-SHA256 hash of the password's scrambled bytes. CheckLogin Base64-decodes the form the
 * program sends and verifies those bytes against that record. The other queries read the nick's
 * user:NICK section for the e-mail, the moderator flag and the profile keys, and each one checks
 * the nick with IsValidNick first, so an unusable nick reads as no account.
 */
#include "Accounts.h"

#include "Base64.h"
#include "Digest.h"
#include "platform/CodePage.h"
#include "platform/WideText.h"
#include "settings/Settings.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace subvane::devserver {

namespace {

constexpr const char* kIndex = "accounts";
constexpr const char* kScheme = "pbkdf2-sha256";
// The iteration count is written into each record, so changing it leaves old records verifiable.
// The salt and key sizes are not written: VerifyPassword rejects any record whose hex fields are
// not twice these (32 and 64 characters).
constexpr int kIterations = 20000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

std::string ProfileSection(const std::string& nick) {
    return "user:" + nick;
}

std::string DeriveKey(const std::string& password, const std::string& salt, int iterations) {
    std::string key(kKeyBytes, '\0');
    if (!PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                           reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                           iterations, EVP_sha256(), kKeyBytes, reinterpret_cast<unsigned char*>(key.data())))
        throw std::runtime_error("PBKDF2 failed");
    return key;
}

// Receives only even-length lowercase hex that VerifyPassword has already checked. "0a1f" gives
// the bytes 0x0A 0x1F, and an odd length such as "abc" gives "".
std::string FromHex(std::string_view hex) {
    std::string out;
    if (hex.size() % 2)
        return out;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

// "pbkdf2-sha256:ITERATIONS:SALT:KEY", hexadecimal salt and key.
std::string HashPassword(const std::string& password) {
    std::string salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("no random bytes for a salt");
    return std::string(kScheme) + ":" + std::to_string(kIterations) + ":" + ToHex(salt) + ":" +
           ToHex(DeriveKey(password, salt, kIterations));
}

bool VerifyPassword(const std::string& password, const std::string& stored) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Splits at every colon and keeps empty fields, so "a::b" gives three parts, and a record with
    // an extra colon fails the count of four.
    for (std::size_t colon; (colon = stored.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(stored.substr(start, colon - start));
    parts.push_back(stored.substr(start));
    // All checks run before any conversion. An all-digit iteration field of at most seven
    // characters keeps stoi below 10,000,000, and the lowercase-hex check keeps FromHex's stoi
    // from seeing a bad digit; uppercase hex is refused.
    if (parts.size() != 4 || parts[0] != kScheme || parts[2].size() != 2 * kSaltBytes ||
        parts[3].size() != 2 * kKeyBytes || parts[1].empty() || parts[1].size() > 7 ||
        parts[1].find_first_not_of("0123456789") != std::string::npos ||
        (parts[2] + parts[3]).find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    int iterations = std::stoi(parts[1]);
    // A field such as "0000" passes the digit check but is refused here.
    if (iterations < 1)
        return false;
    std::string expected = FromHex(parts[3]);
    std::string key = DeriveKey(password, FromHex(parts[2]), iterations);
    return expected.size() == key.size() && CRYPTO_memcmp(expected.data(), key.data(), key.size()) == 0;
}

} // namespace

bool IsValidNick(const std::string& nick) {
    if (nick.empty() || nick.size() > 64 || nick.front() == ' ' || nick.back() == ' ')
        return false;
    // Bytes from 0x80 upward pass, so UTF-8 nicks are accepted; only control bytes and the five
    // punctuation marks are refused.
    for (unsigned char c : nick)
        if (c < 0x20 || c == 0x7F || c == '[' || c == ']' || c == '=' || c == ';' || c == ':')
            return false;
    return true;
}

std::string ScrambledPasswordBytes(const std::string& password) {
    // The mask changes only the low byte, so XOR on code points equals XOR on UTF-16 units for every
    // character the code page can hold; any other becomes "?" either way.
    std::wstring wide = Utf8ToWide(password);
    const auto mask = static_cast<wchar_t>(ustawienia::maska_hasla.def);
    for (auto& c : wide)
        c ^= mask;
    return FromUtf8(WideToUtf8(wide), ustawienia::strona_kodowa.def);
}

TAccounts::TAccounts(std::filesystem::path file) : file_(std::move(file)) {}

bool TAccounts::CheckLogin(const std::string& nick, const std::string& scrambledPassword) const {
    // An empty password field is refused before the file is read. An unknown nick reads as an
    // empty record and fails as well.
    if (!IsValidNick(nick) || scrambledPassword.empty())
        return false;
    std::string stored = file_.ReadString(kIndex, nick, "");
    return !stored.empty() && VerifyPassword(Base64Decode(scrambledPassword), stored);
}

bool TAccounts::Exists(const std::string& nick) const {
    return IsValidNick(nick) && file_.ValueExists(kIndex, nick);
}

bool TAccounts::IsModerator(const std::string& nick) const {
    return Exists(nick) && file_.ReadBool(ProfileSection(nick), "moderator", false);
}

TPairs TAccounts::Profile(const std::string& nick) const {
    TPairs profile;
    if (!Exists(nick))
        return profile;
    for (const auto& group : kUserInfoGroups)
        for (const char* key : group.keys)
            if (file_.ValueExists(ProfileSection(nick), key))
                profile.emplace_back(key, file_.ReadString(ProfileSection(nick), key, ""));
    return profile;
}

std::optional<std::string> TAccounts::NickByEmail(const std::string& email) const {
    if (email.empty())
        return std::nullopt;
    // Scans the accounts in file order and returns the first whose e-mail matches. The empty-input
    // check keeps accounts without an e-mail, which read as "", from matching.
    for (const auto& nick : file_.ReadSection(kIndex))
        if (file_.ReadString(ProfileSection(nick), "email", "") == email)
            return nick;
    return std::nullopt;
}

bool TAccounts::Add(const std::string& nick, const std::string& password, const std::string& email,
                    bool onlyNew) {
    if (!IsValidNick(nick))
        throw std::invalid_argument("niedozwolona nazwa konta \"" + nick + "\"");
    // The existence check and both writes happen under one lock, so two Add calls on this object
    // cannot interleave between them. The read-only queries do not take this lock.
    std::lock_guard lock(mutex_);
    if (onlyNew && file_.ValueExists(kIndex, nick))
        return false;
    // The scrambled bytes are hashed, not the typed password, because CheckLogin compares against
    // what it decodes from the program's Base64 field.
    file_.WriteString(kIndex, nick, HashPassword(ScrambledPasswordBytes(password)));
    if (!email.empty())
        file_.WriteString(ProfileSection(nick), "email", email);
    return true;
}

} // namespace subvane::devserver
