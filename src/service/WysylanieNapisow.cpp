#include "service/WysylanieNapisow.h"

#include "service/WyslijNapisyTask.h"
#include "subtitles/MediaInfo.h"

namespace subvane {

std::string KomunikatZakonczenia(int dodanoNowych) {
    return "Zakończono wysyłanie napisów, dodano " + std::to_string(dodanoNowych) +
           " nowych napisów.\r\n\r\n*Punkty zostają naliczone za dodanie nowych napisów.\r\nStan punktów "
           "możesz "
           "sprawdzić w opcjach programu.";
}

TWysylanieNapisow::TWysylanieNapisow(TUi& ui) : ui_(ui) {
    // Loading the media library sets the process's character type locale: done before any worker runs.
    TMediaInfo::LibraryAvailable();
    auto registerOwner = [this](TPoolManager& manager) {
        manager.RegisterOwner(
            this, [this](const void*, float progress) { ui_.Postep(progress); }, [](const void*) {});
    };
    TWyslijNapisyManager::RegisterSingletonOnDemandProc([registerOwner](TPoolManager& manager) {
        manager.SetConcurrentWorkersCount(3);
        manager.SetSpareWorkersCount(3);
        if (!manager.RestoreOwners())
            registerOwner(manager);
    });
    // A pool made for an earlier owner goes on serving; it learns of this one directly.
    if (TWyslijNapisyManager::HasSingleton())
        registerOwner(*TWyslijNapisyManager::Singleton());
}

TWysylanieNapisow::~TWysylanieNapisow() {
    TPoolManager::DispatchOwnerDestroyed(this);
    TWyslijNapisyManager::UnregisterSingletonOnDemandProc();
}

void TWysylanieNapisow::Wyslij(std::vector<std::shared_ptr<TSubSearchResult>> wpisy, const std::string& login,
                               const std::string& pass) {
    wpisy_ = std::move(wpisy);
    FDodanoNowych = 0;
    for (auto& wpis : wpisy_)
        wpis->Status = kStatusOczekuja;
    for (std::size_t i = 0; i < wpisy_.size(); ++i) {
        ++FUruchomionychWatkow;
        auto task = std::make_unique<TWyslijNapisyTask>(this);
        task->Subtitles = wpisy_[i]->Subtitles;
        task->VideoFile = wpisy_[i]->VideoFile;
        task->ID = static_cast<std::int32_t>(i);
        task->UserLogin = login;
        task->UserPass = pass;
        task->SetOnDone([this](TPoolTask& sender) { TaskDone(sender); });
        TWyslijNapisyManager::Singleton()->AddTask(std::move(task));
    }
}

void TWysylanieNapisow::TaskDone(TPoolTask& sender) {
    auto* task = dynamic_cast<TWyslijNapisyTask*>(&sender);
    if (!task)
        return;
    --FUruchomionychWatkow;
    if (task->ID >= 0 && static_cast<std::size_t>(task->ID) < wpisy_.size()) {
        TSubSearchResult& wpis = *wpisy_[static_cast<std::size_t>(task->ID)];
        if (task->Wyslano) {
            wpis.Status = kStatusDodane;
            ++FDodanoNowych;
        } else if (!task->Blad.empty()) {
            wpis.Status = task->Blad;
        } else {
            wpis.Status = task->api ? task->api->ErrorUploadSubtitles : std::string(); // empty: no answer
        }
        ui_.Wyslano(task->ID, task->Wyslano);
    }
    if (FUruchomionychWatkow == 0)
        ui_.Zakonczono(FDodanoNowych);
}

} // namespace subvane
