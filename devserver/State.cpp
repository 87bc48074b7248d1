/*
 * Keeps what requests leave behind in one folder. Three profile files hold file-to-movie
 * associations, an index of uploads and the moderators' lists, while each upload gets a numbered
 * subfolder and each report or proposal gets a numbered JSON file. Methods that change the state
 * take one mutex, so two requests never claim the same id or interleave their writes. Ids come
 * from NextId, which claims the lowest free number by creating its folder or file exclusively;
 * listings return them in numeric order.
 */
#include "State.h"

#include "Text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace subvane::devserver {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUploads = "uploads";
constexpr const char* kTranslators = "translators";
constexpr const char* kAuthors = "authors";

void MakeFolder(const fs::path& folder) {
    // An existing folder is accepted, so a state folder from an earlier run is reused; any other
    // failure throws.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("nie można utworzyć katalogu " + folder.string() + ": " +
                                 std::strerror(errno));
}

void WriteNewFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close so that a failure in the final flush is caught, as well as one in write.
    if (!out)
        throw std::runtime_error("nie można zapisać " + path.string());
}

std::string OneLine(std::string text) {
    // Both line breaks become spaces so that the sentence stays a single value in the profile
    // file.
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// A record id is a number this class gave out; anything else names no record.
bool IsRecordId(const std::string& id) {
    // Only one to nine digits pass, so "12a", "" and "../x" name no record and never reach a path.
    return !id.empty() && id.size() < 10 && id.find_first_not_of("0123456789") == std::string::npos;
}

std::vector<std::string> SortedIds(std::vector<std::string> ids) {
    std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        // Shorter strings sort first, then by text: a numeric order for digit strings without
        // leading zeros, e.g. 2, 9, 10 rather than 10, 2, 9.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return ids;
}

} // namespace

TState::TState(fs::path folder)
    : folder_(std::move(folder)), accounts_(folder_ / "accounts.ini"),
      associations_(folder_ / "associations.ini"), uploads_(folder_ / "uploads.ini"),
      moderation_(folder_ / "moderation.ini") {
    MakeFolder(folder_);
    for (const char* sub : {kUploads, "reports", "proposals"})
        MakeFolder(folder_ / sub);
}

void TState::Associate(const std::string& hash, const TAssociation& association) {
    std::lock_guard lock(mutex_);
    // Sections are keyed by the lower-case hash, so lookups made in either case reach the same
    // record.
    std::string section = AsciiLower(hash);
    associations_.WriteString(section, "movie", association.movieId);
    associations_.WriteString(section, "nick", association.nick);
    associations_.WriteString(section, "date", association.date);
}

std::optional<TAssociation> TState::Association(const std::string& hash) const {
    std::string section = AsciiLower(hash);
    // A key that is not 32 hex digits, or a section without a movie key, gives no association,
    // even if nick or date remain.
    if (!IsServiceHash(section) || !associations_.ValueExists(section, "movie"))
        return std::nullopt;
    return TAssociation{associations_.ReadString(section, "movie", ""),
                        associations_.ReadString(section, "nick", ""),
                        associations_.ReadString(section, "date", "")};
}

bool TState::RemoveAssociation(const std::string& hash) {
    std::lock_guard lock(mutex_);
    std::string section = AsciiLower(hash);
    if (!IsServiceHash(section) || !associations_.ValueExists(section, "movie"))
        return false;
    for (const char* key : {"movie", "nick", "date"})
        associations_.DeleteKey(section, key);
    return true;
}

std::string TState::NextId(const std::string& kind, const std::string& extension) {
    // Counts up from 1 and claims the first number whose path does not exist: mkdir for a folder,
    // an exclusive create for a file. After 2 of 1, 2, 3 is removed, the next id is 2 again. Any
    // error other than EEXIST throws, e.g. ENOENT when the kind has no folder.
    for (unsigned n = 1;; ++n) {
        fs::path path = folder_ / kind / (std::to_string(n) + extension);
        int fd = extension.empty() ? (::mkdir(path.c_str(), 0700) == 0 ? 0 : -1)
                                   : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (fd > 0)
                ::close(fd);
            return std::to_string(n);
        }
        if (errno != EEXIST)
            throw std::runtime_error("nie można utworzyć " + path.string() + ": " + std::strerror(errno));
    }
}

std::string TState::StoreUpload(const TUpload& upload) {
    std::lock_guard lock(mutex_);
    // NextId has already created the upload's folder, so the three files below land in it.
    std::string id = NextId(kUploads, "");
    fs::path folder = folder_ / kUploads / id;
    TPairs record = upload.fields;
    record.emplace_back("kind", upload.correction ? "correction" : "new");
    WriteNewFile(folder / "upload.json", JsonObject(record) + "\n");
    WriteNewFile(folder / "archive.7z", upload.archive);
    WriteNewFile(folder / "subtitles.txt", upload.subtitles);
    // The index line reads kind, hash and language. HasNewUpload compares it whole, so the hash
    // and language must already be in the cases TUpload asks for.
    uploads_.WriteString(kUploads, id,
                         std::string(upload.correction ? "correction" : "new") + " " + upload.fileHash + " " +
                             upload.lang);
    return id;
}

bool TState::HasNewUpload(const std::string& hash, const std::string& lang) const {
    std::string wanted = "new " + AsciiLower(hash) + " " + AsciiUpper(lang);
    for (const auto& id : uploads_.ReadSection(kUploads))
        if (uploads_.ReadString(kUploads, id, "") == wanted)
            return true;
    return false;
}

bool TState::HasUploadFor(const std::string& hash) const {
    // Matches the hash as a word between spaces, whatever the kind of upload.
    std::string needle = " " + AsciiLower(hash) + " ";
    for (const auto& id : uploads_.ReadSection(kUploads))
        if ((uploads_.ReadString(kUploads, id, "") + " ").find(needle) != std::string::npos)
            return true;
    return false;
}

std::vector<std::string> TState::UploadIds() const {
    return SortedIds(uploads_.ReadSection(kUploads));
}

bool TState::RemoveUpload(const std::string& id) {
    std::lock_guard lock(mutex_);
    if (!IsRecordId(id) || !uploads_.ValueExists(kUploads, id))
        return false;
    // The index entry goes first. The folder's removal ignores errors, so a leftover folder does
    // not fail the call, though it keeps its number from being reused.
    uploads_.DeleteKey(kUploads, id);
    std::error_code ec;
    fs::remove_all(folder_ / kUploads / id, ec);
    return true;
}

std::string TState::StoreRecord(const std::string& kind, const TPairs& fields) {
    std::lock_guard lock(mutex_);
    // NextId leaves an empty file behind; the write below truncates and fills it while the lock is
    // still held.
    std::string id = NextId(kind, ".json");
    WriteNewFile(folder_ / kind / (id + ".json"), JsonObject(fields) + "\n");
    return id;
}

std::vector<std::string> TState::RecordIds(const std::string& kind) const {
    std::vector<std::string> ids;
    std::error_code ec;
    // A missing folder sets ec and leaves the list empty. Only .json files count, each named by
    // its stem.
    for (const auto& entry : fs::directory_iterator(folder_ / kind, ec))
        if (entry.path().extension() == ".json")
            ids.push_back(entry.path().stem().string());
    return SortedIds(std::move(ids));
}

bool TState::RemoveRecord(const std::string& kind, const std::string& id) {
    std::lock_guard lock(mutex_);
    std::error_code ec;
    return IsRecordId(id) && fs::remove(folder_ / kind / (id + ".json"), ec);
}

void TState::AddTranslator(const std::string& sentence) {
    std::lock_guard lock(mutex_);
    auto keys = moderation_.ReadSection(kTranslators);
    // Keys are numbered from the current count: with three sentences listed, the new one is stored
    // under 4.
    moderation_.WriteString(kTranslators, std::to_string(keys.size() + 1), OneLine(sentence));
}

std::vector<std::string> TState::Translators() const {
    std::vector<std::string> sentences;
    for (const auto& key : moderation_.ReadSection(kTranslators))
        sentences.push_back(moderation_.ReadString(kTranslators, key, ""));
    return sentences;
}

bool TState::AddAuthor(const std::string& moderator, const std::string& nick) {
    std::lock_guard lock(mutex_);
    // A nick is listed once, under whichever moderator added it; the stored value records that
    // moderator.
    if (!IsValidNick(nick) || moderation_.ValueExists(kAuthors, nick))
        return false;
    moderation_.WriteString(kAuthors, nick, moderator);
    return true;
}

bool TState::RemoveAuthor(const std::string& moderator, const std::string& nick) {
    std::lock_guard lock(mutex_);
    // Only the moderator recorded for the nick can remove it.
    if (!IsValidNick(nick) || moderation_.ReadString(kAuthors, nick, "") != moderator)
        return false;
    moderation_.DeleteKey(kAuthors, nick);
    return true;
}

std::vector<std::string> TState::Authors(const std::string& moderator) const {
    std::vector<std::string> nicks;
    for (const auto& nick : moderation_.ReadSection(kAuthors))
        if (moderation_.ReadString(kAuthors, nick, "") == moderator)
            nicks.push_back(nick);
    return nicks;
}

// Together with Authors, this splits every listed nick into the moderator's own and everyone
// else's.
std::vector<std::string> TState::AuthorsOfOthers(const std::string& moderator) const {
    std::vector<std::string> nicks;
    for (const auto& nick : moderation_.ReadSection(kAuthors))
        if (moderation_.ReadString(kAuthors, nick, "") != moderator)
            nicks.push_back(nick);
    return nicks;
}

} // namespace subvane::devserver
