#pragma once

#include "Catalogue.h"
#include "Form.h"
#include "State.h"

#include <cstdint>
#include <string>

namespace subvane::devserver {

struct TApiContext {
    const TCatalogue& catalogue;
    TState& state;
    std::string baseUrl;        // "http://127.0.0.1:PORT", for addresses on this server
    std::string newestVersion;  // overrides the catalogue's newest version when set
    std::uint32_t withheld = 0; // mode bits whose parts are left out of the answer (a fault asked for)
};

// The XML answer of the API script to one request: one child of "result" per requested operation.
// A request without a usable "mode" gets a top-level "error" and nothing else. Throws
// std::runtime_error when the devserver itself fails (it cannot pack an archive).
std::string ApiAnswer(const TForm& form, const TApiContext& context);

} // namespace subvane::devserver
