#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace subvane::devserver {

// How the first API requests fail when a test asks for it.
enum class TFailKind {
    Drop,    // the answer's headers and half its body, then the connection is closed
    Http500, // HTTP status 500 with a short page
};

// How every bonus-game download fails when a test asks for it.
enum class TGameFault {
    None,
    Drop,     // the headers and half the file, then the connection is closed
    NotFound, // HTTP status 404
};

// Faults a test can ask for, to see how the program copes with a bad service.
struct TFaults {
    int failFirst = 0; // the first N API requests fail
    TFailKind failKind = TFailKind::Drop;
    int delayMs = 0;   // every answer waits this long before it goes out
    bool gzip = false; // every answer is sent gzip-compressed
    TGameFault gameFault = TGameFault::None;
    int gameDelayMs = 0; // a game file goes out in blocks this long apart
    // Every API request after the first N draws a fault of its own from this seed (see TFaultPlan).
    std::optional<std::uint64_t> randomSeed;
};

// The port the program's default settings talk to ("adres_api").
inline constexpr int kDefaultPort = 8731;
// Bounds of the numbers accepted on the command line.
inline constexpr int kMaxFailFirst = 1'000'000;
inline constexpr int kMaxDelayMs = 600'000;
inline constexpr int kMaxFilmUnits = 100'000;

struct TOptions {
    int port = kDefaultPort;         // 0 picks a free port
    std::filesystem::path catalogue; // empty: the sample catalogue of the source tree
    std::filesystem::path state;     // empty: a temporary folder removed at exit
    std::filesystem::path log;       // empty: standard error
    std::string newestVersion;       // empty: the catalogue's
    std::string addAccount;          // non-empty: store this account (password from stdin) and exit
    int filmUnits = 0;               // not 0: every video the catalogue lacks is a film (GenerateFilms)
    TFaults faults;
    bool help = false;
};

// Throws std::invalid_argument with a message for the user on anything it does not understand.
TOptions ParseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

} // namespace subvane::devserver
