// subvane config: the settings of ustawienia.ini, shown and changed with the checks the options
// window makes.
#include "Commands.h"
#include "app/Opcje.h"
#include "platform/ProfileFile.h"
#include "settings/Settings.h"
#include "ui/SkinFolder.h"

#include <algorithm>
#include <iostream>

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

std::string Value(const TAnyKey& key) {
    if (Secret(key))
        return "***";
    return std::visit([](auto* k) { return Text(Setting(*k)); }, key);
}

std::string Default(const TAnyKey& key) {
    if (Secret(key))
        return "***";
    return std::visit([](auto* k) { return Text(k->def); }, key);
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
            std::cout << FullName(key) << '=' << Value(key) << " (domyślnie: " << Default(key) << ")\n";
        return 0;
    }
    const TAnyKey& key = Find(args[0]);
    if (args.size() == 1)
        std::cout << Value(key) << '\n';
    else
        Set(key, args[1]);
    return 0;
}

} // namespace subvane::cli
