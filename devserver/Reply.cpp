#include "Reply.h"

#include <algorithm>
#include <chrono>
#include <httplib.h>
#include <memory>
#include <stdexcept>
#include <thread>
#include <zlib.h>

namespace subvane::devserver {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kNap = std::chrono::milliseconds(20);

} // namespace

std::string Gzip(const std::string& bytes) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip failed");
    std::string out(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("gzip failed");
    return out;
}

TReply TFaultPlan::FailedAnswer() const {
    if (faults_.failKind == TFailKind::Http500)
        return {500, "text/html; charset=UTF-8",
                "<!DOCTYPE html>\n<html><body><h1>500 Internal Server Error</h1></body></html>\n", "http500",
                false};
    return {200, "text/xml; charset=UTF-8",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result>\n  "
            "<response_time>0</response_time>\n</result>\n",
            "drop", true};
}

void TFaultPlan::Send(TReply reply, httplib::Response& response) const {
    if (faults_.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(faults_.delayMs));
    response.status = reply.status;
    if (faults_.gzip) {
        reply.body = Gzip(reply.body);
        response.set_header("Content-Encoding", "gzip");
    }
    // A content provider with a known length: the HTTP library then sends the body as it is (it
    // would compress plain bodies on its own when the client accepts it), and a dropped answer can
    // stop half way.
    auto body = std::make_shared<std::string>(std::move(reply.body));
    std::size_t sendable = reply.drop ? body->size() / 2 : body->size();
    const auto pause = std::chrono::milliseconds(reply.blockDelayMs);
    const std::size_t block = reply.blockDelayMs > 0 ? kPacedBlockBytes : body->size();
    auto nextBlock = std::make_shared<Clock::time_point>(Clock::now()); // the first block at once
    response.set_content_provider(
        body->size(), reply.contentType,
        [body, sendable, pause, block, nextBlock](std::size_t offset, std::size_t length,
                                                  httplib::DataSink& sink) {
            if (offset >= sendable)
                return false; // ends the connection in the middle of the answer
            auto now = Clock::now();
            if (now < *nextBlock) {
                // Short naps: the server looks for its stop between two calls.
                std::this_thread::sleep_for(std::min<Clock::duration>(*nextBlock - now, kNap));
                return true;
            }
            sink.write(body->data() + offset, std::min({length, sendable - offset, block}));
            *nextBlock = now + pause;
            return true;
        });
}

} // namespace subvane::devserver
