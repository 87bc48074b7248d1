#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace subvane::gamedownloader {

// The largest installer accepted; a larger answer fails the download.
inline constexpr std::int64_t kMaxInstallerBytes = std::int64_t{4} << 30;
// How long the server may take to accept the connection, and to send anything at all while the
// file comes.
inline constexpr long kConnectTimeoutSeconds = 20;
inline constexpr long kStallTimeoutSeconds = 60;
// Redirects followed (http and https only).
inline constexpr long kMaxRedirects = 10;

// What the window shows of a download: the progress bar's maximum and position and the status line.
struct TDownloadProgress {
    std::int64_t DownloadFileSize = 0; // expected size; 0 while it is not known
    std::int64_t DownloadedFileSize = 0;
    std::string StatusText;
};

enum class TDownloadOutcome {
    Downloaded,     // the whole file came with status 200 and now has the installer's name
    Cancelled,      // Terminate was called
    Failed,         // no complete 200 answer, or the file could not be written; Error says why
    DigestMismatch, // the file is not the expected one and was removed
};

// Downloads one installer on a thread of its own into a temporary file beside `Filename`; only a
// complete answer with status 200 (and the expected SHA-256, when one is given) is renamed to
// `Filename`, replacing an older file. Anything else leaves no file behind.
class TThreadDownloadFile {
public:
    using TOnProgress = std::function<void(const TDownloadProgress&)>; // called on the download thread
    using TOnTerminate = std::function<void()>; // the thread's last act; the results are ready then

    // Creates the temporary file; throws std::runtime_error with a message for the user when it cannot.
    // `expectedSha256` is empty or 64 lower-case hexadecimal digits.
    TThreadDownloadFile(std::string URL, std::filesystem::path Filename, std::string expectedSha256,
                        TOnProgress onProgress, TOnTerminate onTerminate);
    // Asks the transfer to stop and waits for the thread.
    ~TThreadDownloadFile();
    TThreadDownloadFile(const TThreadDownloadFile&) = delete;
    TThreadDownloadFile& operator=(const TThreadDownloadFile&) = delete;

    void Start();
    // Asks the transfer to stop; it does within a second or at the next block received.
    void Terminate() { stopRequested_ = true; }
    void WaitFor();

    // The results, to be read once the thread has ended.
    TDownloadOutcome Outcome() const { return outcome_; }
    bool pobrano() const { return outcome_ == TDownloadOutcome::Downloaded; }
    bool anulowano() const { return outcome_ == TDownloadOutcome::Cancelled; }
    const std::string& Error() const { return error_; }
    const std::string& Sha256() const { return sha256_; }
    const std::string& EffectiveUrl() const { return effectiveUrl_; }
    const std::string& URL() const { return URL_; }
    const std::filesystem::path& Filename() const { return Filename_; }
    const std::filesystem::path& TemporaryFile() const { return temporary_; }

private:
    struct TTransfer; // one transfer's state, shared with the HTTP library's callbacks

    void Execute();
    void Finish(TTransfer& transfer, int curlCode);
    void Report();

    std::string URL_;
    std::filesystem::path Filename_;
    std::filesystem::path temporary_;
    std::string expectedSha256_;
    int FS = -1; // the temporary file
    TOnProgress onProgress_;
    TOnTerminate onTerminate_;
    TDownloadProgress progress_;
    std::atomic<bool> stopRequested_ = false;
    std::thread thread_;

    TDownloadOutcome outcome_ = TDownloadOutcome::Failed;
    std::string error_, sha256_, effectiveUrl_;
};

} // namespace subvane::gamedownloader
