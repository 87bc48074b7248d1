#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct _xmlDoc;
struct _xmlNode;

namespace subvane {

// A document that could not be loaded: not well-formed, over the size bound, an unknown encoding.
class EXmlParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is not the number (or Boolean) it should be. The message names what was converted:
// for element texts the element's path, e.g. "result/movie/rating".
class ETextConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One element of a TXmlDocument, or none (a null handle, false in a condition). A handle does not own
// anything: it is valid while its document lives and is not loaded again. Every lookup on a null
// handle gives a null handle, so a path can be followed without checks: doc.TopLevel("result")
// .Child("movie").Child("title").
class TXmlElement {
public:
    TXmlElement() = default;
    explicit operator bool() const { return node_ != nullptr; }

    std::string Name() const;
    // "result/movie/rating": the names from the document element down to this one.
    std::string Path() const;

    // The first child element with exactly this name (case-sensitive), or null.
    TXmlElement Child(std::string_view name) const;
    // The first child element, and the next sibling element (other kinds of nodes are skipped).
    TXmlElement FirstChild() const;
    TXmlElement NextSibling() const;

    // The element's text in UTF-8: the text and CDATA of all its descendants in document order.
    // Entity references are never expanded (a reference the parser kept contributes nothing).
    std::string Text() const;

    // The text converted; ETextConvertError naming the element when it is not such a value.
    std::int32_t ToInt32() const;
    std::int64_t ToInt64() const;
    double ToFloat() const; // "." or "," as the decimal separator, whatever the locale
    bool ToBool() const;    // a number (non-zero is true) or "true" / "false" in any letter case

    // Record readers: when the child `name` exists, its text (converted) goes into `field` and the
    // result is true; when it does not, `field` keeps its value and the result is false.
    bool ReadText(std::string_view name, std::string& field) const;
    bool ReadInt32(std::string_view name, std::int32_t& field) const;
    bool ReadInt64(std::string_view name, std::int64_t& field) const;
    bool ReadFloat(std::string_view name, double& field) const;
    bool ReadBool(std::string_view name, bool& field) const;

private:
    friend class TXmlDocument;
    explicit TXmlElement(_xmlNode* node) : node_(node) {}
    _xmlNode* node_ = nullptr;
};

// An XML document over libxml2, for the service's answers. Loading never touches the network, never
// loads a DTD or an external entity, and never expands an entity (entity declarations are dropped,
// so a reference to one is an error, or, with an external subset, a reference that reads as
// nothing). Input over kMaxBytes is refused. The encoding is the one the document declares (UTF-8
// without a declaration): UTF-8, windows-1250 and ISO-8859-2 answers all load; texts read back in
// UTF-8.
class TXmlDocument {
public:
    static constexpr std::size_t kMaxBytes = std::size_t{16} << 20; // 16 MiB

    TXmlDocument() = default;
    // Loads `bytes` (throws EXmlParseError).
    explicit TXmlDocument(std::string_view bytes);
    ~TXmlDocument();
    TXmlDocument(TXmlDocument&& other) noexcept;
    TXmlDocument& operator=(TXmlDocument&& other) noexcept;
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;

    // Replaces the content with the document in `bytes`. Throws EXmlParseError (the document is then
    // empty) when the bytes are not a well-formed document or are too many.
    void LoadFromBytes(std::string_view bytes);
    void Clear();
    bool Empty() const { return doc_ == nullptr; }

    // The document element, or null for an empty document.
    TXmlElement DocumentElement() const;
    // The top-level element named `name` (the document element when its name matches), or null.
    TXmlElement TopLevel(std::string_view name) const;

    // The whole document as text: UTF-8 with an XML declaration saying so; empty for an empty document.
    std::string Xml() const;

private:
    _xmlDoc* doc_ = nullptr;
};

// Conversions of texts the way the records read them. `what` names the value in the error message.
// Decimal integers: optional blanks around, an optional sign, at least one digit, within range.
std::int32_t TextToInt32(std::string_view text, std::string_view what);
std::int64_t TextToInt64(std::string_view text, std::string_view what);
// A finite decimal number, "." or "," as the separator, an optional exponent.
double TextToFloat(std::string_view text, std::string_view what);
bool TextToBool(std::string_view text, std::string_view what);

// Base64 of RFC 4648 (standard alphabet, "=" padding), as pictures and archives travel inside answer
// elements. Decoding skips every character outside the alphabet (line breaks, blanks) and stops at
// the first "="; a lone trailing character is dropped.
std::string DecodeBase64(std::string_view text);
std::string EncodeBase64(std::string_view bytes);

} // namespace subvane
