#include "settings/Settings.h"

#include "platform/Paths.h"

#include <memory>
#include <mutex>

namespace subvane {
namespace {

struct SettingsFiles {
    std::unique_ptr<TProfileFile> ustawienia;
    std::unique_ptr<TProfileFile> kolejka;
    std::function<void(const std::string& folder, const std::string& reason)> report;
    std::shared_ptr<std::once_flag> reported; // one report for both files
};

SettingsFiles& Storage() {
    static SettingsFiles files;
    return files;
}

// The data folder's files, unless a caller opened others first; safe from any thread.
SettingsFiles& OpenedFiles() {
    static std::once_flag opened;
    std::call_once(opened, [] {
        if (!Storage().ustawienia)
            OpenSettingsFiles(DataFolder());
    });
    return Storage();
}

} // namespace

TProfileFile& SettingsInifile() {
    return *OpenedFiles().ustawienia;
}
TProfileFile& KolejkaInifile() {
    return *OpenedFiles().kolejka;
}

namespace {

void ApplyKeepUnsaved(SettingsFiles& files) {
    for (TProfileFile* file : {files.ustawienia.get(), files.kolejka.get()}) {
        if (!files.report) {
            file->KeepUnsavedValues({});
            continue;
        }
        file->KeepUnsavedValues(
            [report = files.report, once = files.reported, folder = file->FileName().parent_path().string()](
                const std::string& reason) { std::call_once(*once, [&] { report(folder, reason); }); });
    }
}

} // namespace

void OpenSettingsFiles(const std::filesystem::path& folder) {
    SettingsFiles& files = Storage();
    files.ustawienia = std::make_unique<TProfileFile>(folder / "ustawienia.ini");
    files.kolejka = std::make_unique<TProfileFile>(folder / "kolejka.ini");
    // The queue may hold thousands of videos and change with every download of a watched folder:
    // its changes of a moment reach the disk together, off the thread that made them.
    files.kolejka->SaveInBackground(std::chrono::seconds(1));
    ApplyKeepUnsaved(files);
}

void KeepUnsavedSettings(std::function<void(const std::string& folder, const std::string& reason)> report) {
    OpenedFiles();
    SettingsFiles& files = Storage();
    files.report = std::move(report);
    files.reported = std::make_shared<std::once_flag>();
    ApplyKeepUnsaved(files);
}

bool SettingsUnsaved() {
    return SettingsInifile().HasUnsavedValues() || KolejkaInifile().HasUnsavedValues();
}

std::string Read(const TProfileFile& file, const TStringKey& key) {
    return file.ReadString(key.section, key.key, key.def);
}
int Read(const TProfileFile& file, const TIntKey& key) {
    return file.ReadInteger(key.section, key.key, key.def);
}
bool Read(const TProfileFile& file, const TBoolKey& key) {
    return file.ReadBool(key.section, key.key, key.def);
}

void Write(TProfileFile& file, const TStringKey& key, const std::string& value) {
    file.WriteString(key.section, key.key, value);
}
void Write(TProfileFile& file, const TIntKey& key, int value) {
    file.WriteInteger(key.section, key.key, value);
}
void Write(TProfileFile& file, const TBoolKey& key, bool value) {
    file.WriteBool(key.section, key.key, value);
}

std::span<const TAnyKey> AllSettingKeys() {
    using namespace ustawienia;
    static const TAnyKey keys[] = {&jezyk,
                                   &format_napisow,
                                   &kodowanie_napisow,
                                   &rozszerzenieMicroDVD,
                                   &rozszerzenieSRT,
                                   &rozszerzenieMPL2,
                                   &rozszerzenieTMPlayer,
                                   &nadpisuj_plik,
                                   &domyslny_katalog_on,
                                   &domyslny_katalog,
                                   &kolejka,
                                   &alternatywne_wyszukiwanie,
                                   &recenzje,
                                   &automatyczne_aktualizacje,
                                   &okladki_pobieraj,
                                   &okladki_ocena,
                                   &okladki_zastepuj,
                                   &okladki_ukryj,
                                   &nazwa_pliku_klikniecie,
                                   &nazwa_pliku_podwojne_klikniecie,
                                   &wylacz_program,
                                   &wlacz_film,
                                   &zmiany_w_rejestrach,
                                   &SzukajNapisowDlaWszystkichFilmowwKatalogu,
                                   &skorkaV2,
                                   &OstKatalogDodNap,
                                   &ponawiaj_kolejke,
                                   &nazwa_z_jezykiem,
                                   &zapytan_na_minute,
                                   &nick,
                                   &pass,
                                   &uruchomien,
                                   &PierwszeUruchomienie,
                                   &adres_api,
                                   &adres_www,
                                   &domena,
                                   &adres_stopki,
                                   &haslo_pobierania,
                                   &haslo_wysylania,
                                   &maska_hasla,
                                   &adres_email,
                                   &strona_kodowa};
    return keys;
}

std::string AnsiCodePage() {
    return Setting(ustawienia::strona_kodowa);
}

} // namespace subvane
