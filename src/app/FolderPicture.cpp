#include "app/FolderPicture.h"

#include "platform/AtomicFile.h"
#include "platform/FileAttributes.h"
#include "settings/Settings.h"

#include <filesystem>

namespace subvane {

void ZapiszObrazekFolderu(const std::string& videoPath, const TsvMovie& movie) {
    if (movie.Okladka.Empty())
        return;
    const auto picture = std::filesystem::path(videoPath).parent_path() / "folder.jpg";
    std::error_code ec;
    if (std::filesystem::exists(picture, ec)) {
        if (!Setting(ustawienia::okladki_zastepuj))
            return;
        ClearFileAttributes(picture);
    }
    try {
        // The rated cover is written as JPEG data: the file is named .jpg and read by that name.
        auto rated = Setting(ustawienia::okladki_ocena) ? movie.okladka_z_ocena() : std::nullopt;
        WriteFileAtomically(picture, rated ? EncodeJpeg(*rated) : movie.Okladka.Data(), NewFileMode());
    } catch (const std::exception&) {
        return;
    }
    if (Setting(ustawienia::okladki_ukryj))
        SetFileHidden(picture);
}

} // namespace subvane
