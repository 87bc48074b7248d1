/*
 * Drives the dev server's form API for accounts, subtitle uploads, reports, movie-file
 * associations and moderator lists, and checks both the XML answers and the files the server
 * leaves in its state folder. Requests go through Ask with fields built by Form.
 * TServerWithAccount registers one account, writes extra profile keys straight into accounts.ini,
 * and LoggedIn puts that account's login in front of any form. Each mode number is answered in its
 * own result part, and several modes or'ed into one request are each answered separately. Refused
 * uploads are checked to leave nothing stored.
 */
#include "devserver/DevServerClient.h"
#include "platform/ProfileFile.h"
#include "settings/Settings.h"
#include "support/PackedHeaderArchive.h"

#include <gtest/gtest.h>

namespace subvane::test {
namespace {

// The password holds a space and non-ASCII letters, so the login checks see more than plain ASCII.
const std::string kNick = "tester";
const std::string kPassword = "Tajne hasło ż1";

using TProfile = std::vector<std::pair<std::string, std::string>>;

// A server with one account; `profile` lines go to the account's [user:tester] section.
struct TServerWithAccount {
    // AddAccount must return 0 before any profile key is written; the keys then go straight into
    // the running server's accounts.ini rather than through a request.
    explicit TServerWithAccount(const TProfile& profile = {}) {
        EXPECT_EQ(server.AddAccount(kNick, kPassword), 0);
        TProfileFile accounts(server.StateFolder() / "accounts.ini");
        for (const auto& [key, value] : profile)
            accounts.WriteString("user:" + kNick, key, value);
    }
    // A form with the account's login and the mode.
    std::vector<THttpFormField> LoggedIn(const std::string& mode,
                                         const std::vector<std::pair<std::string, std::string>>& more = {}) {
        // The login fields come first and `more` follows in its given order; the password goes
        // through ZakodujHaslo, since the refusal cases show that the plain one fails.
        auto fields =
            Form({{"mode", mode}, {"user_nick", kNick}, {"user_password", ZakodujHaslo(kPassword)}});
        auto rest = Form(more);
        fields.insert(fields.end(), rest.begin(), rest.end());
        return fields;
    }
    // Each TServerWithAccount owns its own server process, so uploads and reports in each test are
    // numbered from 1.
    TDevServerProcess server;
};

TEST(DevServerAccounts, UserInfoChecksTheNickAndTheScrambledPassword) {
    // Profile keys come back unchanged in user_info, and linki, which no profile sets, reads "0".
    TServerWithAccount s(TProfile{{"email", "tester@subvane.example"}, {"punkty", "120"}, {"dodane", "3"}});
    auto ok = Ask(s.server, s.LoggedIn("32"));
    EXPECT_EQ(ok.Text("/result/user_info/status"), "success");
    EXPECT_EQ(ok.Text("/result/user_info/konto/nick"), kNick);
    EXPECT_EQ(ok.Text("/result/user_info/konto/email"), "tester@subvane.example");
    EXPECT_EQ(ok.Text("/result/user_info/konto/punkty"), "120");
    EXPECT_EQ(ok.Text("/result/user_info/napisy/dodane"), "3");
    EXPECT_EQ(ok.Text("/result/user_info/filmy/linki"), "0");

    // Refused in turn: a wrong password, an unknown nick, the password sent without ZakodujHaslo,
    // an empty password, and both fields empty.
    std::pair<std::string, std::string> refused[] = {{kNick, ZakodujHaslo("Tajne hasło ż2")},
                                                     {"nobody", ZakodujHaslo(kPassword)},
                                                     {kNick, kPassword},
                                                     {kNick, ""},
                                                     {"", ""}};
    for (const auto& [nick, password] : refused) {
        SCOPED_TRACE(nick + " / " + password);
        auto answer = Ask(s.server, Form({{"mode", "32"}, {"user_nick", nick}, {"user_password", password}}));
        EXPECT_EQ(answer.Text("/result/user_info/status"), "failed");
        // A refused login gets no konto node, so no account data comes back.
        EXPECT_EQ(answer.Count("/result/user_info/konto"), 0u);
    }
    // The account file keeps neither the password nor the form the program sends.
    std::string accounts = ReadFile(s.server.StateFolder() / "accounts.ini");
    // Only a 12-character prefix of the ZakodujHaslo form is searched, so any stored text that
    // starts with it counts as found.
    EXPECT_EQ(accounts.find("Tajne"), std::string::npos);
    EXPECT_EQ(accounts.find(ZakodujHaslo(kPassword).substr(0, 12)), std::string::npos);
}

TEST(DevServerAccounts, NewAccountsAndPasswordResets) {
    TDevServerProcess server;
    // Mode 4096 creates an account from the three NewAccount fields and answers "created" or
    // "failed".
    auto create = [&](const std::string& nick, const std::string& password, const std::string& email) {
        return Ask(server, Form({{"mode", "4096"},
                                 {"NewAccountNick", nick},
                                 {"NewAccountPass", password},
                                 {"NewAccountEmail", email}}))
            .Text("/result/new_account/status");
    };
    EXPECT_EQ(create("nowy", "haslo123", "nowy@subvane.example"), "created");
    // A nick already taken is refused even with another password and email; a nick holding ']', an
    // empty password and an email without '@' are refused too.
    EXPECT_EQ(create("nowy", "inne", "inny@subvane.example"), "failed");
    EXPECT_EQ(create("zly]nick", "haslo", "a@b.example"), "failed");
    EXPECT_EQ(create("bezhasla", "", "a@b.example"), "failed");
    EXPECT_EQ(create("bezmaila", "haslo", "brak"), "failed");
    // The new account logs in through mode 32 at once, with its password sent through ZakodujHaslo
    // like the test account's.
    auto login = Ask(
        server, Form({{"mode", "32"}, {"user_nick", "nowy"}, {"user_password", ZakodujHaslo("haslo123")}}));
    EXPECT_EQ(login.Text("/result/user_info/status"), "success");

    // Mode 8192 resets by email: a known address answers "new password sent", and an unknown one
    // answers "failed" with a non-empty error.
    auto reset = [&](const std::string& email) {
        return Ask(server, Form({{"mode", "8192"}, {"ResetPasswordEmail", email}}));
    };
    EXPECT_EQ(reset("nowy@subvane.example").Text("/result/reset_password/status"), "new password sent");
    auto unknown = reset("ktos@subvane.example");
    EXPECT_EQ(unknown.Text("/result/reset_password/status"), "failed");
    EXPECT_FALSE(unknown.Text("/result/reset_password/error").empty());
}

// A correction of the sample mkv's Polish subtitles, as the program would pack it.
const std::string kUploadBytes = "[0][30]Poprawiona pierwsza linia\r\n[31][60]Druga linia\r\n";

TEST(DevServerUploads, AnUploadIsStoredByteForByteAndThenCountsAsAvailable) {
    TServerWithAccount s;
    // The 7z archive holds kUnknownHash.txt, packed with the default value of
    // ustawienia::haslo_wysylania.
    std::string archive = SevenZipPack(kUnknownHash + ".txt", kUploadBytes, ustawienia::haslo_wysylania.def);
    // Mode 512 uploads new subtitles for a logged-in user; the file part's name, kUnknownHash.zip,
    // names the file the subtitles belong to, as the refused "napisy.zip" case shows.
    auto upload = s.LoggedIn("512", {{"SubtitlesHash", "8f14e45fceea167a5a36dedd4bea2543"},
                                     {"SubtitlesAutor", "Jan Kowalski"},
                                     {"SubtitlesLang", "PL"}});
    // The part's content type must be subtitles/zip even though the payload is a 7z archive;
    // application/zip is refused.
    upload.push_back({"subtitles", archive, kUnknownHash + ".zip", "subtitles/zip"});
    // Mode 2048 asks whether PL subtitles exist for kUnknownHash and needs no login.
    auto check = Form({{"mode", "2048"}, {"check_subs_id", kUnknownHash}, {"check_subs_lang", "PL"}});

    EXPECT_EQ(Ask(s.server, check).Text("/result/check_subtitles/available"), "no");
    auto answer = Ask(s.server, upload);
    EXPECT_EQ(answer.Text("/result/upload_subtitles/status"), "uploaded")
        << answer.Text("/result/upload_subtitles/error");
    // The first upload goes to uploads/1: the unpacked text must equal kUploadBytes exactly, CRLFs
    // included, and the archive is kept as sent.
    EXPECT_EQ(ReadFile(s.server.StateFolder() / "uploads/1/subtitles.txt"), kUploadBytes);
    EXPECT_EQ(ReadFile(s.server.StateFolder() / "uploads/1/archive.7z"), archive);
    // Once stored, the same id and language count as available.
    EXPECT_EQ(Ask(s.server, check).Text("/result/check_subtitles/available"), "yes");

    auto again = Ask(s.server, upload);
    EXPECT_EQ(again.Text("/result/upload_subtitles/status"), "failed");
    // Sending the same upload again is refused, and the error must contain "już w bazie".
    EXPECT_NE(again.Text("/result/upload_subtitles/error").find("już w bazie"), std::string::npos);

    // A correction is taken even where subtitles exist, and keeps its comment.
    std::string fix = SevenZipPack(kMkvHash + ".txt", kUploadBytes, ustawienia::haslo_wysylania.def);
    // Mode 1024 takes a correction for kMkvHash, which already has subtitles, and accepts it even
    // though SubtitlesHash is only "x".
    auto correction = s.LoggedIn("1024", {{"SubtitlesHash", "x"},
                                          {"SubtitlesAutor", "Jan Kowalski"},
                                          {"SubtitlesLang", "PL"},
                                          {"SubtitlesComment", "Poprawione czasy i literówki"}});
    correction.push_back({"subtitles", fix, kMkvHash + ".zip", "subtitles/zip"});
    EXPECT_EQ(Ask(s.server, correction).Text("/result/upload_subtitles/status"), "uploaded");
    // The correction is the second upload, so it lands in uploads/2, and its upload.json keeps the
    // comment text.
    EXPECT_NE(ReadFile(s.server.StateFolder() / "uploads/2/upload.json").find("Poprawione czasy i literówki"),
              std::string::npos);
}

TEST(DevServerUploads, RefusedUploadsSayWhyAndStoreNothing) {
    TServerWithAccount s;
    const std::string password = ustawienia::haslo_wysylania.def;
    // Members after `archive` have defaults, so each case lists fields only up to the one that
    // differs from a valid upload.
    struct Case {
        std::string what;
        std::string mode = "512";
        bool loggedIn = true;
        std::string archive;
        std::string fileName = kUnknownHash + ".zip";
        std::string contentType = "subtitles/zip";
        std::string lang = "PL";
        std::string error = ""; // a part of the error text, when it matters
    };
    std::string good = SevenZipPack("a.txt", kUploadBytes, password);
    // With the default empty `error`, find("") returns 0, so any non-empty error passes and only
    // the last case checks the error's wording.
    Case cases[] = {
        {"not logged in", "512", false, good},
        {"wrong archive password", "512", true, SevenZipPack("a.txt", kUploadBytes, "Inne haslo 99")},
        {"not an archive", "512", true, "plain subtitles, not 7z"},
        {"no file part", "512", true, ""},
        {"file name is not an id", "512", true, good, "napisy.zip"},
        {"wrong content type", "512", true, good, kUnknownHash + ".zip", "application/zip"},
        {"language with digits", "512", true, good, kUnknownHash + ".zip", "subtitles/zip", "PL2"},
        {"already in the catalogue", "512", true, good, kAviHash + ".zip"},
        {"correction without a comment", "1024", true, good},
        {"a packed header of 512 MiB", "512", true, test::ArchiveWithPackedHeader(std::uint64_t{512} << 20),
         kUnknownHash + ".zip", "subtitles/zip", "PL", "nagłówek archiwum 7z jest za duży"},
    };
    // The last case hands ArchiveWithPackedHeader 512 << 20 = 536870912 bytes, and the upload must
    // be refused with an error naming the 7z header as too large.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a login the form carries only the mode and the language.
        auto fields = c.loggedIn ? s.LoggedIn(c.mode, {{"SubtitlesLang", c.lang}})
                                 : Form({{"mode", c.mode}, {"SubtitlesLang", c.lang}});
        // An empty archive means no file part is added, which gives the "no file part" case.
        if (!c.archive.empty())
            fields.push_back({"subtitles", c.archive, c.fileName, c.contentType});
        auto answer = Ask(s.server, fields);
        EXPECT_EQ(answer.Text("/result/upload_subtitles/status"), "failed");
        EXPECT_FALSE(answer.Text("/result/upload_subtitles/error").empty());
        EXPECT_NE(answer.Text("/result/upload_subtitles/error").find(c.error), std::string::npos)
            << answer.Text("/result/upload_subtitles/error");
    }
    // is_empty throws when the folder is missing, so uploads must exist and also be empty after
    // every refusal.
    EXPECT_TRUE(std::filesystem::is_empty(s.server.StateFolder() / "uploads"));
}

TEST(DevServerSubmissions, ReportsAndAssociationsAreStoredForLoggedInUsers) {
    TServerWithAccount s;
    auto report = s.LoggedIn("64", {{"RBS_FileHash", kAviHash},
                                    {"RBS_VideoFile", "sample.avi"},
                                    {"RBS_ProblemKind", "Inny powód"},
                                    {"RBS_ProblemComment", "Dwie linie\r\nkomentarza"}});
    // Mode 64 reports bad subtitles; the report is stored as reports/1.json, with the comment's
    // CRLF kept and the reporter's nick added.
    EXPECT_EQ(Ask(s.server, report).Text("/result/report_bad_subs/status"), "received");
    std::string stored = ReadFile(s.server.StateFolder() / "reports/1.json");
    EXPECT_EQ(TJson::Parse(stored)["RBS_ProblemComment"].text, "Dwie linie\r\nkomentarza");
    EXPECT_EQ(TJson::Parse(stored)["nick"].text, kNick);
    // Without a login a report is refused.
    auto anonymous = Ask(s.server, Form({{"mode", "64"}, {"RBS_FileHash", kAviHash}}));
    EXPECT_EQ(anonymous.Text("/result/report_bad_subs/status"), "failed");

    // An association changes the movie the file gets; m1004 has no cover, so "cover" is empty.
    auto associate = [&](const std::string& movie) {
        // Mode 128 ties kUnknownHash to a movie id, and an id not in the catalogue, such as m9999,
        // is refused.
        return Ask(s.server, s.LoggedIn("128", {{"AFA_FileHash", kUnknownHash}, {"AFA_MovieId", movie}}))
            .Text("/result/add_file_assocation/status");
    };
    EXPECT_EQ(associate("m9999"), "failed");
    EXPECT_EQ(associate("m1004"), "success");
    // Mode 2 with downloaded_cover_id looks up the movie for a file hash, so it shows the
    // association just made and the nick of the user who made it.
    auto movie = Ask(s.server, Form({{"mode", "2"}, {"downloaded_cover_id", kUnknownHash}}));
    EXPECT_EQ(movie.Text("/result/movie/id"), "m1004");
    EXPECT_EQ(movie.Text("/result/movie/file_assocation/nick"), kNick);
    EXPECT_EQ(movie.Text("/result/movie/cover"), "");

    // A proposal to replace one waits for a moderator and changes nothing yet.
    auto propose = s.LoggedIn(
        "256", {{"RFA_FileHash", kAviHash}, {"RFA_MovieId", "m1003"}, {"RFA_VideoFileName", "a.avi"}});
    // Mode 256 stores the proposal as proposals/1.json, while kAviHash still resolves to m1001
    // afterwards.
    EXPECT_EQ(Ask(s.server, propose).Text("/result/replace_file_assocation/status"), "success");
    EXPECT_TRUE(std::filesystem::exists(s.server.StateFolder() / "proposals/1.json"));
    EXPECT_EQ(
        Ask(s.server, Form({{"mode", "2"}, {"downloaded_cover_id", kAviHash}})).Text("/result/movie/id"),
        "m1001");
}

// The modes are single bits that or together into 0x13FF0000, sent as "335478784"; each of the
// eleven parts must answer "failed" for a user without the moderator profile key.
TEST(DevServerModeration, ModeratorOperationsNeedAModerator) {
    const char* parts[] = {"waiting_for_moderate", "allow_subs",    "delete_file_assocation",
                           "delete_subs",          "translators",   "add_translator",
                           "my_authors",           "other_authors", "add_new_sub_author",
                           "delete_sub_author",    "delete_reports"};
    TServerWithAccount s;
    auto answer =
        Ask(s.server, s.LoggedIn(std::to_string(0x10000 | 0x20000 | 0x40000 | 0x80000 | 0x100000 | 0x200000 |
                                                0x400000 | 0x800000 | 0x1000000 | 0x2000000 | 0x10000000)));
    for (const char* part : parts)
        EXPECT_EQ(answer.Text(std::string("/result/") + part + "/status"), "failed") << part;
}

TEST(DevServerModeration, ModeratorsKeepTheirListsInTheState) {
    // The profile key moderator=1 gives this account moderator answers.
    TServerWithAccount s(TProfile{{"moderator", "1"}});
    auto status = [&](int mode, const std::vector<std::pair<std::string, std::string>>& fields,
                      const char* part) {
        return Ask(s.server, s.LoggedIn(std::to_string(mode), fields))
            .Text(std::string("/result/") + part + "/status");
    };
    // The decimal modes below are the same bits as before: 1048576 is 0x100000 (translators),
    // 4194304 is 0x400000 (my_authors), 8388608 is 0x800000 (other_authors), and 65536 is 0x10000
    // (waiting_for_moderate).
    EXPECT_EQ(status(0x200000, {{"TranslatorSentence", "Tłumaczenie: Jan"}}, "add_translator"), "success");
    EXPECT_EQ(Ask(s.server, s.LoggedIn("1048576")).All("/result/translators/sentence"),
              std::vector<std::string>{"Tłumaczenie: Jan"});
    EXPECT_EQ(status(0x1000000, {{"AddSubAuthorNick", "kasia_n"}}, "add_new_sub_author"), "success");
    // Adding the same author a second time fails, and so does deleting one already gone.
    EXPECT_EQ(status(0x1000000, {{"AddSubAuthorNick", "kasia_n"}}, "add_new_sub_author"), "failed");
    EXPECT_EQ(Ask(s.server, s.LoggedIn("4194304")).All("/result/my_authors/author"),
              std::vector<std::string>{"kasia_n"});
    // other_authors lists no one in this state.
    EXPECT_EQ(Ask(s.server, s.LoggedIn("8388608")).Count("/result/other_authors/author"), 0u);
    EXPECT_EQ(status(0x2000000, {{"DeleteSubAuthorNick", "kasia_n"}}, "delete_sub_author"), "success");
    EXPECT_EQ(status(0x2000000, {{"DeleteSubAuthorNick", "kasia_n"}}, "delete_sub_author"), "failed");

    // This files one report so the waiting list has an item; its own answer is not checked.
    Ask(s.server, s.LoggedIn("64", {{"RBS_FileHash", kAviHash}}));
    auto waiting = Ask(s.server, s.LoggedIn("65536"));
    EXPECT_EQ(waiting.Text("/result/waiting_for_moderate/status"), "success");
    EXPECT_EQ(waiting.All("/result/waiting_for_moderate/subs_reports/id"), std::vector<std::string>{"1"});
    // waiting_movies reads "0" because no movie has been proposed in this test.
    EXPECT_EQ(waiting.Text("/result/waiting_for_moderate/waiting_movies"), "0");
    // Deleting report 1 works once; a second time it fails because the report is gone.
    EXPECT_EQ(status(0x10000000, {{"DeleteReportsID", "1"}}, "delete_reports"), "success");
    EXPECT_EQ(status(0x10000000, {{"DeleteReportsID", "1"}}, "delete_reports"), "failed");
    // An id holding "../" is refused.
    EXPECT_EQ(status(0x10000000, {{"DeleteReportsID", "../accounts"}}, "delete_reports"), "failed");
}

} // namespace
} // namespace subvane::test
