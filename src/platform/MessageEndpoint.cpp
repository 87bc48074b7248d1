#include "platform/MessageEndpoint.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace subvane {
namespace {

constexpr std::uint32_t kMagic = 0x314D5653; // "SVM1"
constexpr int kPeerTimeoutMs = 5000;         // a peer that stops half-way is dropped after this

struct Header {
    std::uint32_t magic;
    std::uint32_t dwData;
    std::uint32_t from;
    std::uint32_t length;
};

std::string SocketPath(TWindowHandle handle) {
    return (RuntimeFolder() / ("hwnd-" + std::to_string(handle) + ".sock")).string();
}

std::string ClassLink(const std::string& className) {
    if (className.empty() || className.find('/') != std::string::npos ||
        className.find("..") != std::string::npos)
        throw std::invalid_argument("Niedozwolona nazwa klasy okna: " + className);
    return (RuntimeFolder() / ("class-" + className + ".sock")).string();
}

sockaddr_un Address(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        throw std::runtime_error("Ścieżka gniazda jest za długa: " + path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return addr;
}

TWindowHandle NewHandle() {
    static std::atomic<std::uint32_t> counter{0};
    // Process ids fit in 22 bits: the handle stays unique among the user's processes.
    return (static_cast<std::uint32_t>(::getpid()) << 8) | (counter++ & 0xFF);
}

// Waits until `fd` is ready for `events`, the deadline passes or a stop is requested (seen within
// 50 ms).
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline,
             const std::stop_token& stop) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0 || stop.stop_requested())
            return false;
        if (stop.stop_possible())
            left = std::min(left, std::chrono::milliseconds(50));
        pollfd p{fd, events, 0};
        int rc = ::poll(&p, 1, static_cast<int>(left.count()));
        if (rc > 0)
            return true;
        if (rc < 0 && errno != EINTR)
            return false;
    }
}

bool ReadAll(int fd, void* data, std::size_t size, std::chrono::steady_clock::time_point deadline,
             const std::stop_token& stop = {}) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        if (!WaitFor(fd, POLLIN, deadline, stop))
            return false;
        ssize_t n = ::recv(fd, p, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int Connect(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un addr = Address(path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The endpoints of this process by handle.
std::mutex gEndpointsMutex;
std::map<TWindowHandle, TMessageEndpoint*> gEndpoints;

bool PeerIsSameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

} // namespace

TMessageEndpoint::TMessageEndpoint(Handler handler, const std::string& className, TServing serving)
    : handler_(std::move(handler)), handle_(NewHandle()), socketPath_(SocketPath(handle_)) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (listener_ < 0 || wake_ < 0)
        throw std::runtime_error(std::string("Nie można utworzyć gniazda: ") + std::strerror(errno));
    ::unlink(socketPath_.c_str()); // left behind by an earlier process that had this number
    sockaddr_un addr = Address(socketPath_);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0) {
        int err = errno;
        ::close(listener_);
        ::close(wake_);
        throw std::runtime_error("Nie można nasłuchiwać na " + socketPath_ + ": " + std::strerror(err));
    }
    if (!className.empty()) {
        // Point the class name at this endpoint in one step, replacing a stale one.
        classLink_ = ClassLink(className);
        std::string temp = classLink_ + "." + std::to_string(handle_);
        ::unlink(temp.c_str());
        if (::symlink(socketPath_.c_str(), temp.c_str()) != 0 ||
            ::rename(temp.c_str(), classLink_.c_str()) != 0)
            classLink_.clear();
    }
    if (serving == TServing::OwnThread) {
        thread_ = std::thread([this] { Serve(); });
        servingThread_ = thread_.get_id();
    } else {
        ::fcntl(listener_, F_SETFL, ::fcntl(listener_, F_GETFL) | O_NONBLOCK);
        servingThread_ = std::this_thread::get_id();
    }
    std::lock_guard lock(gEndpointsMutex);
    gEndpoints[handle_] = this;
}

TMessageEndpoint::~TMessageEndpoint() {
    {
        std::lock_guard lock(gEndpointsMutex);
        gEndpoints.erase(handle_);
    }
    stopping_ = true;
    std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
    if (thread_.joinable())
        thread_.join();
    if (!classLink_.empty()) {
        char target[512];
        ssize_t n = ::readlink(classLink_.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == socketPath_)
            ::unlink(classLink_.c_str()); // still ours, not a newer instance's
    }
    ::unlink(socketPath_.c_str());
    ::close(listener_);
    ::close(wake_);
}

void TMessageEndpoint::Serve() {
    while (!stopping_) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        if (stopping_)
            break;
        if (!(fds[0].revents & POLLIN))
            continue;
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        if (PeerIsSameUser(client))
            Answer(client);
        ::close(client);
    }
}

void TMessageEndpoint::ServePending() {
    for (int client; (client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        if (PeerIsSameUser(client))
            Answer(client);
        ::close(client);
    }
}

void TMessageEndpoint::Answer(int client) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPeerTimeoutMs);
    Header header{};
    if (!ReadAll(client, &header, sizeof header, deadline) || header.magic != kMagic ||
        header.length > kMaxMessageBytes)
        return;
    std::string bytes(header.length, '\0');
    if (!ReadAll(client, bytes.data(), bytes.size(), deadline))
        return;
    std::int32_t answer = handler_(header.dwData, header.from, bytes);
    WriteAll(client, &answer, sizeof answer);
}

TWindowHandle FindWindowEndpoint(const std::string& className) {
    std::string link = ClassLink(className);
    char target[512];
    ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0)
        return 0;
    std::string path(target, static_cast<std::size_t>(n));
    int fd = Connect(path); // a stale link of a process that died names a dead socket
    if (fd < 0)
        return 0;
    ::close(fd);
    auto name = std::filesystem::path(path).filename().string(); // "hwnd-<n>.sock"
    try {
        return static_cast<TWindowHandle>(std::stoul(name.substr(5)));
    } catch (const std::exception&) {
        return 0;
    }
}

std::optional<std::int32_t> SendDataMessage(TWindowHandle to, std::uint32_t dwData, std::string_view bytes,
                                            TWindowHandle from, int timeoutMs, std::stop_token stop) {
    if (to == 0 || bytes.size() > kMaxMessageBytes)
        return std::nullopt;
    TMessageEndpoint::Handler direct;
    {
        std::lock_guard lock(gEndpointsMutex);
        if (auto it = gEndpoints.find(to);
            it != gEndpoints.end() && it->second->servingThread_ == std::this_thread::get_id())
            direct = it->second->handler_; // a copy: the handler may end its own endpoint
    }
    if (direct)
        return direct(dwData, from, bytes);
    int fd = Connect(SocketPath(to));
    if (fd < 0)
        return std::nullopt;
    Header header{kMagic, dwData, from, static_cast<std::uint32_t>(bytes.size())};
    std::int32_t answer = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool ok = PeerIsSameUser(fd) && WriteAll(fd, &header, sizeof header) &&
              WriteAll(fd, bytes.data(), bytes.size()) && ReadAll(fd, &answer, sizeof answer, deadline, stop);
    ::close(fd);
    return ok ? std::optional(answer) : std::nullopt;
}

} // namespace subvane
