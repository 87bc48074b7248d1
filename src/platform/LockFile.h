#pragma once

#include <string>

namespace subvane {

// A named lock shared by the user's processes, standing in for a named mutex: a file in
// RuntimeFolder() with an open-file-description lock on it. The kernel releases it when the holder
// ends, however it ends.
class TLockFile {
public:
    explicit TLockFile(const std::string& name);
    ~TLockFile();
    TLockFile(const TLockFile&) = delete;
    TLockFile& operator=(const TLockFile&) = delete;

    // Takes the lock when nobody holds it; false when another process (or object) does.
    bool TryAcquire();
    bool Held() const { return held_; }

    // Whether some process holds the named lock now. Asking takes nothing: any number of processes
    // may ask at any moment without ever making a TryAcquire fail.
    static bool IsHeld(const std::string& name);

private:
    int fd_ = -1;
    bool held_ = false;
};

} // namespace subvane
