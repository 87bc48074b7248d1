#include "ApiParts.h"
#include "Text.h"
#include "platform/SevenZip.h"
#include "settings/Settings.h"

#include <cctype>

namespace subvane::devserver {

namespace {

// No subtitle file unpacked from an upload may be larger.
constexpr std::size_t kMaxUploadedSubtitlesBytes = 8u << 20;

constexpr const char* kLoginNeeded = "Musisz być zalogowany, aby wykonać tę operację";

bool IsLanguage(const std::string& lang) {
    if (lang.size() > 8)
        return false;
    for (unsigned char c : lang)
        if (!std::isalpha(c))
            return false;
    return true;
}

bool IsEmail(const std::string& email) {
    auto at = email.find('@');
    if (email.size() > 254 || at == std::string::npos || at == 0 || at + 1 == email.size())
        return false;
    for (unsigned char c : email)
        if (c <= 0x20 || c == 0x7F)
            return false;
    return true;
}

// The n-th text part of that name (the upload and the correction in one request repeat names).
std::string NthText(const TForm& form, const char* name, std::size_t n) {
    const TFormPart* part = form.Part(name, n);
    return part ? part->content : std::string();
}

// Why the upload cannot be taken, or empty when it can; fills `upload` on the way.
std::string CheckUpload(const TApiCall& call, bool correction, TUpload& upload) {
    if (!call.loggedIn)
        return "Musisz być zalogowany, aby dodawać napisy";
    std::size_t n = correction && call.Has(kSendSubtitles) ? 1 : 0;
    const TFormPart* part = call.form.Part("subtitles", n);
    if (!part || !part->IsFile() || part->content.empty())
        return "Brak pliku z napisami";
    if (!part->contentType.starts_with("subtitles/zip"))
        return "Nieprawidłowy typ pliku z napisami: \"" + part->contentType + "\"";
    std::string id =
        part->fileName.ends_with(".zip") ? part->fileName.substr(0, part->fileName.size() - 4) : "";
    if (!IsServiceHash(id))
        return "Nieprawidłowa nazwa pliku z napisami: \"" + part->fileName + "\"";
    upload.correction = correction;
    upload.fileHash = AsciiLower(id);
    upload.lang = AsciiUpper(NthText(call.form, "SubtitlesLang", n));
    if (!IsLanguage(upload.lang))
        return "Nieprawidłowy język napisów: \"" + upload.lang + "\"";
    std::string comment = correction ? NthText(call.form, "SubtitlesComment", n) : std::string();
    if (correction && comment.empty())
        return "Opisz rodzaj wprowadzonych poprawek";
    if (!correction && (call.context.catalogue.Subtitles(upload.fileHash, upload.lang) ||
                        call.context.state.HasNewUpload(upload.fileHash, upload.lang)))
        return "Napisy dla tego filmu znajdują się już w bazie";
    try {
        upload.subtitles = TSevenZip().ExtractItem0(part->content, ustawienia::haslo_wysylania.def,
                                                    kMaxUploadedSubtitlesBytes);
    } catch (const ESevenZipError& e) {
        return std::string("Nie można otworzyć archiwum z napisami: ") + e.what();
    }
    if (upload.subtitles.empty())
        return "Plik z napisami jest pusty";
    upload.archive = part->content;
    upload.fields = {{"nick", call.nick},
                     {"date", Now()},
                     {"file_name", part->fileName},
                     {"SubtitlesHash", NthText(call.form, "SubtitlesHash", n)},
                     {"SubtitlesAutor", NthText(call.form, "SubtitlesAutor", n)},
                     {"SubtitlesLang", upload.lang}};
    if (correction)
        upload.fields.emplace_back("SubtitlesComment", comment);
    return {};
}

} // namespace

void WriteNewAccount(TXmlWriter& xml, const TApiCall& call) {
    std::string nick = call.form.Text("NewAccountNick");
    std::string password = call.form.Text("NewAccountPass");
    std::string email = call.form.Text("NewAccountEmail");
    std::string error;
    if (!IsValidNick(nick))
        error = "Nieprawidłowa nazwa użytkownika";
    else if (password.empty())
        error = "Hasło nie może być puste";
    else if (!IsEmail(email))
        error = "Nieprawidłowy adres e-mail";
    // The program sends the new password as typed; it is kept only as a salted hash.
    else if (!call.context.state.Accounts().Add(nick, password, email, true))
        error = "Użytkownik o takiej nazwie już istnieje";
    if (error.empty())
        WriteStatus(xml, "new_account", "created");
    else
        WriteStatus(xml, "new_account", "failed", error);
}

void WriteResetPassword(TXmlWriter& xml, const TApiCall& call) {
    if (call.context.state.Accounts().NickByEmail(call.form.Text("ResetPasswordEmail")))
        WriteStatus(xml, "reset_password", "new password sent");
    else
        WriteStatus(xml, "reset_password", "failed", "Nie znaleziono konta o podanym adresie e-mail");
}

void WriteReportBadSubs(TXmlWriter& xml, const TApiCall& call) {
    if (!call.loggedIn)
        return WriteStatus(xml, "report_bad_subs", "failed", kLoginNeeded);
    if (!IsServiceHash(call.form.Text("RBS_FileHash")))
        return WriteStatus(xml, "report_bad_subs", "failed", "Nieprawidłowy identyfikator pliku");
    TPairs record{{"nick", call.nick}, {"date", Now()}};
    for (const auto& part : call.form.Parts())
        if (part.name.starts_with("RBS_") && !part.IsFile())
            record.emplace_back(part.name, part.content);
    call.context.state.StoreRecord("reports", record);
    WriteStatus(xml, "report_bad_subs", "received");
}

void WriteUpload(TXmlWriter& xml, const TApiCall& call, bool correction) {
    TUpload upload;
    std::string error = CheckUpload(call, correction, upload);
    if (!error.empty())
        return WriteStatus(xml, "upload_subtitles", "failed", error);
    call.context.state.StoreUpload(upload);
    WriteStatus(xml, "upload_subtitles", "uploaded");
}

void WriteAddAssociation(TXmlWriter& xml, const TApiCall& call) {
    std::string hash = call.form.Text("AFA_FileHash");
    std::string movie = call.form.Text("AFA_MovieId");
    if (!call.loggedIn)
        return WriteStatus(xml, "add_file_assocation", "failed", kLoginNeeded);
    if (!IsServiceHash(hash))
        return WriteStatus(xml, "add_file_assocation", "failed", "Nieprawidłowy identyfikator pliku");
    if (!call.context.catalogue.Movie(movie))
        return WriteStatus(xml, "add_file_assocation", "failed",
                           "Nie ma filmu o identyfikatorze \"" + movie + "\"");
    call.context.state.Associate(hash, {movie, call.nick, Now()});
    WriteStatus(xml, "add_file_assocation", "success");
}

void WriteReplaceAssociation(TXmlWriter& xml, const TApiCall& call) {
    std::string hash = call.form.Text("RFA_FileHash");
    std::string movie = call.form.Text("RFA_MovieId");
    if (!call.loggedIn)
        return WriteStatus(xml, "replace_file_assocation", "failed", kLoginNeeded);
    if (!IsServiceHash(hash))
        return WriteStatus(xml, "replace_file_assocation", "failed", "Nieprawidłowy identyfikator pliku");
    if (!call.context.catalogue.Movie(movie))
        return WriteStatus(xml, "replace_file_assocation", "failed",
                           "Nie ma filmu o identyfikatorze \"" + movie + "\"");
    // A proposal waits for a moderator; the association itself stays as it is.
    call.context.state.StoreRecord("proposals", {{"nick", call.nick},
                                                 {"date", Now()},
                                                 {"RFA_FileHash", hash},
                                                 {"RFA_MovieId", movie},
                                                 {"RFA_VideoFileName", call.form.Text("RFA_VideoFileName")}});
    WriteStatus(xml, "replace_file_assocation", "success");
}

} // namespace subvane::devserver
