#pragma once

#include "service/SubtitlesFileSearcher.h"

#include <memory>
#include <string>
#include <vector>

namespace subvane {

class TPoolTask;

inline constexpr const char* kStatusOczekuja = "Oczekują na wysłanie";
inline constexpr const char* kStatusDodane = "Dodane do bazy Subvane";

// "Zakończono wysyłanie napisów, dodano N nowych napisów." with the note about points.
std::string KomunikatZakonczenia(int dodanoNowych);

// Sending the chosen entries of a scan through the upload pool, as the upload window and `subvane
// upload` do. Everything here runs on the main thread, where the pool reports.
class TWysylanieNapisow {
public:
    // What the sending reports, on the main thread.
    class TUi {
    public:
        virtual ~TUi() = default;
        // The entry `ID` got its outcome (its Status is set); `dodane` when the service took it.
        virtual void Wyslano(int ID, bool dodane) = 0;
        // The pool's fraction of this sending done, 0..1.
        virtual void Postep(float progress) = 0;
        // The last upload ended; `dodanoNowych` were taken.
        virtual void Zakonczono(int dodanoNowych) = 0;
    };

    // Registers the configuration of the upload pool (3 uploads at once, 3 idle workers) with this
    // object as the owner of its tasks; the pool is made on first use.
    explicit TWysylanieNapisow(TUi& ui);
    // Cancels what is still waiting; returns when the pool has let go of this owner.
    ~TWysylanieNapisow();
    TWysylanieNapisow(const TWysylanieNapisow&) = delete;
    TWysylanieNapisow& operator=(const TWysylanieNapisow&) = delete;

    // One upload per entry with the given login (the stored form of the password); an entry's index
    // in `wpisy` is its ID. Each entry's status becomes "Oczekują na wysłanie".
    void Wyslij(std::vector<std::shared_ptr<TSubSearchResult>> wpisy, const std::string& login,
                const std::string& pass);

    int uruchomionych_watkow() const { return FUruchomionychWatkow; }
    int DodanoNowych() const { return FDodanoNowych; }

private:
    void TaskDone(TPoolTask& sender);

    TUi& ui_;
    std::vector<std::shared_ptr<TSubSearchResult>> wpisy_;
    int FUruchomionychWatkow = 0;
    int FDodanoNowych = 0;
};

} // namespace subvane
