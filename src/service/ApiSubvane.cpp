// The service client: request methods, upload preparation, the request and the exchange. What each
// operation sends is in ApiOperations.cpp, reading the answer in ApiSubvaneAnswer.cpp.
#include "service/ApiSubvane.h"

#include "platform/SevenZip.h"
#include "service/ApiOperations.h"
#include "service/Konto.h"
#include "settings/Settings.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace subvane {

namespace {

// client_ver is "%u.%u.%u.%u": the project version must have its four parts.
static_assert(std::ranges::count(std::string_view(SUBVANE_VERSION), '.') == 3,
              "the project version needs four parts (major.minor.release.build)");

// The subtitle file exactly as it lies on disk.
std::string ReadSubtitleFile(const std::string& path) {
    // An empty path means the subtitles were never loaded from a file, so there are no bytes to
    // pack. Throwing here keeps the upload methods from setting their bit.
    if (path.empty())
        throw std::runtime_error("Napisy nie zostały wczytane z pliku, nie ma czego wysłać");
    // Binary mode keeps the bytes exactly as on disk, with no newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Nie można otworzyć pliku napisów \"" + path + "\"");
    std::string bytes;
    char buffer[65536];
    // The last, short read fails but gcount still reports what it got, so the second test lets
    // that tail be appended. For example, a 70000-byte file gives one full 65536-byte block, then
    // a failed read with gcount 4464, then a failed read with gcount 0 that ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        // The size is checked after each block, so reading stops at most one buffer past
        // kMaksRozmiarNapisow.
        if (bytes.size() > kMaksRozmiarNapisow)
            throw std::runtime_error("Plik napisów jest za duży: \"" + path + "\"");
    }
    // Reaching end of file also sets failbit, so only badbit counts as a read error here.
    if (in.bad())
        throw std::runtime_error("Nie można odczytać pliku napisów \"" + path + "\"");
    return bytes;
}

// What a new and a corrected upload both send.
struct TUpload {
    // The packed archive; id is the video's service hash, which also names the item inside it.
    std::string archive;
    std::string id;
    std::string hash;
    std::string lang;
};

// Writes the author into autorField as a side effect and returns the rest, so each caller picks
// which set of members gets the author.
TUpload PrepareUpload(TNapisy* Subs, TMediaInfo* MovieFile, std::string& autorField,
                      const std::string& autor) {
    if (!Subs)
        throw std::runtime_error("Napisy nie zostały poprawnie wczytane");
    if (!MovieFile)
        throw std::runtime_error("Plik filmowy nie został poprawnie odczytany");
    autorField = autor;
    // The format is checked before the file is opened, so an unknown format fails without reading
    // the disk.
    if (Subs->TypNapisow() == tnUnknown)
        throw std::runtime_error("Nieznany format napisów: " + Subs->Path);
    TUpload upload;
    upload.id = MovieFile->HashSubvane();
    // The item is named after the hash: an id of "abc" gives an item "abc.txt". If reading or
    // packing throws, the caller's upload members are left as they were, since it assigns them
    // only after this returns.
    upload.archive = TSevenZip().PackOneItem(upload.id + ".txt", ReadSubtitleFile(Subs->Path),
                                             Setting(ustawienia::haslo_wysylania));
    upload.hash = Subs->hash;
    upload.lang = Subs->jezykKrotki();
    return upload;
}

} // namespace

// ---- request methods ------------------------------------------------------------------------------

void TApiSubvane::getSubtitles(const std::string& id, double FPS, const std::string& Lang) {
    // Request methods only record their arguments and set a bit. Nothing is sent until Execute,
    // and several calls before one Execute go out together in one request.
    downloaded_subtitles_id = id;
    downloaded_subtitles_FPS = FPS;
    downloaded_subtitles_lang = Lang;
    SetmodeGetSubtitles(true);
}

void TApiSubvane::getCover(const std::string& id) {
    downloaded_cover_id = id;
    SetmodeGetCover(true);
}

void TApiSubvane::getAdvert(bool FlashAdv) {
    GetFlashAdvert = FlashAdv;
    SetmodeGetAdvert(true);
}

void TApiSubvane::SendVideoInfo(TMediaInfo* VideoFile) {
    // Only the pointer is kept; the video must still exist when Execute builds the request.
    video_info_upload = VideoFile;
    SetmodeSendVideoInfo(true);
}

void TApiSubvane::SendReportBadSubs(const tReportBadSubs* report) {
    ReportBadSubs = report;
    SetmodeSendReportBadSubs(true);
}

void TApiSubvane::SendAddFileAssocation(const std::string& aFileHash, const std::string& aMovieID) {
    AFAFileHash = aFileHash;
    AFAMovieID = aMovieID;
    SetmodeSendAddFileAssocation(true);
}

void TApiSubvane::SendReplaceFileAssocation(const std::string& aFileHash, const std::string& aMovieID,
                                            const std::string& aVideoFileName) {
    RFAFileHash = aFileHash;
    RFAMovieID = aMovieID;
    RFAVideoFileName = aVideoFileName;
    SetmodeSendReplaceFileAssocation(true);
}

void TApiSubvane::SendNewSubtitles(TNapisy* Subs, TMediaInfo* MovieFile,
                                   const std::string& aUploadSubtitlesAutor) {
    // The bit is set only after PrepareUpload returns, so a throw leaves modeSendSubtitles
    // unchanged. The archive is moved rather than copied.
    TUpload upload = PrepareUpload(Subs, MovieFile, UploadSubtitlesAutor, aUploadSubtitlesAutor);
    UploadSubtitles7Zip = std::move(upload.archive);
    UploadSubtitlesID = upload.id;
    UploadSubtitlesHash = upload.hash;
    UploadSubtitlesLang = upload.lang;
    SetmodeSendSubtitles(true);
}

void TApiSubvane::SendChangedSubtitles(TNapisy* Subs, TMediaInfo* MovieFile,
                                       const std::string& aUploadSubtitlesAutor,
                                       const std::string& aChangedSubsComment) {
    TUpload upload = PrepareUpload(Subs, MovieFile, UploadChangedSubtitlesAutor, aUploadSubtitlesAutor);
    UploadChangedSubtitles7Zip = std::move(upload.archive);
    UploadChangedSubtitlesID = upload.id;
    UploadChangedSubtitlesHash = upload.hash;
    UploadChangedSubtitlesLang = upload.lang;
    UploadChangedSubsComment = aChangedSubsComment;
    SetmodeSendChangedSubtitles(true);
}

void TApiSubvane::IsSubsInDB(const std::string& id, const std::string& lang) {
    check_subs_id = id;
    check_subs_lang = lang;
    SetmodeCheckSubsInDB(true);
}

void TApiSubvane::CreateAccount(const std::string& aNick, const std::string& aPass,
                                const std::string& aEmail) {
    NewAccountNick = aNick;
    NewAccountPass = aPass;
    NewAccountEmail = aEmail;
    // emplace replaces any earlier status with a fresh default (OK false, empty Error), so the
    // result of a previous call is not read as this one's.
    NewAccountStatus.emplace();
    SetmodeCreateAccount(true);
}

void TApiSubvane::ResetPassword(const std::string& aEmail) {
    ResetPasswordEmail = aEmail;
    ResetPasswordStatus.emplace();
    SetmodeResetPassword(true);
}

void TApiSubvane::SendInformation(const std::string& aInformation) {
    SendInformationMsg = aInformation;
    SetmodeSendInformation(true);
}

void TApiSubvane::AllowSubs(const std::string& aFileHash, const std::string& aSubsAuthor,
                            std::int32_t aModerateTime, std::int32_t aAssocationTime) {
    ASFileHash = aFileHash;
    ASSubsAuthor = aSubsAuthor;
    ASModerateTime = aModerateTime;
    ASAssocationTime = aAssocationTime;
    SetmodeAllowSubs(true);
}

void TApiSubvane::DeleteFileAssocation(const std::string& aFileHash) {
    DFAFileHash = aFileHash;
    SetmodeDeleteFileAssocation(true);
}

void TApiSubvane::DeleteSubs(const std::string& aFileHash, std::int32_t aModerateTime,
                             const std::string& aDSDeleteReason) {
    SubsToDeleteID = aFileHash;
    DSModerateTime = aModerateTime;
    DSDeleteReason = aDSDeleteReason;
    SetmodeDeleteSubs(true);
}

void TApiSubvane::AddTranslator(const std::string& aTransSentence) {
    TranslatorSentence = aTransSentence;
    SetmodeAddTranslator(true);
}

void TApiSubvane::AddSubAuthor(const std::string& aNick) {
    AddedSubAuthor.nick = aNick;
    SetmodeAddSubAuthor(true);
}

void TApiSubvane::DeleteSubAuthor(const std::string& aNick) {
    DeletedSubAuthor.nick = aNick;
    SetmodeDeleteSubAuthor(true);
}

void TApiSubvane::DeleteReports(const std::string& aId) {
    DeletedReports.id = aId;
    SetmodeDeleteReports(true);
}

const std::string& TApiSubvane::client() {
    // An empty PClient, whether never set or set to "" through Setclient, falls back to "Subvane".
    if (PClient.empty())
        PClient = "Subvane";
    return PClient;
}

const std::string& TApiSubvane::client_ver() {
    // As with client(), an empty value falls back to the program's version text.
    if (PClient_ver.empty())
        PClient_ver = ProgramVersionText();
    return PClient_ver;
}

// ---- the request ----------------------------------------------------------------------------------

std::vector<THttpFormField> TApiSubvane::RequestFields() {
    TRequestFields f;
    // The whole mask goes out as one decimal number: GetSubtitles together with GetCover gives
    // flag 3, sent as "3".
    f.Text("mode", std::to_string(flag));
    f.Text("client", client());
    f.Text("client_ver", client_ver());
    f.Text("user_nick", user_nick);
    f.Text("user_password", HasloDoWyslania(user_password));
    // Operations add their fields in ApiOperations' table order, not bit order; one without a
    // fields function is sent as its bit alone.
    for (const TApiOperation& operation : ApiOperations())
        if (Mode(operation.bit) && operation.fields)
            operation.fields(*this, f);
    // The "the"="end" pair always comes last, after every operation's fields.
    f.Text("the", "end");
    return f.Take();
}

bool TApiSubvane::Execute() {
    // Checked before the fields are built, so nothing is packed or sent.
    if (flag == 0)
        throw std::runtime_error("mode not definied");
    // The fields are built once and the same list is reused by every attempt.
    const std::vector<THttpFormField> fields = RequestFields();
    const std::string url = Setting(ustawienia::adres_api) + kApiScriptPath;
    // Cleared so that an error left from an earlier Execute is not reported for this one.
    LastAttemptError.clear();
    // The progress counts are ignored; an empty CancelRequested never stops the exchange.
    const THttpProgress goOn = [this](std::uint64_t, std::uint64_t) {
        return !CancelRequested || !CancelRequested();
    };
    // Cancellation is checked before each attempt: if the second attempt fails and a cancel then
    // arrives, the third is never made and Execute returns false.
    for (int attempt = 1; attempt <= kApiAttempts && goOn(0, 0); ++attempt) {
        THttpAnswer answer = HttpPostForm(url, fields, FLimits, {"Accept-Charset: UTF-8"}, goOn);
        if (answer.Ok()) {
            LastAttemptError.clear(); // whatever the answer says, the service was reached
            // The first answer that is Ok ends the loop, and ReadAnswer's result becomes
            // Execute's.
            return ReadAnswer(answer.body);
        }
        // A transport error text takes precedence; without one, the status is shown, e.g. status
        // 503 gives "HTTP 503".
        LastAttemptError = answer.error.empty() ? "HTTP " + std::to_string(answer.status) : answer.error;
    }
    return false;
}

} // namespace subvane
