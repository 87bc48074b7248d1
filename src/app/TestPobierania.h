#pragma once

#include <stop_token>

namespace subvane {

// The service id of a video for which the service always holds Polish subtitles.
inline constexpr const char* kTestoweNapisyId = "4e629e72f54d613275d0d03fcfceee88";

// Asks the service for those subtitles: true when it answered and sent them. Any failure (no
// connection, a server error, no subtitles) is the same negative result. Blocks for as long as the
// service client's time-outs allow, or until a stop is requested (within a second); meant for a
// thread of its own.
bool TestPobieraniaNapisow(std::stop_token stop = {});

} // namespace subvane
