#pragma once

#include "ApiAnswer.h"
#include "ApiModes.h"
#include "XmlWriter.h"

#include <cstdint>
#include <string>

namespace subvane::devserver {

// One API request being answered; shared by the writers of the answer's parts.
struct TApiCall {
    const TForm& form;
    const TApiContext& context;
    std::uint32_t mode = 0;
    std::string nick; // as sent in "user_nick"
    bool loggedIn = false;
    bool moderator = false;

    bool Has(TApiMode bit) const { return (mode & bit) != 0; }
};

// <element><status>word</status>[<error>text</error>]</element>
void WriteStatus(TXmlWriter& xml, const char* element, const char* word, const std::string& error = {});
// "/..." becomes an address on this server; anything else is kept.
std::string ServerAddress(const TApiContext& context, const std::string& address);
// The local time as the service writes dates: "YYYY-MM-DD HH:MM:SS".
std::string Now();
// "user_info" with "status" success and the account facts (defaults 0, e-mail only when set).
void WriteUserInfo(TXmlWriter& xml, const std::string& nick, const TPairs& profile);

// Submissions (ApiSubmissions.cpp).
void WriteNewAccount(TXmlWriter& xml, const TApiCall& call);
void WriteResetPassword(TXmlWriter& xml, const TApiCall& call);
void WriteReportBadSubs(TXmlWriter& xml, const TApiCall& call);
void WriteUpload(TXmlWriter& xml, const TApiCall& call, bool correction);
void WriteAddAssociation(TXmlWriter& xml, const TApiCall& call);
void WriteReplaceAssociation(TXmlWriter& xml, const TApiCall& call);

// The moderators' operations (ApiModeration.cpp): every requested one, in answer order.
void WriteModeration(TXmlWriter& xml, const TApiCall& call);

} // namespace subvane::devserver
