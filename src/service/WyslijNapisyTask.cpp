#include "service/WyslijNapisyTask.h"

namespace subvane {

std::unique_ptr<TPoolTask> TWyslijNapisyTask::Create(const void* owner) const {
    return std::make_unique<TWyslijNapisyTask>(owner);
}

void TWyslijNapisyTask::Assign(const TPoolTask& source) {
    TPoolTask::Assign(source);
    const auto& s = static_cast<const TWyslijNapisyTask&>(source);
    Subtitles = s.Subtitles;
    VideoFile = s.VideoFile;
    ID = s.ID;
    UserLogin = s.UserLogin;
    UserPass = s.UserPass;
}

bool TWyslijNapisyTask::IsTheSame(const TPoolTask& other) const {
    const auto* o = dynamic_cast<const TWyslijNapisyTask*>(&other);
    return o && o->Subtitles == Subtitles && o->VideoFile == VideoFile;
}

void TWyslijNapisyWorker::ExecuteTask() {
    auto& task = ContextTask<TWyslijNapisyTask>();
    try {
        task.api = std::make_shared<TApiSubvane>();
        TApiSubvane& api = *task.api;
        api.user_nick = task.UserLogin;
        api.user_password = task.UserPass;
        api.SendNewSubtitles(task.Subtitles.get(), task.VideoFile.get(), task.Subtitles->autor());
        api.Execute();
        task.Wyslano = api.StatusUploadedSubtitles;
    } catch (const std::exception& e) {
        // Reported in the entry's row; the task still ends, so the list's count of running uploads does.
        task.Blad = e.what();
    }
    DoneTask(task.Wyslano);
}

} // namespace subvane
