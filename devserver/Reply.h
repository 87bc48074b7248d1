#pragma once

#include "Options.h"

#include <atomic>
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
};

inline constexpr std::size_t kPacedBlockBytes = 16 * 1024;

// Applies the faults a test asked for to the answers.
class TFaultPlan {
public:
    explicit TFaultPlan(const TFaults& faults) : faults_(faults) {}

    // Counts one API request; true while the first N have not all failed.
    bool NextApiRequestFails() { return apiRequests_.fetch_add(1) < faults_.failFirst; }
    // The failed answer of an API request.
    TReply FailedAnswer() const;
    // Waits the answer delay, then hands the answer to the HTTP server (compressed when asked).
    void Send(TReply reply, httplib::Response& response) const;

private:
    TFaults faults_;
    std::atomic<long long> apiRequests_{0};
};

// Bytes compressed in the gzip format.
std::string Gzip(const std::string& bytes);

} // namespace subvane::devserver
