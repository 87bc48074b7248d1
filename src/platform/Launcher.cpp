#include "platform/Launcher.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace subvane {

namespace {

// The program's file as execvp would find it (a name with "/" as it stands); empty when there is none.
std::string FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos)
        return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        const auto colon = folders.find(':');
        std::string folder(folders.substr(0, colon));
        folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace

bool StartDetached(const std::vector<std::string>& argv) {
    if (argv.empty())
        return false;
    // Everything the children need is made here: after fork only async-signal-safe calls may run.
    const std::string program = FindProgram(argv[0]);
    if (program.empty())
        return false;
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int failed[2]; // the grandchild's errno when its exec fails; closed unread when it succeeds
    if (::pipe2(failed, O_CLOEXEC) != 0)
        return false;
    // A double fork: the program is the child of a child that ends at once, so the system adopts and
    // reaps it, and nothing of this process has to wait for it (no thread, no SIGCHLD handler).
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(failed[0]);
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid(); // not ended with the program's terminal
            const int input = ::open("/dev/null", O_RDONLY);
            if (input >= 0 && input != 0) {
                ::dup2(input, 0);
                ::close(input);
            }
            ::execv(program.c_str(), args.data());
            const int error = errno;
            [[maybe_unused]] const auto written = ::write(failed[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(failed[1]);
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = ::read(failed[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(failed[0]);
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

bool IsWebAddress(std::string_view url) {
    auto startsNoCase = [&](std::string_view prefix) {
        if (url.size() <= prefix.size())
            return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        return true;
    };
    return startsNoCase("http://") || startsNoCase("https://");
}

bool OpenUrl(const std::string& url) {
    return IsWebAddress(url) && StartDetached({"xdg-open", url});
}

bool OpenPath(const std::string& path) {
    if (path.empty())
        return false;
    // Absolute, so that a name starting with "-" is never taken for an option.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return !ec && StartDetached({"xdg-open", absolute.string()});
}

std::string MailtoUrl(std::string_view address, std::string_view subject) {
    auto at = address.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size() ||
        address.find('@', at + 1) != std::string_view::npos)
        return {};
    for (char c : address) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '@' ||
                     c == '.' || c == '-' || c == '_' || c == '+';
        if (!plain)
            return {};
    }
    return "mailto:" + std::string(address) + "?subject=" + PercentEncode(subject);
}

std::string PercentEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

} // namespace subvane
