#include "XmlWriter.h"

#include "Text.h"

namespace subvane::devserver {

TXmlWriter::TXmlWriter() : out_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {}

void TXmlWriter::Indent() {
    out_.append(open_.size() * 2, ' ');
}

void TXmlWriter::Open(std::string_view name) {
    Indent();
    ((out_ += '<') += name) += ">\n";
    open_.emplace_back(name);
}

void TXmlWriter::Close() {
    if (open_.empty())
        return;
    std::string name = std::move(open_.back());
    open_.pop_back();
    Indent();
    ((out_ += "</") += name) += ">\n";
}

void TXmlWriter::Element(std::string_view name, std::string_view text) {
    Indent();
    ((out_ += '<') += name) += '>';
    out_ += XmlEscape(text);
    ((out_ += "</") += name) += ">\n";
}

void TXmlWriter::Base64Element(std::string_view name, std::string_view base64) {
    Indent();
    ((out_ += '<') += name) += '>';
    out_ += base64;
    ((out_ += "</") += name) += ">\n";
}

std::string TXmlWriter::Finish() {
    while (!open_.empty())
        Close();
    return std::move(out_);
}

} // namespace subvane::devserver
