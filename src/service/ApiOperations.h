#pragma once

#include "platform/HttpClient.h"
#include "platform/XmlDocument.h"
#include "service/ApiSubvane.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace subvane {

// The fields of a request, in the order they go out.
class TRequestFields {
public:
    void Text(std::string name, std::string value) {
        fields_.push_back({std::move(name), std::move(value), {}, {}});
    }
    // The packed subtitles of an upload.
    void Archive(const std::string& id, const std::string& archive) {
        fields_.push_back({"subtitles", archive, id + ".zip", "subtitles/zip; charset=utf-8"});
    }
    std::vector<THttpFormField> Take() { return std::move(fields_); }

private:
    std::vector<THttpFormField> fields_;
};

// An answer as an operation reads its part of it: the whole document and its "result" element
// (an empty element when the answer has none).
struct TAnswer {
    const TXmlDocument& document;
    const TXmlElement& result;
};

// One operation of the service: the bit that asks for it, the fields it adds to a request and the
// reading of its part of the answer. An operation that sends nothing but its bit has no `fields`; one
// the service answers with nothing of its own has no `read`.
struct TApiOperation {
    std::int32_t bit;
    void (*fields)(const TApiSubvane& api, TRequestFields& request);
    void (*read)(TApiSubvane& api, const TAnswer& answer);
};

// Every operation, in the order their fields go out (which is not the order of the bits). The answer's
// parts are read in the same order.
std::span<const TApiOperation> ApiOperations();

} // namespace subvane
