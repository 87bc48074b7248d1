#pragma once

#include "pool/ThreadPool.h"
#include "service/ApiSubvane.h"

#include <cstdint>
#include <memory>
#include <string>

namespace subvane {

// One upload of subtitles found on disk: the input set on the main thread, the results the worker
// stores.
class TWyslijNapisyTask : public TPoolTask {
public:
    using TPoolTask::TPoolTask;

    std::unique_ptr<TPoolTask> Create(const void* owner) const override;
    // Copies the input; the results are not copied.
    void Assign(const TPoolTask& source) override;
    // The same document and the same video object: the same upload.
    bool IsTheSame(const TPoolTask& other) const override;

    // Input.
    std::shared_ptr<TNapisy> Subtitles;
    std::shared_ptr<TMediaInfo> VideoFile;
    std::int32_t ID = 0; // the entry's index in the list it came from
    std::string UserLogin;
    std::string UserPass; // the stored form

    // Results.
    std::shared_ptr<TApiSubvane> api;
    bool Wyslano = false; // the service took the subtitles
    std::string Blad;     // why nothing could be sent (the file could not be read or packed)
};

// Packs the subtitles and sends them with the login of the task.
class TWyslijNapisyWorker : public TPoolWorker {
public:
    using TPoolWorker::TPoolWorker;

protected:
    void ExecuteTask() override;
};

// The upload pool: made on first use, 3 uploads at once, 3 idle workers kept.
class TWyslijNapisyManager : public TPoolManagerOf<TWyslijNapisyManager, TWyslijNapisyWorker> {};

} // namespace subvane
