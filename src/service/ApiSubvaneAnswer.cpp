// The service client: reading the answer. Every element is optional, found by exact name among the
// children of its parent (the first one); status words are compared exactly, letter case included.
#include "platform/CodePage.h"
#include "service/ApiSubvane.h"

#include <memory>

namespace subvane {

namespace {

// The status of an operation that sets a Boolean: the success word sets it, "failed" clears it and
// takes the service's error text; any other word leaves both alone.
void ReadStatus(const TXmlElement& part, std::string_view success, bool& status, std::string& error) {
    if (!part)
        return;
    const std::string word = part.Child("status").Text();
    if (word == success) {
        status = true;
    } else if (word == "failed") {
        status = false;
        part.ReadText("error", error);
    }
}

// The status of an operation with its own record: OK is always assigned; the error text is taken
// when the status is "failed".
void ReadAccountStatus(const TXmlElement& part, std::string_view success,
                       std::optional<TStatusPartOfRequest>& status) {
    if (!part)
        return;
    if (!status)
        status.emplace();
    const std::string word = part.Child("status").Text();
    status->OK = word == success;
    if (word == "failed")
        part.ReadText("error", status->Error);
}

// The status of a moderator operation on authors or reports: anything but "success" takes the error.
bool ReadModeratorStatus(const TXmlElement& part, TStatusPartOfRequest& status) {
    status.OK = part.Child("status").Text() == "success";
    if (!status.OK)
        part.ReadText("error", status.Error);
    return status.OK;
}

// A list: the first child named `name` and every element after it, whatever its name, in document
// order.
std::int32_t AppendList(const TXmlElement& parent, std::string_view name, std::vector<std::string>& list) {
    std::int32_t count = 0;
    for (TXmlElement e = parent.Child(name); e; e = e.NextSibling(), ++count)
        list.push_back(e.Text());
    return count;
}

// A record read on its own: when it cannot be read it is left empty and the reason is noted.
template <class Record, class Read>
std::shared_ptr<Record> ReadPart(std::int32_t mode, const char* part, Read read,
                                 std::vector<TBrokenPart>& broken) {
    try {
        auto record = std::make_shared<Record>();
        read(*record);
        return record;
    } catch (const EImageError& e) {
        broken.push_back({mode, part, e.what()});
    } catch (const ETextConvertError& e) {
        broken.push_back({mode, part, e.what()});
    }
    return std::make_shared<Record>();
}

} // namespace

const TBrokenPart* TApiSubvane::BrokenPart(std::int32_t mode) const {
    for (const auto& broken : BrokenParts)
        if (broken.mode == mode)
            return &broken;
    return nullptr;
}

bool TApiSubvane::ReadAnswer(const std::string& body) {
    TXmlDocument answer;
    try {
        answer.LoadFromBytes(body);
    } catch (const EXmlParseError&) {
        return false;
    }

    bool success = false;
    const TXmlElement result = answer.TopLevel("result");
    if (result) {
        result.ReadText("response_time", ResponseTime);
        success = true;
        if (result.ReadText("error", ResponseError))
            success = false;
    }

    // Each part asked for, in this order. Without "result" only the records that take the whole
    // answer are made (and find nothing in it).
    if (modeGetSubtitles()) {
        if (const TXmlElement element = result.Child("subtitles")) {
            subtitles = std::make_shared<TNapisy>(downloaded_subtitles_FPS);
            element.ReadText("stamp", subtitles->DodatkowaStopka);
            // Received only when there is subtitle text: a document without units has nothing to save.
            pobrano_napisy = subtitles->LoadFromXML(answer) && !subtitles->UNP().empty();
        }
    }
    // The movie, the advertisement and the update information are extras of a download: one that is
    // broken must not cost the subtitles.
    if (modeGetCover())
        movie = ReadPart<TsvMovie>(
            kModeGetCover, "opis filmu", [&](TsvMovie& m) { m.LoadFromElement(result); }, BrokenParts);
    if (modeGetAdvert())
        banner = ReadPart<TsvBanner>(
            kModeGetAdvert, "reklama", [&](TsvBanner& b) { b.LoadFromElement(result); }, BrokenParts);
    if (modeGetUpdateInfo()) {
        updateInfo = ReadPart<TsvUpdateInfo>(
            kModeGetUpdateInfo, "informacja o aktualizacji",
            [&](TsvUpdateInfo& u) {
                if (!result.Child("update_info"))
                    throw ETextConvertError("odpowiedź nie zawiera elementu \"update_info\"");
                u.LoadFromElement(result, client_ver());
            },
            BrokenParts);
    }
    if (modeGetUserInfo()) {
        UserInfo = std::make_shared<TApiUserInfo>();
        UserInfo->LoadFromElement(result);
    }
    if (modeCreateAccount())
        ReadAccountStatus(result.Child("new_account"), "created", NewAccountStatus);
    if (modeResetPassword())
        ReadAccountStatus(result.Child("reset_password"), "new password sent", ResetPasswordStatus);
    if (modeCheckSubsInDB()) {
        if (const TXmlElement check = result.Child("check_subtitles"))
            CheckedSubsAreAvailable = check.Child("available").Text() == "yes";
    }
    if (modeSendReportBadSubs())
        ReadStatus(result.Child("report_bad_subs"), "received", StatusReportBadSubs, ErrorReportBadSubs);
    // A new and a corrected upload are answered in the same element.
    if (modeSendSubtitles())
        ReadStatus(result.Child("upload_subtitles"), "uploaded", StatusUploadedSubtitles,
                   ErrorUploadSubtitles);
    if (modeSendChangedSubtitles())
        ReadStatus(result.Child("upload_subtitles"), "uploaded", StatusChangedSubtitles,
                   ErrorChangedSubtitles);
    if (modeSendAddFileAssocation())
        ReadStatus(result.Child("add_file_assocation"), "success", StatusFileAssocation, ErrorFileAssocation);
    if (modeSendReplaceFileAssocation())
        ReadStatus(result.Child("replace_file_assocation"), "success", StatusReplaceFileAssocation,
                   ErrorReplaceFileAssocation);
    if (modeGetWaiting4Moderate()) {
        waiting4moderate = std::make_shared<TWaiting4Moderate>();
        const TXmlElement waiting = result.Child("waiting_for_moderate");
        if (waiting.Child("status").Text() == "success") {
            TWaiting4Moderate& w = *waiting4moderate;
            w.napisy = AppendList(waiting.Child("new_subs"), "id", w.NapisyLst);
            w.zgloszenia = AppendList(waiting.Child("subs_reports"), "id", w.zgloszeniaLst);
            waiting.ReadInt32("waiting_movies", w.filmy);
            waiting.ReadInt32("waiting_comments", w.komentarze);
        }
    }
    if (modeAllowSubs())
        ReadStatus(result.Child("allow_subs"), "success", StatusAllowSubs, ErrorAllowSubs);
    if (modeDeleteFileAssocation())
        ReadStatus(result.Child("delete_file_assocation"), "success", StatusDeleteFileAssocation,
                   ErrorDeleteFileAssocation);
    if (modeDeleteSubs())
        ReadStatus(result.Child("delete_subs"), "success", StatusDeleteSubs, ErrorDeleteSubs);
    if (modeGetTranslators())
        AppendList(result.Child("translators"), "sentence", Translators);
    if (modeAddTranslator())
        ReadStatus(result.Child("add_translator"), "success", StatusAddTranslator, ErrorAddTranslator);
    if (modeGetSubAuthorsMy()) {
        if (const TXmlElement authors = result.Child("my_authors");
            authors && ReadModeratorStatus(authors, SubAuthorsMy.Status))
            AppendList(authors, "author", SubAuthorsMy.Autorzy);
    }
    if (modeGetSubAuthorsOther()) {
        if (const TXmlElement authors = result.Child("other_authors");
            authors && ReadModeratorStatus(authors, SubAuthorsOther.Status))
            AppendList(authors, "author", SubAuthorsOther.Autorzy);
    }
    if (modeAddSubAuthor()) {
        if (const TXmlElement part = result.Child("add_new_sub_author"))
            ReadModeratorStatus(part, AddedSubAuthor.Status);
    }
    if (modeDeleteSubAuthor()) {
        if (const TXmlElement part = result.Child("delete_sub_author"))
            ReadModeratorStatus(part, DeletedSubAuthor.Status);
    }
    if (modeDeleteReports()) {
        if (const TXmlElement part = result.Child("delete_reports"))
            ReadModeratorStatus(part, DeletedReports.Status);
    }
    if (const TXmlElement message = result.Child("additional_message")) {
        AdditionalMessage.Available = false;
        if (const TXmlElement location = message.Child("location")) {
            AdditionalMessage.UrlLocation = location.Text();
            AdditionalMessage.Available = IsMessageAddress(AdditionalMessage.UrlLocation);
        }
        message.ReadInt32("runs", AdditionalMessage.RequiredRuns);
        message.ReadInt32("installed_after", AdditionalMessage.RequiredDays);
    }
    return success;
}

} // namespace subvane
