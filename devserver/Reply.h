#pragma once

#include "Form.h"
#include "Options.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace httplib {
struct Response;
}

namespace subvane::devserver {

// One answer, before it goes out.
struct TReply {
    int status = 200;
    std::string contentType;
    std::string body;
    std::string fault;    // empty, or which fault this answer carries (for the log)
    bool drop = false;    // send the headers and half the body, then close the connection
    int blockDelayMs = 0; // send the body in blocks of kPacedBlockBytes, this long apart
    int delayMs = 0;      // wait this long (beside --delay-ms) before the answer goes out
    bool gzip = false;    // compress the answer (as --gzip does for every one)
};

inline constexpr std::size_t kPacedBlockBytes = 16 * 1024;

// What happens to one API request.
struct TApiFault {
    bool fails = false; // answered by FailedAnswer(failKind) instead of the service's answer
    TFailKind failKind = TFailKind::Drop;
    std::uint32_t withheld = 0; // the parts (mode bits) left out of the answer
    int delayMs = 0;
    bool gzip = false;
    std::string name; // for the log; empty when the request is answered as it should be
};

// The longest delay a random fault draws: beyond the 2 s read time-out a soak sets, so that some
// attempts time out and most only wait.
inline constexpr int kRandomDelayMaxMs = 2500;

// Applies the faults a test asked for to the answers.
class TFaultPlan {
public:
    explicit TFaultPlan(const TFaults& faults) : faults_(faults) {}

    // Counts one API request and says what happens to it: the first N fail as --fail-kind says; with
    // --random-faults every later one draws its fault from the seed, its fields and how many requests
    // with the same fields came before it. So the k-th request about a video meets the same fault in
    // every run with that seed, however the requests about other videos interleave with it.
    TApiFault NextApiRequest(const TForm& form);
    // The failed answer of an API request.
    static TReply FailedAnswer(TFailKind kind);
    // Waits the answer delay, then hands the answer to the HTTP server (compressed when asked).
    void Send(TReply reply, httplib::Response& response) const;
    // The server stops: answers still waiting their delay go out at once, so that it ends quickly.
    void Stop();

private:
    TFaults faults_;
    std::atomic<long long> apiRequests_{0};
    std::mutex drawMutex_;
    std::map<std::uint64_t, std::uint64_t> drawnFor_; // by the fields' hash: requests so far
    mutable std::mutex mutex_;
    mutable std::condition_variable stopped_;
    bool stopping_ = false;
};

// Bytes compressed in the gzip format.
std::string Gzip(const std::string& bytes);

} // namespace subvane::devserver
