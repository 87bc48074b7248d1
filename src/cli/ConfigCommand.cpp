// subvane config: the settings of ustawienia.ini, shown and changed with the checks the options
// window makes.
#include "app/AppSettings.h"
#include "app/Opcje.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "settings/Settings.h"
#include "ui/SkinFolder.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>

namespace subvane::cli {
namespace {

std::string FullName(const TAnyKey& key) {
    return std::visit([](auto* k) { return std::string(k->section) + "/" + std::string(k->key); }, key);
}

// Secrets are never printed: the stored password form and the archive passwords.
bool Secret(const TAnyKey& key) {
    using namespace ustawienia;
    return key == TAnyKey(&pass) || key == TAnyKey(&haslo_pobierania) || key == TAnyKey(&haslo_wysylania);
}

std::string Text(const std::string& value) {
    return value;
}
std::string Text(const char* value) {
    return value;
}
std::string Text(int value) {
    return std::to_string(value);
}
std::string Text(bool value) {
    return value ? "1" : "0";
}

// A key's value or default as the terminal shows it and as JSON has it (a number, a Boolean, a text).
struct TShown {
    std::string text;
    TRecord json;
};
template <typename T> TShown Shown(const T& value) {
    return {Text(value), TRecord(value)};
}

TShown Value(const TAnyKey& key) {
    if (Secret(key))
        return Shown("***");
    return std::visit([](auto* k) { return Shown(Setting(*k)); }, key);
}

TShown Default(const TAnyKey& key) {
    if (Secret(key))
        return Shown("***");
    return std::visit([](auto* k) { return Shown(k->def); }, key);
}

void Print(const std::string& name, const TShown& value, const TShown& def) {
    if (JsonOutput())
        PrintRecord(std::cout, {{"key", name}, {"value", value.json}, {"default", def.json}});
    else
        std::cout << name << '=' << value.text << " (domyślnie: " << def.text << ")\n";
}

// The watched folders are numbered: obserwowane/katalogN and obserwowane/jezykN, N from 1 ("katalogN"
// and "jezykN" alone name them too).
struct TWatchedKey {
    bool folder; // katalogN, else jezykN
    std::size_t n;
};

std::optional<TWatchedKey> WatchedKey(std::string name) {
    if (name.starts_with(ustawienia::obserwowane) && name.size() > ustawienia::obserwowane.size() &&
        name[ustawienia::obserwowane.size()] == '/')
        name.erase(0, ustawienia::obserwowane.size() + 1);
    for (const bool folder : {true, false}) {
        const std::string_view prefix = folder ? "katalog" : "jezyk";
        if (!name.starts_with(prefix) || name.size() == prefix.size() || name[prefix.size()] == '0')
            continue;
        std::size_t n = 0;
        const char* end = name.data() + name.size();
        if (auto [at, ec] = std::from_chars(name.data() + prefix.size(), end, n);
            ec == std::errc() && at == end)
            return TWatchedKey{folder, n};
    }
    return std::nullopt;
}

std::string WatchedName(bool folder, std::size_t n) {
    return std::string(ustawienia::obserwowane) + (folder ? "/katalog" : "/jezyk") + std::to_string(n);
}

void PrintWatched(const TWatchedKey& key, const std::vector<TObserwowanyKatalog>& folders, bool bare) {
    const bool set = key.n <= folders.size();
    const TShown value = key.folder ? Shown(set ? folders[key.n - 1].katalog : std::string())
                                    : Shown(set ? folders[key.n - 1].jezyk : 0);
    if (bare && !JsonOutput())
        std::cout << value.text << '\n';
    else
        Print(WatchedName(key.folder, key.n), value, key.folder ? Shown("") : Shown(0));
}

// A folder is set as an existing folder (kept absolute); an empty value takes it off the list. A
// language is 0 (Polish) or 1 (English), for a folder on the list.
void SetWatched(const TWatchedKey& key, const std::string& value) {
    auto folders = ObserwowaneKatalogi();
    const std::string name = WatchedName(key.folder, key.n);
    if (key.n > folders.size() + (key.folder ? 1 : 0))
        throw std::runtime_error(name + ": obserwowanych katalogów jest " + std::to_string(folders.size()) +
                                 "; następny to " + WatchedName(true, folders.size() + 1));
    if (!key.folder) {
        if (value != "0" && value != "1")
            throw std::runtime_error("niedozwolona wartość \"" + value + "\" dla " + name +
                                     "; dozwolone: 0, 1");
        folders[key.n - 1].jezyk = value == "1";
    } else if (value.empty()) {
        if (key.n <= folders.size())
            folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(key.n - 1));
    } else {
        std::error_code ec;
        if (!std::filesystem::is_directory(value, ec))
            throw std::runtime_error(name + ": to nie jest katalog: " + value);
        if (key.n > folders.size())
            folders.push_back({AbsolutePath(value), 0});
        else
            folders[key.n - 1].katalog = AbsolutePath(value);
    }
    ZapiszObserwowaneKatalogi(folders);
}

// "opcje/jezyk" or, where no other section has the name, "jezyk".
const TAnyKey& Find(const std::string& name) {
    const TAnyKey* found = nullptr;
    for (const TAnyKey& key : AllSettingKeys()) {
        const std::string full = FullName(key);
        if (full == name)
            return key;
        if (full.substr(full.find('/') + 1) == name) {
            if (found)
                throw UsageError{"klucz \"" + name + "\" jest w kilku sekcjach; podaj SEKCJA/KLUCZ"};
            found = &key;
        }
    }
    if (!found)
        throw UsageError{"nieznany klucz \"" + name + "\" (lista: subvane config)"};
    return *found;
}

std::string Join(const std::vector<std::string>& values) {
    std::string joined;
    for (const auto& v : values)
        joined += (joined.empty() ? "" : ", ") + v;
    return joined;
}

// The values the key may take where it is a choice: the options window's lists, the skins.
std::vector<std::string> Allowed(const TAnyKey& key) {
    if (key == TAnyKey(&ustawienia::skorkaV2))
        return ListaSkorek();
    if (std::holds_alternative<const TBoolKey*>(key))
        return {"0", "1"};
    return DozwoloneWartosci(key);
}

void Set(const TAnyKey& key, const std::string& value) {
    const std::string name = FullName(key);
    if (key == TAnyKey(&ustawienia::nick) || key == TAnyKey(&ustawienia::pass))
        throw std::runtime_error("konto zmienia się poleceniem subvane login (albo subvane logout)");
    if (const auto allowed = Allowed(key);
        !allowed.empty() && std::ranges::find(allowed, value) == allowed.end())
        throw std::runtime_error("niedozwolona wartość \"" + value + "\" dla " + name +
                                 "; dozwolone: " + Join(allowed));
    std::visit(
        [&](auto* k) {
            using Key = std::remove_cvref_t<decltype(*k)>;
            if constexpr (std::is_same_v<Key, TStringKey>) {
                SetSetting(*k, value);
            } else {
                int number = 0;
                if (!TProfileFile::ParseInteger(value, number))
                    throw std::runtime_error("wartość \"" + value + "\" dla " + name +
                                             " nie jest liczbą całkowitą");
                if constexpr (std::is_same_v<Key, TBoolKey>)
                    SetSetting(*k, number != 0);
                else
                    SetSetting(*k, number);
            }
        },
        key);
}

} // namespace

int Config(const Args& args) {
    if (args.size() > 2)
        throw UsageError{"za dużo argumentów"};
    if (args.empty()) {
        for (const TAnyKey& key : AllSettingKeys())
            Print(FullName(key), Value(key), Default(key));
        const auto folders = ObserwowaneKatalogi();
        for (std::size_t n = 1; n <= folders.size(); ++n)
            for (const bool folder : {true, false})
                PrintWatched({folder, n}, folders, false);
        return 0;
    }
    if (const auto watched = WatchedKey(args[0])) {
        if (args.size() == 1)
            PrintWatched(*watched, ObserwowaneKatalogi(), true);
        else
            SetWatched(*watched, args[1]);
        return 0;
    }
    const TAnyKey& key = Find(args[0]);
    if (args.size() == 2)
        Set(key, args[1]);
    else if (JsonOutput())
        Print(FullName(key), Value(key), Default(key));
    else
        std::cout << Value(key).text << '\n';
    return 0;
}

} // namespace subvane::cli
