/*
 * Downloads one file with libcurl on a thread of its own. The constructor creates a uniquely named
 * temporary file, and Start runs Execute on the new thread, where curl calls TTransfer::OnData for
 * each block of the body and OnProgress about once a second. OnData writes and hashes each block
 * and reports progress; Finish then closes the file, picks the outcome, renames or removes the
 * file and reports once more. Terminate only sets the atomic stopRequested_, which both callbacks
 * poll.
 */
#include "gamedownloader/ThreadDownloadFile.h"

#include "gamedownloader/Sha256.h"
#include "gamedownloader/StatusTexts.h"

#include <cerrno>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unistd.h>

namespace subvane::gamedownloader {

namespace fs = std::filesystem;

namespace {

// Why a transfer failed, in words for the status line.
std::string Describe(CURLcode code) {
    // Maps the codes a user is likely to meet to short texts; any other code uses curl's own
    // message.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return "nie można połączyć się z serwerem";
    case CURLE_OPERATION_TIMEDOUT:
        return "serwer nie odpowiada";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return "połączenie zostało przerwane przed końcem pliku";
    case CURLE_TOO_MANY_REDIRECTS:
        return "za dużo przekierowań";
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "serwer przekierował pod adres inny niż http lub https";
    case CURLE_URL_MALFORMAT:
        return "błędny adres serwera";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return std::string("nie można nawiązać bezpiecznego połączenia (") + curl_easy_strerror(code) + ")";
    default:
        return curl_easy_strerror(code);
    }
}

// Loops because write may take only part of the data; a call interrupted by a signal is retried,
// and a return of 0 counts as failure so the loop cannot spin.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

} // namespace

struct TThreadDownloadFile::TTransfer {
    TThreadDownloadFile& owner;
    CURL* curl = nullptr;
    TSha256 sha;
    bool begun = false;
    long status = 0;
    std::int64_t announced = -1; // -1: the answer gave no size
    std::int64_t received = 0;
    bool cancelled = false;
    bool tooLarge = false;
    int writeErrno = 0;

    // The answer's body begins: only a 200 is taken.
    bool Begin() {
        // Runs from the first OnData call, once the headers are in; a refusal makes OnData return
        // 0, so curl stops with a write error while status keeps the real code for Finish.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200)
            return false;
        curl_off_t length = -1;
        // curl gives -1 when the answer announces no length, which leaves the progress maximum at
        // 0, a busy bar in the window.
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        announced = length;
        if (announced > kMaxInstallerBytes) {
            tooLarge = true;
            return false;
        }
        begun = true;
        owner.progress_ = {announced > 0 ? announced : 0, 0, kRozpoczynamPobieranie};
        owner.Report();
        return true;
    }

    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<TTransfer*>(user);
        const std::size_t bytes = size * count;
        // Any return other than bytes makes curl abort; a refused status is seen before a stop or
        // the size limit.
        if (!t.begun && !t.Begin())
            return 0;
        if (t.owner.stopRequested_) {
            t.cancelled = true;
            return 0;
        }
        // Counts what would arrive with this block: 10 bytes short of the 4 GiB limit, a 16 KiB
        // block is refused unwritten.
        if (t.received + static_cast<std::int64_t>(bytes) > kMaxInstallerBytes) {
            t.tooLarge = true;
            return 0;
        }
        if (!WriteAll(t.owner.FS, data, bytes)) {
            t.writeErrno = errno;
            return 0;
        }
        t.sha.Update(data, bytes);
        t.received += static_cast<std::int64_t>(bytes);
        TDownloadProgress& progress = t.owner.progress_;
        progress.DownloadedFileSize = t.received;
        progress.StatusText = ProgressText(t.received, progress.DownloadFileSize);
        t.owner.Report();
        return bytes;
    }

    // Runs about once a second even while nothing arrives, so a stop is seen before the first data.
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto& t = *static_cast<TTransfer*>(user);
        if (t.owner.stopRequested_) {
            t.cancelled = true;
            // A non-zero return aborts the transfer, and cancelled makes Finish report a cancel
            // rather than an error.
            return 1;
        }
        return 0;
    }
};

TThreadDownloadFile::TThreadDownloadFile(std::string URL, fs::path Filename, std::string expectedSha256,
                                         TOnProgress onProgress, TOnTerminate onTerminate)
    : URL_(std::move(URL)), Filename_(std::move(Filename)), expectedSha256_(std::move(expectedSha256)),
      onProgress_(std::move(onProgress)), onTerminate_(std::move(onTerminate)) {
    // A name of its own for every download: one that winds down after a cancel never shares a file
    // with the next.
    std::string pattern = Filename_.string() + ".XXXXXX.part";
    // The six X's are replaced in place by unique characters while the five-character ".part"
    // suffix is kept, so pattern then holds the real name.
    FS = ::mkostemps(pattern.data(), 5, O_CLOEXEC);
    if (FS < 0)
        throw std::runtime_error("Nie można utworzyć pliku " + Filename_.string() + ": " +
                                 std::strerror(errno));
    temporary_ = pattern;
}

// Finish and Execute's catch both set FS to -1, so a descriptor still open here means Execute
// never ran.
TThreadDownloadFile::~TThreadDownloadFile() {
    Terminate();
    WaitFor();
    if (FS >= 0) { // never started
        ::close(FS);
        ::unlink(temporary_.c_str());
    }
}

void TThreadDownloadFile::Start() {
    thread_ = std::thread([this] {
        Execute();
        if (onTerminate_)
            onTerminate_();
    });
}

void TThreadDownloadFile::WaitFor() {
    if (thread_.joinable())
        thread_.join();
}

void TThreadDownloadFile::Report() {
    if (onProgress_)
        onProgress_(progress_);
}

void TThreadDownloadFile::Execute() {
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    try {
        std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
        if (!curl)
            throw std::runtime_error("nie można utworzyć połączenia");
        TTransfer transfer{*this, curl.get()};
        CURL* c = curl.get();
        curl_easy_setopt(c, CURLOPT_URL, URL_.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        // Less than one byte a second for kStallTimeoutSeconds ends the transfer with a timeout.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallTimeoutSeconds);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TTransfer::OnData);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &TTransfer::OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
        // Progress callbacks are off by default; turning them on lets OnProgress see a stop before
        // any data arrives.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        CURLcode code = curl_easy_perform(c);
        // With an empty body OnData is never called, so the status is read here, and a bodiless
        // 404 is still reported.
        if (!transfer.begun && code == CURLE_OK)
            curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &transfer.status); // an empty body
        if (const char* last = nullptr;
            curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &last) == CURLE_OK && last)
            effectiveUrl_ = last;
        Finish(transfer, code);
    } catch (const std::exception& e) {
        ::close(FS);
        FS = -1;
        ::unlink(temporary_.c_str());
        outcome_ = TDownloadOutcome::Failed;
        error_ = e.what();
        progress_ = {progress_.DownloadFileSize, 0, FailureText(error_)};
        Report();
    }
}

void TThreadDownloadFile::Finish(TTransfer& t, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    // EINVAL means the file does not support syncing and is not taken as a write failure; the
    // first errno seen is kept.
    bool written = ::fsync(FS) == 0 || errno == EINVAL;
    if (!written && t.writeErrno == 0)
        t.writeErrno = errno;
    written = ::close(FS) == 0 && written;
    if (!written && t.writeErrno == 0)
        t.writeErrno = errno;
    FS = -1;

    // The order decides which cause is reported: a stop beats everything, and a bad status beats
    // curl's code, which refusing it in OnData turned into a write error. Branches that set only
    // error_ leave outcome_ at its initial Failed.
    if (t.cancelled || stopRequested_) {
        outcome_ = TDownloadOutcome::Cancelled;
    } else if (t.writeErrno != 0) {
        error_ = "błąd zapisu pliku " + temporary_.string() + ": " + std::strerror(t.writeErrno);
    } else if (t.tooLarge) {
        error_ = "plik na serwerze jest za duży";
    } else if (t.status != 200 && t.status != 0) {
        error_ = "serwer odpowiedział kodem " + std::to_string(t.status);
    } else if (code != CURLE_OK) {
        error_ = Describe(code);
    } else if (t.announced >= 0 && t.received != t.announced) {
        error_ = Describe(CURLE_PARTIAL_FILE);
    } else {
        sha256_ = t.sha.HexDigest();
        if (!expectedSha256_.empty() && sha256_ != expectedSha256_) {
            outcome_ = TDownloadOutcome::DigestMismatch;
        } else if (::rename(temporary_.c_str(), Filename_.c_str()) != 0) {
            error_ = "nie można zapisać pliku " + Filename_.string() + ": " + std::strerror(errno);
        } else {
            outcome_ = TDownloadOutcome::Downloaded;
        }
    }
    if (outcome_ != TDownloadOutcome::Downloaded)
        ::unlink(temporary_.c_str());

    switch (outcome_) {
    case TDownloadOutcome::Downloaded:
        // Both values equal received, so the bar ends full; a 0-byte file gives a 0..0 range,
        // which the window resets when the thread ends.
        progress_ = {t.received, t.received, kPobieranieZakonczone};
        break;
    case TDownloadOutcome::Cancelled:
        progress_.DownloadedFileSize = 0;
        progress_.StatusText = kAnulowanoPobieranie;
        break;
    case TDownloadOutcome::DigestMismatch:
        progress_.DownloadedFileSize = 0;
        progress_.StatusText = kInnySkrot;
        break;
    case TDownloadOutcome::Failed:
        progress_.DownloadedFileSize = 0;
        progress_.StatusText = FailureText(error_);
        break;
    }
    Report();
}

} // namespace subvane::gamedownloader
