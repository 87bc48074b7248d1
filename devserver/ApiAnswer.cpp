/*
 * Builds the API script's XML answer. ApiAnswer parses the mode, clears the withheld bits and
 * checks the login once. It then calls one writer per requested bit in a fixed order, and each
 * writer appends its own child of "result" from the catalogue and the shared state. The moderation
 * writer and the additional message run on every parsed request, and response_time closes the
 * answer. WriteStatus is also used by the moderation writer.
 */
#include "ApiAnswer.h"

#include "ApiParts.h"
#include "Base64.h"
#include "Digest.h"
#include "platform/SevenZip.h"
#include "settings/Settings.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace subvane::devserver {

namespace {

// Base64 lines in answers, as the service breaks them.
constexpr std::size_t kBase64Line = 76;

// Returns the first pair with that key, so a later duplicate is ignored, and returns def when no
// pair matches.
std::string Lookup(const TPairs& pairs, const std::string& key, const std::string& def) {
    for (const auto& [k, v] : pairs)
        if (k == key)
            return v;
    return def;
}

void WritePairs(TXmlWriter& xml, const char* element, const TPairs& pairs) {
    xml.Open(element);
    for (const auto& [name, text] : pairs)
        xml.Element(name, text);
    xml.Close();
}

// 0x1: the subtitles, the facts of the video file and the uploader.
void WriteSubtitles(TXmlWriter& xml, const TApiCall& call) {
    // Without subtitles for both the id and the requested language, no element is written, so the
    // answer lacks "subtitles" rather than reporting a failure.
    std::string id = call.form.Text("downloaded_subtitles_id");
    const TSubtitles* subs =
        call.context.catalogue.Subtitles(id, call.form.Text("downloaded_subtitles_lang"));
    if (!subs)
        return;
    const TVideoFile* file = call.context.catalogue.File(id);
    // Packs the subtitle bytes into a 7z archive under the program's default download password.
    // The subs_hash below is the MD5 of the unpacked bytes, not of the archive.
    std::string archive =
        TSevenZip().PackOneItem(subs->itemName, subs->bytes, ustawienia::haslo_pobierania.def);
    xml.Open("subtitles");
    if (!subs->stamp.empty())
        xml.Element("stamp", subs->stamp);
    xml.Element("upload_date", subs->uploadDate);
    xml.Element("subs_hash", Md5Hex(subs->bytes));
    xml.Element("author", subs->author.empty() ? "brak" : subs->author);
    WritePairs(xml, "moderator_info", subs->moderatorInfo);
    xml.Base64Element("content", Base64Encode(archive, kBase64Line));
    xml.Close();
    xml.Open("file_info");
    WritePairs(xml, "general_info", file->generalInfo);
    WritePairs(xml, "video_info", file->videoInfo);
    WritePairs(xml, "audio_info", file->audioInfo);
    xml.Close();
    // "user_info" is the uploader's here, unless the request also asks for its own account's.
    if (!subs->uploader.empty() && !call.Has(kGetUserInfo))
        WriteUserInfo(xml, subs->uploader, call.context.catalogue.User(subs->uploader));
}

// 0x2: the movie the file belongs to; an association made through the service wins over the
// catalogue's.
void WriteMovie(TXmlWriter& xml, const TApiCall& call) {
    std::string id = call.form.Text("downloaded_cover_id");
    const TVideoFile* file = call.context.catalogue.File(id);
    TAssociation association;
    // An association recorded in the state takes precedence; the catalogue file's movie is used
    // only without one. With neither, the movie id of a default TAssociation is looked up.
    if (auto made = call.context.state.Association(id))
        association = *made;
    else if (file)
        association = {file->movieId, file->associatedBy, file->associatedOn};
    const TMovie* movie = call.context.catalogue.Movie(association.movieId);
    // An unknown movie yields movie/status=failed, unlike the subtitles part, which writes
    // nothing.
    if (!movie) {
        WriteStatus(xml, "movie", "failed");
        return;
    }
    xml.Open("movie");
    xml.Element("status", "success");
    xml.Element("id", movie->id);
    xml.Element("title", movie->title);
    if (!movie->originalTitle.empty()) {
        xml.Open("other_titles");
        xml.Element("other_0", movie->originalTitle);
        xml.Close();
    }
    WritePairs(xml, "country", {{"pl", movie->country}});
    WritePairs(xml, "genre", {{"pl", movie->genre}});
    xml.Element("year", movie->year);
    xml.Element("tv_series", movie->series ? "1" : "0");
    xml.Element("rating", movie->rating);
    xml.Element("votes", movie->votes);
    WritePairs(xml, "direct_links", movie->links);
    WritePairs(xml, "file_assocation", {{"nick", association.nick}, {"date", association.date}});
    // A movie without a picture gets an empty "cover": the program shows its no-cover picture.
    xml.Base64Element("cover", Base64Encode(movie->cover, kBase64Line));
    xml.Close();
}

// 0x4: only picture advertisements exist here.
void WriteAdvert(TXmlWriter& xml, const TApiCall& call) {
    const auto& advert = call.context.catalogue.Advert();
    if (!advert)
        return;
    xml.Open("adverstiment");
    xml.Element("type", "image");
    // ServerAddress turns a relative target such as "/ads/x" into an address on this server.
    xml.Element("target_link", ServerAddress(call.context, advert->targetLink));
    xml.Base64Element("banner_content", Base64Encode(advert->banner, kBase64Line));
    xml.Close();
}

// 0x10: always answered, so the program can compare versions; without a catalogue entry the newest
// version is the program's own.
void WriteUpdate(TXmlWriter& xml, const TApiCall& call) {
    // Without a catalogue entry, the program's own version is used with an empty URL and no
    // changes. An empty download_url stays empty, because ServerAddress only prefixes addresses
    // that start with "/".
    TUpdate update = call.context.catalogue.Update().value_or(TUpdate{SUBVANE_VERSION, "", ""});
    // Replaces only the version number and keeps the catalogue's URL and changes.
    if (!call.context.newestVersion.empty())
        update.versionNumber = call.context.newestVersion;
    xml.Open("update_info");
    xml.Element("version_number", update.versionNumber);
    xml.Element("download_url", ServerAddress(call.context, update.downloadUrl));
    xml.Element("latest_changes", update.latestChanges);
    xml.Close();
}

// 0x20: the account of the request's login.
void WriteOwnUserInfo(TXmlWriter& xml, const TApiCall& call) {
    if (call.loggedIn)
        WriteUserInfo(xml, call.nick, call.context.state.Accounts().Profile(call.nick));
    else
        WriteStatus(xml, "user_info", "failed", "Błędny login lub hasło");
}

// 0x800: subtitles in the catalogue or uploaded and waiting count as available.
void WriteCheckSubtitles(TXmlWriter& xml, const TApiCall& call) {
    std::string id = call.form.Text("check_subs_id");
    std::string lang = call.form.Text("check_subs_lang");
    // Either source is enough: an upload still waiting for moderation already answers yes for its
    // id and language.
    bool available = call.context.catalogue.Subtitles(id, lang) || call.context.state.HasNewUpload(id, lang);
    WritePairs(xml, "check_subtitles", {{"available", available ? "yes" : "no"}});
}

void WriteAdditionalMessage(TXmlWriter& xml, const TApiCall& call) {
    const auto& message = call.context.catalogue.Message();
    // Runs for every request whose mode parsed, whatever its bits, but writes only when the
    // catalogue has a message.
    if (!message)
        return;
    WritePairs(xml, "additional_message",
               {{"location", ServerAddress(call.context, message->location)},
                {"runs", message->runs},
                {"installed_after", message->installedAfter}});
}

// "mode" as the program sends it: a decimal 32-bit integer (negative when bit 31 is set).
bool ParseMode(const std::string& text, std::uint32_t& mode) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Accepts INT32_MIN through UINT32_MAX, so "-1" becomes 0xFFFFFFFF and "-2147483648" becomes
    // 0x80000000. Trailing text such as "12x" and values outside that range are refused.
    if (ec != std::errc() || end != text.data() + text.size() || value < INT32_MIN || value > UINT32_MAX)
        return false;
    mode = static_cast<std::uint32_t>(value);
    // A mode of 0 asks for nothing and is reported as an invalid mode.
    return mode != 0;
}

} // namespace

void WriteStatus(TXmlWriter& xml, const char* element, const char* word, const std::string& error) {
    xml.Open(element);
    xml.Element("status", word);
    if (!error.empty())
        xml.Element("error", error);
    xml.Close();
}

std::string ServerAddress(const TApiContext& context, const std::string& address) {
    return address.starts_with("/") ? context.baseUrl + address : address;
}

std::string Now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

void WriteUserInfo(TXmlWriter& xml, const std::string& nick, const TPairs& profile) {
    xml.Open("user_info");
    xml.Element("status", "success");
    for (const auto& group : kUserInfoGroups) {
        xml.Open(group.group);
        // The nick is written first in the "konto" group, ahead of that group's keys.
        if (std::string_view(group.group) == "konto")
            xml.Element("nick", nick);
        for (const char* key : group.keys) {
            bool isEmail = std::string_view(key) == "email";
            // Keys missing from the profile read as "0", except email, which is left out entirely
            // when empty.
            std::string value = Lookup(profile, key, isEmail ? "" : "0");
            if (!isEmail || !value.empty())
                xml.Element(key, value);
        }
        xml.Close();
    }
    xml.Close();
}

std::string ApiAnswer(const TForm& form, const TApiContext& context) {
    // Timing starts here, so response_time covers the login check and every part writer.
    auto started = std::chrono::steady_clock::now();
    TXmlWriter xml;
    xml.Open("result");
    TApiCall call{form, context};
    // Both early returns skip response_time and every part, leaving only the error under "result".
    if (!form.Has("mode")) {
        xml.Element("error", "Nie podano trybu zapytania (mode)");
        return xml.Finish();
    }
    if (!ParseMode(form.Text("mode"), call.mode)) {
        xml.Element("error", "Nieprawidłowy tryb zapytania (mode): \"" + form.Text("mode") + "\"");
        return xml.Finish();
    }
    // Withheld bits act as though they were never requested. For example, withheld 0x4 drops the
    // advert part from a mode of 0x7, and the moderation writer also sees the masked mode.
    call.mode &= ~context.withheld;
    call.nick = form.Text("user_nick");
    // The login is checked for every request, even one that asks for nothing account-related.
    // CheckLogin refuses an empty password field, so anonymous requests are simply not logged in.
    call.loggedIn = context.state.Accounts().CheckLogin(call.nick, form.Text("user_password"));
    // Moderator rights need a valid login, so a moderator's nick sent without its password gets
    // every moderation part refused.
    call.moderator = call.loggedIn && context.state.Accounts().IsModerator(call.nick);

    // Parts in the order the program reads them; bits 0x8 and 0x4000 only deliver data.
    if (call.Has(kGetSubtitles))
        WriteSubtitles(xml, call);
    if (call.Has(kGetCover))
        WriteMovie(xml, call);
    if (call.Has(kGetAdvert))
        WriteAdvert(xml, call);
    if (call.Has(kGetUpdateInfo))
        WriteUpdate(xml, call);
    if (call.Has(kGetUserInfo))
        WriteOwnUserInfo(xml, call);
    if (call.Has(kCreateAccount))
        WriteNewAccount(xml, call);
    if (call.Has(kResetPassword))
        WriteResetPassword(xml, call);
    if (call.Has(kCheckSubsInDB))
        WriteCheckSubtitles(xml, call);
    if (call.Has(kSendReportBadSubs))
        WriteReportBadSubs(xml, call);
    if (call.Has(kSendSubtitles))
        WriteUpload(xml, call, false);
    if (call.Has(kSendChangedSubtitles))
        WriteUpload(xml, call, true);
    if (call.Has(kSendAddFileAssocation))
        WriteAddAssociation(xml, call);
    if (call.Has(kSendReplaceFileAssocation))
        WriteReplaceAssociation(xml, call);
    // Called unconditionally; it writes nothing when no moderation bit is set.
    WriteModeration(xml, call);
    WriteAdditionalMessage(xml, call);

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.3f", seconds);
    // Seconds with three decimals; four milliseconds gives 0.004.
    xml.Element("response_time", elapsed);
    return xml.Finish();
}

} // namespace subvane::devserver
