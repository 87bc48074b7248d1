#pragma once

#include "app/NotifyMode.h"
#include "app/VideoFolder.h"
#include "pool/ThreadPool.h"
#include "service/ApiSubvane.h"

#include <functional>
#include <memory>
#include <string>

namespace subvane {

// One subtitle download: the input set on the main thread, the results the worker stores.
class TPobierzNapisyTask : public TPoolTask {
public:
    using TPoolTask::TPoolTask;

    std::unique_ptr<TPoolTask> Create(const void* owner) const override;
    // Copies the input; the results are not copied.
    void Assign(const TPoolTask& source) override;
    // The same video (or hash) in the same language: one run serves both.
    bool IsTheSame(const TPoolTask& other) const override;

    // Input.
    std::string FilePath;
    std::shared_ptr<const TVideoFolder> Folder; // the video's folder as chosen (DlFromFile)
    std::string Hash;
    std::string SubtitlesLang; // "PL" or "ENG"
    TSubDownloadMode DownloadMode = DlFromFile;
    tSubNotifyMode NotifyMode;
    bool okladki_pobieraj = true;
    std::string UserLogin;
    std::string UserPass; // the stored form
    THttpLimits Limits;   // of the exchange with the service

    // Results.
    bool Pobrano = false;                  // the answer carried subtitles
    bool ResponseSuccess = false;          // the service answered and the answer was read
    std::shared_ptr<TMediaInfo> PlikVideo; // DlFromFile only
    std::shared_ptr<TApiSubvane> api;
};

// Asks the service for one video's subtitles, cover, advertisement and update information.
class TPobierzNapisyWorker : public TPoolWorker {
public:
    using TPoolWorker::TPoolWorker;

protected:
    void ExecuteTask() override;

private:
    static void Pobierz(TPobierzNapisyTask& task, std::function<bool()> canceled);
};

// The download pool: at most 3 downloads at once, 3 idle workers kept.
class TPrimeManager : public TPoolManagerOf<TPrimeManager, TPobierzNapisyWorker> {};

} // namespace subvane
