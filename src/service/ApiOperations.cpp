// The service's operations: for each, what a request sends for it and how its part of the answer is
// read. Every element of an answer is optional, found by exact name among the children of its parent
// (the first one); status words are compared exactly, letter case included.
#include "service/ApiOperations.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace subvane {

namespace {

// The status of an operation that sets a Boolean: the success word sets it, "failed" clears it and
// takes the service's error text; any other word leaves both alone.
void ReadStatus(const TXmlElement& part, std::string_view success, bool& status, std::string& error) {
    // A missing element leaves both status and error as they were.
    if (!part)
        return;
    const std::string word = part.Child("status").Text();
    // For example, with success "received": "received" sets true, "failed" sets false and reads
    // the error, and "pending" changes nothing.
    if (word == success) {
        status = true;
    } else if (word == "failed") {
        status = false;
        // The error is read only on failure and never cleared on success, so after a failure and a
        // later success the field still holds the old text.
        part.ReadText("error", error);
    }
}

// The status of an operation with its own record: OK is always assigned; the error text is taken
// when the status is "failed".
void ReadAccountStatus(const TXmlElement& part, std::string_view success,
                       std::optional<TStatusPartOfRequest>& status) {
    if (!part)
        return;
    // An existing record is reused rather than replaced, so its Error keeps the text of an earlier
    // failure whenever this status is not "failed".
    if (!status)
        status.emplace();
    const std::string word = part.Child("status").Text();
    // Any word other than the success word sets OK false, whether it is "failed" or some other
    // word.
    status->OK = word == success;
    if (word == "failed")
        part.ReadText("error", status->Error);
}

// The status of a moderator operation on authors or reports: anything but "success" takes the error.
bool ReadModeratorStatus(const TXmlElement& part, TStatusPartOfRequest& status) {
    // There is no null check here; ReadModeratorPart and ReadAuthors test the handle before
    // calling.
    status.OK = part.Child("status").Text() == "success";
    if (!status.OK)
        part.ReadText("error", status.Error);
    // The result lets ReadAuthors skip the list when the status is not a success.
    return status.OK;
}

void ReadModeratorPart(const TXmlElement& part, TStatusPartOfRequest& status) {
    if (part)
        ReadModeratorStatus(part, status);
}

// A list: the first child named `name` and every element after it, whatever its name, in document
// order.
std::int32_t AppendList(const TXmlElement& parent, std::string_view name, std::vector<std::string>& list) {
    std::int32_t count = 0;
    // The list is appended to and never cleared, and the count covers only this call. For example,
    // children <id>4</id><id>7</id> append "4" and "7" and return 2.
    for (TXmlElement e = parent.Child(name); e; e = e.NextSibling(), ++count)
        list.push_back(e.Text());
    return count;
}

void ReadAuthors(const TXmlElement& authors, TAPIAuthorList& list) {
    // On failure Autorzy is left as it was, and only Status changes.
    if (authors && ReadModeratorStatus(authors, list.Status))
        AppendList(authors, "author", list.Autorzy);
}

// The movie, the advertisement and the update information are extras of a download, each read on its
// own: one that is broken must not cost the subtitles. It is left empty and the reason is noted.
template <class Record, class Read>
std::shared_ptr<Record> ReadExtra(std::int32_t mode, const char* part, Read read,
                                  std::vector<TBrokenPart>& broken) {
    try {
        auto record = std::make_shared<Record>();
        // Only EImageError and ETextConvertError are caught; any other exception from read passes
        // on to the caller.
        read(*record);
        return record;
    } catch (const EImageError& e) {
        // The partly filled record is dropped and a fresh one is returned below, so the caller
        // never sees fields half read from a broken part.
        broken.push_back({mode, part, e.what()});
    } catch (const ETextConvertError& e) {
        broken.push_back({mode, part, e.what()});
    }
    return std::make_shared<Record>();
}

// What a new and a corrected upload both send before their own fields.
void UploadFields(TRequestFields& f, const std::string& hash, const std::string& autor,
                  const std::string& lang) {
    // Both upload operations send these three fields first, under the same names.
    f.Text("SubtitlesHash", hash);
    f.Text("SubtitlesAutor", autor);
    f.Text("SubtitlesLang", lang);
}

using Api = TApiSubvane;
using Fields = TRequestFields;

// Each entry holds the mode, a function that writes the request's fields and a function that reads
// the answer. Either function is nullptr where the operation has none.
constexpr TApiOperation kOperations[] = {
    {kModeCreateAccount,
     [](const Api& api, Fields& f) {
         f.Text("NewAccountNick", api.NewAccountNick);
         f.Text("NewAccountPass", api.NewAccountPass);
         f.Text("NewAccountEmail", api.NewAccountEmail);
     },
     [](Api& api, const TAnswer& a) {
         ReadAccountStatus(a.result.Child("new_account"), "created", api.NewAccountStatus);
     }},
    {kModeResetPassword,
     [](const Api& api, Fields& f) { f.Text("ResetPasswordEmail", api.ResetPasswordEmail); },
     [](Api& api, const TAnswer& a) {
         // The success word contains spaces and must match "new password sent" exactly.
         ReadAccountStatus(a.result.Child("reset_password"), "new password sent", api.ResetPasswordStatus);
     }},
    {kModeSendInformation,
     [](const Api& api, Fields& f) { f.Text("AdditionalInformation", api.SendInformationMsg); }, nullptr},
    {kModeGetSubtitles,
     [](const Api& api, Fields& f) {
         f.Text("downloaded_subtitles_id", api.downloaded_subtitles_id);
         f.Text("downloaded_subtitles_lang", api.downloaded_subtitles_lang);
     },
     [](Api& api, const TAnswer& a) {
         if (const TXmlElement element = a.result.Child("subtitles")) {
             // The previous subtitles are replaced only when a "subtitles" element exists. The new
             // record is built with the FPS given for this download.
             api.subtitles = std::make_shared<TNapisy>(api.downloaded_subtitles_FPS);
             element.ReadText("stamp", api.subtitles->DodatkowaStopka);
             // Received only when there is subtitle text: a document without units has nothing to save.
             api.pobrano_napisy = api.subtitles->LoadFromXML(a.document) && !api.subtitles->UNP().empty();
         }
     }},
    {kModeGetCover, [](const Api& api, Fields& f) { f.Text("downloaded_cover_id", api.downloaded_cover_id); },
     [](Api& api, const TAnswer& a) {
         // ReadExtra always returns a record, empty when reading failed, so api.movie is replaced
         // on every answer to this mode. The record reads from "result" itself.
         api.movie = ReadExtra<TsvMovie>(
             kModeGetCover, "opis filmu", [&](TsvMovie& m) { m.LoadFromElement(a.result); }, api.BrokenParts);
     }},
    {kModeCheckSubsInDB,
     [](const Api& api, Fields& f) {
         f.Text("check_subs_id", api.check_subs_id);
         f.Text("check_subs_lang", api.check_subs_lang);
     },
     [](Api& api, const TAnswer& a) {
         // Only the exact text "yes" gives true, so "Yes" or "no" give false. The flag keeps its
         // value when "check_subtitles" is absent.
         if (const TXmlElement check = a.result.Child("check_subtitles"))
             api.CheckedSubsAreAvailable = check.Child("available").Text() == "yes";
     }},
    {kModeGetAdvert,
     [](const Api& api, Fields& f) {
         // One of two fixed words is sent, chosen by GetFlashAdvert.
         f.Text("advert_type", api.GetFlashAdvert ? "flashAllowed" : "imagesOnly");
     },
     [](Api& api, const TAnswer& a) {
         api.banner = ReadExtra<TsvBanner>(
             kModeGetAdvert, "reklama", [&](TsvBanner& b) { b.LoadFromElement(a.result); }, api.BrokenParts);
     }},
    {kModeGetUpdateInfo, nullptr,
     [](Api& api, const TAnswer& a) {
         api.updateInfo = ReadExtra<TsvUpdateInfo>(
             kModeGetUpdateInfo, "informacja o aktualizacji",
             [&](TsvUpdateInfo& u) {
                 // Throwing here turns a missing element into a broken part that ReadExtra
                 // records, so updateInfo ends up empty and BrokenParts says why.
                 if (!a.result.Child("update_info"))
                     throw ETextConvertError("odpowiedź nie zawiera elementu \"update_info\"");
                 u.LoadFromElement(a.result, api.client_ver());
             },
             api.BrokenParts);
     }},
    {kModeGetUserInfo, nullptr,
     [](Api& api, const TAnswer& a) {
         if (!a.result.Child("user_info"))
             return; // the answer says nothing about the account
         // Each answer with "user_info" gets a fresh record, replacing the previous one.
         api.UserInfo = std::make_shared<TApiUserInfo>();
         api.UserInfo->LoadFromElement(a.result);
     }},
    {kModeSendVideoInfo,
     [](const Api& api, Fields& f) {
         // This is checked before any field of this operation is written.
         if (!api.video_info_upload)
             throw std::logic_error(
                 "Brak pliku filmowego, którego parametry mają zostać wysłane (SendVideoInfo)");
         TMediaInfo& video = *api.video_info_upload;
         f.Text("video_info_hash", video.HashSubvane());
         f.Text("video_info_hash2", video.HashOpenSubtitles());
         // Only the file name is sent, without its directory: "/films/a.mkv" sends "a.mkv".
         f.Text("nazwa_pliku", std::filesystem::path(video.FileName()).filename().string());
         // One field is sent for each entry of kMediaValues, named by the entry and holding that
         // value of the video.
         for (const TMediaValueInfo& value : kMediaValues)
             f.Text(std::string(value.name), video.Value(value.value));
     },
     nullptr},
    {kModeSendReportBadSubs,
     [](const Api& api, Fields& f) {
         if (!api.ReportBadSubs)
             throw std::logic_error("Brak raportu do wysłania (SendReportBadSubs)");
         const tReportBadSubs& r = *api.ReportBadSubs;
         f.Text("RBS_FileHash", r.FileHash);
         f.Text("RBS_VideoFile", r.VideoFile);
         f.Text("RBS_SubFormatDB", r.SubFormatDB);
         f.Text("RBS_SubFormatUser", r.SubFormatUser);
         f.Text("RBS_MovieDuration", r.MovieDuration);
         f.Text("RBS_SubDuration", r.SubDuration);
         f.Text("RBS_MovieDurationMS", r.MovieDurationMs);
         // SubDurationMS is numeric and is sent as decimal text; the movie's duration in
         // milliseconds is already text.
         f.Text("RBS_SubDurationMS", std::to_string(r.SubDurationMS));
         f.Text("RBS_Lang", r.Lang);
         f.Text("RBS_ProblemKind", r.ProblemKind);
         f.Text("RBS_ProblemPercent", r.ProblemPercent);
         f.Text("RBS_ProblemPlayer", r.ProblemPlayer);
         f.Text("RBS_ProblemComment", r.ProblemComment);
     },
     [](Api& api, const TAnswer& a) {
         ReadStatus(a.result.Child("report_bad_subs"), "received", api.StatusReportBadSubs,
                    api.ErrorReportBadSubs);
     }},
    {kModeSendAddFileAssocation,
     [](const Api& api, Fields& f) {
         f.Text("AFA_FileHash", api.AFAFileHash);
         f.Text("AFA_MovieId", api.AFAMovieID);
     },
     [](Api& api, const TAnswer& a) {
         ReadStatus(a.result.Child("add_file_assocation"), "success", api.StatusFileAssocation,
                    api.ErrorFileAssocation);
     }},
    {kModeSendReplaceFileAssocation,
     [](const Api& api, Fields& f) {
         f.Text("RFA_FileHash", api.RFAFileHash);
         f.Text("RFA_MovieId", api.RFAMovieID);
         f.Text("RFA_VideoFileName", api.RFAVideoFileName);
     },
     [](Api& api, const TAnswer& a) {
         ReadStatus(a.result.Child("replace_file_assocation"), "success", api.StatusReplaceFileAssocation,
                    api.ErrorReplaceFileAssocation);
     }},
    // A new and a corrected upload are answered in the same element.
    {kModeSendSubtitles,
     [](const Api& api, Fields& f) {
         UploadFields(f, api.UploadSubtitlesHash, api.UploadSubtitlesAutor, api.UploadSubtitlesLang);
         f.Archive(api.UploadSubtitlesID, api.UploadSubtitles7Zip);
     },
     [](Api& api, const TAnswer& a) {
         ReadStatus(a.result.Child("upload_subtitles"), "uploaded", api.StatusUploadedSubtitles,
                    api.ErrorUploadSubtitles);
     }},
    {kModeSendChangedSubtitles,
     [](const Api& api, Fields& f) {
         UploadFields(f, api.UploadChangedSubtitlesHash, api.UploadChangedSubtitlesAutor,
                      api.UploadChangedSubtitlesLang);
         // The comment is the only field a corrected upload adds to those a new upload sends.
         f.Text("SubtitlesComment", api.UploadChangedSubsComment);
         f.Archive(api.UploadChangedSubtitlesID, api.UploadChangedSubtitles7Zip);
     },
     [](Api& api, const TAnswer& a) {
         ReadStatus(a.result.Child("upload_subtitles"), "uploaded", api.StatusChangedSubtitles,
                    api.ErrorChangedSubtitles);
     }},
    {kModeGetWaiting4Moderate, nullptr,
     [](Api& api, const TAnswer& a) {
         // A fresh record is made on every answer, so an answer without a "success" status leaves
         // an empty record, not the previous one.
         api.waiting4moderate = std::make_shared<TWaiting4Moderate>();
         const TXmlElement waiting = a.result.Child("waiting_for_moderate");
         if (waiting.Child("status").Text() == "success") {
             TWaiting4Moderate& w = *api.waiting4moderate;
             // The counts are AppendList's return values. Because the lists start empty in the new
             // record, each count equals its list's length.
             w.napisy = AppendList(waiting.Child("new_subs"), "id", w.NapisyLst);
             w.zgloszenia = AppendList(waiting.Child("subs_reports"), "id", w.zgloszeniaLst);
             waiting.ReadInt32("waiting_movies", w.filmy);
             waiting.ReadInt32("waiting_comments", w.komentarze);
         }
     }},
    {kModeAllowSubs,
     [](const Api& api, Fields& f) {
         f.Text("SubtitlesHash", api.ASFileHash);
         f.Text("SubtitlesAutor", api.ASSubsAuthor);
         // Both times are sent as decimal text.
         f.Text("SubtitlesModerateTime", std::to_string(api.ASModerateTime));
         f.Text("SubtitlesAssocationTime", std::to_string(api.ASAssocationTime));
     },
     [](Api& api, const TAnswer& a) {
         ReadStatus(a.result.Child("allow_subs"), "success", api.StatusAllowSubs, api.ErrorAllowSubs);
     }},
    {kModeDeleteFileAssocation,
     [](const Api& api, Fields& f) { f.Text("FileAssocationHash", api.DFAFileHash); },
     [](Api& api, const TAnswer& a) {
         ReadStatus(a.result.Child("delete_file_assocation"), "success", api.StatusDeleteFileAssocation,
                    api.ErrorDeleteFileAssocation);
     }},
    {kModeDeleteSubs,
     [](const Api& api, Fields& f) {
         f.Text("SubsToDeleteID", api.SubsToDeleteID);
         // The moderation time is sent as decimal text.
         f.Text("DSModerateTime", std::to_string(api.DSModerateTime));
         f.Text("DSDeleteReason", api.DSDeleteReason);
     },
     [](Api& api, const TAnswer& a) {
         ReadStatus(a.result.Child("delete_subs"), "success", api.StatusDeleteSubs, api.ErrorDeleteSubs);
     }},
    {kModeGetTranslators, nullptr,
     [](Api& api, const TAnswer& a) {
         // Translators is appended to and never cleared here, so repeated answers add their
         // sentences after the earlier ones.
         AppendList(a.result.Child("translators"), "sentence", api.Translators);
     }},
    {kModeAddTranslator,
     [](const Api& api, Fields& f) { f.Text("TranslatorSentence", api.TranslatorSentence); },
     [](Api& api, const TAnswer& a) {
         ReadStatus(a.result.Child("add_translator"), "success", api.StatusAddTranslator,
                    api.ErrorAddTranslator);
     }},
    {kModeGetSubAuthorsMy, nullptr,
     [](Api& api, const TAnswer& a) { ReadAuthors(a.result.Child("my_authors"), api.SubAuthorsMy); }},
    {kModeGetSubAuthorsOther, nullptr,
     [](Api& api, const TAnswer& a) { ReadAuthors(a.result.Child("other_authors"), api.SubAuthorsOther); }},
    {kModeAddSubAuthor,
     [](const Api& api, Fields& f) { f.Text("AddSubAuthorNick", api.AddedSubAuthor.nick); },
     [](Api& api, const TAnswer& a) {
         // Only the status is read; the nick stays as it was sent.
         ReadModeratorPart(a.result.Child("add_new_sub_author"), api.AddedSubAuthor.Status);
     }},
    {kModeDeleteSubAuthor,
     [](const Api& api, Fields& f) { f.Text("DeleteSubAuthorNick", api.DeletedSubAuthor.nick); },
     [](Api& api, const TAnswer& a) {
         ReadModeratorPart(a.result.Child("delete_sub_author"), api.DeletedSubAuthor.Status);
     }},
    // The service copies the authors on its side and answers with nothing of its own.
    {kModeCopyAllSubAuthors, nullptr, nullptr},
    {kModeDeleteReports, [](const Api& api, Fields& f) { f.Text("DeleteReportsID", api.DeletedReports.id); },
     [](Api& api, const TAnswer& a) {
         ReadModeratorPart(a.result.Child("delete_reports"), api.DeletedReports.Status);
     }},
};

} // namespace

// Returns the whole table, in the order the entries are declared.
std::span<const TApiOperation> ApiOperations() {
    return kOperations;
}

} // namespace subvane
