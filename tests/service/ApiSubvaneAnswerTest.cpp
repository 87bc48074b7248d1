// TApiSubvane: reading the answer. Status words exactly, lists of siblings, the service's message, the
// records, and answers that are broken.
#include "ApiTestServer.h"
#include "platform/SevenZip.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

using test::ApiTest;
using test::ApiTestServer;

// Folder of the hand-made answer files; names are appended to it directly, so it must end with the
// slash.
const std::string kAnswers = SUBVANE_FIXTURES "/answers/";

// Fixture for reading answers: each test sends one request to a server that replies with a fixed
// body, then checks the fields that Execute filled on the client.
class ApiAnswer : public ApiTest {
protected:
    // Executes `api` against a server that answers `xml`.
    bool Run(TApiSubvane& api, const std::string& xml) {
        // A fresh server for each call, alive only during the call; UseServer must run before
        // Execute so the client's address points at this server and not at an earlier one.
        ApiTestServer server(test::Answer(xml));
        UseServer(server);
        // Passes on Execute's own result; the parsed fields are read from `api` afterwards by the
        // caller.
        return api.Execute();
    }
    // Wraps a fragment in the root element every answer here is read under, e.g. Result("<a/>")
    // gives "<result><a/></result>".
    static std::string Result(const std::string& inside) { return "<result>" + inside + "</result>"; }
};

// The operations whose outcome is a Boolean and an error text.
struct StatusCase {
    const char* element;
    const char* success;
    std::function<void(TApiSubvane&)> ask;
    // Member pointers let the loop preset a value before the run and read it after, through
    // `api.*status` and `api.*error`.
    bool TApiSubvane::*status;
    std::string TApiSubvane::*error;
};

// upload_subtitles appears twice because new and changed subtitles are two request modes answered
// under the same element but kept in different fields.
const StatusCase kStatusCases[] = {
    {"report_bad_subs", "received", [](TApiSubvane& a) { a.SetmodeSendReportBadSubs(true); },
     &TApiSubvane::StatusReportBadSubs, &TApiSubvane::ErrorReportBadSubs},
    {"upload_subtitles", "uploaded", [](TApiSubvane& a) { a.SetmodeSendSubtitles(true); },
     &TApiSubvane::StatusUploadedSubtitles, &TApiSubvane::ErrorUploadSubtitles},
    {"upload_subtitles", "uploaded", [](TApiSubvane& a) { a.SetmodeSendChangedSubtitles(true); },
     &TApiSubvane::StatusChangedSubtitles, &TApiSubvane::ErrorChangedSubtitles},
    {"add_file_assocation", "success", [](TApiSubvane& a) { a.SendAddFileAssocation("h", "m"); },
     &TApiSubvane::StatusFileAssocation, &TApiSubvane::ErrorFileAssocation},
    {"replace_file_assocation", "success", [](TApiSubvane& a) { a.SendReplaceFileAssocation("h", "m", "f"); },
     &TApiSubvane::StatusReplaceFileAssocation, &TApiSubvane::ErrorReplaceFileAssocation},
    {"allow_subs", "success", [](TApiSubvane& a) { a.AllowSubs("h", "a", 1, 2); },
     &TApiSubvane::StatusAllowSubs, &TApiSubvane::ErrorAllowSubs},
    {"delete_file_assocation", "success", [](TApiSubvane& a) { a.DeleteFileAssocation("h"); },
     &TApiSubvane::StatusDeleteFileAssocation, &TApiSubvane::ErrorDeleteFileAssocation},
    {"delete_subs", "success", [](TApiSubvane& a) { a.DeleteSubs("h", 1, "r"); },
     &TApiSubvane::StatusDeleteSubs, &TApiSubvane::ErrorDeleteSubs},
    {"add_translator", "success", [](TApiSubvane& a) { a.AddTranslator("s"); },
     &TApiSubvane::StatusAddTranslator, &TApiSubvane::ErrorAddTranslator},
};

TEST_F(ApiAnswer, StatusWordsCountOnlyExactly) {
    // ReportBadSubs is a pointer, so one report object is lent to every client; only the
    // report_bad_subs row is expected to fill it.
    tReportBadSubs report;
    for (const auto& c : kStatusCases) {
        SCOPED_TRACE(c.element);
        const std::string element = c.element;
        std::string upper = c.success;
        // Makes a near miss by capitalising the first letter only, e.g. "received" becomes
        // "Received"; this needs the word to start with a lowercase ASCII letter.
        upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
        // Each row: the reply body, the flag preset before the run, the flag expected after, and
        // the error text expected after.
        const struct {
            std::string answer;
            bool before, after;
            const char* error;
        } answers[] = {
            {"<status>" + std::string(c.success) + "</status><error>x</error>", false, true, "poprzedni"},
            {"<status>failed</status><error>Brak uprawnień</error>", true, false, "Brak uprawnień"},
            // Neither word: the status stays as it was and no error is read.
            {"<status>" + upper + "</status><error>x</error>", true, true, "poprzedni"},
            {"<status>" + upper + "</status><error>x</error>", false, false, "poprzedni"},
            {"<status>FAILED</status><error>x</error>", true, true, "poprzedni"},
            {"<error>x</error>", true, true, "poprzedni"},
        };
        // A fresh client for each answer, so nothing set by an earlier row carries into the next.
        for (const auto& a : answers) {
            SCOPED_TRACE(a.answer);
            TApiSubvane api;
            c.ask(api);
            api.ReportBadSubs = &report;
            // The preset is the opposite of the outcome wherever one is written, e.g. success
            // starts false and must end true, so an untouched flag cannot pass as a written one.
            api.*c.status = a.before;
            // A marker error text; finding it unchanged shows the error element was not read,
            // which is expected on success and for any word other than exactly "failed".
            api.*c.error = "poprzedni";
            // Execute stays true in every row: an unknown status word is not a failed exchange.
            EXPECT_TRUE(Run(api, Result("<" + element + ">" + a.answer + "</" + element + ">")));
            EXPECT_EQ(api.*c.status, a.after);
            EXPECT_EQ(api.*c.error, a.error);
        }
    }
}

TEST_F(ApiAnswer, RecordStatusesAreAlwaysAssigned) {
    TApiSubvane created, failed, other;
    for (TApiSubvane* api : {&created, &failed, &other})
        api->CreateAccount("n", "p", "e");
    // OK is preset to true on the two clients that must end false, proving it is assigned rather
    // than left as it was.
    failed.NewAccountStatus->OK = true;
    other.NewAccountStatus->OK = true;
    Run(created, Result("<new_account><status>created</status></new_account>"));
    Run(failed, Result("<new_account><status>failed</status><error>Nick zajęty</error></new_account>"));
    // A capitalised "Created" is expected to give OK false with an empty Error, so here the error
    // element beside a word that is neither success nor "failed" is not read.
    Run(other, Result("<new_account><status>Created</status><error>x</error></new_account>"));
    EXPECT_TRUE(created.NewAccountStatus->OK);
    EXPECT_FALSE(failed.NewAccountStatus->OK);
    EXPECT_EQ(failed.NewAccountStatus->Error, "Nick zajęty");
    EXPECT_FALSE(other.NewAccountStatus->OK);
    EXPECT_EQ(other.NewAccountStatus->Error, "");

    TApiSubvane reset, byProperty;
    reset.ResetPassword("e");
    Run(reset, Result("<reset_password><status>new password sent</status></reset_password>"));
    EXPECT_TRUE(reset.ResetPasswordStatus->OK);
    // The bit set without the request method still gets its record.
    byProperty.SetmodeResetPassword(true);
    Run(byProperty,
        Result("<reset_password><status>failed</status><error>Nie ma konta</error></reset_password>"));
    // ASSERT ends the test before the record is dereferenced if it was never made.
    ASSERT_TRUE(byProperty.ResetPasswordStatus);
    EXPECT_EQ(byProperty.ResetPasswordStatus->Error, "Nie ma konta");

    TApiSubvane moderator;
    moderator.AddSubAuthor("a");
    moderator.DeleteSubAuthor("b");
    moderator.DeleteReports("c");
    // Preset true so the later false shows that "Success" with a capital letter is not success;
    // unlike the account record, this record still takes the error text beside it.
    moderator.DeletedReports.Status.OK = true;
    // Three records answered in one reply; each is read into its own record whatever the others
    // say.
    Run(moderator,
        Result("<add_new_sub_author><status>success</status></add_new_sub_author>"
               "<delete_sub_author><status>failed</status><error>Nie ma autora</error></delete_sub_author>"
               "<delete_reports><status>Success</status><error>Nie</error></delete_reports>"));
    EXPECT_TRUE(moderator.AddedSubAuthor.Status.OK);
    EXPECT_FALSE(moderator.DeletedSubAuthor.Status.OK);
    EXPECT_EQ(moderator.DeletedSubAuthor.Status.Error, "Nie ma autora");
    EXPECT_FALSE(moderator.DeletedReports.Status.OK);
    EXPECT_EQ(moderator.DeletedReports.Status.Error, "Nie");
}

TEST_F(ApiAnswer, ListsTakeTheFirstNamedChildAndEverySiblingAfterIt) {
    TApiSubvane api;
    api.SetmodeGetTranslators(true);
    api.SetmodeGetSubAuthorsMy(true);
    api.SetmodeGetSubAuthorsOther(true);
    api.SetmodeGetWaiting4Moderate(true);
    EXPECT_TRUE(
        Run(api, Result("<translators><count>2</count><sentence>Tłumaczenie: A</sentence>"
                        "<sentence>Przekład: B</sentence><inne>C</inne></translators>"
                        "<my_authors><status>success</status><author>Kasia</author><author>Basia</author>"
                        "</my_authors>"
                        "<other_authors><status>failed</status><error>Brak uprawnień</error>"
                        "<author>X</author></other_authors>"
                        "<waiting_for_moderate><status>success</status>"
                        "<new_subs><id>11</id><id>12</id><id>13</id></new_subs>"
                        "<subs_reports><id>21</id></subs_reports>"
                        "<waiting_movies>4</waiting_movies></waiting_for_moderate>")));
    // The list starts at the first "sentence" child and then takes every later sibling whatever
    // its name, so "inne" is included while "count", which comes before, is not.
    EXPECT_EQ(api.Translators, (std::vector<std::string>{"Tłumaczenie: A", "Przekład: B", "C"}));
    EXPECT_TRUE(api.SubAuthorsMy.Status.OK);
    EXPECT_EQ(api.SubAuthorsMy.Autorzy, (std::vector<std::string>{"Kasia", "Basia"}));
    EXPECT_FALSE(api.SubAuthorsOther.Status.OK);
    EXPECT_EQ(api.SubAuthorsOther.Status.Error, "Brak uprawnień");
    // On "failed" the author list stays empty even though an author element follows the error.
    EXPECT_TRUE(api.SubAuthorsOther.Autorzy.empty());
    ASSERT_TRUE(api.waiting4moderate);
    const TWaiting4Moderate& w = *api.waiting4moderate;
    EXPECT_EQ(w.NapisyLst, (std::vector<std::string>{"11", "12", "13"}));
    // The counts are expected to match the sizes of the lists read: three new_subs ids give 3 and
    // one subs_reports id gives 1.
    EXPECT_EQ(w.napisy, 3);
    EXPECT_EQ(w.zgloszeniaLst, (std::vector<std::string>{"21"}));
    EXPECT_EQ(w.zgloszenia, 1);
    EXPECT_EQ(w.filmy, 4);
    // No waiting_comments element, so the comments count keeps 0.
    EXPECT_EQ(w.komentarze, 0);

    // Made even when the element is missing; read only on "success".
    for (const char* answer :
         {"", "<waiting_for_moderate><status>Success</status><new_subs><id>1</id></new_subs>"
              "<waiting_movies>x</waiting_movies></waiting_for_moderate>"}) {
        // Both answers, a missing element and a capitalised "Success", are expected to leave an
        // empty record: no ids and filmy 0, even though the second names an id and a movie count.
        TApiSubvane empty;
        empty.SetmodeGetWaiting4Moderate(true);
        EXPECT_TRUE(Run(empty, Result(answer)));
        ASSERT_TRUE(empty.waiting4moderate);
        EXPECT_TRUE(empty.waiting4moderate->NapisyLst.empty());
        EXPECT_EQ(empty.waiting4moderate->filmy, 0);
    }
}

TEST_F(ApiAnswer, CheckedSubtitlesAreAvailableOnlyForYes) {
    for (const auto& [text, expected] :
         {std::pair{"yes", true}, {"Yes", false}, {"no", false}, {"", false}}) {
        TApiSubvane api;
        api.IsSubsInDB("h", "PL");
        Run(api,
            Result(std::string("<check_subtitles><available>") + text + "</available></check_subtitles>"));
        EXPECT_EQ(api.CheckedSubsAreAvailable, expected) << text;
    }
}

TEST_F(ApiAnswer, TheServicesMessageNeedsAnAddressOfMoreThan12Characters) {
    const struct {
        const char* message;
        bool available;
        const char* url;
        int runs, days;
    } cases[] = {
        {"<location>http://a.b/c</location>", false, "http://a.b/c", 0, 0}, // 12 characters
        {"<location>http://a.b/cd</location><runs>5</runs><installed_after>30</installed_after>", true,
         "http://a.b/cd", 5, 30},                                           // 13
        {"<location>http://ą.b/c</location>", false, "http://ą.b/c", 0, 0}, // 12 characters, 13 bytes
        {"<runs>5</runs>", false, "", 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TApiSubvane api;
        api.SetmodeGetUserInfo(true);
        Run(api, Result(std::string("<additional_message>") + c.message + "</additional_message>"));
        EXPECT_EQ(api.AdditionalMessage.Available, c.available);
        EXPECT_EQ(api.AdditionalMessage.UrlLocation, c.url);
        EXPECT_EQ(api.AdditionalMessage.RequiredRuns, c.runs);
        EXPECT_EQ(api.AdditionalMessage.RequiredDays, c.days);
    }
    TApiSubvane none;
    none.SetmodeGetUserInfo(true);
    // No additional_message element at all also leaves Available false.
    Run(none, Result(""));
    EXPECT_FALSE(none.AdditionalMessage.Available);
}

// A download as the program asks for it, answered by the hand-made answers.
TEST_F(ApiAnswer, ADownloadGetsEveryRecordInEitherEncoding) {
    // The same answer in two encodings must give the same records, including the non-ASCII nick
    // and title.
    for (const char* name : {"full-utf8.xml", "full-cp1250.xml"}) {
        SCOPED_TRACE(name);
        std::shared_ptr<TNapisy> subtitles;
        std::shared_ptr<TsvMovie> movie;
        std::shared_ptr<TsvUpdateInfo> update;
        {
            TApiSubvane api;
            api.getSubtitles("0123456789abcdef0123456789abcdef", 25, "PL");
            api.getCover("0123456789abcdef0123456789abcdef");
            api.getAdvert(false);
            api.SetmodeGetUpdateInfo(true);
            api.SetmodeGetUserInfo(true);
            // Given so the update record can be compared with this version.
            api.Setclient_ver("1.2.3.3");
            ASSERT_TRUE(Run(api, test::ReadFile(kAnswers + name)));
            EXPECT_TRUE(api.pobrano_napisy);
            ASSERT_TRUE(api.banner);
            EXPECT_EQ(api.banner->TypBannera, tbImage);
            ASSERT_TRUE(api.UserInfo);
            EXPECT_EQ(api.UserInfo->nick, "Łukasz_Żółw");
            // The shared pointers are copied out so the checks below run after `api` has been
            // destroyed at the end of the block.
            subtitles = api.subtitles;
            movie = api.movie;
            update = api.updateInfo;
        }
        // The records outlive the client.
        ASSERT_TRUE(subtitles && movie && update);
        EXPECT_EQ(subtitles->DodatkowaStopka, "Napisy pobrane z www.subvane.example");
        EXPECT_EQ(subtitles->TypNapisow(), tnMDVD);
        EXPECT_EQ(subtitles->autor(), "Kasia");
        // Expected 23.976 although 25 was passed to getSubtitles.
        EXPECT_DOUBLE_EQ(subtitles->FPS(), 23.976);
        EXPECT_EQ(movie->film_tytul, "Człowiek z żelaza");
        EXPECT_TRUE(update->is_update_available);
        EXPECT_EQ(update->current_version_nr, "1.2.3 (build 3)");
    }
}

TEST_F(ApiAnswer, ATopLevelErrorFailsTheCallButThePartsAreRead) {
    TApiSubvane api;
    api.getSubtitles("h", 25, "PL");
    api.SendAddFileAssocation("h", "m");
    std::string answer = test::ReadFile(kAnswers + "full-utf8.xml");
    // Replaces the 8-character "<result>" with itself followed by a response time, a top-level
    // error and one more status, leaving the rest of the fixture as it was.
    answer.replace(answer.find("<result>"), 8,
                   "<result><response_time>0.25</response_time><error>Serwis w przerwie technicznej</error>"
                   "<add_file_assocation><status>success</status></add_file_assocation>");
    // The top-level error makes Execute false, yet everything under the root is still expected to
    // be read.
    EXPECT_FALSE(Run(api, answer));
    EXPECT_EQ(api.ResponseTime, "0.25");
    EXPECT_EQ(api.ResponseError, "Serwis w przerwie technicznej");
    EXPECT_TRUE(api.pobrano_napisy);
    ASSERT_TRUE(api.subtitles);
    EXPECT_EQ(api.subtitles->UNP().size(), 2u);
    EXPECT_TRUE(api.StatusFileAssocation);

    // Without "result" nothing under it is read; the records of the whole answer are made empty.
    TApiSubvane noResult;
    noResult.getSubtitles("h", 25, "PL");
    noResult.getCover("h");
    std::string other = test::ReadFile(kAnswers + "full-utf8.xml");
    // Renames the root's opening tag (8 characters) and, through rfind, its last closing tag (9
    // characters), so no "result" element is left.
    other.replace(other.find("<result>"), 8, "<wynik>");
    other.replace(other.rfind("</result>"), 9, "</wynik>");
    EXPECT_FALSE(Run(noResult, other));
    // Subtitles stay null while the movie record exists but holds an empty title.
    EXPECT_FALSE(noResult.subtitles);
    ASSERT_TRUE(noResult.movie);
    EXPECT_EQ(noResult.movie->film_tytul, "");
}

TEST_F(ApiAnswer, BrokenAnswersAreFalseOrAClearError) {
    const std::string full = test::ReadFile(kAnswers + "full-utf8.xml");
    // Plain text, an empty body, the fixture cut in half, and unbalanced tags.
    for (const std::string& answer : {std::string("Internal Server Error"), std::string(""),
                                      full.substr(0, full.size() / 2), std::string("<result><a></result>")}) {
        TApiSubvane api;
        api.getSubtitles("h", 25, "PL");
        api.getCover("h");
        EXPECT_FALSE(Run(api, answer)) << answer.substr(0, 60);
        // Unlike the renamed root, an answer that cannot be parsed leaves both records null.
        EXPECT_FALSE(api.subtitles);
        EXPECT_FALSE(api.movie);
    }

    // Each row puts text that is not a whole number into a numeric field; the error must name the
    // field's full path from the root.
    const struct {
        std::function<void(TApiSubvane&)> ask;
        std::string answer;
        const char* element;
    } numbers[] = {
        {[](TApiSubvane& a) { a.SetmodeGetWaiting4Moderate(true); },
         "<waiting_for_moderate><status>success</status><waiting_comments>dużo</waiting_comments>"
         "</waiting_for_moderate>",
         "result/waiting_for_moderate/waiting_comments"},
        {[](TApiSubvane& a) { a.SetmodeGetUserInfo(true); },
         "<additional_message><location>http://x.pl/wiadomosc</location><runs>abc</runs></"
         "additional_message>",
         "result/additional_message/runs"},
        {[](TApiSubvane& a) { a.SetmodeGetUserInfo(true); },
         "<user_info><konto><punkty>1e3</punkty></konto></user_info>", "result/user_info/konto/punkty"},
        {[](TApiSubvane& a) { a.getSubtitles("h", 25, "PL"); },
         "<subtitles><moderator_info><downloads>abc</downloads></moderator_info></subtitles>",
         "result/subtitles/moderator_info/downloads"},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.element);
        TApiSubvane api;
        n.ask(api);
        // Run is expected to throw ETextConvertError; a normal return falls through to
        // ADD_FAILURE.
        try {
            Run(api, Result(n.answer));
            ADD_FAILURE() << "no error";
        } catch (const ETextConvertError& e) {
            EXPECT_NE(std::string(e.what()).find(n.element), std::string::npos) << e.what();
        }
    }
}

TEST_F(ApiAnswer, SubtitlesWithoutTextAreNotReceived) {
    // An archive holding one empty file, packed with the default download password, so unpacking
    // succeeds but yields no text.
    const std::string empty = TSevenZip().PackOneItem("a.txt", "", ustawienia::haslo_pobierania.def);
    for (const std::string& subtitles :
         {std::string("<author>Kasia</author>"), std::string("<content></content>"),
          "<content>" + EncodeBase64(empty) + "</content>"}) {
        SCOPED_TRACE(subtitles);
        TApiSubvane api;
        api.getSubtitles("h", 25, "PL");
        // Missing or empty subtitle text is not a failed exchange; only pobrano_napisy is expected
        // to stay false.
        ASSERT_TRUE(Run(api, Result("<subtitles>" + subtitles + "</subtitles>")));
        EXPECT_FALSE(api.pobrano_napisy);
    }
}

// The full answer with one element's text (from `from` to the next "<") replaced, or with an element
// taken out (`to` empty and `from` an opening tag).
std::string Changed(std::string answer, const std::string& from, const std::string& to) {
    // e.g. from "<votes>" and to "2.5" turn "<votes>X</votes>" into "<votes>2.5</votes>".
    const std::size_t at = answer.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (to.empty()) {
        // For "<update_info>" the close is "</update_info>"; the erase spans from the opening tag
        // through the end of that close.
        const std::string close = "</" + from.substr(1);
        answer.erase(at, answer.find(close) + close.size() - at);
    } else {
        // The replaced length runs from just after the opening tag to the next "<", which is the
        // element's whole text when it has no children.
        answer.replace(at + from.size(), answer.find('<', at + from.size()) - at - from.size(), to);
    }
    return answer;
}

TEST_F(ApiAnswer, AnExtraThatCannotBeReadLeavesItsRecordEmptyAndTheSubtitlesAreKept) {
    const std::string full = test::ReadFile(kAnswers + "full-utf8.xml");
    const struct {
        std::string answer;
        std::int32_t mode;
        const char* part;
        const char* error;
    } cases[] = {
        {Changed(full, "<banner_content>", EncodeBase64("GIF89a")), kModeGetAdvert, "reklama", "JPEG"},
        {Changed(full, "<votes>", "2.5"), kModeGetCover, "opis filmu", "result/movie/votes"},
        {Changed(full, "<update_info>", ""), kModeGetUpdateInfo, "informacja o aktualizacji", "update_info"},
        {Changed(full, "<version_number>", "nowa"), kModeGetUpdateInfo, "informacja o aktualizacji", "nowa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        TApiSubvane api;
        api.getSubtitles("h", 25, "PL");
        api.getCover("h");
        api.getAdvert(false);
        api.SetmodeGetUpdateInfo(true);
        // Execute stays true: one unreadable extra is recorded, not fatal.
        ASSERT_TRUE(Run(api, c.answer));
        EXPECT_TRUE(api.pobrano_napisy);
        EXPECT_EQ(api.subtitles->UNP().size(), 2u);
        // Exactly one broken part per case, found by the mode of the request it belongs to.
        ASSERT_EQ(api.BrokenParts.size(), 1u);
        ASSERT_NE(api.BrokenPart(c.mode), nullptr);
        EXPECT_EQ(api.BrokenPart(c.mode)->part, c.part);
        EXPECT_NE(api.BrokenPart(c.mode)->error.find(c.error), std::string::npos)
            << api.BrokenPart(c.mode)->error;
        // The broken record is there and empty; the others are read.
        ASSERT_TRUE(api.movie && api.banner && api.updateInfo);
        // Each record is empty only in the case that broke it; the other two must still be read.
        EXPECT_EQ(api.movie->film_tytul.empty(), c.mode == kModeGetCover);
        EXPECT_EQ(api.banner->TypBannera == tbUnknown, c.mode == kModeGetAdvert);
        EXPECT_EQ(api.updateInfo->is_update_available, c.mode != kModeGetUpdateInfo);
    }
}

// A DOCTYPE declares an entity pointing at a local file or at a second server; the file's contents
// must not appear in any field.
TEST_F(ApiAnswer, AnExternalEntityIsNeitherFetchedNorRead) {
    test::TempDir secret;
    test::WriteFile(secret / "sekret.txt", "SEKRET");
    ApiTestServer other(test::Answer(""));
    for (const std::string& address :
         {"file://" + (secret / "sekret.txt").string(), other.Address() + "/sekret"}) {
        SCOPED_TRACE(address);
        TApiSubvane api;
        api.SetmodeGetUserInfo(true);
        const std::string answer =
            "<?xml version=\"1.0\"?><!DOCTYPE result [<!ENTITY e SYSTEM \"" + address +
            "\">]><result><response_time>&e;</response_time>"
            "<user_info><status>success</status><konto><nick>&e;</nick></konto></user_info>"
            "</result>";
        // The result is ignored: either refusing the DOCTYPE or reading on without expanding the
        // entity passes.
        Run(api, answer);
        EXPECT_EQ(api.ResponseTime.find("SEKRET"), std::string::npos);
        // UserInfo may be absent when the whole answer was refused.
        if (api.UserInfo) {
            EXPECT_EQ(api.UserInfo->nick.find("SEKRET"), std::string::npos);
        }
    }
    // The second server got no request, so the HTTP entity was never fetched.
    EXPECT_TRUE(other.Requests().empty());
}

} // namespace
} // namespace subvane
