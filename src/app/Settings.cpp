#include "app/Settings.h"

#include "platform/Paths.h"
#include "subtitles/md5.h"

#include <memory>

namespace subvane {
namespace {

struct SettingsFiles {
    std::unique_ptr<TProfileFile> ustawienia;
    std::unique_ptr<TProfileFile> kolejka;
};

SettingsFiles& Storage() {
    static SettingsFiles files;
    return files;
}

SettingsFiles& OpenedFiles() {
    SettingsFiles& files = Storage();
    if (!files.ustawienia)
        OpenSettingsFiles(DataFolder());
    return files;
}

std::string MsgKey(const std::string& address) {
    std::string lowered = address;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return MD5DigestToHex(MD5OfBytes(lowered));
}

std::string PoradaKey(int k) {
    return "Porada" + std::to_string(k);
}

constexpr std::string_view kMsgSection = "msg";
constexpr std::string_view kPoradySection = "Porady";

} // namespace

TProfileFile& SettingsInifile() {
    return *OpenedFiles().ustawienia;
}
TProfileFile& KolejkaInifile() {
    return *OpenedFiles().kolejka;
}

void OpenSettingsFiles(const std::filesystem::path& folder) {
    SettingsFiles& files = Storage();
    files.ustawienia = std::make_unique<TProfileFile>(folder / "ustawienia.ini");
    files.kolejka = std::make_unique<TProfileFile>(folder / "kolejka.ini");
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

bool MsgShown(const std::string& address, bool def) {
    return SettingsInifile().ReadBool(kMsgSection, MsgKey(address), def);
}
void SetMsgShown(const std::string& address, bool shown) {
    SettingsInifile().WriteBool(kMsgSection, MsgKey(address), shown);
}

int PoradaWyswietlen(int k) {
    return SettingsInifile().ReadInteger(kPoradySection, PoradaKey(k) + "Wyswietlen", 0);
}
void SetPoradaWyswietlen(int k, int count) {
    SettingsInifile().WriteInteger(kPoradySection, PoradaKey(k) + "Wyswietlen", count);
}
bool PoradaOtwarta(int k) {
    return SettingsInifile().ReadBool(kPoradySection, PoradaKey(k), false);
}
void SetPoradaOtwarta(int k, bool opened) {
    SettingsInifile().WriteBool(kPoradySection, PoradaKey(k), opened);
}

bool UstawionyLogin_i_Haslo() {
    return !Setting(ustawienia::nick).empty() && !Setting(ustawienia::pass).empty();
}

std::string AnsiCodePage() {
    return Setting(ustawienia::strona_kodowa);
}

} // namespace subvane
