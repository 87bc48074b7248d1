#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace subvane {

enum class TScanMode { ScanFolder, ScanFiles, ScanZip };

// A recursive folder scanner. In each folder it reports the files of every wanted extension, grouped
// by extension in the order they were added (names sorted within a group), and only then enters the
// subfolders. Extensions compare without regard to case. Folders that cannot be read are skipped,
// and so are links to folders (a link loop would never end). Only regular files are reported: a FIFO
// or a device named like a video would block whoever opens it.
class TFileSearcher {
public:
    using TPathEvent = std::function<void(const std::string& path)>;

    void AddWantedExt(const std::string& ext) { WantedExtensions.push_back(ext); }
    // Runs on the calling thread. An error thrown by OnFileFind is swallowed; the scan goes on.
    void StartScan();

    std::vector<std::string> WantedExtensions;
    std::vector<std::string> Pathes; // root folders (ScanFolder) or files (ScanFiles)
    TScanMode Mode = TScanMode::ScanFolder;
    TPathEvent OnFileFind;
    TPathEvent OnCurrentDirChange;
    // Stop request, seen at the next folder or file; a scan on a stopped TScanThread stops the same way.
    std::atomic<bool> KoniecIBomba{false};

    int CurrFolderNo = 0;
    int CurrFolderCnt = 0;
    std::string CurrPath;

private:
    bool Stopped() const;
    void ScanFolder(const std::string& folder);
};

} // namespace subvane
