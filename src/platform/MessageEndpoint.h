#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

namespace subvane {

// The number by which a window that receives messages is known to other programs.
using TWindowHandle = std::uint32_t;

// Largest message accepted; a command line or a download outcome is far smaller.
inline constexpr std::size_t kMaxMessageBytes = 1 << 20;

// A window's message endpoint: a Unix socket "hwnd-<handle>.sock" in RuntimeFolder(), optionally also
// reachable by a class name. Each message carries a number (dwData), the sender's handle and bytes;
// the sender waits for the handler's answer. Peers of another user are refused.
//
// Messages are taken one at a time, either by a thread of the endpoint's own (the handler runs there)
// or by the caller's event loop: it watches Descriptor() and calls ServePending() when it is readable,
// so the handler runs on the caller's thread (the windows receive their messages this way). A message
// sent from the thread that serves the endpoint is handed to the handler directly, as a window's own
// thread calls its window procedure: no socket, and no waiting for a loop that is busy sending.
class TMessageEndpoint {
public:
    using Handler =
        std::function<std::int32_t(std::uint32_t dwData, TWindowHandle from, std::string_view bytes)>;
    enum class TServing { OwnThread, CallersLoop };

    // Throws std::runtime_error when the socket cannot be created.
    explicit TMessageEndpoint(Handler handler, const std::string& className = {},
                              TServing serving = TServing::OwnThread);
    ~TMessageEndpoint();
    TMessageEndpoint(const TMessageEndpoint&) = delete;
    TMessageEndpoint& operator=(const TMessageEndpoint&) = delete;

    TWindowHandle Handle() const { return handle_; }

    // For TServing::CallersLoop: the descriptor to watch, and the call that answers what is waiting.
    int Descriptor() const { return listener_; }
    void ServePending();

private:
    void Serve();
    void Answer(int client);
    friend std::optional<std::int32_t> SendDataMessage(TWindowHandle, std::uint32_t, std::string_view,
                                                       TWindowHandle, int, std::stop_token);

    Handler handler_;
    std::thread::id servingThread_; // the caller's thread, or the endpoint's own
    TWindowHandle handle_ = 0;
    std::string socketPath_;
    std::string classLink_;
    int listener_ = -1;
    int wake_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// The handle of the endpoint registered under a class name that is listening now; 0 when none is.
TWindowHandle FindWindowEndpoint(const std::string& className);

// Sends one message and waits for the answer; nullopt when no endpoint of that handle answers
// within `timeoutMs`, or when `stop` is requested first. An endpoint of this process served by the
// calling thread answers at once.
std::optional<std::int32_t> SendDataMessage(TWindowHandle to, std::uint32_t dwData, std::string_view bytes,
                                            TWindowHandle from = 0, int timeoutMs = 30000,
                                            std::stop_token stop = {});

} // namespace subvane
