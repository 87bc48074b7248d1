#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace subvane::devserver {

// What the devserver serves, loaded once from a catalogue folder (layout in README.md). Read-only
// after loading, so request threads share it without locks.

using TPairs = std::vector<std::pair<std::string, std::string>>; // names and texts in file order

struct TMovie {
    std::string id;
    std::string title;
    std::string originalTitle;
    std::string country;
    std::string genre;
    std::string year;
    bool series = false;
    std::string rating; // sum of all votes
    std::string votes;
    TPairs links;      // "direct_links" children: site element name, address
    std::string cover; // JPEG bytes; empty when the movie has none
};

struct TSubtitles {
    std::string lang;  // upper case, "PL" or "ENG"
    std::string bytes; // the subtitle file exactly as stored
    std::string itemName;
    std::string author;
    std::string uploadDate;
    std::string stamp;
    std::string uploader; // nick, whose public facts come from users.ini
    TPairs moderatorInfo; // the six counters
};

struct TVideoFile {
    std::string hash; // lower case
    std::string movieId;
    std::string associatedBy;
    std::string associatedOn;
    TPairs generalInfo, videoInfo, audioInfo; // the service's facts, element name and text
    std::vector<TSubtitles> subtitles;
};

struct TUpdate {
    std::string versionNumber;
    std::string downloadUrl; // "/..." is an address on this server
    std::string latestChanges;
};

struct TMessage {
    std::string location; // "/..." is an address on this server
    std::string runs;
    std::string installedAfter;
};

struct TAdvert {
    std::string targetLink; // "/..." is an address on this server
    std::string banner;     // JPEG bytes
};

// The languages the service keeps subtitles in.
inline constexpr const char* kLanguages[] = {"PL", "ENG"};
// The user facts of an uploader or account, by "user_info" group, in answer order.
struct TUserInfoGroup {
    const char* group;
    std::vector<const char*> keys;
};
extern const std::vector<TUserInfoGroup> kUserInfoGroups;

// No catalogue file is read beyond this size.
inline constexpr std::uintmax_t kMaxCatalogueFileBytes = 8u << 20;

class TCatalogue {
public:
    // Throws std::runtime_error naming the file and what is wrong with it.
    static TCatalogue Load(const std::filesystem::path& folder);
    // Makes every video the catalogue does not hold a film of its own: Polish SubRip subtitles in
    // windows-1250 of `units` units (film-sized, so that a long run sees real memory), belonging to the
    // first movie with a cover. One entry, generated here, answers for all of them.
    void GenerateFilms(int units);

    const TMovie* Movie(const std::string& id) const;
    const TVideoFile* File(const std::string& hash) const;                               // any letter case
    const TSubtitles* Subtitles(const std::string& hash, const std::string& lang) const; // any case
    const std::map<std::string, TMovie>& Movies() const { return movies_; }
    // Public facts of an uploader (users.ini), empty when unknown.
    TPairs User(const std::string& nick) const;

    const std::optional<TUpdate>& Update() const { return update_; }
    const std::optional<TMessage>& Message() const { return message_; }
    const std::optional<TAdvert>& Advert() const { return advert_; }

private:
    std::map<std::string, TMovie> movies_;
    std::map<std::string, TVideoFile> files_;
    std::optional<TVideoFile> film_; // any other video, when films are generated
    std::map<std::string, TPairs> users_;
    std::optional<TUpdate> update_;
    std::optional<TMessage> message_;
    std::optional<TAdvert> advert_;
};

} // namespace subvane::devserver
