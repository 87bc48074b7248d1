// soak_kill [--kills N] [--seed S]: a writer process saves, in a loop and through the program's own
// code, the settings (keys of every type, a long value, Polish letters), the queue and a subtitle file
// (overwritten, and kept as a numbered copy), while this process kills it with SIGKILL at random
// moments, N times (default 1,000). After each kill every file must read back whole: each value the
// one of the write before or of the write under way, never a half file, never an empty one, never
// older than after the previous kill, and every other line of a settings file kept. Prints where the
// kills landed and what they left; exit status 0 when every check held, 1 when one did not (the folder
// is then kept and named), 2 when the soak could not run.
#include "SoakArguments.h"
#include "app/Kolejka.h"
#include "settings/Settings.h"
#include "subtitles/svNapisy.h"
#include "support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <variant>

namespace subvane::soak {
namespace {

namespace fs = std::filesystem;

constexpr int kQueueWindow = 5; // queue entries of the last generations kept in the queue
constexpr const char* kKeptSection = "zachowane";
constexpr const char* kKeptLine = "klucz spoza programu=zostaje bez zmian ąę";
constexpr const char* kComment = "; komentarz, który zostaje";

// What the writer is doing, shared with this process; read once the writer is dead.
struct TShared {
    std::atomic<long> generation; // the generation the writer starts from, then the one it writes
    std::atomic<int> step;        // the write under way (TStep)
    std::atomic<long> writesDone; // every completed write, for timing the kills
};

enum TStep : int { kSettingsStep = 0, kQueueAddStep = 100, kQueueRemoveStep, kOverwriteStep, kKeepOldStep };

// ---- what each generation writes -------------------------------------------------------------------

std::string LongText(long g) {
    std::string text = "początek " + std::to_string(g) + ":";
    while (text.size() < 12000)
        text += " Zażółć gęślą jaźń, ŻÓŁTA ĆMA " + std::to_string(g);
    return text + " koniec " + std::to_string(g);
}

// One setting of each type, in the order the writer writes them; Value(g) is what generation g writes.
struct TSoakSetting {
    std::variant<const TStringKey*, const TIntKey*, const TBoolKey*> key;
    std::function<std::string(long)> value; // as the file holds it
};

const std::vector<TSoakSetting>& SoakSettings() {
    static const std::vector<TSoakSetting> settings = {
        {&ustawienia::uruchomien, [](long g) { return std::to_string(g); }},
        {&ustawienia::format_napisow, [](long g) { return std::to_string(g % 5); }},
        {&ustawienia::nadpisuj_plik, [](long g) { return std::to_string(g % 2); }},
        {&ustawienia::domyslny_katalog,
         [](long g) { return "/home/użytkownik/Filmy/Źdźbło " + std::to_string(g); }},
        {&ustawienia::OstKatalogDodNap, [](long g) { return LongText(g); }},
        {&ustawienia::okladki_zastepuj, [](long g) { return std::to_string(g / 2 % 2); }},
        {&ustawienia::nick, [](long g) { return "Łukasz_" + std::to_string(g); }},
        {&ustawienia::PierwszeUruchomienie, [](long g) { return std::to_string(45000 + g); }},
        {&ustawienia::skorkaV2, [](long g) { return std::string(g % 2 ? "ciemny" : "primary"); }},
    };
    return settings;
}

void WriteSetting(const TSoakSetting& setting, long g) {
    const std::string text = setting.value(g);
    std::visit(
        [&](const auto* key) {
            using Key = std::remove_cvref_t<decltype(*key)>;
            if constexpr (std::is_same_v<Key, TStringKey>)
                SetSetting(*key, text);
            else if constexpr (std::is_same_v<Key, TIntKey>)
                SetSetting(*key, std::stoi(text));
            else
                SetSetting(*key, text == "1");
        },
        setting.key);
}

std::string SettingName(const TSoakSetting& setting) {
    return std::visit([](const auto* key) { return std::string(key->section) + "/" + std::string(key->key); },
                      setting.key);
}

std::string QueueHash(long g) {
    char hash[33];
    std::snprintf(hash, sizeof hash, "%032lx", 0x5a0c0000L + g);
    return hash;
}
std::string QueuePath(long g) {
    return "/media/dysk zewnętrzny/Seriale/Ślub od pierwszego wejrzenia/odcinek " + std::to_string(g) +
           ".mkv";
}

std::string SubtitleText(long g) {
    std::string srt;
    for (int i = 1; i <= 150; ++i) {
        char times[64];
        std::snprintf(times, sizeof times, "00:%02d:%02d,000 --> 00:%02d:%02d,500", i / 60, i % 60, i / 60,
                      i % 60);
        srt += std::to_string(i) + "\n" + times + "\nWersja " + std::to_string(g) + ", wiersz " +
               std::to_string(i) + ": Pchnąć w tę łódź jeża\n\n";
    }
    return srt;
}

// The document generation g saves; its bytes are what every subtitle file of that generation holds.
std::unique_ptr<TNapisy> Subtitles(long g) {
    auto napisy = std::make_unique<TNapisy>(23.976);
    napisy->LoadFromBytes(SubtitleText(g));
    napisy->SetTypNapisowNew(tnSRT);
    napisy->KodowanieNapisow = TKodowanieNapisow::UTF8;
    return napisy;
}

// ---- the writer --------------------------------------------------------------------------------------

// Generation g of every file, through the program's own writers; `shared` (when given) follows it.
void WriteGeneration(const fs::path& folder, long g, TShared* shared) {
    auto step = [&](int what, auto write) {
        if (shared)
            shared->step = what;
        write();
        if (shared)
            ++shared->writesDone;
    };
    for (std::size_t k = 0; k < SoakSettings().size(); ++k)
        step(kSettingsStep + static_cast<int>(k), [&] { WriteSetting(SoakSettings()[k], g); });
    TKolejka kolejka(KolejkaInifile());
    step(kQueueAddStep, [&] { kolejka.Add(QueueHash(g), QueuePath(g), 0); });
    step(kQueueRemoveStep, [&] { kolejka.Remove(QueueHash(g - kQueueWindow)); });
    auto napisy = Subtitles(g);
    step(kOverwriteStep, [&] { napisy->SaveToFile((folder / "film").string(), true); });
    // The default of the program: an older file is kept as "film2 (2).srt". Only the latest older one
    // is kept here, so that the folder does not grow.
    step(kKeepOldStep, [&] {
        fs::remove(folder / "film2 (2).srt");
        napisy->SaveToFile((folder / "film2").string(), false);
    });
}

[[noreturn]] void Writer(const fs::path& folder, TShared& shared) {
    OpenSettingsFiles(folder);
    for (long g = shared.generation;; shared.generation = ++g)
        WriteGeneration(folder, g, &shared);
}

// ---- the checks after a kill -------------------------------------------------------------------------

// How far the writer had come, as the files show it: comparable, so that no kill may take it back.
struct TProgress {
    long settings = 0; // generation × the number of settings + the settings of the next one written
    long queue = 0;
    long overwritten = 0;
    long keptOld = 0;
};

class TChecker {
public:
    explicit TChecker(const fs::path& folder) : folder_(folder) {}

    std::vector<std::string> problems;
    TProgress progress;

    // After a kill during generation g.
    void Check(long g) {
        CheckSettings();
        CheckQueue();
        CheckSubtitles(g);
    }

private:
    void Problem(const std::string& what) { problems.push_back(what); }

    void CheckWhole(const fs::path& file) {
        const std::string bytes = test::ReadFile(file);
        if (bytes.empty())
            Problem(file.filename().string() + " is empty");
        else if (bytes.back() != '\n')
            Problem(file.filename().string() + " does not end with a whole line");
    }

    // Every setting holds the value of generation g (those written so far of it) or of g - 1.
    void CheckSettings() {
        const fs::path file = folder_ / "ustawienia.ini";
        CheckWhole(file);
        TProfileFile ini(file);
        if (ini.ReadString(kKeptSection, "klucz spoza programu", "") != "zostaje bez zmian ąę" ||
            test::ReadFile(file).find(kComment) == std::string::npos)
            Problem("ustawienia.ini lost a line the program does not own");
        const auto& settings = SoakSettings();
        auto value = [&](const TSoakSetting& s) {
            return std::visit(
                [&](const auto* key) { return ini.ReadString(key->section, key->key, "(brak)"); }, s.key);
        };
        const long first = std::stol(value(settings[0]));
        for (long g : {first, first + 1}) {
            std::size_t written = 0;
            while (written < settings.size() && value(settings[written]) == settings[written].value(g))
                ++written;
            std::size_t rest = written;
            while (rest < settings.size() && value(settings[rest]) == settings[rest].value(g - 1))
                ++rest;
            if (rest == settings.size() && (written > 0 || g == first + 1)) {
                Advance(progress.settings,
                        g * static_cast<long>(settings.size()) + static_cast<long>(written),
                        "ustawienia.ini");
                return;
            }
        }
        for (const auto& s : settings)
            if (value(s).size() < 200)
                std::cerr << "  " << SettingName(s) << " = " << value(s) << '\n';
        Problem("ustawienia.ini holds values of no single write");
    }

    // The queue holds the last generations in order: before, after the addition or after the removal.
    void CheckQueue() {
        const fs::path file = folder_ / "kolejka.ini";
        CheckWhole(file);
        TProfileFile ini(file);
        const auto keys = ini.ReadSection(kKolejkaSection);
        if (keys.empty())
            return Problem("kolejka.ini holds no entry");
        const long last = std::stol(keys.back(), nullptr, 16) - 0x5a0c0000L;
        const long firstOfWindow = std::stol(keys.front(), nullptr, 16) - 0x5a0c0000L;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != QueueHash(firstOfWindow + static_cast<long>(i)) ||
                ini.ReadString(kKolejkaSection, keys[i], "") !=
                    QueuePath(firstOfWindow + static_cast<long>(i)))
                return Problem("kolejka.ini holds an entry out of place or half: " + keys[i]);
        const long size = static_cast<long>(keys.size());
        if (size == kQueueWindow + 1) // added, the oldest not yet removed
            Advance(progress.queue, 2 * last + 1, "kolejka.ini");
        else if (size == kQueueWindow || last < kQueueWindow)
            Advance(progress.queue, 2 * last + 2, "kolejka.ini");
        else
            Problem("kolejka.ini holds " + std::to_string(size) + " entries");
    }

    // The generation whose bytes the file holds, one of `candidates`; nothing (and a problem) when it
    // holds none of them whole.
    std::optional<long> SubtitleGeneration(const fs::path& file, std::initializer_list<long> candidates) {
        CheckWhole(file);
        const std::string bytes = test::ReadFile(file);
        for (long candidate : candidates)
            if (candidate >= 0 && bytes == Expected(candidate))
                return candidate;
        Problem(file.filename().string() + " holds no whole save");
        return std::nullopt;
    }

    // film.srt holds generation g or the one before. film2.srt the same, and "film2 (2).srt" the older
    // content the last save of film2.srt kept (g - 2 before generation g saved it).
    void CheckSubtitles(long g) {
        if (auto saved = SubtitleGeneration(folder_ / "film.srt", {g, g - 1}))
            Advance(progress.overwritten, *saved, "film.srt");
        long newest = -1;
        if (!fs::exists(folder_ / "film2.srt"))
            Problem("film2.srt is not under its name");
        for (const char* name : {"film2.srt", "film2 (2).srt"})
            if (fs::exists(folder_ / name))
                if (auto saved = SubtitleGeneration(folder_ / name, {g, g - 1, g - 2}))
                    newest = std::max(newest, *saved);
        if (newest < 0)
            Problem("film2.srt is gone and kept nowhere");
        Advance(progress.keptOld, newest, "film2.srt and film2 (2).srt");
    }

    void Advance(long& reached, long now, const std::string& what) {
        if (now < reached)
            Problem(what + " went back to an older write");
        reached = std::max(reached, now);
    }

    const std::string& Expected(long g) {
        auto& bytes = expected_[g];
        if (bytes.empty())
            bytes = Subtitles(g)->Zakoduj(tnSRT);
        return bytes;
    }

    fs::path folder_;
    std::map<long, std::string> expected_;
};

// ---- the soak ------------------------------------------------------------------------------------------

std::string StepName(int step) {
    switch (step) {
    case kQueueAddStep:
        return "queue: adding an entry";
    case kQueueRemoveStep:
        return "queue: removing an entry";
    case kOverwriteStep:
        return "subtitles: overwriting film.srt";
    case kKeepOldStep:
        return "subtitles: saving film2.srt, the older one kept";
    default:
        return "settings: " + SettingName(SoakSettings()[static_cast<std::size_t>(step)]);
    }
}

int Run(const TSoakArguments& args) {
    auto* shared = static_cast<TShared*>(
        ::mmap(nullptr, sizeof(TShared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED)
        throw std::runtime_error("mmap failed");
    test::TempDir dir;
    const fs::path folder = dir.path();
    // Lines of the settings file that the program does not own and must keep; then generation 0 of
    // every file, which the kills may not take away.
    test::WriteFile(folder / "ustawienia.ini",
                    std::string(kComment) + "\n[" + kKeptSection + "]\n" + kKeptLine + "\n");
    OpenSettingsFiles(folder);
    WriteGeneration(folder, 0, nullptr);

    std::mt19937_64 random(static_cast<std::uint64_t>(args.Number("seed")));
    const int kills = args.Number("kills");
    TChecker checker(folder);
    std::map<std::string, int> landed;
    int leftovers = 0;
    long generation = 1;
    const auto start = std::chrono::steady_clock::now();
    double microsPerWrite = 2000; // measured as the soak goes
    for (int kill = 0; kill < kills; ++kill) {
        shared->generation = generation;
        shared->step = -1;
        shared->writesDone = 0;
        const auto started = std::chrono::steady_clock::now();
        const pid_t writer = ::fork();
        if (writer < 0)
            throw std::runtime_error("fork failed");
        if (writer == 0) {
            try {
                Writer(folder, *shared);
            } catch (const std::exception& e) {
                std::cerr << "soak_kill writer: " << e.what() << '\n';
            }
            ::_exit(3);
        }
        // Up to 20 writes, then a moment inside the next one.
        const long writes = static_cast<long>(random() % 21);
        while (shared->writesDone < writes && ::waitpid(writer, nullptr, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::this_thread::sleep_for(std::chrono::microseconds(
            static_cast<long>(random() % static_cast<unsigned long>(microsPerWrite + 1))));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        if (!WIFSIGNALED(status))
            throw std::runtime_error("the writer ended on its own (status " + std::to_string(status) + ")");
        const double micros =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
        if (shared->writesDone > 0)
            microsPerWrite = 0.9 * microsPerWrite + 0.1 * micros / double(shared->writesDone + 1);
        ++landed[shared->step < 0 ? "starting" : StepName(shared->step)];

        generation = shared->generation; // the writer goes on with the generation it was killed in
        checker.Check(generation);
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().starts_with(".")) {
                ++leftovers;
                fs::remove(entry.path());
            }
        if (!checker.problems.empty())
            break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("soak_kill: %d kills in %.0f s, seed %d; the writer reached generation %ld (%zu settings, 2 "
                "queue writes and 2 subtitle saves each), about %.0f us per write\n",
                kills, seconds, args.Number("seed"), generation, SoakSettings().size(), microsPerWrite);
    std::printf("where the kills landed:\n");
    for (const auto& [step, count] : landed)
        std::printf("  %5d  %s\n", count, step.c_str());
    std::printf("temporary files of unfinished writes left beside the files: %d (killed between naming a "
                "complete new file and putting it in place)\n",
                leftovers);
    for (const auto& problem : checker.problems)
        std::printf("PROBLEM: %s\n", problem.c_str());
    if (!checker.problems.empty()) {
        const fs::path kept = fs::temp_directory_path() / ("soak_kill-" + std::to_string(::getpid()));
        fs::copy(folder, kept, fs::copy_options::recursive);
        std::printf("the files after the failing kill: %s\nFAILED\n", kept.c_str());
        return 1;
    }
    std::printf("every file read back whole after every kill\n");
    return 0;
}

} // namespace
} // namespace subvane::soak

int main(int argc, char** argv) {
    using namespace subvane::soak;
    try {
        return Run(TSoakArguments(argc, argv, {{"kills", 1000}, {"seed", 1}}));
    } catch (const std::exception& e) {
        std::cerr << "soak_kill: " << e.what() << '\n';
        return 2;
    }
}
