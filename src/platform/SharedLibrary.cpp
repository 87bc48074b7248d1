#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace subvane {

TSharedLibrary::TSharedLibrary(const char* soname) {
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        error_ =
            "nie można załadować biblioteki " + std::string(soname) + (why ? ": " + std::string(why) : "");
    }
}

void* TSharedLibrary::Symbol(const char* name) {
    if (!handle_)
        return nullptr;
    void* symbol = ::dlsym(handle_, name);
    if (!symbol) {
        error_ = "w bibliotece brakuje " + std::string(name);
        handle_ = nullptr; // unusable without it; it stays loaded, as every library here does
    }
    return symbol;
}

} // namespace subvane
