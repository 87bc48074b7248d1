#include "Catalogue.h"

#include "SubtitleFixtures.h"
#include "Text.h"
#include "platform/ProfileFile.h"
#include "platform/ReadFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace subvane::devserver {

namespace fs = std::filesystem;

const std::vector<TUserInfoGroup> kUserInfoGroups = {
    {"konto", {"email", "vip", "miejsce", "punkty"}},
    {"napisy",
     {"pobrane", "dodane", "odrzucone_translatory_mod", "odrzucone_translatory_zgloszenia",
      "odrzucone_napisy_moderacja", "odrzucone_napisy_zgloszenia", "pobran"}},
    {"poprawki", {"zaakceptowane", "odrzucone"}},
    {"filmy", {"nowe_tytuly", "przypisane", "linki"}},
};

namespace {

constexpr const char* kModeratorCounters[] = {"downloads",
                                              "removes",
                                              "moderate_actions_4_this_movie_file",
                                              "moderate_actions_4_this_subtitles",
                                              "waiting_sms",
                                              "moderate_reports"};

[[noreturn]] void Fail(const fs::path& file, const std::string& what) {
    throw std::runtime_error("katalog: " + file.string() + ": " + what);
}

std::string ReadBounded(const fs::path& file) {
    try {
        return ReadFileBounded(file, kMaxCatalogueFileBytes);
    } catch (const std::runtime_error& e) {
        Fail(file, e.what());
    }
}

// A file named in an INI value: a plain name in the same folder, never a path elsewhere.
fs::path SiblingFile(const fs::path& ini, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        Fail(ini, "nazwa pliku \"" + name + "\" musi być samą nazwą pliku w tym samym katalogu");
    return ini.parent_path() / name;
}

// Letters, digits, "_", "-" and ".", not starting with a digit, "-" or ".": a name that is safe as an
// XML element name and in an address.
bool IsPlainName(const std::string& name) {
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

TPairs SectionPairs(const TProfileFile& ini, const char* section) {
    TPairs pairs;
    for (const auto& key : ini.ReadSection(section))
        pairs.emplace_back(key, ini.ReadString(section, key, ""));
    return pairs;
}

// A section whose keys become answer elements.
TPairs ElementPairs(const TProfileFile& ini, const char* section) {
    TPairs pairs = SectionPairs(ini, section);
    for (const auto& [key, value] : pairs)
        if (!IsPlainName(key))
            Fail(ini.FileName(), "[" + std::string(section) + "] " + key +
                                     ": nazwa elementu może mieć tylko litery, "
                                     "cyfry, \"_\", \"-\" i \".\"");
    return pairs;
}

std::string Text(const TProfileFile& ini, const char* section, const char* key) {
    return ini.ReadString(section, key, "");
}

// "\n" in a value stands for a line break (INI values are one line).
std::string Lines(std::string text) {
    for (std::size_t at = 0; (at = text.find("\\n", at)) != std::string::npos; ++at)
        text.replace(at, 2, "\n");
    return text;
}

TMovie LoadMovie(const fs::path& folder) {
    fs::path iniPath = folder / "movie.ini";
    if (!fs::is_regular_file(iniPath))
        Fail(iniPath, "brak pliku");
    TProfileFile ini(iniPath);
    TMovie movie;
    movie.id = folder.filename().string();
    if (!IsPlainName(movie.id))
        Fail(folder,
             "identyfikator filmu (nazwa katalogu) może mieć tylko litery, cyfry, \"_\", \"-\" i \".\"");
    movie.title = Text(ini, "movie", "title");
    if (movie.title.empty())
        Fail(iniPath, "brak tytułu ([movie] title)");
    movie.originalTitle = Text(ini, "movie", "original_title");
    movie.country = Text(ini, "movie", "country");
    movie.genre = Text(ini, "movie", "genre");
    movie.year = Text(ini, "movie", "year");
    movie.series = Text(ini, "movie", "tv_series") == "1";
    movie.rating = ini.ReadString("movie", "rating", "0");
    movie.votes = ini.ReadString("movie", "votes", "0");
    movie.links = ElementPairs(ini, "direct_links");
    if (fs::exists(folder / "cover.jpg"))
        movie.cover = ReadBounded(folder / "cover.jpg");
    return movie;
}

TVideoFile LoadFile(const fs::path& folder) {
    fs::path iniPath = folder / "file.ini";
    if (!IsServiceHash(folder.filename().string()))
        Fail(folder, "nazwa katalogu pliku musi być jego identyfikatorem (32 cyfry szesnastkowe)");
    if (!fs::is_regular_file(iniPath))
        Fail(iniPath, "brak pliku");
    TProfileFile ini(iniPath);
    TVideoFile file;
    file.hash = AsciiLower(folder.filename().string());
    file.movieId = Text(ini, "file", "movie");
    file.associatedBy = Text(ini, "file", "associated_by");
    file.associatedOn = Text(ini, "file", "associated_on");
    file.generalInfo = ElementPairs(ini, "general_info");
    file.videoInfo = ElementPairs(ini, "video_info");
    file.audioInfo = ElementPairs(ini, "audio_info");
    for (const char* lang : kLanguages) {
        if (!ini.ValueExists(lang, "file"))
            continue;
        TSubtitles subs;
        subs.lang = lang;
        subs.itemName = file.hash + ".txt";
        subs.bytes = ReadBounded(SiblingFile(iniPath, Text(ini, lang, "file")));
        subs.author = Text(ini, lang, "author");
        subs.uploadDate = Text(ini, lang, "upload_date");
        subs.stamp = Text(ini, lang, "stamp");
        subs.uploader = Text(ini, lang, "uploader");
        for (const char* counter : kModeratorCounters)
            subs.moderatorInfo.emplace_back(counter, ini.ReadString(lang, counter, "0"));
        file.subtitles.push_back(std::move(subs));
    }
    return file;
}

std::vector<fs::path> SubFolders(const fs::path& folder) {
    std::vector<fs::path> folders;
    if (!fs::is_directory(folder))
        return folders;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_directory())
            folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    return folders;
}

} // namespace

TCatalogue TCatalogue::Load(const fs::path& folder) {
    fs::path mainIni = folder / "catalogue.ini";
    if (!fs::is_regular_file(mainIni))
        Fail(mainIni, "brak pliku (czy to katalog z danymi devservera?)");
    TCatalogue catalogue;
    TProfileFile ini(mainIni);
    if (ini.ValueExists("update", "version_number"))
        catalogue.update_ =
            TUpdate{Text(ini, "update", "version_number"), Text(ini, "update", "download_url"),
                    Lines(Text(ini, "update", "latest_changes"))};
    if (ini.ValueExists("message", "location"))
        catalogue.message_ =
            TMessage{Text(ini, "message", "location"), ini.ReadString("message", "runs", "0"),
                     ini.ReadString("message", "installed_after", "0")};
    if (ini.ValueExists("advert", "banner"))
        catalogue.advert_ = TAdvert{Text(ini, "advert", "target_link"),
                                    ReadBounded(SiblingFile(mainIni, Text(ini, "advert", "banner")))};

    for (const auto& movieFolder : SubFolders(folder / "movies")) {
        TMovie movie = LoadMovie(movieFolder);
        catalogue.movies_.emplace(movie.id, std::move(movie));
    }
    std::set<std::string> uploaders;
    for (const auto& fileFolder : SubFolders(folder / "files")) {
        TVideoFile file = LoadFile(fileFolder);
        if (!file.movieId.empty() && !catalogue.movies_.count(file.movieId))
            Fail(fileFolder / "file.ini", "film \"" + file.movieId + "\" nie istnieje w movies/");
        for (const auto& subs : file.subtitles)
            if (!subs.uploader.empty())
                uploaders.insert(subs.uploader);
        catalogue.files_.emplace(file.hash, std::move(file));
    }
    fs::path usersIni = folder / "users.ini";
    if (fs::is_regular_file(usersIni)) {
        TProfileFile users(usersIni);
        for (const auto& nick : uploaders)
            catalogue.users_.emplace(nick, SectionPairs(users, nick.c_str()));
    }
    return catalogue;
}

void TCatalogue::GenerateFilms(int units) {
    TVideoFile film;
    const auto withCover = std::find_if(movies_.begin(), movies_.end(),
                                        [](const auto& movie) { return !movie.second.cover.empty(); });
    if (withCover != movies_.end())
        film.movieId = withCover->first;
    TSubtitles subs;
    subs.lang = "PL";
    subs.bytes = bench::ToWindows1250(bench::AsSrt(bench::MakeCues(units)));
    subs.itemName = "film.srt";
    subs.uploadDate = "2008-01-01 00:00:00";
    for (const char* counter : kModeratorCounters)
        subs.moderatorInfo.emplace_back(counter, "0");
    film.subtitles.push_back(std::move(subs));
    film_ = std::move(film);
}

const TMovie* TCatalogue::Movie(const std::string& id) const {
    auto it = movies_.find(id);
    return it == movies_.end() ? nullptr : &it->second;
}

const TVideoFile* TCatalogue::File(const std::string& hash) const {
    auto it = files_.find(AsciiLower(hash));
    if (it != files_.end())
        return &it->second;
    return film_ && IsServiceHash(hash) ? &*film_ : nullptr;
}

const TSubtitles* TCatalogue::Subtitles(const std::string& hash, const std::string& lang) const {
    const TVideoFile* file = File(hash);
    if (!file)
        return nullptr;
    std::string code = AsciiUpper(lang);
    for (const auto& subs : file->subtitles)
        if (subs.lang == code)
            return &subs;
    return nullptr;
}

TPairs TCatalogue::User(const std::string& nick) const {
    auto it = users_.find(nick);
    return it == users_.end() ? TPairs{} : it->second;
}

} // namespace subvane::devserver
