#include "platform/SevenZip.h"

#include "platform/SevenZipAbi.h"
#include "platform/SevenZipHeader.h"
#include "platform/WideText.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace subvane {

using namespace sevenzip;

namespace {

// The library's entry points; loaded once per path, never unloaded.
struct Library {
    void* handle = nullptr;
    CreateObjectFn createObject = nullptr;
    SysAllocStringFn sysAllocString = nullptr;
    SysFreeStringFn sysFreeString = nullptr;
    VariantClearFn variantClear = nullptr;
};

const Library* LoadLibrary(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Library>> loaded;
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(path); it != loaded.end())
        return it->second.get();
    // RTLD_LOCAL: the library's plain-named exports (SysAllocString, ...) stay out of the global
    // scope; the library itself resolves them to its own definitions because this program defines and
    // exports none of them. (RTLD_DEEPBIND would also shield it, but sanitizer runtimes refuse it.)
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        throw ESevenZipError(ESevenZipError::Kind::LibraryMissing,
                             "nie można załadować biblioteki 7-Zip " + path + ": " + (why ? why : "?"));
    }
    auto lib = std::make_unique<Library>();
    lib->handle = handle;
    auto resolve = [&](const char* name) {
        void* symbol = ::dlsym(handle, name);
        if (!symbol) {
            ::dlclose(handle);
            throw ESevenZipError(ESevenZipError::Kind::LibraryMissing,
                                 "biblioteka 7-Zip " + path + " nie udostępnia funkcji " + name);
        }
        return symbol;
    };
    lib->createObject = reinterpret_cast<CreateObjectFn>(resolve("CreateObject"));
    lib->sysAllocString = reinterpret_cast<SysAllocStringFn>(resolve("SysAllocString"));
    lib->sysFreeString = reinterpret_cast<SysFreeStringFn>(resolve("SysFreeString"));
    lib->variantClear = reinterpret_cast<VariantClearFn>(resolve("VariantClear"));
    return loaded.emplace(path, std::move(lib)).first->second.get();
}

// UTF-8 -> UTF-16 code units, one per wchar_t (the library keeps 16 bits per character).
std::wstring ToUtf16Units(std::string_view utf8) {
    std::wstring out;
    for (wchar_t wc : Utf8ToWide(utf8)) {
        auto cp = static_cast<char32_t>(wc);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(wc);
        }
    }
    return out;
}

// A string the library frees (allocated with its own SysAllocString).
BSTR7z LibraryString(const Library& lib, std::string_view utf8) {
    std::wstring units = ToUtf16Units(utf8);
    BSTR7z text = lib.sysAllocString(units.c_str());
    if (!text)
        throw std::bad_alloc();
    return text;
}

std::string HresultText(HRESULT32 hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// Holds one reference to an interface and releases it at the end.
template <class T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {}
    ~Ref() { reset(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    void** out() {
        reset();
        return reinterpret_cast<void**>(&p_);
    }
    void reset() {
        if (p_)
            p_->Release();
        p_ = nullptr;
    }

private:
    T* p_ = nullptr;
};

// Reference counting of this program's objects handed to the library. The creator holds the first
// reference; `delete this` happens at the last Release, wherever that comes from.
class RefCount {
public:
    std::uint32_t add() { return ++refs_; }
    std::uint32_t release() { return --refs_; }

private:
    std::atomic<std::uint32_t> refs_{1};
};

#define SUBVANE_7Z_REFCOUNT                                                                                  \
    std::uint32_t AddRef() override {                                                                        \
        return refs_.add();                                                                                  \
    }                                                                                                        \
    std::uint32_t Release() override {                                                                       \
        std::uint32_t n = refs_.release();                                                                   \
        if (n == 0)                                                                                          \
            delete this;                                                                                     \
        return n;                                                                                            \
    }

template <class I> HRESULT32 Answer(I* self, void** out) {
    *out = self;
    self->AddRef();
    return kS_OK;
}

HRESULT32 NoInterface(void** out) {
    *out = nullptr;
    return kE_NOINTERFACE;
}

// Computes a new stream position; false for a bad origin or a position before the start.
bool NewPosition(std::uint64_t current, std::uint64_t size, std::int64_t offset, std::uint32_t origin,
                 std::int64_t& result) {
    std::int64_t base;
    switch (origin) {
    case 0:
        base = 0;
        break;
    case 1:
        base = static_cast<std::int64_t>(current);
        break;
    case 2:
        base = static_cast<std::int64_t>(size);
        break;
    default:
        return false;
    }
    if (__builtin_add_overflow(base, offset, &result) || result < 0)
        return false;
    return true;
}

// The archive to read, in memory.
class MemoryInStream final : public IInStream7z {
public:
    explicit MemoryInStream(std::string_view data) : data_(data) {}
    HRESULT32 QueryInterface(const GUID7z& iid, void** out) override {
        if (iid == kIID_IUnknown || iid == kIID_ISequentialInStream || iid == kIID_IInStream)
            return Answer(static_cast<IInStream7z*>(this), out);
        return NoInterface(out);
    }
    SUBVANE_7Z_REFCOUNT
    HRESULT32 Read(void* data, std::uint32_t size, std::uint32_t* processed) override {
        std::uint32_t n = 0;
        if (pos_ < data_.size())
            n = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, data_.size() - pos_));
        if (n)
            std::memcpy(data, data_.data() + pos_, n);
        pos_ += n;
        if (processed)
            *processed = n;
        return kS_OK;
    }
    HRESULT32 Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* newPosition) override {
        std::int64_t pos;
        if (!NewPosition(pos_, data_.size(), offset, origin, pos))
            return origin > 2 ? kE_INVALIDARG : kE_NEGATIVE_SEEK;
        pos_ = static_cast<std::uint64_t>(pos);
        if (newPosition)
            *newPosition = pos_;
        return kS_OK;
    }

private:
    ~MemoryInStream() = default;
    RefCount refs_;
    std::string_view data_;
    std::uint64_t pos_ = 0;
};

// The item to pack, in memory.
class MemorySequentialInStream final : public ISequentialInStream7z {
public:
    explicit MemorySequentialInStream(std::string_view data) : data_(data) {}
    HRESULT32 QueryInterface(const GUID7z& iid, void** out) override {
        if (iid == kIID_IUnknown || iid == kIID_ISequentialInStream)
            return Answer(static_cast<ISequentialInStream7z*>(this), out);
        return NoInterface(out);
    }
    SUBVANE_7Z_REFCOUNT
    HRESULT32 Read(void* data, std::uint32_t size, std::uint32_t* processed) override {
        auto n = static_cast<std::uint32_t>(std::min<std::size_t>(size, data_.size() - pos_));
        if (n)
            std::memcpy(data, data_.data() + pos_, n);
        pos_ += n;
        if (processed)
            *processed = n;
        return kS_OK;
    }

private:
    ~MemorySequentialInStream() = default;
    RefCount refs_;
    std::string_view data_;
    std::size_t pos_ = 0;
};

// Bytes written by the library: the extracted item, or the archive written. Writing beyond `limit`
// fails (the library then stops with that error).
class MemoryOutStream final : public IOutStream7z {
public:
    explicit MemoryOutStream(std::uint64_t limit) : limit_(limit) {}
    HRESULT32 QueryInterface(const GUID7z& iid, void** out) override {
        if (iid == kIID_IUnknown || iid == kIID_ISequentialOutStream || iid == kIID_IOutStream)
            return Answer(static_cast<IOutStream7z*>(this), out);
        return NoInterface(out);
    }
    SUBVANE_7Z_REFCOUNT
    HRESULT32 Write(const void* data, std::uint32_t size, std::uint32_t* processed) override {
        if (processed)
            *processed = 0;
        if (pos_ + size > limit_) {
            overflow_ = true;
            return kE_FAIL;
        }
        try {
            if (pos_ + size > bytes_.size())
                bytes_.resize(pos_ + size);
        } catch (const std::bad_alloc&) {
            return kE_OUTOFMEMORY;
        }
        if (size)
            std::memcpy(bytes_.data() + pos_, data, size);
        pos_ += size;
        if (processed)
            *processed = size;
        return kS_OK;
    }
    HRESULT32 Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* newPosition) override {
        std::int64_t pos;
        if (!NewPosition(pos_, bytes_.size(), offset, origin, pos))
            return origin > 2 ? kE_INVALIDARG : kE_NEGATIVE_SEEK;
        pos_ = static_cast<std::uint64_t>(pos);
        if (newPosition)
            *newPosition = pos_;
        return kS_OK;
    }
    HRESULT32 SetSize(std::uint64_t newSize) override {
        if (newSize > limit_) {
            overflow_ = true;
            return kE_FAIL;
        }
        try {
            bytes_.resize(newSize);
        } catch (const std::bad_alloc&) {
            return kE_OUTOFMEMORY;
        }
        return kS_OK;
    }

    std::string& bytes() { return bytes_; }
    bool overflow() const { return overflow_; }

private:
    ~MemoryOutStream() = default;
    RefCount refs_;
    std::uint64_t limit_;
    std::string bytes_;
    std::uint64_t pos_ = 0;
    bool overflow_ = false;
};

// Answers the library's password question with the caller's password.
class PasswordSource {
public:
    PasswordSource(const Library& lib, std::string_view password) : lib_(lib), password_(password) {}
    HRESULT32 give(BSTR7z* out) {
        asked_ = true;
        try {
            *out = LibraryString(lib_, password_);
        } catch (const std::bad_alloc&) {
            *out = nullptr;
            return kE_OUTOFMEMORY;
        }
        return kS_OK;
    }
    bool asked() const { return asked_; }

private:
    const Library& lib_;
    std::string_view password_;
    bool asked_ = false;
};

class OpenCallback final : public IArchiveOpenCallback7z, public ICryptoGetTextPassword7z {
public:
    OpenCallback(const Library& lib, std::string_view password) : password_(lib, password) {}
    HRESULT32 QueryInterface(const GUID7z& iid, void** out) override {
        if (iid == kIID_IUnknown || iid == kIID_IArchiveOpenCallback)
            return Answer(static_cast<IArchiveOpenCallback7z*>(this), out);
        if (iid == kIID_ICryptoGetTextPassword)
            return Answer(static_cast<ICryptoGetTextPassword7z*>(this), out);
        return NoInterface(out);
    }
    SUBVANE_7Z_REFCOUNT
    HRESULT32 SetTotal(const std::uint64_t*, const std::uint64_t*) override { return kS_OK; }
    HRESULT32 SetCompleted(const std::uint64_t*, const std::uint64_t*) override { return kS_OK; }
    HRESULT32 CryptoGetTextPassword(BSTR7z* password) override { return password_.give(password); }

    bool passwordAsked() const { return password_.asked(); }

private:
    ~OpenCallback() = default;
    RefCount refs_;
    PasswordSource password_;
};

class ExtractCallback final : public IArchiveExtractCallback7z, public ICryptoGetTextPassword7z {
public:
    ExtractCallback(const Library& lib, std::string_view password, MemoryOutStream* target)
        : password_(lib, password), target_(target) {}
    HRESULT32 QueryInterface(const GUID7z& iid, void** out) override {
        if (iid == kIID_IUnknown || iid == kIID_IProgress || iid == kIID_IArchiveExtractCallback)
            return Answer(static_cast<IArchiveExtractCallback7z*>(this), out);
        if (iid == kIID_ICryptoGetTextPassword)
            return Answer(static_cast<ICryptoGetTextPassword7z*>(this), out);
        return NoInterface(out);
    }
    SUBVANE_7Z_REFCOUNT
    HRESULT32 SetTotal(std::uint64_t) override { return kS_OK; }
    HRESULT32 SetCompleted(const std::uint64_t*) override { return kS_OK; }
    HRESULT32 GetStream(std::uint32_t index, ISequentialOutStream7z** out, std::int32_t askMode) override {
        *out = nullptr;
        if (askMode != kAskExtract || index != 0)
            return kS_OK;
        target_->AddRef();
        *out = target_;
        streamGiven_ = true;
        return kS_OK;
    }
    HRESULT32 PrepareOperation(std::int32_t) override { return kS_OK; }
    HRESULT32 SetOperationResult(std::int32_t result) override {
        if (result != kOpOK && result_ == kOpOK)
            result_ = result;
        return kS_OK;
    }
    HRESULT32 CryptoGetTextPassword(BSTR7z* password) override { return password_.give(password); }

    std::int32_t result() const { return result_; }
    bool streamGiven() const { return streamGiven_; }
    bool passwordAsked() const { return password_.asked(); }

private:
    ~ExtractCallback() = default;
    RefCount refs_;
    PasswordSource password_;
    MemoryOutStream* target_;
    std::int32_t result_ = kOpOK;
    bool streamGiven_ = false;
};

class UpdateCallback final : public IArchiveUpdateCallback7z, public ICryptoGetTextPassword2_7z {
public:
    UpdateCallback(const Library& lib, std::string_view name, std::string_view bytes,
                   std::string_view password)
        : lib_(lib), name_(name), bytes_(bytes), password_(lib, password) {
        using namespace std::chrono;
        // FILETIME: 100 ns units since 1601-01-01.
        auto unix100ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
        mtime_ = static_cast<std::uint64_t>(unix100ns) + 116444736000000000ull;
    }
    HRESULT32 QueryInterface(const GUID7z& iid, void** out) override {
        if (iid == kIID_IUnknown || iid == kIID_IProgress || iid == kIID_IArchiveUpdateCallback)
            return Answer(static_cast<IArchiveUpdateCallback7z*>(this), out);
        if (iid == kIID_ICryptoGetTextPassword2)
            return Answer(static_cast<ICryptoGetTextPassword2_7z*>(this), out);
        return NoInterface(out);
    }
    SUBVANE_7Z_REFCOUNT
    HRESULT32 SetTotal(std::uint64_t) override { return kS_OK; }
    HRESULT32 SetCompleted(const std::uint64_t*) override { return kS_OK; }
    HRESULT32 GetUpdateItemInfo(std::uint32_t index, std::int32_t* newData, std::int32_t* newProps,
                                std::uint32_t* indexInArchive) override {
        if (index != 0)
            return kE_INVALIDARG;
        if (newData)
            *newData = 1;
        if (newProps)
            *newProps = 1;
        if (indexInArchive)
            *indexInArchive = static_cast<std::uint32_t>(-1);
        return kS_OK;
    }
    HRESULT32 GetProperty(std::uint32_t index, PROPID7z propId, PROPVARIANT7z* value) override {
        if (index != 0)
            return kE_INVALIDARG;
        std::memset(value, 0, sizeof *value);
        switch (propId) {
        case kpidPath:
            try {
                value->bstrVal = LibraryString(lib_, name_);
            } catch (const std::bad_alloc&) {
                return kE_OUTOFMEMORY;
            }
            value->vt = kVT_BSTR;
            break;
        case kpidIsDir:
        case kpidIsAnti:
            value->vt = kVT_BOOL;
            value->boolVal = 0;
            break;
        case kpidSize:
            value->vt = kVT_UI8;
            value->uhVal = bytes_.size();
            break;
        case kpidAttrib:
            value->vt = kVT_UI4;
            value->ulVal = 0x20; // FILE_ATTRIBUTE_ARCHIVE: a plain file
            break;
        case kpidMTime:
            value->vt = kVT_FILETIME;
            value->filetime.dwLowDateTime = static_cast<std::uint32_t>(mtime_);
            value->filetime.dwHighDateTime = static_cast<std::uint32_t>(mtime_ >> 32);
            break;
        default:
            break; // VT_EMPTY
        }
        return kS_OK;
    }
    HRESULT32 GetStream(std::uint32_t index, ISequentialInStream7z** in) override {
        *in = nullptr;
        if (index != 0)
            return kE_INVALIDARG;
        *in = new (std::nothrow) MemorySequentialInStream(bytes_);
        return *in ? kS_OK : kE_OUTOFMEMORY;
    }
    HRESULT32 SetOperationResult(std::int32_t result) override {
        if (result != kOpOK)
            result_ = result;
        return kS_OK;
    }
    HRESULT32 CryptoGetTextPassword2(std::int32_t* passwordIsDefined, BSTR7z* password) override {
        if (passwordIsDefined)
            *passwordIsDefined = 1;
        return password_.give(password);
    }

    std::int32_t result() const { return result_; }

private:
    ~UpdateCallback() = default;
    RefCount refs_;
    const Library& lib_;
    std::string_view name_;
    std::string_view bytes_;
    PasswordSource password_;
    std::uint64_t mtime_;
    std::int32_t result_ = kOpOK;
};

#undef SUBVANE_7Z_REFCOUNT

// A property of an item as the library gives it; the variant is cleared by the library's own function.
class ItemProperty {
public:
    ItemProperty(const Library& lib, IInArchive7z* archive, std::uint32_t index, PROPID7z id) : lib_(lib) {
        std::memset(&value_, 0, sizeof value_);
        if (archive->GetProperty(index, id, &value_) != kS_OK)
            std::memset(&value_, 0, sizeof value_);
    }
    ~ItemProperty() { lib_.variantClear(&value_); }
    ItemProperty(const ItemProperty&) = delete;
    ItemProperty& operator=(const ItemProperty&) = delete;

    bool isTrue() const { return value_.vt == kVT_BOOL && value_.boolVal != 0; }
    // The value as a number when it is one.
    bool number(std::uint64_t& n) const {
        if (value_.vt == kVT_UI8)
            n = value_.uhVal;
        else if (value_.vt == kVT_UI4)
            n = value_.ulVal;
        else
            return false;
        return true;
    }
    // The value as ASCII text (the library's descriptions are), "" when there is none; nullopt for
    // anything else.
    std::optional<std::string> ascii() const {
        if (value_.vt == kVT_EMPTY)
            return std::string();
        if (value_.vt != kVT_BSTR || !value_.bstrVal)
            return std::nullopt;
        std::string text;
        for (const wchar_t* c = value_.bstrVal; *c; ++c) {
            if (*c < 0x20 || *c > 0x7E)
                return std::nullopt;
            text.push_back(static_cast<char>(*c));
        }
        return text;
    }

private:
    const Library& lib_;
    PROPVARIANT7z value_;
};

[[noreturn]] void Fail(ESevenZipError::Kind kind, const std::string& message) {
    throw ESevenZipError(kind, message);
}

constexpr const char* kDamaged = "archiwum 7z jest uszkodzone albo to nie jest archiwum 7z";
constexpr const char* kWrongPassword = "nieprawidłowe hasło archiwum 7z";

void RefuseHungryCoder(std::uint64_t memory) {
    if (memory > kSevenZipMaxCoderMemory)
        Fail(ESevenZipError::Kind::MemoryTooLarge, "archiwum 7z wymaga za dużo pamięci do rozpakowania (" +
                                                       std::to_string(memory) + " bajtów, dopuszczalne " +
                                                       std::to_string(kSevenZipMaxCoderMemory) + ")");
}

} // namespace

TSevenZip::TSevenZip(const std::string& libraryPath) : library_(LoadLibrary(libraryPath)) {}

std::string TSevenZip::ExtractItem0(std::string_view archive, std::string_view password,
                                    std::uint64_t maxSize) const {
    using Kind = ESevenZipError::Kind;
    const Library& lib = *static_cast<const Library*>(library_);
    // An archive whose start header or next header does not check out is refused here: the library
    // would otherwise go searching a damaged archive for a header, and trust whatever it finds. A
    // packed header is unpacked whole inside Open, before the item bound applies: its declared size
    // is bounded here.
    const std::optional<std::string_view> nextHeader = NextHeader(archive);
    if (!nextHeader)
        Fail(Kind::Damaged, kDamaged);
    const std::optional<THeaderDemands> header = HeaderDemands(*nextHeader);
    if (!header)
        Fail(Kind::Damaged, kDamaged);
    if (header->unpackSize > kSevenZipMaxHeaderSize)
        Fail(Kind::HeaderTooLarge,
             "nagłówek archiwum 7z jest za duży (" + std::to_string(header->unpackSize) +
                 " bajtów po rozpakowaniu, dopuszczalne " + std::to_string(kSevenZipMaxHeaderSize) + ")");
    RefuseHungryCoder(header->coderMemory);

    Ref<IInArchive7z> arc;
    HRESULT32 hr = lib.createObject(&kCLSID_Format7z, &kIID_IInArchive, arc.out());
    if (hr != kS_OK || !arc.get())
        Fail(Kind::Failed, "biblioteka 7-Zip nie utworzyła obiektu archiwum (" + HresultText(hr) + ")");

    Ref<MemoryInStream> in(new MemoryInStream(archive));
    Ref<OpenCallback> openCallback(new OpenCallback(lib, password));
    const std::uint64_t maxCheckStart = 1 << 20;
    hr = arc->Open(in.get(), &maxCheckStart, openCallback.get());
    if (hr == kE_OUTOFMEMORY)
        Fail(Kind::Failed, "za mało pamięci na otwarcie archiwum 7z");
    if (hr != kS_OK) {
        // Encrypted headers that the password does not open: S_FALSE after the password was asked.
        // Not a 7z archive (or a broken one): S_FALSE or an error without asking.
        arc->Close();
        Fail(openCallback->passwordAsked() ? Kind::WrongPassword : Kind::Damaged,
             openCallback->passwordAsked() ? kWrongPassword : kDamaged);
    }

    struct Closer {
        IInArchive7z* arc;
        ~Closer() { arc->Close(); }
    } closer{arc.get()};

    std::uint32_t count = 0;
    if (arc->GetNumberOfItems(&count) != kS_OK || count == 0)
        Fail(Kind::NoItem, "archiwum 7z nie zawiera pliku");
    bool encrypted = false;
    {
        if (ItemProperty(lib, arc.get(), 0, kpidIsDir).isTrue())
            Fail(Kind::NoItem, "pierwszy element archiwum 7z jest folderem, nie plikiem");
        encrypted = ItemProperty(lib, arc.get(), 0, kpidEncrypted).isTrue();
        std::uint64_t size = 0;
        if (ItemProperty(lib, arc.get(), 0, kpidSize).number(size) && size > maxSize)
            Fail(Kind::ItemTooLarge, "plik w archiwum 7z jest za duży (" + std::to_string(size) +
                                         " bajtów, dopuszczalne " + std::to_string(maxSize) + ")");
        // The item's coders may sit in an encrypted header: the library's description of them is
        // what there is to read before they run. An item without data has none.
        const std::optional<std::string> method = ItemProperty(lib, arc.get(), 0, kpidMethod).ascii();
        const std::optional<std::uint64_t> memory = method ? MethodMemory(*method) : std::nullopt;
        if (!memory)
            Fail(Kind::MemoryTooLarge, "nie można odczytać, ile pamięci wymaga rozpakowanie archiwum 7z");
        RefuseHungryCoder(*memory);
    }

    Ref<MemoryOutStream> out(new MemoryOutStream(maxSize));
    Ref<ExtractCallback> extractCallback(new ExtractCallback(lib, password, out.get()));
    const std::uint32_t index = 0;
    hr = arc->Extract(&index, 1, 0, extractCallback.get());
    if (out->overflow())
        Fail(Kind::ItemTooLarge,
             "plik w archiwum 7z jest za duży (ponad " + std::to_string(maxSize) + " bajtów)");
    switch (extractCallback->result()) {
    case kOpOK:
        break;
    case kOpWrongPassword:
        Fail(Kind::WrongPassword, kWrongPassword);
    case kOpDataError:
    case kOpCRCError:
        if (encrypted || openCallback->passwordAsked() || extractCallback->passwordAsked())
            Fail(Kind::WrongPassword, std::string(kWrongPassword) + " (albo uszkodzone dane)");
        Fail(Kind::Damaged, kDamaged);
    case kOpUnsupportedMethod:
        Fail(Kind::Failed, "archiwum 7z używa nieobsługiwanej metody kompresji");
    default:
        Fail(Kind::Damaged, kDamaged);
    }
    if (hr == kE_OUTOFMEMORY)
        Fail(Kind::Failed, "za mało pamięci na rozpakowanie archiwum 7z");
    if (hr != kS_OK)
        Fail(Kind::Damaged, std::string(kDamaged) + " (" + HresultText(hr) + ")");
    if (!extractCallback->streamGiven())
        Fail(Kind::NoItem, "archiwum 7z nie zawiera pliku");
    return std::move(out->bytes());
}

std::string TSevenZip::PackOneItem(std::string_view itemName, std::string_view bytes,
                                   std::string_view password) const {
    using Kind = ESevenZipError::Kind;
    const Library& lib = *static_cast<const Library*>(library_);

    Ref<IOutArchive7z> arc;
    HRESULT32 hr = lib.createObject(&kCLSID_Format7z, &kIID_IOutArchive, arc.out());
    if (hr != kS_OK || !arc.get())
        Fail(Kind::Failed, "biblioteka 7-Zip nie utworzyła obiektu archiwum (" + HresultText(hr) + ")");

    {
        // All properties in one call: each call resets the earlier ones.
        Ref<ISetProperties7z> setProperties;
        hr = arc->QueryInterface(kIID_ISetProperties, setProperties.out());
        if (hr != kS_OK || !setProperties.get())
            Fail(Kind::Failed, "biblioteka 7-Zip nie przyjmuje ustawień archiwum (" + HresultText(hr) + ")");
        const wchar_t* names[] = {L"0", L"x"};
        PROPVARIANT7z values[2];
        std::memset(values, 0, sizeof values);
        values[0].vt = kVT_BSTR;
        values[0].bstrVal = LibraryString(lib, "BZip2");
        values[1].vt = kVT_UI4;
        values[1].ulVal = 5;
        hr = setProperties->SetProperties(names, values, 2);
        lib.variantClear(&values[0]);
        if (hr != kS_OK)
            Fail(Kind::Failed, "biblioteka 7-Zip odrzuciła ustawienia archiwum (" + HresultText(hr) + ")");
    }

    Ref<MemoryOutStream> out(new MemoryOutStream(UINT64_MAX));
    Ref<UpdateCallback> callback(new UpdateCallback(lib, itemName, bytes, password));
    hr = arc->UpdateItems(out.get(), 1, callback.get());
    if (hr != kS_OK || callback->result() != kOpOK)
        Fail(Kind::Failed, "biblioteka 7-Zip nie utworzyła archiwum (" + HresultText(hr) + ")");
    return std::move(out->bytes());
}

} // namespace subvane
