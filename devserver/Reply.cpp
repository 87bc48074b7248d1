#include "Reply.h"

#include "ApiModes.h"

#include <algorithm>
#include <chrono>
#include <httplib.h>
#include <memory>
#include <stdexcept>
#include <zlib.h>

namespace subvane::devserver {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kNap = std::chrono::milliseconds(20);

// SplitMix64: a well-spread 64-bit number from any other.
std::uint64_t Mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The faults a random draw picks from, in percent.
enum class TRandomFault { None, Drop, Http500, Delay, Gzip, NoCover, NoAdvert, NoUpdate, NotFound };
constexpr struct {
    TRandomFault fault;
    int percent;
} kRandomFaults[] = {
    {TRandomFault::None, 28},    {TRandomFault::Drop, 8},     {TRandomFault::Http500, 8},
    {TRandomFault::Delay, 12},   {TRandomFault::Gzip, 12},    {TRandomFault::NoCover, 6},
    {TRandomFault::NoAdvert, 6}, {TRandomFault::NoUpdate, 6}, {TRandomFault::NotFound, 14},
};

// FNV-1a over every part's name and content.
std::uint64_t FieldsHash(const TForm& form) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    auto add = [&](const std::string& bytes) {
        for (unsigned char c : bytes)
            hash = (hash ^ c) * 0x100000001B3ull;
        hash = (hash ^ 0xFF) * 0x100000001B3ull; // the end of a string
    };
    for (const auto& part : form.Parts()) {
        add(part.name);
        add(part.content);
    }
    return hash;
}

TApiFault RandomFault(std::uint64_t draw) {
    int percent = static_cast<int>(draw % 100);
    TRandomFault fault = TRandomFault::None;
    for (const auto& f : kRandomFaults) {
        if (percent < f.percent) {
            fault = f.fault;
            break;
        }
        percent -= f.percent;
    }
    TApiFault result;
    switch (fault) {
    case TRandomFault::None:
        break;
    case TRandomFault::Drop:
        result = {true, TFailKind::Drop, 0, 0, false, "drop"};
        break;
    case TRandomFault::Http500:
        result = {true, TFailKind::Http500, 0, 0, false, "http500"};
        break;
    case TRandomFault::Delay: {
        const int ms = static_cast<int>((draw >> 32) % (kRandomDelayMaxMs + 1));
        result = {false, TFailKind::Drop, 0, ms, false, "delay " + std::to_string(ms) + " ms"};
        break;
    }
    case TRandomFault::Gzip:
        result = {false, TFailKind::Drop, 0, 0, true, "gzip"};
        break;
    case TRandomFault::NoCover:
        result = {false, TFailKind::Drop, kGetCover, 0, false, "no-cover"};
        break;
    case TRandomFault::NoAdvert:
        result = {false, TFailKind::Drop, kGetAdvert, 0, false, "no-advert"};
        break;
    case TRandomFault::NoUpdate:
        result = {false, TFailKind::Drop, kGetUpdateInfo, 0, false, "no-update"};
        break;
    case TRandomFault::NotFound:
        result = {false, TFailKind::Drop, kGetSubtitles, 0, false, "not-found"};
        break;
    }
    return result;
}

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

void TFaultPlan::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
}

TApiFault TFaultPlan::NextApiRequest(const TForm& form) {
    if (apiRequests_.fetch_add(1) < faults_.failFirst)
        return {
            true, faults_.failKind, 0, 0, false, faults_.failKind == TFailKind::Http500 ? "http500" : "drop"};
    if (!faults_.randomSeed)
        return {};
    const std::uint64_t fields = FieldsHash(form);
    std::uint64_t before = 0;
    {
        std::lock_guard lock(drawMutex_);
        before = drawnFor_[fields]++;
    }
    return RandomFault(Mix(*faults_.randomSeed ^ Mix(fields ^ Mix(before))));
}

TReply TFaultPlan::FailedAnswer(TFailKind kind) {
    if (kind == TFailKind::Http500)
        return {500, "text/html; charset=UTF-8",
                "<!DOCTYPE html>\n<html><body><h1>500 Internal Server Error</h1></body></html>\n", "http500",
                false};
    return {200, "text/xml; charset=UTF-8",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result>\n  "
            "<response_time>0</response_time>\n</result>\n",
            "drop", true};
}

void TFaultPlan::Send(TReply reply, httplib::Response& response) const {
    if (const int delayMs = faults_.delayMs + reply.delayMs; delayMs > 0) {
        std::unique_lock lock(mutex_);
        stopped_.wait_for(lock, std::chrono::milliseconds(delayMs), [this] { return stopping_; });
    }
    response.status = reply.status;
    if (faults_.gzip || reply.gzip) {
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
