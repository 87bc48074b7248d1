// The service client: reading the answer. Each operation reads its own part (ApiOperations.cpp); the
// answer's result and the service's message are read here.
#include "service/ApiOperations.h"
#include "service/ApiSubvane.h"

namespace subvane {

const TBrokenPart* TApiSubvane::BrokenPart(std::int32_t mode) const {
    for (const auto& broken : BrokenParts)
        if (broken.mode == mode)
            return &broken;
    return nullptr;
}

bool TApiSubvane::ReadAnswer(const std::string& body) {
    TXmlDocument answer;
    try {
        answer.LoadFromBytes(body);
    } catch (const EXmlParseError&) {
        return false;
    }

    bool success = false;
    const TXmlElement result = answer.TopLevel("result");
    if (result) {
        result.ReadText("response_time", ResponseTime);
        success = true;
        if (result.ReadText("error", ResponseError))
            success = false;
    }

    // Each part asked for. Without "result" only the records that take the whole answer are made (and
    // find nothing in it).
    const TAnswer parts{answer, result};
    for (const TApiOperation& operation : ApiOperations())
        if (Mode(operation.bit) && operation.read)
            operation.read(*this, parts);
    if (const TXmlElement message = result.Child("additional_message")) {
        AdditionalMessage.Available = false;
        if (const TXmlElement location = message.Child("location")) {
            AdditionalMessage.UrlLocation = location.Text();
            AdditionalMessage.Available = IsMessageAddress(AdditionalMessage.UrlLocation);
        }
        message.ReadInt32("runs", AdditionalMessage.RequiredRuns);
        message.ReadInt32("installed_after", AdditionalMessage.RequiredDays);
    }
    return success;
}

} // namespace subvane
