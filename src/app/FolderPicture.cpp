#include "app/FolderPicture.h"

#include "platform/AtomicFile.h"
#include "platform/FileAttributes.h"
#include "platform/Folder.h"
#include "settings/Settings.h"

#include <filesystem>
#include <optional>

namespace subvane {

void ZapiszObrazekFolderu(const TFolder& folder, const TsvMovie& movie) {
    static const std::string kPicture = "folder.jpg";
    if (movie.Okladka.Empty())
        return;
    if (folder.Exists(kPicture)) {
        if (!Setting(ustawienia::okladki_zastepuj))
            return;
        ClearFileAttributes(folder, kPicture);
    }
    try {
        // The rated cover is written as JPEG data: the file is named .jpg and read by that name.
        auto rated = Setting(ustawienia::okladki_ocena) ? movie.okladka_z_ocena() : std::nullopt;
        WriteFileAtomically(folder, kPicture, rated ? EncodeJpeg(*rated) : movie.Okladka.Data(),
                            NewFileMode());
    } catch (const std::exception&) {
        return;
    }
    if (Setting(ustawienia::okladki_ukryj))
        SetFileHidden(folder, kPicture);
}

void ZapiszObrazekFolderu(const std::string& videoPath, const TsvMovie& movie) {
    std::optional<TFolder> folder;
    try {
        folder.emplace(TFolder::Of(videoPath));
    } catch (const std::exception&) {
        return;
    }
    ZapiszObrazekFolderu(*folder, movie);
}

} // namespace subvane
