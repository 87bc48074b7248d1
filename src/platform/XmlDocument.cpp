/*
 * Wraps libxml2, loaded at run time through a shared-library handle, into a document class that
 * owns one parsed tree, plus element handles that walk its nodes directly. Libxml() binds the
 * library's entry points once, and every load, free and dump goes through it. LoadFromBytes parses
 * with entity and DTD loading switched off, and TXmlElement navigates only element nodes and
 * gathers their text. Element texts feed the TextTo* converters, which trim, accept one leading
 * plus and name the element path on failure; Base64 helpers sit alongside.
 */
#include "platform/XmlDocument.h"

#include "platform/Ascii.h"
#include "platform/SharedLibrary.h"

#include <charconv>
#include <cmath>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <vector>

namespace subvane {

namespace {

// libxml2, loaded the first time a document is read (commands that read no answer start without it
// and ICU). Only its types come from its headers; the documents' nodes are read directly.
struct XmlLibrary {
    TSharedLibrary library{"libxml2.so.2"};
    void (*initParser)();
    xmlParserCtxtPtr (*newParserCtxt)();
    xmlDocPtr (*ctxtReadMemory)(xmlParserCtxtPtr, const char*, int, const char*, const char*, int);
    xmlNodePtr (*docGetRootElement)(const xmlDoc*);
    xmlErrorPtr (*ctxtGetLastError)(void*);
    void (*freeDoc)(xmlDocPtr);
    void (*freeParserCtxt)(xmlParserCtxtPtr);
    void (*docDumpFormatMemoryEnc)(xmlDocPtr, xmlChar**, int*, const char*, int);
    xmlFreeFunc* freeMemory; // the library's variable xmlFree

    XmlLibrary() {
        library.Bind(initParser, "xmlInitParser");
        library.Bind(newParserCtxt, "xmlNewParserCtxt");
        library.Bind(ctxtReadMemory, "xmlCtxtReadMemory");
        library.Bind(docGetRootElement, "xmlDocGetRootElement");
        library.Bind(ctxtGetLastError, "xmlCtxtGetLastError");
        library.Bind(freeDoc, "xmlFreeDoc");
        library.Bind(freeParserCtxt, "xmlFreeParserCtxt");
        library.Bind(docDumpFormatMemoryEnc, "xmlDocDumpFormatMemoryEnc");
        library.Bind(freeMemory, "xmlFree");
        // When the library is missing, initParser is not called but the object is still built.
        // Libxml then throws on every call, so only callers that actually read XML fail.
        if (library.Loaded())
            initParser();
    }
};

// The library; EXmlParseError when it cannot be used.
const XmlLibrary& Libxml() {
    static const XmlLibrary xml; // loaded once, by whichever thread asks first
    if (!xml.library.Loaded())
        throw EXmlParseError(xml.library.Error() + " (pakiet libxml2)");
    return xml;
}

std::string_view NameOf(const xmlNode* node) {
    // A null node or one without a name reads as an empty name, so callers can compare without
    // checks.
    return node && node->name ? std::string_view(reinterpret_cast<const char*>(node->name))
                              : std::string_view();
}

xmlNode* FirstElement(xmlNode* node) {
    // Skips text, comment and other non-element nodes along the sibling chain; null when none is
    // left.
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

// SAX hooks that keep the parser away from entities and external files.
void DropEntityDecl(void*, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {}
// Together with DropEntityDecl these replace the context's SAX callbacks: no entity is recorded,
// no external subset is read, and no entity resolves to input.
void NoExternalSubset(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
xmlParserInputPtr NoResolveEntity(void*, const xmlChar*, const xmlChar*) {
    return nullptr;
}

std::string Quoted(std::string_view text) {
    // At most 40 bytes of the text appear in error messages, followed by an ellipsis when cut.
    constexpr std::size_t kShown = 40;
    std::string shown(text.substr(0, kShown));
    if (text.size() > kShown)
        shown += "…";
    return "\"" + shown + "\"";
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Removes one leading "+"; false when what follows cannot start an unsigned number.
bool DropPlus(std::string_view& s) {
    // std::from_chars takes no leading '+', so one is stripped here: "+5" becomes "5". "+-5",
    // "++5" and a lone "+" are refused, since from_chars would otherwise accept the "-5".
    if (s.empty() || s.front() != '+')
        return true;
    s.remove_prefix(1);
    return !s.empty() && s.front() != '-' && s.front() != '+';
}

template <class T> T TextToInteger(std::string_view text, std::string_view what) {
    std::string_view s = Trim(text);
    T value{};
    bool ok = DropPlus(s) && !s.empty();
    if (ok) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
        // The whole trimmed text must be consumed and in range: "4 2" stops at the blank and
        // "99999999999" overflows int32, and both throw ETextConvertError.
        ok = ec == std::errc() && end == s.data() + s.size();
    }
    if (!ok)
        throw ETextConvertError(Quoted(text) + " nie jest poprawną liczbą całkowitą (" + std::string(what) +
                                ")");
    return value;
}

} // namespace

// ---- TXmlElement ------------------------------------------------------------------------------

std::string TXmlElement::Name() const {
    return std::string(NameOf(node_));
}

std::string TXmlElement::Path() const {
    std::string path;
    // Climbs parents while they are elements; the document node above the root ends the walk, so
    // <result><movie><rating> gives "result/movie/rating".
    for (xmlNode* n = node_; n && n->type == XML_ELEMENT_NODE; n = n->parent)
        path = path.empty() ? std::string(NameOf(n)) : std::string(NameOf(n)) + "/" + path;
    return path;
}

TXmlElement TXmlElement::Child(std::string_view name) const {
    if (!node_)
        return {};
    // Only direct children are searched, not deeper descendants; the first match wins.
    for (xmlNode* n = FirstElement(node_->children); n; n = FirstElement(n->next))
        if (NameOf(n) == name)
            return TXmlElement(n);
    return {};
}

TXmlElement TXmlElement::FirstChild() const {
    return TXmlElement(node_ ? FirstElement(node_->children) : nullptr);
}

TXmlElement TXmlElement::NextSibling() const {
    return TXmlElement(node_ ? FirstElement(node_->next) : nullptr);
}

std::string TXmlElement::Text() const {
    std::string text;
    if (!node_)
        return text;
    // Depth-first over the descendants, without recursion; entity references are not entered.
    xmlNode* n = node_->children;
    while (n) {
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content)
            text += reinterpret_cast<const char*>(n->content);
        // An element with children is entered; text nodes are leaves, and entity reference nodes
        // are never entered.
        if (n->type == XML_ELEMENT_NODE && n->children) {
            n = n->children;
            continue;
        }
        // Climbs until an ancestor has a next sibling, stopping at node_ so the element's own
        // siblings are never read. For <a>x<b>y</b>z</a> the walk visits x, then y, climbs to b,
        // then visits z, giving "xyz".
        while (n && !n->next && n != node_)
            n = n->parent;
        if (!n || n == node_)
            break;
        n = n->next;
    }
    return text;
}

std::int32_t TXmlElement::ToInt32() const {
    return TextToInt32(Text(), "element " + Path());
}
std::int64_t TXmlElement::ToInt64() const {
    return TextToInt64(Text(), "element " + Path());
}
double TXmlElement::ToFloat() const {
    return TextToFloat(Text(), "element " + Path());
}
bool TXmlElement::ToBool() const {
    return TextToBool(Text(), "element " + Path());
}

bool TXmlElement::ReadText(std::string_view name, std::string& field) const {
    TXmlElement e = Child(name);
    if (e)
        field = e.Text();
    return bool(e);
}
bool TXmlElement::ReadInt32(std::string_view name, std::int32_t& field) const {
    TXmlElement e = Child(name);
    // The conversion runs before the assignment, so a failing one throws and leaves field
    // unchanged.
    if (e)
        field = e.ToInt32();
    return bool(e);
}
bool TXmlElement::ReadInt64(std::string_view name, std::int64_t& field) const {
    TXmlElement e = Child(name);
    if (e)
        field = e.ToInt64();
    return bool(e);
}
bool TXmlElement::ReadFloat(std::string_view name, double& field) const {
    TXmlElement e = Child(name);
    if (e)
        field = e.ToFloat();
    return bool(e);
}
bool TXmlElement::ReadBool(std::string_view name, bool& field) const {
    TXmlElement e = Child(name);
    if (e)
        field = e.ToBool();
    return bool(e);
}

// ---- TXmlDocument -----------------------------------------------------------------------------

TXmlDocument::TXmlDocument(std::string_view bytes) {
    LoadFromBytes(bytes);
}

TXmlDocument::~TXmlDocument() {
    Clear();
}

// Moving transfers the tree; the source is left empty so only one destructor frees it.
TXmlDocument::TXmlDocument(TXmlDocument&& other) noexcept : doc_(other.doc_) {
    other.doc_ = nullptr;
}

TXmlDocument& TXmlDocument::operator=(TXmlDocument&& other) noexcept {
    if (this != &other) {
        Clear();
        doc_ = other.doc_;
        other.doc_ = nullptr;
    }
    return *this;
}

void TXmlDocument::Clear() {
    if (doc_)
        Libxml().freeDoc(doc_); // loaded: the document came from it
    doc_ = nullptr;
}

void TXmlDocument::LoadFromBytes(std::string_view bytes) {
    // Cleared first, so any failure below leaves the document empty, as Empty() then reports.
    Clear();
    // The bound also keeps the size within int for the cast passed to the parser: 16 MiB is far
    // below INT_MAX.
    if (bytes.size() > kMaxBytes)
        throw EXmlParseError("dokument XML jest za duży (" + std::to_string(bytes.size()) +
                             " bajtów, dopuszczalne " + std::to_string(kMaxBytes) + ")");
    const XmlLibrary& xml = Libxml();
    xmlParserCtxtPtr ctxt = xml.newParserCtxt();
    if (!ctxt)
        throw std::bad_alloc();
    // The parser context has its own copy of the SAX handler: these changes stay with this parse.
    ctxt->sax->entityDecl = DropEntityDecl;
    ctxt->sax->externalSubset = NoExternalSubset;
    ctxt->sax->resolveEntity = NoResolveEntity;
    // No XML_PARSE_NOENT (no substitution), no DTDLOAD/DTDATTR/DTDVALID, no XINCLUDE, no HUGE (the
    // parser's own limits on depth and text length stay on).
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr doc =
        xml.ctxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
    // A returned tree counts only when the parse was well-formed and the tree has a root element.
    if (!doc || !ctxt->wellFormed || !xml.docGetRootElement(doc)) {
        std::string message = "niepoprawny dokument XML";
        if (const xmlError* error = xml.ctxtGetLastError(ctxt); error && error->message) {
            std::string why = error->message;
            // Trailing newlines and blanks of libxml2's message are dropped before the line number
            // and text are appended.
            while (!why.empty() && (why.back() == '\n' || why.back() == ' '))
                why.pop_back();
            message += " (wiersz " + std::to_string(error->line) + "): " + why;
        }
        // Both the partial tree and the context are freed before throwing; doc_ stays null from
        // Clear.
        if (doc)
            xml.freeDoc(doc);
        xml.freeParserCtxt(ctxt);
        throw EXmlParseError(message);
    }
    // On success only the context is freed; the tree is owned by doc_ until Clear.
    xml.freeParserCtxt(ctxt);
    doc_ = doc;
}

TXmlElement TXmlDocument::DocumentElement() const {
    return TXmlElement(doc_ ? Libxml().docGetRootElement(doc_) : nullptr);
}

TXmlElement TXmlDocument::TopLevel(std::string_view name) const {
    if (!doc_)
        return {};
    // A well-formed document has one top-level element, and other top-level nodes are skipped. The
    // result is therefore the document element when its name matches, else null.
    for (xmlNode* n = FirstElement(doc_->children); n; n = FirstElement(n->next))
        if (NameOf(n) == name)
            return TXmlElement(n);
    return {};
}

std::string TXmlDocument::Xml() const {
    if (!doc_)
        return {};
    xmlChar* mem = nullptr;
    int size = 0;
    const XmlLibrary& xml = Libxml();
    // Serialised in UTF-8 whatever the source encoding, with format 0 so no indentation is added.
    xml.docDumpFormatMemoryEnc(doc_, &mem, &size, "UTF-8", 0);
    if (!mem)
        throw std::bad_alloc();
    std::string text(reinterpret_cast<const char*>(mem), static_cast<std::size_t>(size));
    (*xml.freeMemory)(mem);
    return text;
}

// ---- conversions --------------------------------------------------------------------------------

std::int32_t TextToInt32(std::string_view text, std::string_view what) {
    return TextToInteger<std::int32_t>(text, what);
}

std::int64_t TextToInt64(std::string_view text, std::string_view what) {
    return TextToInteger<std::int64_t>(text, what);
}

double TextToFloat(std::string_view text, std::string_view what) {
    std::string s(Trim(text));
    // Every comma turns into a point, so "1,5" reads as 1.5, while "1,000.5" becomes "1.000.5" and
    // is refused.
    for (char& c : s)
        if (c == ',')
            c = '.';
    std::string_view digits = s;
    double value = 0;
    bool ok = DropPlus(digits) && !digits.empty();
    if (ok) {
        auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
        // Infinity and NaN spellings that from_chars accepts are refused by isfinite, and "1e400"
        // fails as out of range.
        ok = ec == std::errc() && end == digits.data() + digits.size() && std::isfinite(value);
    }
    if (!ok)
        throw ETextConvertError(Quoted(text) + " nie jest poprawną liczbą (" + std::string(what) + ")");
    return value;
}

bool TextToBool(std::string_view text, std::string_view what) {
    std::string_view s = Trim(text);
    const std::string lower = AsciiLower(s);
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    try {
        // Any other text is read as a number: "0" and "0,0" are false and "2.5" is true. A
        // non-number gets a message about a Boolean instead.
        return TextToFloat(s, what) != 0;
    } catch (const ETextConvertError&) {
        throw ETextConvertError(Quoted(text) + " nie jest poprawną wartością logiczną (" + std::string(what) +
                                ")");
    }
}

// ---- Base64 -------------------------------------------------------------------------------------

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string DecodeBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=')
            break;
        else
            continue;
        // Each alphabet character adds six bits; four of them fill 24 bits, which are emitted as
        // three bytes.
        group = (group << 6) | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<char>(group >> 16));
            out.push_back(static_cast<char>(group >> 8));
            out.push_back(static_cast<char>(group));
            group = 0;
            count = 0;
        }
    }
    // A tail of two characters holds 12 bits, one byte plus 4 padding bits; three characters hold
    // 18 bits, two bytes plus 2, and the char cast keeps the low 8 of each shift. For "TQ", group
    // = 19 × 64 + 16 = 1232, and 1232 >> 4 gives byte 77. A single leftover character (6 bits)
    // yields nothing.
    if (count == 2) {
        out.push_back(static_cast<char>(group >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<char>(group >> 10));
        out.push_back(static_cast<char>(group >> 2));
    }
    return out;
}

std::string EncodeBase64(std::string_view bytes) {
    std::string out;
    // Four output characters per started group of three bytes: 4 bytes reserve (4 + 2) / 3 × 4 =
    // 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto byte = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t g = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += {kAlphabet[g >> 18], kAlphabet[(g >> 12) & 63], kAlphabet[(g >> 6) & 63], kAlphabet[g & 63]};
    }
    // One byte left gives two characters and "==", while two bytes give three characters and "=".
    if (bytes.size() - i == 1) {
        std::uint32_t g = byte(i) << 16;
        out += {kAlphabet[g >> 18], kAlphabet[(g >> 12) & 63], '=', '='};
    } else if (bytes.size() - i == 2) {
        std::uint32_t g = byte(i) << 16 | byte(i + 1) << 8;
        out += {kAlphabet[g >> 18], kAlphabet[(g >> 12) & 63], kAlphabet[(g >> 6) & 63], '='};
    }
    return out;
}

} // namespace subvane
