#pragma once

#include "platform/CodePage.h"
#include "platform/HttpClient.h"
#include "records/svApiUserInfo.h"
#include "service/svBanner.h"
#include "service/svMovie.h"
#include "service/svUpdateInfo.h"
#include "subtitles/MediaInfo.h"
#include "subtitles/svNapisy.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace subvane {

// The bits of the mode mask: one operation each. A request carries the whole mask in its "mode" field
// and the service answers every operation asked for in one document.
inline constexpr std::int32_t kModeGetSubtitles = 0x1;
inline constexpr std::int32_t kModeGetCover = 0x2;
inline constexpr std::int32_t kModeGetAdvert = 0x4;
inline constexpr std::int32_t kModeSendVideoInfo = 0x8;
inline constexpr std::int32_t kModeGetUpdateInfo = 0x10;
inline constexpr std::int32_t kModeGetUserInfo = 0x20;
inline constexpr std::int32_t kModeSendReportBadSubs = 0x40;
inline constexpr std::int32_t kModeSendAddFileAssocation = 0x80;
inline constexpr std::int32_t kModeSendReplaceFileAssocation = 0x100;
inline constexpr std::int32_t kModeSendSubtitles = 0x200;
inline constexpr std::int32_t kModeSendChangedSubtitles = 0x400;
inline constexpr std::int32_t kModeCheckSubsInDB = 0x800;
inline constexpr std::int32_t kModeCreateAccount = 0x1000;
inline constexpr std::int32_t kModeResetPassword = 0x2000;
inline constexpr std::int32_t kModeSendInformation = 0x4000;
inline constexpr std::int32_t kModeGetWaiting4Moderate = 0x10000;
inline constexpr std::int32_t kModeAllowSubs = 0x20000;
inline constexpr std::int32_t kModeDeleteFileAssocation = 0x40000;
inline constexpr std::int32_t kModeDeleteSubs = 0x80000;
inline constexpr std::int32_t kModeGetTranslators = 0x100000;
inline constexpr std::int32_t kModeAddTranslator = 0x200000;
inline constexpr std::int32_t kModeGetSubAuthorsMy = 0x400000;
inline constexpr std::int32_t kModeGetSubAuthorsOther = 0x800000;
inline constexpr std::int32_t kModeAddSubAuthor = 0x1000000;
inline constexpr std::int32_t kModeDeleteSubAuthor = 0x2000000;
inline constexpr std::int32_t kModeCopyAllSubAuthors = 0x4000000;
inline constexpr std::int32_t kModeDeleteReports = 0x10000000;

// Where the API script lies under the setting adres_api.
inline constexpr const char* kApiScriptPath = "/api/api-subvane3.php";
// A request is sent this many times at most; the next attempt follows a failed one at once.
inline constexpr int kApiAttempts = 5;

// The outcome of one operation of a request.
struct TStatusPartOfRequest {
    bool OK = false;
    std::string Error;
};

struct TAPIAuthorList {
    TStatusPartOfRequest Status;
    std::vector<std::string> Autorzy;
};
struct TAPIAuthorListOtherMods : TAPIAuthorList {};

struct TAPIAddedSubAuthor {
    TStatusPartOfRequest Status;
    std::string nick;
};
struct TAPIDeletedSubAuthor {
    TStatusPartOfRequest Status;
    std::string nick;
};
struct TAPIDeletedReports {
    TStatusPartOfRequest Status;
    std::string id;
};

// The moderation queue.
struct TWaiting4Moderate {
    std::vector<std::string> NapisyLst;
    std::vector<std::string> zgloszeniaLst;
    std::int32_t napisy = 0;     // new subtitles waiting
    std::int32_t zgloszenia = 0; // reports waiting
    std::int32_t komentarze = 0; // comments waiting
    std::int32_t filmy = 0;      // movies waiting
};

// A page the service wants shown after a download.
struct TMsgFromServer {
    bool Available = false;
    std::string UrlLocation;
    std::int32_t RequiredRuns = 0;
    std::int32_t RequiredDays = 0;
};

// A part of an answer that could not be read: a picture that is no JPEG, a number that is no number,
// update information that is not there. Its record is left empty; the rest of the answer is used.
struct TBrokenPart {
    std::int32_t mode; // the bit of the operation that asked for it
    std::string part;  // what it is, for a message: "opis filmu", "reklama", "informacja o aktualizacji"
    std::string error; // why it could not be read
};

// A message's address is one the service means only when it is longer than 12 characters (counted
// in UTF-16 code units, as the service's own program counts them).
inline bool IsMessageAddress(std::string_view address) {
    return Utf16Length(address) > 12;
}

// A report of bad subtitles (filled by the report window).
struct tReportBadSubs {
    std::string FileHash;
    std::string VideoFile;
    std::string SubFormatDB;
    std::string SubFormatUser;
    std::string MovieDuration;
    std::string SubDuration;
    std::string ProblemKind;
    std::string ProblemPercent;
    std::string ProblemPlayer;
    std::string ProblemComment;
    std::string Lang;
    std::string MovieDurationMs;
    std::int32_t SubDurationMS = 0;
};

// The service client (unit ApiSubvane): every exchange with the service goes through it. A caller asks
// for one or more operations (request methods or mode properties), fills in the login, calls Execute
// once and reads the results. One object serves one request and is used by one thread at a time;
// objects on different threads run in parallel.
//
// The result records (subtitles, movie, banner, updateInfo, UserInfo, waiting4moderate) are created
// while the answer is read and may be kept by the caller beyond the client; UserInfo only when the
// answer has "user_info".
class TApiSubvane {
public:
    TApiSubvane() = default;
    // Tests and soaks shorten the time-outs and the answer bound here; the program uses the defaults.
    explicit TApiSubvane(const THttpLimits& limits) : FLimits(limits) {}
    TApiSubvane(const TApiSubvane&) = delete;
    TApiSubvane& operator=(const TApiSubvane&) = delete;

    // ---- mode properties ---------------------------------------------------------------------------
    bool modeGetSubtitles() const { return Mode(kModeGetSubtitles); }
    void SetmodeGetSubtitles(bool on) { SetMode(kModeGetSubtitles, on); }
    bool modeGetCover() const { return Mode(kModeGetCover); }
    void SetmodeGetCover(bool on) { SetMode(kModeGetCover, on); }
    bool modeGetAdvert() const { return Mode(kModeGetAdvert); }
    void SetmodeGetAdvert(bool on) { SetMode(kModeGetAdvert, on); }
    bool modeSendVideoInfo() const { return Mode(kModeSendVideoInfo); }
    void SetmodeSendVideoInfo(bool on) { SetMode(kModeSendVideoInfo, on); }
    bool modeGetUpdateInfo() const { return Mode(kModeGetUpdateInfo); }
    void SetmodeGetUpdateInfo(bool on) { SetMode(kModeGetUpdateInfo, on); }
    bool modeGetUserInfo() const { return Mode(kModeGetUserInfo); }
    void SetmodeGetUserInfo(bool on) { SetMode(kModeGetUserInfo, on); }
    bool modeSendReportBadSubs() const { return Mode(kModeSendReportBadSubs); }
    void SetmodeSendReportBadSubs(bool on) { SetMode(kModeSendReportBadSubs, on); }
    bool modeSendAddFileAssocation() const { return Mode(kModeSendAddFileAssocation); }
    void SetmodeSendAddFileAssocation(bool on) { SetMode(kModeSendAddFileAssocation, on); }
    bool modeSendReplaceFileAssocation() const { return Mode(kModeSendReplaceFileAssocation); }
    void SetmodeSendReplaceFileAssocation(bool on) { SetMode(kModeSendReplaceFileAssocation, on); }
    bool modeSendSubtitles() const { return Mode(kModeSendSubtitles); }
    void SetmodeSendSubtitles(bool on) { SetMode(kModeSendSubtitles, on); }
    bool modeSendChangedSubtitles() const { return Mode(kModeSendChangedSubtitles); }
    void SetmodeSendChangedSubtitles(bool on) { SetMode(kModeSendChangedSubtitles, on); }
    bool modeCheckSubsInDB() const { return Mode(kModeCheckSubsInDB); }
    void SetmodeCheckSubsInDB(bool on) { SetMode(kModeCheckSubsInDB, on); }
    bool modeCreateAccount() const { return Mode(kModeCreateAccount); }
    void SetmodeCreateAccount(bool on) { SetMode(kModeCreateAccount, on); }
    bool modeResetPassword() const { return Mode(kModeResetPassword); }
    void SetmodeResetPassword(bool on) { SetMode(kModeResetPassword, on); }
    bool modeSendInformation() const { return Mode(kModeSendInformation); }
    void SetmodeSendInformation(bool on) { SetMode(kModeSendInformation, on); }
    bool modeGetWaiting4Moderate() const { return Mode(kModeGetWaiting4Moderate); }
    void SetmodeGetWaiting4Moderate(bool on) { SetMode(kModeGetWaiting4Moderate, on); }
    bool modeAllowSubs() const { return Mode(kModeAllowSubs); }
    void SetmodeAllowSubs(bool on) { SetMode(kModeAllowSubs, on); }
    bool modeDeleteFileAssocation() const { return Mode(kModeDeleteFileAssocation); }
    void SetmodeDeleteFileAssocation(bool on) { SetMode(kModeDeleteFileAssocation, on); }
    bool modeDeleteSubs() const { return Mode(kModeDeleteSubs); }
    void SetmodeDeleteSubs(bool on) { SetMode(kModeDeleteSubs, on); }
    bool modeGetTranslators() const { return Mode(kModeGetTranslators); }
    void SetmodeGetTranslators(bool on) { SetMode(kModeGetTranslators, on); }
    bool modeAddTranslator() const { return Mode(kModeAddTranslator); }
    void SetmodeAddTranslator(bool on) { SetMode(kModeAddTranslator, on); }
    bool modeGetSubAuthorsMy() const { return Mode(kModeGetSubAuthorsMy); }
    void SetmodeGetSubAuthorsMy(bool on) { SetMode(kModeGetSubAuthorsMy, on); }
    bool modeGetSubAuthorsOther() const { return Mode(kModeGetSubAuthorsOther); }
    void SetmodeGetSubAuthorsOther(bool on) { SetMode(kModeGetSubAuthorsOther, on); }
    bool modeAddSubAuthor() const { return Mode(kModeAddSubAuthor); }
    void SetmodeAddSubAuthor(bool on) { SetMode(kModeAddSubAuthor, on); }
    bool modeDeleteSubAuthor() const { return Mode(kModeDeleteSubAuthor); }
    void SetmodeDeleteSubAuthor(bool on) { SetMode(kModeDeleteSubAuthor, on); }
    bool modeCopyAllSubAuthors() const { return Mode(kModeCopyAllSubAuthors); }
    void SetmodeCopyAllSubAuthors(bool on) { SetMode(kModeCopyAllSubAuthors, on); }
    bool modeDeleteReports() const { return Mode(kModeDeleteReports); }
    void SetmodeDeleteReports(bool on) { SetMode(kModeDeleteReports, on); }

    // ---- request methods: each stores its arguments and sets its bit ---------------------------------
    // FPS is only handed to the subtitle document that receives the answer; it is never sent.
    void getSubtitles(const std::string& id, double FPS, const std::string& Lang);
    void getCover(const std::string& id);
    void getAdvert(bool FlashAdv);
    // The video (the caller's) whose technical facts are sent; read when Execute builds the request.
    void SendVideoInfo(TMediaInfo* VideoFile);
    // The report (the caller's) is read when Execute builds the request.
    void SendReportBadSubs(const tReportBadSubs* report);
    void SendAddFileAssocation(const std::string& aFileHash, const std::string& aMovieID);
    void SendReplaceFileAssocation(const std::string& aFileHash, const std::string& aMovieID,
                                   const std::string& aVideoFileName);
    // Packs the subtitle file as it lies on disk (Subs->Path) into a 7z archive (BZip2, level 5, the
    // upload password of setting haslo_wysylania) holding one item named after the video's service
    // hash + ".txt", and stores what the request sends with it. Throws std::runtime_error with the
    // user's message when Subs or MovieFile is missing or the format is unknown, and when the files
    // cannot be read or packed; nothing is then asked for.
    void SendNewSubtitles(TNapisy* Subs, TMediaInfo* MovieFile, const std::string& aUploadSubtitlesAutor);
    void SendChangedSubtitles(TNapisy* Subs, TMediaInfo* MovieFile, const std::string& aUploadSubtitlesAutor,
                              const std::string& aChangedSubsComment);
    void IsSubsInDB(const std::string& id, const std::string& lang);
    void CreateAccount(const std::string& aNick, const std::string& aPass, const std::string& aEmail);
    void ResetPassword(const std::string& aEmail);
    void SendInformation(const std::string& aInformation);
    // Moderator operations.
    void AllowSubs(const std::string& aFileHash, const std::string& aSubsAuthor, std::int32_t aModerateTime,
                   std::int32_t aAssocationTime);
    void DeleteFileAssocation(const std::string& aFileHash);
    void DeleteSubs(const std::string& aFileHash, std::int32_t aModerateTime,
                    const std::string& aDSDeleteReason);
    void AddTranslator(const std::string& aTransSentence);
    void AddSubAuthor(const std::string& aNick);
    void DeleteSubAuthor(const std::string& aNick);
    void DeleteReports(const std::string& aId);

    // The program's name ("Subvane") and version ("%u.%u.%u.%u") unless set otherwise.
    const std::string& client();
    void Setclient(const std::string& value) { PClient = value; }
    const std::string& client_ver();
    void Setclient_ver(const std::string& value) { PClient_ver = value; }

    // Sends the request (up to kApiAttempts times) to setting adres_api + kApiScriptPath and reads the
    // answer. True when an answer arrived, was well-formed and had a "result" without "error". The
    // operations' results are read also when a top-level "error" makes it false. The movie, the
    // advertisement and the update information are read each on its own: one that cannot be read
    // goes to BrokenParts and leaves its record empty. Throws std::runtime_error "mode not definied"
    // when no operation is asked for (nothing is sent), and passes on the errors of reading the other
    // parts (ETextConvertError, ESevenZipError) and of reading the video's facts.
    bool Execute();
    // Asked while Execute waits for the service (at least once a second); true stops the exchange:
    // no further attempt is made and Execute returns false. Empty: never stopped.
    std::function<bool()> CancelRequested;

    // The part asked for with `mode` when it could not be read; nullptr when it was read (or not asked).
    const TBrokenPart* BrokenPart(std::int32_t mode) const;

    std::int32_t flag = 0; // the mode mask

    std::string downloaded_subtitles_id;
    std::string downloaded_subtitles_lang;
    double downloaded_subtitles_FPS = 0;
    std::string downloaded_cover_id;
    std::string check_subs_id;
    std::string check_subs_lang;
    bool GetFlashAdvert = false;
    TMediaInfo* video_info_upload = nullptr;       // not owned
    const tReportBadSubs* ReportBadSubs = nullptr; // not owned
    std::string UploadSubtitles7Zip;               // the packed archive of a new upload
    std::string UploadSubtitlesID;
    std::string UploadSubtitlesHash;
    std::string UploadSubtitlesAutor;
    std::string UploadSubtitlesLang;
    std::string UploadChangedSubtitles7Zip; // the packed archive of a corrected upload
    std::string UploadChangedSubtitlesID;
    std::string UploadChangedSubtitlesHash;
    std::string UploadChangedSubtitlesAutor;
    std::string UploadChangedSubtitlesLang;
    std::string UploadChangedSubsComment;
    std::string AFAFileHash;
    std::string AFAMovieID;
    std::string RFAFileHash;
    std::string RFAMovieID;
    std::string RFAVideoFileName;
    std::string ASFileHash;
    std::string ASSubsAuthor;
    std::string SubsToDeleteID;
    std::string DFAFileHash;
    std::int32_t DSModerateTime = 0;
    std::string DSDeleteReason;
    std::int32_t ASModerateTime = 0;
    std::int32_t ASAssocationTime = 0;
    std::string TranslatorSentence;
    TAPIAuthorList SubAuthorsMy;
    TAPIAuthorListOtherMods SubAuthorsOther;
    TAPIAddedSubAuthor AddedSubAuthor;
    TAPIDeletedSubAuthor DeletedSubAuthor;
    TAPIDeletedReports DeletedReports;
    bool pobrano_napisy = false; // subtitle text with at least one unit came
    bool CheckedSubsAreAvailable = false;
    std::shared_ptr<TsvMovie> movie;
    std::shared_ptr<TNapisy> subtitles;
    std::shared_ptr<TsvBanner> banner;
    TMsgFromServer AdditionalMessage;
    std::shared_ptr<TWaiting4Moderate> waiting4moderate;
    std::shared_ptr<TsvUpdateInfo> updateInfo;
    std::shared_ptr<TApiUserInfo> UserInfo;
    std::string user_nick;
    // The scrambled form, with or without its line breaks (the stored form has none): the request
    // carries it with them, exactly as scrambled.
    std::string user_password;
    std::string ResponseTime;
    std::string ResponseError;
    std::string NewAccountNick;
    std::string NewAccountPass;
    std::string NewAccountEmail;
    std::optional<TStatusPartOfRequest> NewAccountStatus; // made by CreateAccount
    std::string SendInformationMsg;
    std::string ResetPasswordEmail;
    std::optional<TStatusPartOfRequest> ResetPasswordStatus; // made by ResetPassword
    bool StatusReportBadSubs = false;
    bool StatusFileAssocation = false;
    bool StatusReplaceFileAssocation = false;
    bool StatusUploadedSubtitles = false;
    bool StatusChangedSubtitles = false;
    bool StatusAllowSubs = false;
    bool StatusDeleteFileAssocation = false;
    bool StatusDeleteSubs = false;
    bool StatusAddTranslator = false;
    std::string ErrorReportBadSubs;
    std::string ErrorFileAssocation;
    std::string ErrorReplaceFileAssocation;
    std::string ErrorUploadSubtitles;
    std::string ErrorChangedSubtitles;
    std::string ErrorAllowSubs;
    std::string ErrorDeleteFileAssocation;
    std::string ErrorDeleteSubs;
    std::string ErrorAddTranslator;
    std::vector<std::string> Translators;

    // Why the last attempt failed when Execute got no answer (for a message to the user); empty once an
    // attempt got an answer.
    std::string LastAttemptError;
    // The parts of the answer that could not be read, in the order they were read.
    std::vector<TBrokenPart> BrokenParts;

protected:
    // Execute's second half: reads an answer body into the results and returns Execute's outcome.
    // Reachable from a derived class so that the reader can be fuzzed without a server.
    bool ReadAnswer(const std::string& body); // ApiSubvaneAnswer.cpp

private:
    bool Mode(std::int32_t bit) const { return (flag & bit) != 0; }
    void SetMode(std::int32_t bit, bool on) { flag = on ? (flag | bit) : (flag & ~bit); }

    std::vector<THttpFormField> RequestFields();

    std::string PClient_ver;
    std::string PClient;
    THttpLimits FLimits;
};

} // namespace subvane
