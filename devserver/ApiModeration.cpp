/*
 * Writes the moderator parts of an API answer. Each requested moderation bit adds one element:
 * either a list read from the shared state, or a success or failed status for a change made to it.
 * A request without moderator rights gets a failed status for each such bit instead, so every
 * requested bit gets its element either way.
 */
#include "ApiParts.h"
#include "Text.h"

#include <vector>

namespace subvane::devserver {

namespace {

constexpr const char* kNotModerator = "Brak uprawnień moderatora";

void WriteList(TXmlWriter& xml, const char* element, const char* item,
               const std::vector<std::string>& texts) {
    xml.Open(element);
    for (const auto& text : texts)
        xml.Element(item, text);
    xml.Close();
}

// Every change reports through here: success carries no error text, and failure carries the given
// Polish message.
void WriteOutcome(TXmlWriter& xml, const char* element, bool ok, const std::string& error) {
    if (ok)
        WriteStatus(xml, element, "success");
    else
        WriteStatus(xml, element, "failed", error);
}

void WriteWaiting(TXmlWriter& xml, const TApiCall& call) {
    TState& state = call.context.state;
    xml.Open("waiting_for_moderate");
    xml.Element("status", "success");
    WriteList(xml, "new_subs", "id", state.UploadIds());
    WriteList(xml, "subs_reports", "id", state.RecordIds("reports"));
    // Waiting movies are given as a count of proposal records rather than a list, and waiting
    // comments are always 0.
    xml.Element("waiting_movies", std::to_string(state.RecordIds("proposals").size()));
    xml.Element("waiting_comments", "0");
    xml.Close();
}

void WriteAuthors(TXmlWriter& xml, const char* element, const std::vector<std::string>& authors) {
    xml.Open(element);
    xml.Element("status", "success");
    for (const auto& nick : authors)
        xml.Element("author", nick);
    xml.Close();
}

// Every moderator part the request asks for, each refused.
void RefuseAll(TXmlWriter& xml, const TApiCall& call) {
    // Lists the same eleven bits that WriteModeration handles, with the same element names, so a
    // refused request gets the elements a moderator's request would.
    static constexpr std::pair<TApiMode, const char*> kParts[] = {
        {kGetWaiting4Moderate, "waiting_for_moderate"},
        {kAllowSubs, "allow_subs"},
        {kDeleteFileAssocation, "delete_file_assocation"},
        {kDeleteSubs, "delete_subs"},
        {kGetTranslators, "translators"},
        {kAddTranslator, "add_translator"},
        {kGetSubAuthorsMy, "my_authors"},
        {kGetSubAuthorsOther, "other_authors"},
        {kAddSubAuthor, "add_new_sub_author"},
        {kDeleteSubAuthor, "delete_sub_author"},
        {kDeleteReports, "delete_reports"},
    };
    for (const auto& [bit, element] : kParts)
        if (call.Has(bit))
            WriteStatus(xml, element, "failed", kNotModerator);
}

} // namespace

void WriteModeration(TXmlWriter& xml, const TApiCall& call) {
    // Rights are all or nothing: without them, the state is neither read nor changed.
    if (!call.moderator)
        return RefuseAll(xml, call);
    TState& state = call.context.state;
    const TForm& form = call.form;
    // Each bit is handled independently in this order, so one request can both list the waiting
    // items and delete a report in the same answer.
    if (call.Has(kGetWaiting4Moderate))
        WriteWaiting(xml, call);
    // Reports success when an upload waits for the given SubtitlesHash.
    if (call.Has(kAllowSubs))
        WriteOutcome(xml, "allow_subs", state.HasUploadFor(form.Text("SubtitlesHash")),
                     "Brak napisów oczekujących na moderację dla tego pliku");
    if (call.Has(kDeleteFileAssocation))
        WriteOutcome(xml, "delete_file_assocation", state.RemoveAssociation(form.Text("FileAssocationHash")),
                     "Brak skojarzenia dla tego pliku");
    if (call.Has(kDeleteSubs))
        WriteOutcome(xml, "delete_subs", state.RemoveUpload(form.Text("SubsToDeleteID")),
                     "Brak napisów o podanym identyfikatorze");
    if (call.Has(kGetTranslators))
        WriteList(xml, "translators", "sentence", state.Translators());
    if (call.Has(kAddTranslator)) {
        std::string sentence = form.Text("TranslatorSentence");
        // An empty sentence is neither stored nor accepted, and the same test decides the reported
        // outcome.
        if (!sentence.empty())
            state.AddTranslator(sentence);
        WriteOutcome(xml, "add_translator", !sentence.empty(), "Podaj zdanie z podpisem tłumacza");
    }
    // Both author lists are read for the requesting moderator's nick.
    if (call.Has(kGetSubAuthorsMy))
        WriteAuthors(xml, "my_authors", state.Authors(call.nick));
    if (call.Has(kGetSubAuthorsOther))
        WriteAuthors(xml, "other_authors", state.AuthorsOfOthers(call.nick));
    // Adding and removing also work on the requester's nick. A false result from the state becomes
    // the failed status with its message.
    if (call.Has(kAddSubAuthor))
        WriteOutcome(xml, "add_new_sub_author", state.AddAuthor(call.nick, form.Text("AddSubAuthorNick")),
                     "Tego autora nie można dodać (pusty, niedozwolony albo już na liście)");
    if (call.Has(kDeleteSubAuthor))
        WriteOutcome(xml, "delete_sub_author",
                     state.RemoveAuthor(call.nick, form.Text("DeleteSubAuthorNick")),
                     "Nie ma takiego autora na Twojej liście");
    if (call.Has(kDeleteReports))
        WriteOutcome(xml, "delete_reports", state.RemoveRecord("reports", form.Text("DeleteReportsID")),
                     "Brak zgłoszenia o podanym identyfikatorze");
}

} // namespace subvane::devserver
