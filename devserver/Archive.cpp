#include "Archive.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace subvane::devserver {

namespace fs = std::filesystem;

namespace {

// What the 7z command may print about an archive; more is cut off (its output is only searched).
constexpr std::size_t kMaxMessageBytes = 256 * 1024;
// All items of an archive together may hold this many times the bound of item 0.
constexpr std::uint64_t kMaxArchiveContentFactor = 4;

struct TRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    bool outCut = false; // stdout went beyond its bound and the program was stopped
};

// A folder only this process may enter, removed with its content at the end.
class TPrivateFolder {
public:
    TPrivateFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/subvane-devserver-7z-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw EArchiveError(EArchiveError::Kind::Failed, "nie można utworzyć katalogu tymczasowego");
        path_ = pattern;
    }
    ~TPrivateFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TPrivateFolder(const TPrivateFolder&) = delete;
    TPrivateFolder& operator=(const TPrivateFolder&) = delete;
    fs::path operator/(std::string_view name) const { return path_ / name; }

private:
    fs::path path_;
};

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw EArchiveError(EArchiveError::Kind::Failed, "nie można zapisać pliku tymczasowego");
}

// Both ends of a pipe, closed when done.
struct TPipe {
    int read = -1, write = -1;
    TPipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw EArchiveError(EArchiveError::Kind::Failed, "pipe failed");
        read = fds[0];
        write = fds[1];
    }
    ~TPipe() {
        CloseRead();
        CloseWrite();
    }
    TPipe(const TPipe&) = delete;
    TPipe& operator=(const TPipe&) = delete;
    void CloseRead() {
        if (read >= 0)
            ::close(std::exchange(read, -1));
    }
    void CloseWrite() {
        if (write >= 0)
            ::close(std::exchange(write, -1));
    }
};

// Runs 7z with `args`, feeding `input` to its standard input. Keeps at most `maxOut` bytes of its
// standard output; past that the program is stopped and `outCut` set.
TRun RunSevenZip(const std::vector<std::string>& args, std::string_view input, std::size_t maxOut) {
    TPipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write, 1);
    posix_spawn_file_actions_adddup2(&actions, err.write, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3); // no client connection lives on in 7z
    std::vector<char*> argv{const_cast<char*>("7z")};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawnp(&pid, "7z", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    in.CloseRead();
    out.CloseWrite();
    err.CloseWrite();
    if (rc != 0)
        throw EArchiveError(EArchiveError::Kind::Failed,
                            "nie można uruchomić programu 7z (pakiet p7zip-full): " +
                                std::string(std::strerror(rc)));
    // The password is a few bytes: the pipe takes it whole, even when 7z never reads it.
    (void)!::write(in.write, input.data(), input.size());
    in.CloseWrite();

    TRun run;
    std::array<pollfd, 2> fds{{{out.read, POLLIN, 0}, {err.read, POLLIN, 0}}};
    int open = 2;
    while (open > 0) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            ::kill(pid, SIGKILL); // nothing can read its output any more: it must not wait on it
            break;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                fds[i].fd = -1;
                --open;
                continue;
            }
            std::string& sink = i == 0 ? run.out : run.err;
            std::size_t bound = i == 0 ? maxOut : kMaxMessageBytes;
            std::size_t keep = std::min(static_cast<std::size_t>(n), bound - std::min(bound, sink.size()));
            sink.append(buffer, keep);
            if (i == 0 && keep < static_cast<std::size_t>(n) && !run.outCut) {
                run.outCut = true;
                ::kill(pid, SIGKILL);
            }
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string PasswordLine(std::string_view password) {
    return std::string(password) + "\n";
}

[[noreturn]] void ThrowOpenError(const TRun& run) {
    if (run.err.find("Wrong password") != std::string::npos)
        throw EArchiveError(EArchiveError::Kind::WrongPassword, "błędne hasło archiwum");
    throw EArchiveError(EArchiveError::Kind::Damaged, "to nie jest poprawne archiwum 7z");
}

struct TItem {
    bool folder = false;
    std::uint64_t size = 0;
};

// The items of a "7z l -slt" listing in index order: the blocks after the "----------" line.
std::vector<TItem> ListedItems(const std::string& listing) {
    std::vector<TItem> items;
    std::size_t at = listing.find("\n----------\n");
    if (at == std::string::npos)
        return items;
    std::size_t lineStart = at + 12;
    bool inBlock = false;
    while (lineStart < listing.size()) {
        std::size_t lineEnd = listing.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = listing.size();
        std::string_view line(listing.data() + lineStart, lineEnd - lineStart);
        if (line.starts_with("Path = ")) {
            items.emplace_back();
            inBlock = true;
        } else if (line.empty()) {
            inBlock = false;
        } else if (inBlock && line.starts_with("Size = ")) {
            items.back().size = std::strtoull(std::string(line.substr(7)).c_str(), nullptr, 10);
        } else if (inBlock && (line == "Folder = +" || line.starts_with("Attributes = D"))) {
            items.back().folder = true;
        }
        lineStart = lineEnd + 1;
    }
    return items;
}

} // namespace

std::string PackArchive(std::string_view itemName, std::string_view bytes, std::string_view password) {
    if (itemName.empty() || itemName.find('/') != std::string_view::npos || itemName == "." ||
        itemName == "..")
        throw EArchiveError(EArchiveError::Kind::Failed, "niedozwolona nazwa pliku w archiwum");
    TPrivateFolder folder;
    WriteFile(folder / itemName, bytes);
    fs::path archive = folder / "archive.7z";
    // "-p" without a value: 7z asks for the password and reads it from its standard input.
    TRun run =
        RunSevenZip({"a", "-t7z", "-bd", "-y", "-p", "--", archive.string(), (folder / itemName).string()},
                    PasswordLine(password), kMaxMessageBytes);
    if (run.exitCode != 0)
        throw EArchiveError(EArchiveError::Kind::Failed,
                            "7z nie spakował pliku (kod " + std::to_string(run.exitCode) + ")");
    std::ifstream in(archive, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ExtractFirstItem(std::string_view archive, std::string_view password, std::size_t maxSize) {
    TPrivateFolder folder;
    fs::path path = folder / "archive.7z";
    WriteFile(path, archive);
    // Without "-p" 7z asks for a password only when it needs one, and then reads it from stdin.
    TRun listing =
        RunSevenZip({"l", "-slt", "-bd", "--", path.string()}, PasswordLine(password), kMaxMessageBytes);
    if (listing.exitCode != 0)
        ThrowOpenError(listing);
    std::vector<TItem> items = ListedItems(listing.out);
    if (items.empty() || items.front().folder)
        throw EArchiveError(EArchiveError::Kind::Damaged, "archiwum nie zawiera pliku");
    if (items.front().size > maxSize)
        throw EArchiveError(EArchiveError::Kind::TooLarge,
                            "plik w archiwum jest większy niż " + std::to_string(maxSize) + " bajtów");
    std::uint64_t total = 0;
    for (const auto& item : items)
        total += item.size;
    if (total > kMaxArchiveContentFactor * maxSize)
        throw EArchiveError(EArchiveError::Kind::TooLarge, "archiwum zawiera za dużo danych");
    // "-so" writes every item in index order, so item 0 is the first bytes. 7z runs to its end: only
    // its exit status says that every item decrypted and matched its checksum.
    TRun extract = RunSevenZip({"x", "-so", "-bd", "--", path.string()}, PasswordLine(password),
                               static_cast<std::size_t>(total));
    if (extract.outCut)
        throw EArchiveError(EArchiveError::Kind::Damaged, "archiwum jest uszkodzone");
    if (extract.exitCode != 0)
        ThrowOpenError(extract);
    if (extract.out.size() != total)
        throw EArchiveError(EArchiveError::Kind::Damaged, "archiwum jest uszkodzone");
    extract.out.resize(static_cast<std::size_t>(items.front().size));
    return std::move(extract.out);
}

} // namespace subvane::devserver
