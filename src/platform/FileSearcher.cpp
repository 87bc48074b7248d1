#include "platform/FileSearcher.h"

#include "platform/ScanThread.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace subvane {
namespace fs = std::filesystem;

namespace {

bool HasExtension(const fs::path& file, const std::string& ext) {
    std::string own = file.extension().string();
    return own.size() == ext.size() + 1 && ::strcasecmp(own.c_str() + 1, ext.c_str()) == 0;
}

} // namespace

void TFileSearcher::StartScan() {
    KoniecIBomba = false;
    CurrFolderCnt = 0;
    for (CurrFolderNo = 0; CurrFolderNo < static_cast<int>(Pathes.size()); ++CurrFolderNo) {
        const std::string& entry = Pathes[static_cast<std::size_t>(CurrFolderNo)];
        if (Mode == TScanMode::ScanFolder) {
            ScanFolder(entry);
        } else if (OnFileFind) {
            try {
                OnFileFind(entry);
            } catch (...) {
            }
        }
        if (Stopped())
            break;
    }
}

bool TFileSearcher::Stopped() const {
    return KoniecIBomba || ScanStopRequested();
}

void TFileSearcher::ScanFolder(const std::string& folder) {
    if (Stopped())
        return;
    ++CurrFolderCnt;
    CurrPath = folder;
    if (OnCurrentDirChange)
        OnCurrentDirChange(folder);

    std::vector<fs::path> files, folders;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            if (!it->is_symlink(typeError))
                folders.push_back(it->path());
        } else if (it->is_regular_file(typeError)) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());

    for (const auto& ext : WantedExtensions) {
        for (const auto& file : files) {
            if (Stopped())
                return;
            if (!HasExtension(file, ext) || !OnFileFind)
                continue;
            try {
                OnFileFind(file.string());
            } catch (...) {
                // one file that cannot be handled does not end the scan
            }
        }
    }
    for (const auto& sub : folders) {
        if (Stopped())
            return;
        ScanFolder(sub.string());
    }
}

} // namespace subvane
