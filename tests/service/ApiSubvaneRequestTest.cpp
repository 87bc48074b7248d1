// TApiSubvane: what a request sends, read back by a local server in the order it arrived.
#include "ApiTestServer.h"
#include "subtitles/svNapisy.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <regex>

namespace subvane {
namespace {

using test::ApiTest;
using test::ApiTestServer;
using test::CapturedRequest;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The video fixture supplies the hashes, file name and media values that the tests compare against
// what was sent.
const std::string kAvi = SUBVANE_FIXTURES "/sample.avi";
const std::string kMdvd = SUBVANE_FIXTURES "/subtitles/sample-mdvd.txt";
// kOk answers with only a response time, and kUpdate adds an update_info block; a test server
// built with Answer replies with one of them to every request.
const std::string kOk = "<result><response_time>0.01</response_time></result>";
const std::string kUpdate =
    "<result><update_info><version_number>0.1</version_number></update_info></result>";
// Every request in these tests opens with these five names, in this order, whatever operations it
// carries; the expected lists are built by putting them in front.
const std::vector<std::string> kFixedFirst = {"mode", "client", "client_ver", "user_nick", "user_password"};

// Every text part as (name, value), in order.
Pairs TextParts(const CapturedRequest& request) {
    // Parts with a filename are uploads, so only the plain form fields are kept; comparing the
    // resulting pairs checks names, values and order at once.
    Pairs pairs;
    for (const auto& p : request.parts)
        if (p.filename.empty())
            pairs.emplace_back(p.name, p.content);
    return pairs;
}

// The one request a client sent.
CapturedRequest Sent(TApiSubvane& api, const ApiTestServer& server) {
    EXPECT_TRUE(api.Execute());
    auto requests = server.Requests();
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? CapturedRequest{} : requests.front();
}

// Each test gets fresh settings and a server that answers kOk; tests that need another answer
// start their own server and call UseServer again.
class ApiRequest : public ApiTest {
protected:
    void SetUp() override {
        // The settings must be opened before UseServer writes adres_api into them.
        ApiTest::SetUp();
        UseServer(server);
    }
    ApiTestServer server{test::Answer(kOk)};
};

TEST_F(ApiRequest, UpdateInfoAloneSendsOnlyTheFixedFields) {
    ApiTestServer local{test::Answer(kUpdate)};
    UseServer(local);
    TApiSubvane api;
    api.SetmodeGetUpdateInfo(true);
    // A nick with Polish letters shows that text fields travel as UTF-8 unchanged.
    api.user_nick = "Łukasz Żółw";
    api.user_password = "a1b2c3";
    const CapturedRequest request = Sent(api, local);
    EXPECT_EQ(request.path, kApiScriptPath);
    // With only the update bit (16) set, the request holds the five fixed fields and the closing
    // "the"/"end" pair, and nothing else.
    EXPECT_EQ(TextParts(request), (Pairs{{"mode", "16"},
                                         {"client", "Subvane"},
                                         {"client_ver", ProgramVersionText()},
                                         {"user_nick", "Łukasz Żółw"},
                                         {"user_password", "a1b2c3"},
                                         {"the", "end"}}));
    // The default client_ver must be four dot-separated numbers.
    EXPECT_TRUE(std::regex_match(api.client_ver(), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+")));
    for (const auto& part : request.parts)
        EXPECT_EQ(part.contentType, "text/plain; charset=utf-8") << part.name;
    // The request carries no User-Agent header and announces UTF-8 through Accept-Charset.
    EXPECT_EQ(request.headers.count("User-Agent"), 0u);
    EXPECT_EQ(request.headers.find("Accept-Charset")->second, "UTF-8");

    // A second client shows that Setclient and Setclient_ver replace the default name and version.
    TApiSubvane named;
    named.SetmodeGetUserInfo(true);
    named.Setclient("Inny");
    named.Setclient_ver("9.8.7.6");
    // adres_api is switched back before Execute, so this request reaches the fixture's server, and
    // Sent finds it as that server's only request.
    UseServer(server);
    const CapturedRequest renamed = Sent(named, server);
    EXPECT_EQ(renamed.Value("client"), "Inny");
    EXPECT_EQ(renamed.Value("client_ver"), "9.8.7.6");
}

TEST_F(ApiRequest, DownloadBlocksGoInTheirOwnOrderNotInBitOrder) {
    TMediaInfo avi(kAvi);
    std::vector<std::string> video = {"video_info_hash", "video_info_hash2", "nazwa_pliku"};
    for (const auto& value : kMediaValues)
        video.emplace_back(value.name);
    // 30 is the three fixed video names plus one name per media value (27); the count pins the
    // expected order if kMediaValues changes.
    ASSERT_EQ(video.size(), 30u);

    // Each case gives a label, whether IsSubsInDB joins, the expected mode, and the download
    // blocks expected between the fixed fields and the video facts.
    const struct {
        const char* what;
        bool checkSubs;
        const char* mode;
        std::vector<std::string> blocks;
    } cases[] = {
        {"download",
         false,
         "31",
         {"downloaded_subtitles_id", "downloaded_subtitles_lang", "downloaded_cover_id", "advert_type"}},
        {"download and check",
         true,
         "2079",
         {"downloaded_subtitles_id", "downloaded_subtitles_lang", "downloaded_cover_id", "check_subs_id",
          "check_subs_lang", "advert_type"}},
    };
    // The five operations give mode 31 (0x1F), and the update bit 16 adds no fields of its own.
    // IsSubsInDB adds 0x800, so 31 + 2048 = 2079. The calls are made in a different order from the
    // sent blocks, which shows that the client fixes the order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh server for each case keeps each case's single request apart.
        ApiTestServer local{test::Answer(kUpdate)};
        UseServer(local);
        TApiSubvane api;
        api.getSubtitles("0123456789abcdef0123456789abcdef", 29.97, "PL");
        api.getCover("0123456789abcdef0123456789abcdef");
        // The check block lands between the cover id and advert_type, not at the end where the
        // call was made.
        if (c.checkSubs)
            api.IsSubsInDB("fedcba9876543210fedcba9876543210", "ENG");
        api.getAdvert(false);
        api.SetmodeGetUpdateInfo(true);
        api.SendVideoInfo(&avi);
        const CapturedRequest request = Sent(api, local);

        // The expected names are the fixed fields, then the case's blocks, then the video block,
        // then "the".
        std::vector<std::string> expected = kFixedFirst;
        expected.insert(expected.end(), c.blocks.begin(), c.blocks.end());
        expected.insert(expected.end(), video.begin(), video.end());
        expected.emplace_back("the");
        EXPECT_EQ(request.Names(), expected);
        EXPECT_EQ(request.Value("mode"), c.mode);
        EXPECT_EQ(request.Value("downloaded_subtitles_lang"), "PL");
        // getAdvert(false) sends imagesOnly; getAdvert(true) sends flashAllowed, as checked after
        // the loop.
        EXPECT_EQ(request.Value("advert_type"), "imagesOnly");
        EXPECT_EQ(request.Value("video_info_hash"), avi.HashSubvane());
        EXPECT_EQ(request.Value("video_info_hash2"), avi.HashOpenSubtitles());
        // Only the file name goes, without its folder.
        EXPECT_EQ(request.Value("nazwa_pliku"), "sample.avi");
        for (const auto& value : kMediaValues)
            EXPECT_EQ(request.Value(std::string(value.name)), avi.Value(value.value)) << value.name;
        // The frame rate is the subtitle document's, never the service's.
        for (const auto& part : request.parts)
            EXPECT_EQ(part.content.find("29.97"), std::string::npos) << part.name;
    }

    TApiSubvane flash;
    flash.getAdvert(true);
    // The server is built after the client and still receives its request, because UseServer runs
    // before Execute.
    ApiTestServer local{test::Answer(kOk)};
    UseServer(local);
    EXPECT_EQ(Sent(flash, local).Value("advert_type"), "flashAllowed");
}

TEST_F(ApiRequest, EveryOtherBlockInOrderWithItsValues) {
    // The report's values are listed here in one order, but the expected parts show the client
    // sending its own: both millisecond durations and Lang come before the problem fields, and the
    // integer SubDurationMS goes as decimal text.
    tReportBadSubs report{"fh0", "Film.avi", "MicroDVD",    "SRT", "01:30:00", "01:29:00", "przesunięcie",
                          "50",  "VLC",      "za wcześnie", "PL",  "5400000",  5340000};
    TApiSubvane api;
    // These calls follow the order of the sent blocks; each one sets its bit and fills its fields.
    api.CreateAccount("nowy", "tajne", "nowy@subvane.example");
    api.ResetPassword("stary@subvane.example");
    api.SendInformation("Wiadomość: zażółć");
    api.SendReportBadSubs(&report);
    api.SendAddFileAssocation("fh1", "m1");
    api.SendReplaceFileAssocation("fh2", "m2", "Inny film.avi");
    // The negative time is sent as signed decimal text, "-12".
    api.AllowSubs("fh3", "Kasia", 11, -12);
    api.DeleteFileAssocation("fh4");
    api.DeleteSubs("fh5", 13, "zły przekład");
    api.AddTranslator("Tłumaczenie: Kasia");
    api.AddSubAuthor("autor1");
    api.DeleteSubAuthor("autor2");
    api.DeleteReports("r9");
    // Operations that send nothing but their bit.
    api.SetmodeGetWaiting4Moderate(true);
    api.SetmodeGetTranslators(true);
    api.SetmodeGetSubAuthorsMy(true);
    api.SetmodeGetSubAuthorsOther(true);
    api.SetmodeCopyAllSubAuthors(true);

    // All eighteen operations go out in a single request.
    const CapturedRequest request = Sent(api, server);
    // mode is the OR of the eighteen bits set by the calls above, one bit per call, sent as one
    // decimal number.
    const Pairs expected = {
        {"mode", std::to_string(0x1000 | 0x2000 | 0x4000 | 0x40 | 0x80 | 0x100 | 0x20000 | 0x40000 | 0x80000 |
                                0x200000 | 0x1000000 | 0x2000000 | 0x10000000 | 0x10000 | 0x100000 |
                                0x400000 | 0x800000 | 0x4000000)},
        {"client", "Subvane"},
        {"client_ver", ProgramVersionText()},
        {"user_nick", ""},
        {"user_password", ""},
        {"NewAccountNick", "nowy"},
        {"NewAccountPass", "tajne"},
        {"NewAccountEmail", "nowy@subvane.example"},
        {"ResetPasswordEmail", "stary@subvane.example"},
        {"AdditionalInformation", "Wiadomość: zażółć"},
        {"RBS_FileHash", "fh0"},
        {"RBS_VideoFile", "Film.avi"},
        {"RBS_SubFormatDB", "MicroDVD"},
        {"RBS_SubFormatUser", "SRT"},
        {"RBS_MovieDuration", "01:30:00"},
        {"RBS_SubDuration", "01:29:00"},
        {"RBS_MovieDurationMS", "5400000"},
        {"RBS_SubDurationMS", "5340000"},
        {"RBS_Lang", "PL"},
        {"RBS_ProblemKind", "przesunięcie"},
        {"RBS_ProblemPercent", "50"},
        {"RBS_ProblemPlayer", "VLC"},
        {"RBS_ProblemComment", "za wcześnie"},
        {"AFA_FileHash", "fh1"},
        {"AFA_MovieId", "m1"},
        {"RFA_FileHash", "fh2"},
        {"RFA_MovieId", "m2"},
        {"RFA_VideoFileName", "Inny film.avi"},
        {"SubtitlesHash", "fh3"},
        {"SubtitlesAutor", "Kasia"},
        {"SubtitlesModerateTime", "11"},
        {"SubtitlesAssocationTime", "-12"},
        {"FileAssocationHash", "fh4"},
        {"SubsToDeleteID", "fh5"},
        {"DSModerateTime", "13"},
        {"DSDeleteReason", "zły przekład"},
        {"TranslatorSentence", "Tłumaczenie: Kasia"},
        {"AddSubAuthorNick", "autor1"},
        {"DeleteSubAuthorNick", "autor2"},
        {"DeleteReportsID", "r9"},
        {"the", "end"},
    };
    EXPECT_EQ(TextParts(request), expected);
    // The sizes match only if no file part was sent, since TextParts drops those.
    EXPECT_EQ(request.parts.size(), expected.size());
}

// Every operation asked for in one request: each one's fields stay together and the blocks keep
// their places among all the others, uploads and the video's facts included.
TEST_F(ApiRequest, EveryOperationAtOnceKeepsEachBlockInItsPlace) {
    TMediaInfo avi(kAvi);
    TNapisy napisy(25);
    napisy.LoadFromFile(kMdvd);
    // A default report still contributes its whole block of thirteen names.
    tReportBadSubs report;
    TApiSubvane api;
    // Setting flag directly turns on all 31 low bits (2147483647), including those of operations
    // that have no fields.
    api.flag = 0x7FFFFFFF; // every bit, those that send nothing of their own too
    api.SendVideoInfo(&avi);
    api.SendReportBadSubs(&report);
    api.SendNewSubtitles(&napisy, &avi, "Kasia");
    api.SendChangedSubtitles(&napisy, &avi, "Kasia", "poprawione czasy");
    const CapturedRequest request = Sent(api, server);

    std::vector<std::string> video = {"video_info_hash", "video_info_hash2", "nazwa_pliku"};
    for (const auto& value : kMediaValues)
        video.emplace_back(value.name);
    // SubtitlesHash and SubtitlesAutor appear in three blocks (new, changed and allow), so only
    // names are compared; Value would return the first occurrence. The "subtitles" file part
    // closes both upload blocks.
    std::vector<std::vector<std::string>> blocks = {
        kFixedFirst,
        {"NewAccountNick", "NewAccountPass", "NewAccountEmail"},
        {"ResetPasswordEmail"},
        {"AdditionalInformation"},
        {"downloaded_subtitles_id", "downloaded_subtitles_lang"},
        {"downloaded_cover_id"},
        {"check_subs_id", "check_subs_lang"},
        {"advert_type"},
        video,
        {"RBS_FileHash", "RBS_VideoFile", "RBS_SubFormatDB", "RBS_SubFormatUser", "RBS_MovieDuration",
         "RBS_SubDuration", "RBS_MovieDurationMS", "RBS_SubDurationMS", "RBS_Lang", "RBS_ProblemKind",
         "RBS_ProblemPercent", "RBS_ProblemPlayer", "RBS_ProblemComment"},
        {"AFA_FileHash", "AFA_MovieId"},
        {"RFA_FileHash", "RFA_MovieId", "RFA_VideoFileName"},
        {"SubtitlesHash", "SubtitlesAutor", "SubtitlesLang", "subtitles"},
        {"SubtitlesHash", "SubtitlesAutor", "SubtitlesLang", "SubtitlesComment", "subtitles"},
        {"SubtitlesHash", "SubtitlesAutor", "SubtitlesModerateTime", "SubtitlesAssocationTime"},
        {"FileAssocationHash"},
        {"SubsToDeleteID", "DSModerateTime", "DSDeleteReason"},
        {"TranslatorSentence"},
        {"AddSubAuthorNick"},
        {"DeleteSubAuthorNick"},
        {"DeleteReportsID"},
        {"the"},
    };
    std::vector<std::string> expected;
    for (const auto& block : blocks)
        expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(request.Names(), expected);
    EXPECT_EQ(request.Value("mode"), "2147483647");
    // SubtitlesComment occurs once, from the changed upload.
    EXPECT_EQ(request.Value("SubtitlesComment"), "poprawione czasy");
}

// Unpacks an uploaded archive with the 7z command; the listing in `listing`.
std::string UnpackWith7z(const std::string& archive, const std::string& password, const std::string& item,
                         std::string& listing) {
    // The archive is written to a temporary folder and listed with -slt to show its methods. It is
    // then extracted with the password, and a third run with another password must fail, which
    // shows the content is encrypted and not merely stored.
    test::TempDir dir;
    test::WriteFile(dir / "upload.7z", archive);
    auto list = test::RunProgram({"/usr/bin/7z", "l", "-slt", "-p" + password, (dir / "upload.7z").string()});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    listing = list.out;
    auto x = test::RunProgram({"/usr/bin/7z", "x", "-y", "-p" + password, "-o" + (dir / "out").string(),
                               (dir / "upload.7z").string()});
    EXPECT_EQ(x.exitCode, 0) << x.err;
    auto wrong = test::RunProgram(
        {"/usr/bin/7z", "x", "-y", "-pinne", "-o" + (dir / "wrong").string(), (dir / "upload.7z").string()});
    EXPECT_NE(wrong.exitCode, 0);
    return test::ReadFile(dir / "out" / item);
}

TEST_F(ApiRequest, UploadsCarryTheFileAsItLiesInA7zArchiveThe7zCommandOpens) {
    // This setting is the password the 7z command must be given to open the upload.
    SetSetting(ustawienia::haslo_wysylania, std::string("Wysylanie2024abc"));
    TMediaInfo avi(kAvi);
    TNapisy napisy(25);
    napisy.LoadFromFile(kMdvd);

    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "correction" : "new");
        ApiTestServer local{test::Answer(kOk)};
        UseServer(local);
        TApiSubvane api;
        if (changed)
            api.SendChangedSubtitles(&napisy, &avi, "Kasia", "poprawione czasy");
        else
            api.SendNewSubtitles(&napisy, &avi, "Kasia");
        const CapturedRequest request = Sent(api, local);

        // A new upload is mode 512 and a correction 1024; SubtitlesLang is the subtitles' short
        // language code, and only a correction adds SubtitlesComment.
        Pairs expected = {{"mode", changed ? "1024" : "512"},
                          {"client", "Subvane"},
                          {"client_ver", ProgramVersionText()},
                          {"user_nick", ""},
                          {"user_password", ""},
                          {"SubtitlesHash", napisy.hash},
                          {"SubtitlesAutor", "Kasia"},
                          {"SubtitlesLang", napisy.jezykKrotki()}};
        if (changed)
            expected.emplace_back("SubtitlesComment", "poprawione czasy");
        expected.emplace_back("the", "end");
        EXPECT_EQ(TextParts(request), expected);
        std::vector<std::string> names;
        for (const auto& [name, value] : expected)
            names.push_back(name);
        // The file part sits just before the closing "the".
        names.insert(names.end() - 1, "subtitles");
        EXPECT_EQ(request.Names(), names);

        // For a new upload, 9 expected names plus "subtitles" make 10, so index 10 - 2 = 8 is the
        // file part.
        const test::CapturedPart& file = request.parts[names.size() - 2];
        // The part is named hash + ".zip" and typed subtitles/zip, yet 7z opens it; the item
        // inside is hash + ".txt" and matches the loaded file byte for byte.
        EXPECT_EQ(file.filename, avi.HashSubvane() + ".zip");
        EXPECT_EQ(file.contentType, "subtitles/zip; charset=utf-8");
        std::string listing;
        EXPECT_EQ(UnpackWith7z(file.content, "Wysylanie2024abc", avi.HashSubvane() + ".txt", listing),
                  test::ReadFile(kMdvd));
        // The listing must show BZip2 compression with 7zAES encryption.
        EXPECT_NE(listing.find("Method = BZip2 7zAES"), std::string::npos) << listing;
    }
}

TEST_F(ApiRequest, NothingIsSentForARequestThatCannotBeMade) {
    TMediaInfo avi(kAvi);
    TNapisy napisy(25), unknown(25);
    napisy.LoadFromFile(kMdvd);
    // A fixture whose subtitle format is not recognised; its full path appears in the expected
    // message.
    const std::string unknownPath = SUBVANE_FIXTURES "/subtitles/unknown.txt";
    unknown.LoadFromFile(unknownPath);
    TNapisy notOnDisk(25);
    // Subtitles loaded from bytes have no file behind them, and an upload needs one.
    notOnDisk.LoadFromBytes(test::ReadFile(kMdvd));

    const struct {
        const char* what;
        std::function<void(TApiSubvane&)> ask;
        const char* message;
    } cases[] = {
        {"no subtitles", [&](TApiSubvane& a) { a.SendNewSubtitles(nullptr, &avi, "A"); },
         "Napisy nie zostały poprawnie wczytane"},
        {"no video", [&](TApiSubvane& a) { a.SendChangedSubtitles(&napisy, nullptr, "A", "c"); },
         "Plik filmowy nie został poprawnie odczytany"},
        {"unknown format", [&](TApiSubvane& a) { a.SendNewSubtitles(&unknown, &avi, "A"); },
         "Nieznany format napisów: " SUBVANE_FIXTURES "/subtitles/unknown.txt"},
        {"not from a file", [&](TApiSubvane& a) { a.SendNewSubtitles(&notOnDisk, &avi, "A"); },
         "Napisy nie zostały wczytane z pliku, nie ma czego wysłać"},
        {"no mode", [](TApiSubvane& a) { a.Execute(); }, "mode not definied"},
    };
    // Each case must throw runtime_error with exactly the shown message and leave flag at 0 with
    // no archive, so a refused call leaves the client unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TApiSubvane api;
        try {
            c.ask(api);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(api.flag, 0);
        EXPECT_TRUE(api.UploadSubtitles7Zip.empty());
    }
    // A video or report asked for but not given.
    TApiSubvane noVideo, noReport;
    // These calls are accepted; the missing video or report shows up only in Execute, as a
    // logic_error.
    noVideo.SendVideoInfo(nullptr);
    noReport.SetmodeSendReportBadSubs(true);
    EXPECT_THROW(noVideo.Execute(), std::logic_error);
    EXPECT_THROW(noReport.Execute(), std::logic_error);
    // The fixture's server received nothing, since every case failed before a request went out.
    EXPECT_TRUE(server.Requests().empty());
}

// A plain TEST without settings: the setters and IsSubsInDB change only bits of flag. GetCover is
// 0x2 and DeleteReports 0x10000000; clearing one leaves the other, and IsSubsInDB sets 0x800.
TEST(ApiModes, PropertiesAreBitsOfTheMask) {
    TApiSubvane api;
    api.SetmodeGetCover(true);
    api.SetmodeDeleteReports(true);
    EXPECT_EQ(api.flag, 0x10000002);
    EXPECT_TRUE(api.modeGetCover());
    EXPECT_FALSE(api.modeGetSubtitles());
    api.SetmodeGetCover(false);
    EXPECT_EQ(api.flag, 0x10000000);
    api.IsSubsInDB("id", "PL");
    EXPECT_EQ(api.flag, 0x10000800);
    EXPECT_TRUE(api.modeCheckSubsInDB());
}

} // namespace
} // namespace subvane
