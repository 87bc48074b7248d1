#pragma once

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace subvane::test {

// An answer of the devserver, parsed, asked with XPath.
class TXmlQuery {
public:
    explicit TXmlQuery(const std::string& xml)
        : doc_(
              xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "answer.xml", nullptr, XML_PARSE_NONET),
              xmlFreeDoc) {
        if (!doc_)
            throw std::runtime_error("not well-formed XML: " + xml.substr(0, 200));
    }

    // The texts of every node the path selects, in document order.
    std::vector<std::string> All(const std::string& path) const {
        std::vector<std::string> texts;
        std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(
            xmlXPathNewContext(doc_.get()), xmlXPathFreeContext);
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> found(
            xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path.c_str()), context.get()),
            xmlXPathFreeObject);
        if (!found || !found->nodesetval)
            return texts;
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
            texts.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            xmlFree(text);
        }
        return texts;
    }
    // The text of the first node the path selects; "(none)" when it selects nothing.
    std::string Text(const std::string& path) const {
        auto texts = All(path);
        return texts.empty() ? "(none)" : texts.front();
    }
    std::size_t Count(const std::string& path) const { return All(path).size(); }

private:
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc_;
};

} // namespace subvane::test
