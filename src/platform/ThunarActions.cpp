/*
 * Reads and extends Thunar's uca.xml custom-action file through TXmlDocument. ReadThunarActions
 * turns each <action> child of <actions> into a TThunarAction, splitting its pattern list and
 * collecting file-kind flags. AddThunarActions splices new action XML as text before the closing
 * tag, so the rest of the file keeps its bytes. It then reparses the result and checks the action
 * count before returning it. ThunarActionsFile picks the copy Thunar reads, and ThunarFileKind
 * maps a MIME type to a flag.
 */
#include "platform/ThunarActions.h"

#include "platform/Ascii.h"
#include "platform/XmlDocument.h"

#include <array>
#include <system_error>
#include <utility>

namespace subvane {
namespace fs = std::filesystem;

namespace {

// ReadThunarActions looks for the flags in this order, so fileKinds follow it rather than document
// order, and any other child is ignored.
constexpr std::array<std::string_view, 6> kFileKinds = {"directories", "audio-files", "image-files",
                                                        "text-files",  "video-files", "other-files"};

// The document element of a uca.xml document; EXmlParseError for anything else.
TXmlElement ActionList(const TXmlDocument& doc) {
    TXmlElement root = doc.DocumentElement();
    if (!root || root.Name() != "actions")
        throw EXmlParseError("to nie jest plik akcji programu Thunar (brak elementu <actions>)");
    return root;
}

std::size_t CountActions(const TXmlElement& list) {
    std::size_t count = 0;
    for (TXmlElement e = list.FirstChild(); e; e = e.NextSibling())
        count += e.Name() == "action";
    return count;
}

// Only &, < and > are replaced, which is enough for element text; quotes need no escape outside
// attributes.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// One action as Thunar writes it.
std::string ActionXml(const TThunarAction& action) {
    std::string patterns;
    for (const auto& pattern : action.patterns)
        patterns += (patterns.empty() ? "" : ";") + pattern;
    std::string xml = "<action>\n";
    auto element = [&](std::string_view name, std::string_view text) {
        xml += "\t<" + std::string(name) + ">" + Escaped(text) + "</" + std::string(name) + ">\n";
    };
    element("icon", action.icon);
    element("name", action.name);
    element("unique-id", action.uniqueId);
    element("command", action.command);
    element("description", action.description);
    element("patterns", patterns);
    // Each kind becomes an empty element such as <image-files/>, whose presence alone marks it.
    for (const auto& kind : action.fileKinds)
        xml += "\t<" + Escaped(kind) + "/>\n";
    return xml + "</action>\n";
}

// The encoding the XML declaration names, lower case; empty without one.
std::string DeclaredEncoding(std::string_view document) {
    // Only a declaration at the very first byte counts. The search stays before the first "?>",
    // and the value runs between matching quotes, so encoding='ISO-8859-2' gives "iso-8859-2".
    if (!document.starts_with("<?xml"))
        return {};
    std::string_view declaration = document.substr(0, document.find("?>"));
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return {};
    std::size_t open = declaration.find_first_of("\"'", at);
    if (open == std::string_view::npos)
        return {};
    std::size_t close = declaration.find(declaration[open], open + 1);
    return AsciiLower(declaration.substr(open + 1, close - open - 1));
}

} // namespace

fs::path ThunarActionsFile(const TXdgDirs& dirs) {
    fs::path user = dirs.configHome / "Thunar/uca.xml";
    std::error_code ec;
    if (fs::exists(user, ec))
        return user;
    for (const auto& folder : dirs.configDirs)
        if (fs::exists(folder / "Thunar/uca.xml", ec))
            return folder / "Thunar/uca.xml";
    return user;
}

std::vector<TThunarAction> ReadThunarActions(std::string_view document) {
    TXmlDocument doc(document);
    std::vector<TThunarAction> actions;
    for (TXmlElement e = ActionList(doc).FirstChild(); e; e = e.NextSibling()) {
        if (e.Name() != "action")
            continue;
        TThunarAction& action = actions.emplace_back();
        e.ReadText("unique-id", action.uniqueId);
        e.ReadText("name", action.name);
        e.ReadText("icon", action.icon);
        e.ReadText("command", action.command);
        e.ReadText("description", action.description);
        // The view points into text, which lives for the whole iteration; a missing <patterns>
        // leaves it empty and the action without patterns.
        std::string_view patterns = "";
        std::string text;
        if (e.ReadText("patterns", text))
            patterns = text;
        // Splits at ';' and drops empty pieces: "*;;*.txt;" gives "*" and "*.txt".
        while (!patterns.empty()) {
            std::size_t end = patterns.find(';');
            if (std::string_view pattern = patterns.substr(0, end); !pattern.empty())
                action.patterns.emplace_back(pattern);
            patterns.remove_prefix(end == std::string_view::npos ? patterns.size() : end + 1);
        }
        for (std::string_view kind : kFileKinds)
            if (e.Child(kind))
                action.fileKinds.emplace_back(kind);
    }
    return actions;
}

std::string AddThunarActions(std::string_view document, const std::vector<TThunarAction>& actions) {
    TXmlDocument doc(document);
    // Parsing first makes a malformed file throw before anything is built, and this count is the
    // reference for the check below.
    const std::size_t before = CountActions(ActionList(doc));
    // The new actions are inserted as UTF-8 bytes, so a file declaring another encoding would read
    // them wrongly. A file with no declaration, or with utf-8 in any letter case, passes.
    if (std::string encoding = DeclaredEncoding(document); !encoding.empty() && encoding != "utf-8")
        throw EXmlParseError("plik akcji programu Thunar w kodowaniu " + encoding + ", nie UTF-8");
    std::string added;
    for (const auto& action : actions)
        added += ActionXml(action);

    std::string result;
    // rfind takes the last "</actions", normally the list's closing tag; the new XML goes right
    // before it and every byte around it stays.
    if (std::size_t end = document.rfind("</actions"); end != std::string_view::npos)
        result = std::string(document.substr(0, end)) + added + std::string(document.substr(end));
    else if (before == 0) // "<actions/>": nothing to keep
        result = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n" + added + "</actions>\n";
    // Whatever the file held around its list, the result must be the same list with the new actions.
    TXmlDocument check;
    // A load failure is swallowed and check stays empty, which the test below rejects like a wrong
    // count. If the last "</actions" sat in a trailing comment, the actions would land inside it,
    // the count would stay at before, and the call throws. An empty result from the unmatched
    // branch fails the same way.
    try {
        check.LoadFromBytes(result);
    } catch (const EXmlParseError&) {
    }
    if (check.Empty() || CountActions(ActionList(check)) != before + actions.size())
        throw EXmlParseError("nie można znaleźć końca listy akcji programu Thunar");
    return result;
}

std::string_view ThunarFileKind(std::string_view type) {
    // Matched by MIME type prefix: "image/png" gives "image-files", while "inode/directory" and
    // "application/pdf" fall through to "other-files".
    constexpr std::pair<std::string_view, std::string_view> kKinds[] = {{"audio/", "audio-files"},
                                                                        {"image/", "image-files"},
                                                                        {"text/", "text-files"},
                                                                        {"video/", "video-files"}};
    for (auto [prefix, kind] : kKinds)
        if (type.starts_with(prefix))
            return kind;
    return "other-files";
}

} // namespace subvane
