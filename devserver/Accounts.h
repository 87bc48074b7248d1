#pragma once

#include "Catalogue.h"
#include "platform/ProfileFile.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace subvane::devserver {

// The service's accounts: "accounts.ini" in the state folder. Section [accounts] maps each nick to
// a salted hash of its password in the form the program sends (never the password itself or that
// form); section [user:NICK] holds the account's e-mail, "moderator=1" and the statistics
// "user_info" reports (README.md).
class TAccounts {
public:
    explicit TAccounts(std::filesystem::path file);

    // True when the nick names an account and the scrambled password (as the program sends it in
    // "user_password") is the account's password in that form.
    bool CheckLogin(const std::string& nick, const std::string& scrambledPassword) const;
    bool Exists(const std::string& nick) const;
    bool IsModerator(const std::string& nick) const;
    // The account's facts for "user_info" (keys of kUserInfoGroups that are set).
    TPairs Profile(const std::string& nick) const;
    std::optional<std::string> NickByEmail(const std::string& email) const;

    // Creates the account (or sets a new password); throws std::invalid_argument for a nick the
    // file cannot hold. With `onlyNew`, an existing nick is left alone and false returned.
    bool Add(const std::string& nick, const std::string& password, const std::string& email, bool onlyNew);

private:
    mutable std::mutex mutex_;
    TProfileFile file_;
};

// The bytes the program's scrambled password form carries in Base64: each UTF-16 character of the
// typed password XOR the mask, in the code page (both the program's default settings). Comparing
// these rather than typed passwords lets passwords whose scrambled characters the code page cannot
// hold (they become "?") log in as they do with the service.
std::string ScrambledPasswordBytes(const std::string& password);

// A nick the service accepts: 1 to 64 characters, no control characters and none of "[]=;".
bool IsValidNick(const std::string& nick);

} // namespace subvane::devserver
