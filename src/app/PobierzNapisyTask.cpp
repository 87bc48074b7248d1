#include "app/PobierzNapisyTask.h"

namespace subvane {

std::unique_ptr<TPoolTask> TPobierzNapisyTask::Create(const void* owner) const {
    return std::make_unique<TPobierzNapisyTask>(owner);
}

void TPobierzNapisyTask::Assign(const TPoolTask& source) {
    TPoolTask::Assign(source);
    const auto& s = static_cast<const TPobierzNapisyTask&>(source);
    FilePath = s.FilePath;
    Folder = s.Folder;
    Hash = s.Hash;
    SubtitlesLang = s.SubtitlesLang;
    DownloadMode = s.DownloadMode;
    NotifyMode = s.NotifyMode;
    UserLogin = s.UserLogin;
    UserPass = s.UserPass;
    okladki_pobieraj = s.okladki_pobieraj;
    Limits = s.Limits;
}

bool TPobierzNapisyTask::IsTheSame(const TPoolTask& other) const {
    const auto* o = dynamic_cast<const TPobierzNapisyTask*>(&other);
    return o && o->FilePath == FilePath && o->Hash == Hash && o->SubtitlesLang == SubtitlesLang;
}

void TPobierzNapisyWorker::ExecuteTask() {
    auto& task = ContextTask<TPobierzNapisyTask>();
    try {
        Pobierz(task, [this] { return Canceled(); });
    } catch (const std::exception&) {
        // The done handler sees an unanswered request and offers to try again.
        task.ResponseSuccess = false;
    }
    DoneTask(true);
}

void TPobierzNapisyWorker::Pobierz(TPobierzNapisyTask& task, std::function<bool()> canceled) {
    task.api = std::make_shared<TApiSubvane>(task.Limits);
    TApiSubvane& api = *task.api;
    api.CancelRequested = std::move(canceled); // a cancelled batch or a closing program
    api.user_nick = task.UserLogin;
    api.user_password = task.UserPass;
    if (task.DownloadMode == DlFromFile) {
        task.PlikVideo = std::make_shared<TMediaInfo>(task.FilePath);
        const std::string hash = task.PlikVideo->HashSubvane();
        api.getSubtitles(hash, task.PlikVideo->video_fps_float(), task.SubtitlesLang);
        api.getCover(hash);
        if (task.NotifyMode.Mode != NotifyAnotherProcess)
            api.getAdvert(false); // Flash advertisements are never asked for
        api.SetmodeGetUpdateInfo(true);
        api.SendVideoInfo(task.PlikVideo.get());
    } else {
        // By hash: Polish subtitles only, nothing else.
        api.getSubtitles(task.Hash, 0, "PL");
        api.SetmodeGetUpdateInfo(true);
    }
    task.ResponseSuccess = api.Execute();
    task.Pobrano = task.ResponseSuccess && api.pobrano_napisy;
    if (task.Pobrano && task.DownloadMode == DlFromFile) {
        try {
            api.subtitles->wulgarnosc(); // computed here, off the main thread
        } catch (const std::exception&) {
            // without the word list the level stays unknown; the subtitles are still good
        }
    }
}

} // namespace subvane
