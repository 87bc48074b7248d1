// The subtitle package of a service answer: the facts of "result"/"subtitles" and the subtitle text
// itself, which travels as a password-protected 7z archive in Base64.
#include "platform/SevenZip.h"
#include "settings/Settings.h"
#include "subtitles/svNapisy.h"

namespace subvane {

bool TNapisy::LoadFromXML(std::string_view XMLtxt) {
    const TXmlDocument answer(XMLtxt);
    return LoadFromXML(answer);
}

bool TNapisy::LoadFromXML(const TXmlDocument& answer) {
    const TXmlElement result = answer.TopLevel("result");
    if (!result)
        return false;

    uploader.LoadFromElement(result);
    VideoFile.LoadFromElement(result);
    if (VideoFile.video_fps != 0)
        SetFPS(VideoFile.video_fps);

    const TXmlElement subtitles = result.Child("subtitles");
    if (!subtitles)
        return false;
    subtitles.ReadText("upload_date", upload_date);
    subtitles.ReadText("subs_hash", subs_hash);
    std::string author = "nieznany";
    subtitles.ReadText("author", author);
    // "brak" is how the service says nobody signed them; the text is then not searched for a signature.
    SetAutor(author == "brak" ? "nieznany" : author);

    if (const TXmlElement moderator = subtitles.Child("moderator_info")) {
        moderator.ReadInt32("downloads", ModInfo_pobran);
        moderator.ReadInt32("removes", ModInfo_usuniec);
        moderator.ReadInt32("waiting_sms", ModInfo_sms);
        moderator.ReadInt32("moderate_reports", ModInfo_zgloszen);
        moderator.ReadInt32("moderate_actions_4_this_movie_file", ModInfo_ModeracjiDlaPlikuFilmowego);
        moderator.ReadInt32("moderate_actions_4_this_subtitles", ModInfo_ModeracjiDlaNapisow);
    }

    // Line breaks and anything else outside the Base64 alphabet are skipped by the decoder.
    const std::string archive = DecodeBase64(subtitles.Child("content").Text());
    if (archive.empty()) // no "content", or nothing in it
        return false;
    const std::string text = TSevenZip().ExtractItem0(archive, Setting(ustawienia::haslo_pobierania));
    LoadFromBytes(text);
    return true;
}

} // namespace subvane
