#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace subvane::devserver {

// Writes an XML answer as text, element by element, indented two spaces per level. Texts are escaped;
// element names are the devserver's own literals.
class TXmlWriter {
public:
    TXmlWriter(); // starts with the UTF-8 declaration

    void Open(std::string_view name);
    void Close();
    void Element(std::string_view name, std::string_view text);
    // A Base64 text that may span lines, written as it is (it needs no escaping).
    void Base64Element(std::string_view name, std::string_view base64);

    // The document; every element still open is closed.
    std::string Finish();

private:
    void Indent();

    std::string out_;
    std::vector<std::string> open_;
};

} // namespace subvane::devserver
