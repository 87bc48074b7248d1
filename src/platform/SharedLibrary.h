#pragma once

#include <string>

namespace subvane {

// A shared library loaded at run time, the first time a command needs it, so that commands which do
// not use it start without paying for it. Loaded once per process and never unloaded.
class TSharedLibrary {
public:
    // Loads `soname` (RTLD_NOW | RTLD_LOCAL); when it cannot, Loaded() is false and Error() says why.
    explicit TSharedLibrary(const char* soname);
    TSharedLibrary(const TSharedLibrary&) = delete;
    TSharedLibrary& operator=(const TSharedLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    const std::string& Error() const { return error_; }

    // Points `entry` (a function or data pointer) at the symbol `name`. When the library lacks it,
    // the library counts as not loaded and Error() names the symbol.
    template <class T> void Bind(T& entry, const char* name) { entry = reinterpret_cast<T>(Symbol(name)); }

private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    std::string error_;
};

} // namespace subvane
