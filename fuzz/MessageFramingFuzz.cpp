// Any bytes sent to a message endpoint: the endpoint reads its frame (magic, dwData, sender, length,
// text) or drops the connection, answers at most once, and keeps serving the next peer.
#include "platform/MessageEndpoint.h"
#include "platform/Paths.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace subvane;

// Sends `bytes` as one peer and closes its sending side; returns how many answer bytes came back.
std::size_t SendRaw(const std::string& path, std::string_view bytes) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        std::abort(); // the endpoint stopped serving
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    char answer[16];
    std::size_t got = 0;
    for (ssize_t n; (n = ::recv(fd, answer, sizeof answer, 0)) > 0;)
        got += static_cast<std::size_t>(n);
    ::close(fd);
    return got;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<TMessageEndpoint> endpoint = [] {
        char folder[] = "/tmp/subvane-fuzz-XXXXXX";
        ::setenv("XDG_RUNTIME_DIR", ::mkdtemp(folder), 1);
        return std::make_unique<TMessageEndpoint>([](std::uint32_t, TWindowHandle, std::string_view text) {
            return static_cast<std::int32_t>(text.size());
        });
    }();
    static const std::string path =
        (RuntimeFolder() / ("hwnd-" + std::to_string(endpoint->Handle()) + ".sock")).string();
    const std::size_t answered = SendRaw(path, {reinterpret_cast<const char*>(data), size});
    if (answered != 0 && answered != sizeof(std::int32_t))
        std::abort(); // one 4-byte answer or none
    return 0;
}
