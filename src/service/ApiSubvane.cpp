// The service client: request methods, upload preparation, the request's fields and the exchange.
// Reading the answer is in ApiSubvaneAnswer.cpp.
#include "service/ApiSubvane.h"

#include "platform/SevenZip.h"
#include "service/Konto.h"
#include "settings/Settings.h"

#include <algorithm>
#include <filesystem>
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
    if (path.empty())
        throw std::runtime_error("Napisy nie zostały wczytane z pliku, nie ma czego wysłać");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Nie można otworzyć pliku napisów \"" + path + "\"");
    std::string bytes;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kMaksRozmiarNapisow)
            throw std::runtime_error("Plik napisów jest za duży: \"" + path + "\"");
    }
    if (in.bad())
        throw std::runtime_error("Nie można odczytać pliku napisów \"" + path + "\"");
    return bytes;
}

// What a new and a corrected upload both send.
struct TUpload {
    std::string archive;
    std::string id;
    std::string hash;
    std::string lang;
};

TUpload PrepareUpload(TNapisy* Subs, TMediaInfo* MovieFile, std::string& autorField,
                      const std::string& autor) {
    if (!Subs)
        throw std::runtime_error("Napisy nie zostały poprawnie wczytane");
    if (!MovieFile)
        throw std::runtime_error("Plik filmowy nie został poprawnie odczytany");
    autorField = autor;
    if (Subs->TypNapisow() == tnUnknown)
        throw std::runtime_error("Nieznany format napisów: " + Subs->Path);
    TUpload upload;
    upload.id = MovieFile->HashSubvane();
    upload.archive = TSevenZip().PackOneItem(upload.id + ".txt", ReadSubtitleFile(Subs->Path),
                                             Setting(ustawienia::haslo_wysylania));
    upload.hash = Subs->hash;
    upload.lang = Subs->jezykKrotki();
    return upload;
}

class TFields {
public:
    void Text(std::string name, std::string value) {
        fields_.push_back({std::move(name), std::move(value), {}, {}});
    }
    // The packed subtitles of an upload.
    void Archive(const std::string& id, const std::string& archive) {
        fields_.push_back({"subtitles", archive, id + ".zip", "subtitles/zip; charset=utf-8"});
    }
    std::vector<THttpFormField> Take() { return std::move(fields_); }

private:
    std::vector<THttpFormField> fields_;
};

} // namespace

// ---- request methods ------------------------------------------------------------------------------

void TApiSubvane::getSubtitles(const std::string& id, double FPS, const std::string& Lang) {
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
    if (PClient.empty())
        PClient = "Subvane";
    return PClient;
}

const std::string& TApiSubvane::client_ver() {
    if (PClient_ver.empty())
        PClient_ver = ProgramVersionText();
    return PClient_ver;
}

// ---- the request ----------------------------------------------------------------------------------

std::vector<THttpFormField> TApiSubvane::RequestFields() {
    // A request that names a video or a report without giving it would have nothing to send.
    if (modeSendVideoInfo() && !video_info_upload)
        throw std::logic_error("Brak pliku filmowego, którego parametry mają zostać wysłane (SendVideoInfo)");
    if (modeSendReportBadSubs() && !ReportBadSubs)
        throw std::logic_error("Brak raportu do wysłania (SendReportBadSubs)");

    TFields f;
    f.Text("mode", std::to_string(flag));
    f.Text("client", client());
    f.Text("client_ver", client_ver());
    f.Text("user_nick", user_nick);
    f.Text("user_password", HasloDoWyslania(user_password));
    // The blocks go in this order, which is not the order of the bits.
    if (modeCreateAccount()) {
        f.Text("NewAccountNick", NewAccountNick);
        f.Text("NewAccountPass", NewAccountPass);
        f.Text("NewAccountEmail", NewAccountEmail);
    }
    if (modeResetPassword())
        f.Text("ResetPasswordEmail", ResetPasswordEmail);
    if (modeSendInformation())
        f.Text("AdditionalInformation", SendInformationMsg);
    if (modeGetSubtitles()) {
        f.Text("downloaded_subtitles_id", downloaded_subtitles_id);
        f.Text("downloaded_subtitles_lang", downloaded_subtitles_lang);
    }
    if (modeGetCover())
        f.Text("downloaded_cover_id", downloaded_cover_id);
    if (modeCheckSubsInDB()) {
        f.Text("check_subs_id", check_subs_id);
        f.Text("check_subs_lang", check_subs_lang);
    }
    if (modeGetAdvert())
        f.Text("advert_type", GetFlashAdvert ? "flashAllowed" : "imagesOnly");
    if (modeSendVideoInfo()) {
        TMediaInfo& video = *video_info_upload;
        f.Text("video_info_hash", video.HashSubvane());
        f.Text("video_info_hash2", video.HashOpenSubtitles());
        f.Text("nazwa_pliku", std::filesystem::path(video.FileName()).filename().string());
        for (const TMediaValueInfo& value : kMediaValues)
            f.Text(std::string(value.name), video.Value(value.value));
    }
    if (modeSendReportBadSubs()) {
        const tReportBadSubs& r = *ReportBadSubs;
        f.Text("RBS_FileHash", r.FileHash);
        f.Text("RBS_VideoFile", r.VideoFile);
        f.Text("RBS_SubFormatDB", r.SubFormatDB);
        f.Text("RBS_SubFormatUser", r.SubFormatUser);
        f.Text("RBS_MovieDuration", r.MovieDuration);
        f.Text("RBS_SubDuration", r.SubDuration);
        f.Text("RBS_MovieDurationMS", r.MovieDurationMs);
        f.Text("RBS_SubDurationMS", std::to_string(r.SubDurationMS));
        f.Text("RBS_Lang", r.Lang);
        f.Text("RBS_ProblemKind", r.ProblemKind);
        f.Text("RBS_ProblemPercent", r.ProblemPercent);
        f.Text("RBS_ProblemPlayer", r.ProblemPlayer);
        f.Text("RBS_ProblemComment", r.ProblemComment);
    }
    if (modeSendAddFileAssocation()) {
        f.Text("AFA_FileHash", AFAFileHash);
        f.Text("AFA_MovieId", AFAMovieID);
    }
    if (modeSendReplaceFileAssocation()) {
        f.Text("RFA_FileHash", RFAFileHash);
        f.Text("RFA_MovieId", RFAMovieID);
        f.Text("RFA_VideoFileName", RFAVideoFileName);
    }
    if (modeSendSubtitles()) {
        f.Text("SubtitlesHash", UploadSubtitlesHash);
        f.Text("SubtitlesAutor", UploadSubtitlesAutor);
        f.Text("SubtitlesLang", UploadSubtitlesLang);
        f.Archive(UploadSubtitlesID, UploadSubtitles7Zip);
    }
    if (modeSendChangedSubtitles()) {
        f.Text("SubtitlesHash", UploadChangedSubtitlesHash);
        f.Text("SubtitlesAutor", UploadChangedSubtitlesAutor);
        f.Text("SubtitlesLang", UploadChangedSubtitlesLang);
        f.Text("SubtitlesComment", UploadChangedSubsComment);
        f.Archive(UploadChangedSubtitlesID, UploadChangedSubtitles7Zip);
    }
    if (modeAllowSubs()) {
        f.Text("SubtitlesHash", ASFileHash);
        f.Text("SubtitlesAutor", ASSubsAuthor);
        f.Text("SubtitlesModerateTime", std::to_string(ASModerateTime));
        f.Text("SubtitlesAssocationTime", std::to_string(ASAssocationTime));
    }
    if (modeDeleteFileAssocation())
        f.Text("FileAssocationHash", DFAFileHash);
    if (modeDeleteSubs()) {
        f.Text("SubsToDeleteID", SubsToDeleteID);
        f.Text("DSModerateTime", std::to_string(DSModerateTime));
        f.Text("DSDeleteReason", DSDeleteReason);
    }
    if (modeAddTranslator())
        f.Text("TranslatorSentence", TranslatorSentence);
    if (modeAddSubAuthor())
        f.Text("AddSubAuthorNick", AddedSubAuthor.nick);
    if (modeDeleteSubAuthor())
        f.Text("DeleteSubAuthorNick", DeletedSubAuthor.nick);
    if (modeDeleteReports())
        f.Text("DeleteReportsID", DeletedReports.id);
    f.Text("the", "end");
    return f.Take();
}

bool TApiSubvane::Execute() {
    if (flag == 0)
        throw std::runtime_error("mode not definied");
    const std::vector<THttpFormField> fields = RequestFields();
    const std::string url = Setting(ustawienia::adres_api) + kApiScriptPath;
    LastAttemptError.clear();
    const THttpProgress goOn = [this](std::uint64_t, std::uint64_t) {
        return !CancelRequested || !CancelRequested();
    };
    for (int attempt = 1; attempt <= kApiAttempts && goOn(0, 0); ++attempt) {
        THttpAnswer answer = HttpPostForm(url, fields, FLimits, {"Accept-Charset: UTF-8"}, goOn);
        if (answer.Ok()) {
            LastAttemptError.clear(); // whatever the answer says, the service was reached
            return ReadAnswer(answer.body);
        }
        LastAttemptError = answer.error.empty() ? "HTTP " + std::to_string(answer.status) : answer.error;
    }
    return false;
}

} // namespace subvane
