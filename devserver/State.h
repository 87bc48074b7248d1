#pragma once

#include "Accounts.h"
#include "Catalogue.h"
#include "platform/ProfileFile.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace subvane::devserver {

struct TAssociation {
    std::string movieId;
    std::string nick;
    std::string date;
};

struct TUpload {
    bool correction = false;
    std::string fileHash;  // lower case
    std::string lang;      // upper case
    TPairs fields;         // what the request said about it (nick, hashes, author, comment, part name)
    std::string archive;   // the archive as received
    std::string subtitles; // its item 0
};

// What requests leave behind, in the state folder (layout in README.md): accounts, file-to-movie
// associations, uploaded subtitles, reports, association proposals and the moderators' lists.
// Every method may be called from several request threads at once.
class TState {
public:
    // Creates the folder (0700) and its subfolders; throws std::runtime_error when it cannot.
    explicit TState(std::filesystem::path folder);

    TAccounts& Accounts() { return accounts_; }

    void Associate(const std::string& hash, const TAssociation& association);
    std::optional<TAssociation> Association(const std::string& hash) const;
    bool RemoveAssociation(const std::string& hash);

    // Stores the upload; returns its id.
    std::string StoreUpload(const TUpload& upload);
    // A new upload (not a correction) of subtitles in `lang` for the file is waiting.
    bool HasNewUpload(const std::string& hash, const std::string& lang) const;
    bool HasUploadFor(const std::string& hash) const;
    std::vector<std::string> UploadIds() const;
    bool RemoveUpload(const std::string& id);

    // Reports ("reports") and association proposals ("proposals"): one JSON file each.
    std::string StoreRecord(const std::string& kind, const TPairs& fields);
    std::vector<std::string> RecordIds(const std::string& kind) const;
    bool RemoveRecord(const std::string& kind, const std::string& id);

    void AddTranslator(const std::string& sentence);
    std::vector<std::string> Translators() const;
    bool AddAuthor(const std::string& moderator, const std::string& nick);
    bool RemoveAuthor(const std::string& moderator, const std::string& nick);
    std::vector<std::string> Authors(const std::string& moderator) const;
    std::vector<std::string> AuthorsOfOthers(const std::string& moderator) const;

private:
    std::string NextId(const std::string& kind, const std::string& extension);

    std::filesystem::path folder_;
    TAccounts accounts_;
    TProfileFile associations_;
    TProfileFile uploads_;    // index: [uploads] id = kind hash LANG
    TProfileFile moderation_; // [translators], [authors:MODERATOR]
    mutable std::mutex mutex_;
};

} // namespace subvane::devserver
