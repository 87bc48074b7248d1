#pragma once

#include "platform/ProfileFile.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace subvane {

// The two settings files of the program: `ustawienia.ini` and `kolejka.ini` in the data folder.
// Values are read at the moment of use; nothing is cached beside the files.
TProfileFile& SettingsInifile();
TProfileFile& KolejkaInifile();

// Opens both files in `folder` (start-up uses the data folder; tests and scripts use their own).
// Until it is called the files of DataFolder() are used.
void OpenSettingsFiles(const std::filesystem::path& folder);

// How the desktop program lives with a settings folder it cannot write (a full disk, a read-only
// home): a value that cannot reach its file is kept for this run, so every later read sees it, and
// `report` is told once, with the folder and the reason. Empty: writes fail again (the command line
// reports them). Holds for files opened later too.
void KeepUnsavedSettings(std::function<void(const std::string& folder, const std::string& reason)> report);
// Whether a value of either file lives only in memory.
bool SettingsUnsaved();

// One key with its type and its one default: every reader uses the same default.
template <typename T> struct TSettingKey {
    std::string_view section;
    std::string_view key;
    T def;
};
using TStringKey = TSettingKey<const char*>;
using TIntKey = TSettingKey<int>;
using TBoolKey = TSettingKey<bool>;

std::string Read(const TProfileFile& file, const TStringKey& key);
int Read(const TProfileFile& file, const TIntKey& key);
bool Read(const TProfileFile& file, const TBoolKey& key);
void Write(TProfileFile& file, const TStringKey& key, const std::string& value);
void Write(TProfileFile& file, const TIntKey& key, int value);
void Write(TProfileFile& file, const TBoolKey& key, bool value);

// Shorthands for `ustawienia.ini`.
template <typename T> auto Setting(const TSettingKey<T>& key) {
    return Read(SettingsInifile(), key);
}
template <typename T, typename V> void SetSetting(const TSettingKey<T>& key, const V& value) {
    Write(SettingsInifile(), key, value);
}

// `ustawienia.ini`, every key the program knows.
namespace ustawienia {
// [opcje]
inline constexpr TIntKey jezyk{"opcje", "jezyk", 0}; // 0 PL, every other value but 1 too; 1 ENG
inline constexpr TIntKey format_napisow{"opcje", "format_napisow", 0};
inline constexpr TIntKey kodowanie_napisow{"opcje", "kodowanie_napisow", 0};
inline constexpr TStringKey rozszerzenieMicroDVD{"opcje", "rozszerzenieMicroDVD", "txt"};
inline constexpr TStringKey rozszerzenieSRT{"opcje", "rozszerzenieSRT", "srt"};
inline constexpr TStringKey rozszerzenieMPL2{"opcje", "rozszerzenieMPL2", "txt"};
inline constexpr TStringKey rozszerzenieTMPlayer{"opcje", "rozszerzenieTMPlayer", "txt"};
inline constexpr TBoolKey nadpisuj_plik{"opcje", "nadpisuj_plik", false};
inline constexpr TBoolKey domyslny_katalog_on{"opcje", "domyslny_katalog_on", false};
inline constexpr TStringKey domyslny_katalog{"opcje", "domyslny_katalog", ""};
inline constexpr TBoolKey kolejka{"opcje", "kolejka", true};
inline constexpr TBoolKey alternatywne_wyszukiwanie{"opcje", "alternatywne_wyszukiwanie", true};
inline constexpr TBoolKey recenzje{"opcje", "recenzje", true};
inline constexpr TBoolKey automatyczne_aktualizacje{"opcje", "automatyczne_aktualizacje", true};
inline constexpr TBoolKey okladki_pobieraj{"opcje", "okladki_pobieraj", true};
inline constexpr TBoolKey okladki_ocena{"opcje", "okladki_ocena", true};
inline constexpr TBoolKey okladki_zastepuj{"opcje", "okladki_zastepuj", false};
inline constexpr TBoolKey okladki_ukryj{"opcje", "okladki_ukryj", true};
inline constexpr TIntKey nazwa_pliku_klikniecie{"opcje", "nazwa_pliku_klikniecie", 1};
inline constexpr TIntKey nazwa_pliku_podwojne_klikniecie{"opcje", "nazwa_pliku_podwojne_klikniecie", 0};
inline constexpr TBoolKey wylacz_program{"opcje", "wylacz_program", false};
inline constexpr TBoolKey wlacz_film{"opcje", "wlacz_film", false};
inline constexpr TBoolKey zmiany_w_rejestrach{"opcje", "zmiany_w_rejestrach", true};
inline constexpr TBoolKey SzukajNapisowDlaWszystkichFilmowwKatalogu{
    "opcje", "SzukajNapisowDlaWszystkichFilmowwKatalogu", false};
inline constexpr TStringKey skorkaV2{"opcje", "skorkaV2", "primary"};
inline constexpr TStringKey OstKatalogDodNap{"opcje", "OstKatalogDodNap", ""};
inline constexpr TBoolKey ponawiaj_kolejke{"opcje", "ponawiaj_kolejke", true};  // retry the queue by itself
inline constexpr TBoolKey nazwa_z_jezykiem{"opcje", "nazwa_z_jezykiem", false}; // film.pl.srt, film.en.srt
// Requests per minute at most for work nobody asked for this moment: the watched folders and the
// queue's retries (AppSettings.h bounds it). A user's own download never waits for it.
inline constexpr TIntKey zapytan_na_minute{"opcje", "zapytan_na_minute", 30};
// [user]: `pass` holds the scrambled form that is sent to the service, never the typed password.
inline constexpr TStringKey nick{"user", "nick", ""};
inline constexpr TStringKey pass{"user", "pass", ""};
// [liczniki]
inline constexpr TIntKey uruchomien{"liczniki", "uruchomien", 0};
inline constexpr TIntKey PierwszeUruchomienie{"liczniki", "PierwszeUruchomienie", 0}; // days since 1899-12-30
// [serwer]: where the service is and the values it shares with the program.
inline constexpr TStringKey adres_api{"serwer", "adres_api", "http://127.0.0.1:8731"};
inline constexpr TStringKey adres_www{"serwer", "adres_www", "http://127.0.0.1:8731"};
inline constexpr TStringKey domena{"serwer", "domena", "subvane.example"};
inline constexpr TStringKey adres_stopki{"serwer", "adres_stopki", "www.subvane.example"};
inline constexpr TStringKey haslo_pobierania{"serwer", "haslo_pobierania", "Hq7Lm2Vx9Pa4Tc8R"};
inline constexpr TStringKey haslo_wysylania{"serwer", "haslo_wysylania", "Qw7ZpK2mXc9RtV4e"};
inline constexpr TIntKey maska_hasla{"serwer", "maska_hasla", 90};
inline constexpr TStringKey adres_email{"serwer", "adres_email", "kontakt@subvane.example"};
// [system]
inline constexpr TStringKey strona_kodowa{"system", "strona_kodowa", "windows-1250"};
// [msg]: one Boolean per server message, keyed by the message's address (app/AppSettings.h); its
// default differs by reader.
inline constexpr std::string_view msg = "msg";
// [Porady]: for advice k (0..7) "Porada<k>Wyswietlen", how often its balloon was shown (Integer,
// default 0), and "Porada<k>", whether the user opened it (Boolean, default false).
inline constexpr std::string_view Porady = "Porady";
// [obserwowane]: the watched folders, for N from 1 "katalogN" (a folder) and "jezykN" (the subtitles'
// language: 0 Polish, 1 English; default 0); the list ends before the first N without a folder
// (app/AppSettings.h).
inline constexpr std::string_view obserwowane = "obserwowane";
} // namespace ustawienia

// Every key of `ustawienia.ini` that has a fixed name, in the order of the table above, for the
// places that show or edit them all.
using TAnyKey = std::variant<const TStringKey*, const TIntKey*, const TBoolKey*>;
std::span<const TAnyKey> AllSettingKeys();

// `kolejka.ini`, section `kolejka`: service hash -> full path of a video still without subtitles.
inline constexpr const char* kKolejkaSection = "kolejka";

// The system's "ANSI" code page as an iconv name (setting [system] strona_kodowa).
std::string AnsiCodePage();

} // namespace subvane
